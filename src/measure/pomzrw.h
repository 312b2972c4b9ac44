#pragma once
// PomZRW ("Pomiary dodatkowe"): the repeatability of indication. Numbered lines of three readings
// (µm); the spread is the largest minus the smallest reading, with 0 taking part. "&Zapisz" stores
// the lines (Kat 2: P1 the line's number, P2..P4 its readings) and hands back the spread
// (ExtraResult1).
#include "measure/extrawindow.h"

class Database;
class HandOver;

class CellEditor;
class QLineEdit;
class QTableWidget;

class PomZRW : public ExtraWindow {
    Q_OBJECT
public:
    PomZRW(Database &db, HandOver &handOver, ExtraDraft &extra, QWidget *parent = nullptr);

    bool load() override;

    void dodajWiersz();   // "&Dodaj wiersz"
    void usunWiersz();    // "&Usuń wiersz"

    QTableWidget *Grid1 = nullptr;     // column 0 the line's number ("Lp"), 1..3 the readings
    QLineEdit *Text1 = nullptr;        // the cell editor
    QPushButton *SSCommand1 = nullptr; // "&Dodaj wiersz"
    QPushButton *SSCommand2 = nullptr; // "&Usuń wiersz"

    CellEditor *editor() const { return m_editor; }

protected:
    void save() override;
    bool holdsChanges() const override;
    bool previewKey(QKeyEvent *e, QWidget *target) override;
    void showEvent(QShowEvent *e) override;

private:
    // A line at the end whose cells hold `blank`, numbered.
    void appendLine(const QString &blank);
    void renumber();

    CellEditor *m_editor = nullptr;
    bool m_shownOnce = false;
};

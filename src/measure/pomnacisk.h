#pragma once
// PomNacisk ("Pomiary dodatkowe"): the measuring force read on a balance. At each point of the
// range three readings with the indications increasing and three decreasing, in grams; each
// direction averaged per point (with ValueFormat). "&Zapisz" stores the points (Kat 1: P1 the point
// in mm, P2..P7 the readings as grams / 100, the scale rows have always been stored in, so that rows
// stored earlier read back alike) and the three balance readings at the start of lifting (Kat 3, as
// typed), and hands back the largest force, its spread and the hysteresis in newtons
// (ExtraResult1..3, grams · g_n).
#include "measure/extrawindow.h"

#include "measure/extracalc.h"

class Database;
class HandOver;
struct Selection;

class CellEditor;
class MergedHeader;
class QLabel;
class QLineEdit;
class QTableWidget;

class PomNacisk : public ExtraWindow {
    Q_OBJECT
public:
    PomNacisk(Database &db, HandOver &handOver, Selection &sel, ExtraDraft &extra, QWidget *parent = nullptr);

    bool load() override;

    void dodajWiersz();   // "&Dodaj wiersz"
    void usunWiersz();    // "&Usuń wiersz"

    // Grid columns: the two averages, the point, then the six readings.
    enum Column { ColUp = 0, ColDown = 1, ColPoint = 2, ColFirstReading = 3, ColCount = 9 };

    QTableWidget *Grid1 = nullptr;     // one row per point (the heading is the grid's own)
    QLineEdit *Text1 = nullptr;        // the cell editor
    QLabel *Label1 = nullptr;
    QLineEdit *Text2[3] = {};          // balance readings at the start of lifting
    QPushButton *SSCommand1 = nullptr; // "&Dodaj wiersz"
    QPushButton *SSCommand2 = nullptr; // "&Usuń wiersz"

    CellEditor *editor() const { return m_editor; }
    MergedHeader *heading() const { return m_heading; }

protected:
    void save() override;
    bool holdsChanges() const override;
    bool previewKey(QKeyEvent *e, QWidget *target) override;
    void showEvent(QShowEvent *e) override;

private:
    // The averages of the row from its readings, left as they are unless all six are numbers.
    void SprawdzGrid(int row);
    ForceReadings readings(int row) const;
    void addEmptyRow();

    CellEditor *m_editor = nullptr;
    MergedHeader *m_heading = nullptr;
    bool m_shownOnce = false;

protected:
    Selection &m_sel;
};

#pragma once
// The caption editor OpisDruk (one grid row per caption, a double-click changes one cell through the
// small dialog OknoF) and OknoF itself. Both leave their outcome in DialogAccepted.
#include "print/captions.h"
#include "ui/modalform.h"

class HandOver;

class QLineEdit;
class QPushButton;
class QTableWidget;

class OknoF : public ModalForm {
    Q_OBJECT
public:
    explicit OknoF(HandOver &handOver, QWidget *parent = nullptr);

    void zapisz();   // "&Zapisz": a text that cannot be a caption is refused with a notice

    QLineEdit *Text1 = nullptr;
    QPushButton *Comand1 = nullptr;
    QPushButton *Comand2 = nullptr;

protected:
    void cancelAction() override { closeCancelled(); }
    // Enter in the text box saves it.
    bool previewKey(QKeyEvent *e, QWidget *target) override;

protected:
    HandOver &m_handOver;
};

class OpisDruk : public ModalForm {
    Q_OBJECT
public:
    // Shows rows 1..count of the table, each with where it prints on the window's printout;
    // "&Zapisz" copies the grid back into it.
    OpisDruk(HandOver &handOver, CaptionTable &table, QWidget *parent = nullptr, const QString &windowName = QString());

    void zapisz();
    // Selects the caption's row (0: none) and shows it.
    void selectCaption(int n);
    // Double-click on a cell: OknoF asks for its new text.
    void editCell(int row, int column);

    QTableWidget *Grid1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    void cancelAction() override { closeCancelled(); }
    // Enter on the grid edits the current cell.
    bool previewKey(QKeyEvent *e, QWidget *target) override;

private:
    CaptionTable &m_table;

protected:
    HandOver &m_handOver;
};

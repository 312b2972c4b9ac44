/*
 * Implements the two caption-editing dialogs. OpisDruk copies rows 1..count of a CaptionTable into
 * a four-column grid. For each cell edit it opens an OknoF, whose text box supplies the
 * replacement after captions::refusal has accepted it. Both dialogs report through the shared
 * HandOver's DialogAccepted flag: editCell reads it right after OknoF's exec, and OpisDruk::zapisz
 * sets it after copying the grid back. That copy is the only place here that changes the table.
 */
#include "print/captionwindows.h"

#include "state/handover.h"
#include "print/defaultcaptions.h"
#include "ui/twips.h"

#include <QKeyEvent>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

OknoF::OknoF(HandOver &handOver, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("OknoF"), QStringLiteral("Zmień tekst wydruku"), 4800, 1900, parent), m_handOver(handOver)
{
    label(QStringLiteral("Drukowany tekst:"), 120, 120, 3000, 255, nullptr, "Label1_0");
    Text1 = place(new QLineEdit, 120, 390, 4365, 315);
    Text1->setObjectName(QStringLiteral("Text1"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    Text1->setFont(f);
    Comand1 = place(new QPushButton(QStringLiteral("&Zapisz")), 960, 900, 1215, 435);
    Comand1->setObjectName(QStringLiteral("Comand1"));
    Comand2 = place(new QPushButton(QStringLiteral("&Anuluj")), 2400, 900, 1215, 435);
    Comand2->setObjectName(QStringLiteral("Comand2"));
    connect(Comand1, &QPushButton::clicked, this, &OknoF::zapisz);
    connect(Comand2, &QPushButton::clicked, this, &OknoF::closeCancelled);
    installKeyPreview();
    Text1->setFocus();
}

bool OknoF::previewKey(QKeyEvent *e, QWidget *target)
{
    // Plain Enter in the text box saves; every other key goes on to the ModalForm handling.
    if (target == Text1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        zapisz();
        return true;
    }
    return ModalForm::previewKey(e, target);
}

bool OpisDruk::previewKey(QKeyEvent *e, QWidget *target)
{
    // Key events may be delivered to the table or to its viewport, so both count as the grid.
    if ((target == Grid1 || target == Grid1->viewport())
        && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // With no current cell, currentRow is -1 and editCell does nothing.
        editCell(Grid1->currentRow(), Grid1->currentColumn());
        return true;
    }
    return ModalForm::previewKey(e, target);
}

void OpisDruk::selectCaption(int n)
{
    // n is a 1-based caption number; 0 and numbers past the grid's rows are ignored.
    if (n < 1 || n > Grid1->rowCount())
        return;
    // Column 1 holds the Polish text, so that cell is the one selected and centred.
    Grid1->setCurrentCell(n - 1, 1);
    Grid1->scrollToItem(Grid1->item(n - 1, 1), QAbstractItemView::PositionAtCenter);
}

void OknoF::zapisz()
{
    const QString why = captions::refusal(Text1->text());
    if (!why.isEmpty()) {
        // On refusal the dialog stays open, focus returns to the box and DialogAccepted is left as
        // it was.
        m_handOver.msg().beep();
        m_handOver.msg().Komunikat(why, 2, 16, QStringLiteral("UWAGA !!!"));
        Text1->setFocus();
        return;
    }
    // editCell reads this flag once exec returns, to decide whether to take Text1's text.
    m_handOver.DialogAccepted = true;
    hide();
}

OpisDruk::OpisDruk(HandOver &handOver, CaptionTable &table, QWidget *parent, const QString &windowName)
    : ModalForm(handOver, QStringLiteral("OpisDruk"),
                QStringLiteral("Edycja opisów wudruku (kliknij dwa razy by edytować)"), 15645, 6270, parent),
      m_table(table), m_handOver(handOver)
{
    auto *shape = place(new QFrame, 105, 105, 15315, 4815);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid rgb(127, 157, 185); }"));
    // A fourth column tells where each caption prints; it is not part of the control file.
    Grid1 = place(new QTableWidget(table.count, 4), 135, 135, 15255, 4755);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeaderLabels({QStringLiteral("Lp"), QStringLiteral("Po polsku"), QStringLiteral("W innym języku"),
                                      QStringLiteral("Gdzie drukowany")});
    Grid1->verticalHeader()->hide();
    Grid1->setColumnWidth(0, tw(500));
    Grid1->setColumnWidth(1, tw(5000));
    Grid1->setColumnWidth(2, tw(5000));
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 1; i <= table.count; ++i) {
        Grid1->setItem(i - 1, 0, new QTableWidgetItem(QString::number(i)));
        Grid1->setItem(i - 1, 1, new QTableWidgetItem(table.cell(i, CaptionTable::Polish)));
        Grid1->setItem(i - 1, 2, new QTableWidgetItem(table.cell(i, CaptionTable::Other)));
        // An empty place means the printout does not use this caption number.
        const QString place = captions::placeOf(windowName, i);
        auto *where = new QTableWidgetItem(place.isEmpty() ? QStringLiteral("nieużywany") : place);
        where->setForeground(QColor(90, 90, 90));
        Grid1->setItem(i - 1, 3, where);
    }
    QFont bf(QStringLiteral("Microsoft Sans Serif"));
    bf.setPointSizeF(9.75);
    Command1 = place(new QPushButton(QStringLiteral("&Zapisz")), 6210, 5100, 1215, 435);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(bf);
    Command2 = place(new QPushButton(QStringLiteral("&Anuluj")), 8010, 5100, 1215, 435);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &OpisDruk::zapisz);
    connect(Command2, &QPushButton::clicked, this, &OpisDruk::closeCancelled);
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, &OpisDruk::editCell);
    installKeyPreview();
}

void OpisDruk::editCell(int row, int column)
{
    // Only the three file columns can be edited; the placement column (3) and a missing current
    // cell (row -1) are refused.
    if (row < 0 || column < 0 || column > 2)
        return;
    Grid1->setCurrentCell(row, column);
    // The text box is not filled beforehand, so an accepted edit replaces the cell with exactly
    // what was typed.
    OknoF dialog(m_handOver, this);
    dialog.exec();
    if (m_handOver.DialogAccepted) {
        QTableWidgetItem *item = Grid1->item(row, column);
        // A cell may have no item yet, so one is created before its text is set.
        if (!item)
            Grid1->setItem(row, column, item = new QTableWidgetItem);
        item->setText(dialog.Text1->text());
    }
}

void OpisDruk::zapisz()
{
    auto cell = [this](int r, int c) {
        const QTableWidgetItem *item = Grid1->item(r, c);
        return item ? item->text() : QString();
    };
    for (int i = 1; i <= m_table.count; ++i) {
        // Column 0 is copied into Key as well, although serialize writes the row number as the
        // key.
        m_table.setCell(i, CaptionTable::Key, cell(i - 1, 0));
        m_table.setCell(i, CaptionTable::Polish, cell(i - 1, 1));
        m_table.setCell(i, CaptionTable::Other, cell(i - 1, 2));
    }
    // Only the in-memory table changes here; nothing is written to the control file by this
    // method.
    m_handOver.DialogAccepted = true;
    hide();
}


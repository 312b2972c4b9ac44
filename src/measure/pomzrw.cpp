/*
 * Keeps numbered lines of three readings in a grid whose first column is a read-only line number.
 * The cell editor gets no per-row callback, since no cell depends on the others. load rebuilds the
 * lines from the store, and the row buttons add or remove lines and keep the numbering. save
 * checks every cell, stores each line under its position number and hands back one spread taken
 * over the readings of all lines together.
 */
#include "measure/pomzrw.h"

#include "store/database.h"
#include "state/handover.h"
#include "core/numbers.h"
#include "measure/extracalc.h"
#include "measure/extragrid.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr double kWidth = 3525, kHeight = 2970;
constexpr double kRowHeight = 255;
const QVector<double> kColumnWidths{300, 700, 700, 700};
} // namespace

PomZRW::PomZRW(Database &db, HandOver &handOver, ExtraDraft &extra, QWidget *parent)
    : ExtraWindow(db, handOver, extra, Placement::AtChild, QStringLiteral("PomZRW"), kWidth, kHeight, parent)
{
    Grid1 = makeReadingGrid(this, "Grid1", kColumnWidths, kRowHeight);
    Grid1->setHorizontalHeaderLabels(
        {QStringLiteral("Lp"), QStringLiteral("P p 1"), QStringLiteral("P p 2"), QStringLiteral("P p 3")});
    Grid1->horizontalHeader()->setFixedHeight(tw(kRowHeight));
    // A fixed, unclickable header: the columns keep their widths, and a click on a heading selects
    // nothing.
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->horizontalHeader()->setSectionsClickable(false);
    Grid1->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < kColumnWidths.size(); ++c)
        Grid1->setColumnWidth(c, tw(kColumnWidths[c]));
    Grid1->setGeometry(twRect(60, 60, 2700, 1530));

    m_editor = new CellEditor(Grid1, 1, 3, 15, nullptr);
    Text1 = m_editor->box();

    SSCommand1 = place(new QPushButton(QStringLiteral("&Dodaj wiersz")), 60, 1680, 1590, 390);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand2 = place(new QPushButton(QStringLiteral("&Usuń wiersz")), 1770, 1680, 1590, 390);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    connect(SSCommand1, &QPushButton::clicked, this, &PomZRW::dodajWiersz);
    connect(SSCommand2, &QPushButton::clicked, this, &PomZRW::usunWiersz);
    placeButtons(60, 2130, 1770, 2130, 1590, 390);

    setTabOrder(Grid1, SSCommand1);
    setTabOrder(SSCommand1, SSCommand2);
    setTabOrder(SSCommand2, Command1);
    setTabOrder(Command1, Command2);
    installKeyPreview();
}

void PomZRW::appendLine(const QString &blank)
{
    const int row = Grid1->rowCount();
    Grid1->insertRow(row);
    for (int c = 0; c < 4; ++c)
        setCellText(Grid1, row, c, blank);
    // The numbering column is part of the grid's frame, not of its readings.
    Grid1->item(row, 0)->setBackground(palette().color(QPalette::Button));
    // Enabled only, so the number can be neither selected nor edited.
    Grid1->item(row, 0)->setFlags(Qt::ItemIsEnabled);
    setCellText(Grid1, row, 0, QString::number(row + 1));
}

void PomZRW::renumber()
{
    for (int row = 0; row < Grid1->rowCount(); ++row)
        setCellText(Grid1, row, 0, QString::number(row + 1));
}

bool PomZRW::load()
{
    const auto rows = readRows(KatRepeatability);
    if (!rows)
        return false;
    Grid1->setRowCount(0);
    // Stored lines take their places in the order of their numbers and are numbered afresh, so a
    // gap or a repeated number never leaves a reading out or places it outside the table.
    for (const Record &r : *rows) {
        // The stored P1 is never read; appendLine numbers each line by its position.
        appendLine(QString());
        for (int k = 0; k < 3; ++k)
            setCellText(Grid1, Grid1->rowCount() - 1, k + 1, defaultText(r.value(QStringLiteral("P%1").arg(k + 2))));
    }
    // An empty store leaves one blank line for showEvent to open the editor on.
    if (Grid1->rowCount() == 0)
        appendLine(QString());
    return true;
}

void PomZRW::showEvent(QShowEvent *e)
{
    ExtraWindow::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_editor->open(0, 1);
    }
}

// Lines added here start with a single space in each cell rather than empty text.
void PomZRW::dodajWiersz() { appendLine(QStringLiteral(" ")); }

// The table keeps at least one line; the database changes only on "&Zapisz".
void PomZRW::usunWiersz()
{
    m_editor->removeCurrentRow();
    renumber();
}

void PomZRW::save()
{
    if (!allNumbers(m_editor))
        return;
    std::vector<double> all;
    QVector<Record> rows;
    for (int row = 0; row < Grid1->rowCount(); ++row) {
        Record r;
        // P1 is the line's position, not a number read earlier, so stored lines are numbered 1..n.
        r.set(QStringLiteral("Kat"), int(KatRepeatability)).set(QStringLiteral("P1"), row + 1);
        for (int k = 0; k < 3; ++k) {
            const double v = typedValue(cellText(Grid1, row, k + 1));
            r.set(QStringLiteral("P%1").arg(k + 2), v);
            all.push_back(v);
        }
        rows.append(r);
    }
    // One spread over the readings of every line together, not one per line.
    const double spread = readingSpread(all);
    storeRows({KatRepeatability}, rows);
    m_handOver.ExtraResult1 = spread;
    hide();
}

bool PomZRW::holdsChanges() const { return m_editor->isModified(); }

bool PomZRW::previewKey(QKeyEvent *e, QWidget *target)
{
    if (m_editor->windowKey(e, target))
        return true;
    return ExtraWindow::previewKey(e, target);
}

/*
 * Builds the force window over a grid with one row per range point: the two per-direction
 * averages, the point and six balance readings. SprawdzGrid refills a row's averages whenever that
 * row is loaded, edited or saved. load reads the stored rows before touching any widget, and
 * showEvent then opens the cell editor on the first point. save checks every cell and box,
 * rebuilds all stored rows and passes the force results through the hand-over before hiding.
 * Readings are shown in grams but kept as grams / 100, so load multiplies by 100 and save divides
 * back.
 */
#include "measure/pomnacisk.h"

#include "store/database.h"
#include "state/handover.h"
#include "state/selection.h"
#include "core/numbers.h"
#include "measure/extragrid.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr double kWidth = 8265, kHeight = 3555;
constexpr double kRowHeight = 255;
const QVector<double> kColumnWidths{750, 750, 1100, 750, 750, 750, 750, 750, 750};

// Three heading rows over the nine columns. The first three columns repeat one text in every row.
// The reading columns read series number, then "Dla wskazań czujnika", then direction, so column
// ColFirstReading + k holds series k / 2 + 1, rising when k is even (k = 3: series 2, falling).
QVector<QStringList> headingTexts()
{
    const QString up = QStringLiteral("rosnąco [g]"), down = QStringLiteral("malejąco [g]");
    const QString dla = QStringLiteral("Dla wskazań czujnika");
    // The series-2 cell keeps a trailing blank so that it does not merge with its neighbours.
    const QString dla2 = dla + QLatin1Char(' ');
    const QString avgUp = QStringLiteral("Średnia dla wskazań czujnika rosnąco [g]");
    const QString avgDown = QStringLiteral("Średnia dla wskazań czujnika malejąco [g]");
    const QString point = QStringLiteral("Punkt zakresu pomiarowego czujnika [mm]");
    return {
        {avgUp, avgDown, point, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"),
         QStringLiteral("3"), QStringLiteral("3")},
        {avgUp, avgDown, point, dla, dla, dla2, dla2, dla, dla},
        {avgUp, avgDown, point, up, down, up, down, up, down},
    };
}
} // namespace

PomNacisk::PomNacisk(Database &db, HandOver &handOver, Selection &sel, ExtraDraft &extra, QWidget *parent)
    : ExtraWindow(db, handOver, extra, Placement::CentredAtChildTop, QStringLiteral("PomNacisk"), kWidth, kHeight, parent), m_sel(sel)
{
    Grid1 = makeReadingGrid(this, "Grid1", kColumnWidths, kRowHeight);
    m_heading = new MergedHeader(headingTexts(), {kRowHeight, kRowHeight, 509}, {ColUp, ColDown, ColPoint}, {0, 1},
                                 Grid1);
    Grid1->setHorizontalHeader(m_heading);
    // The long headings of the narrow columns fit whole only in a smaller type.
    QFont headingFont = font();
    headingFont.setPointSizeF(7);
    m_heading->setFont(headingFont);
    for (int c = 0; c < kColumnWidths.size(); ++c)
        Grid1->setColumnWidth(c, tw(kColumnWidths[c]));
    Grid1->setGeometry(twRect(60, 60, 7410, 2070));

    // The editor is handed SprawdzGrid so a row's averages follow its readings as they are typed;
    // its first two arguments are the point column and the last reading column.
    m_editor = new CellEditor(Grid1, ColPoint, ColCount - 1, 0, [this](int row) { SprawdzGrid(row); });
    Text1 = m_editor->box();

    Label1 = label(QStringLiteral("Wskazania wagi w początkowym ruchu trzpienia przy podnoszeniu"), 60, 2235, 5010, 255,
                   nullptr, "Label1");
    for (int i = 0; i < 3; ++i) {
        Text2[i] = place(new QLineEdit, 5130 + i * 780, 2220, 720, 285);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setAlignment(Qt::AlignCenter);
    }

    SSCommand1 = place(new QPushButton(QStringLiteral("&Dodaj wiersz")), 60, 2700, 1500, 390);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand2 = place(new QPushButton(QStringLiteral("&Usuń wiersz")), 1650, 2700, 1500, 390);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    connect(SSCommand1, &QPushButton::clicked, this, &PomNacisk::dodajWiersz);
    connect(SSCommand2, &QPushButton::clicked, this, &PomNacisk::usunWiersz);
    placeButtons(5130, 2700, 6690, 2700, 1410, 390);

    // Tab runs from the grid through the balance boxes and the row buttons to Command1 and then
    // Command2.
    setTabOrder(Grid1, Text2[0]);
    setTabOrder(Text2[0], Text2[1]);
    setTabOrder(Text2[1], Text2[2]);
    setTabOrder(Text2[2], SSCommand1);
    setTabOrder(SSCommand1, SSCommand2);
    setTabOrder(SSCommand2, Command1);
    setTabOrder(Command1, Command2);
    installKeyPreview();
}

bool PomNacisk::load()
{
    // Both reads come before any widget changes, so a failed read returns false and leaves the
    // window as it was.
    const auto balance = readRows(KatBalance);
    if (!balance)
        return false;
    const auto points = readRows(KatForce);
    if (!points)
        return false;
    // Only the first balance record fills the boxes; with none stored, the boxes keep their text.
    if (!balance->isEmpty()) {
        for (int i = 0; i < 3; ++i)
            Text2[i]->setText(defaultText(balance->first().value(QStringLiteral("P%1").arg(i + 1))));
    }
    Grid1->setRowCount(0);
    for (const Record &r : *points) {
        const int row = Grid1->rowCount();
        addEmptyRow();
        setCellText(Grid1, row, ColPoint, defaultText(r.value(QStringLiteral("P1"))));
        for (int k = 0; k < 6; ++k) {
            const double v = r.num(QStringLiteral("P%1").arg(k + 2));
            // A stored 0.85 shows as 85 g; an empty stored reading stays an empty cell rather than
            // 0.
            setCellText(Grid1, row, ColFirstReading + k, isNull(v) ? QString() : defaultText(v * 100));
        }
    }
    // An empty store still gets one blank row, which showEvent needs in order to open the editor
    // on row 0.
    if (Grid1->rowCount() == 0)
        addEmptyRow();
    for (int row = 0; row < Grid1->rowCount(); ++row)
        SprawdzGrid(row);
    return true;
}

void PomNacisk::showEvent(QShowEvent *e)
{
    ExtraWindow::showEvent(e);
    // The editor opens on the first point only the first time the window is shown; later showings
    // do not reopen it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_editor->open(0, ColPoint);
    }
}

void PomNacisk::addEmptyRow()
{
    const int row = Grid1->rowCount();
    Grid1->insertRow(row);
    for (int c = 0; c < ColCount; ++c)
        setCellText(Grid1, row, c, QString());
}

ForceReadings PomNacisk::readings(int row) const
{
    ForceReadings r;
    // Reading k comes from column ColFirstReading + k; text that is not a number gives
    // typedValue's null value.
    for (int k = 0; k < 6; ++k)
        r[std::size_t(k)] = typedValue(cellText(Grid1, row, ColFirstReading + k));
    return r;
}

void PomNacisk::SprawdzGrid(int row)
{
    // When forceAverages gives nothing, both average cells keep their previous text.
    if (const auto a = forceAverages(readings(row), m_sel.ValueFormat)) {
        setCellText(Grid1, row, ColUp, formatNumber(a->up, m_sel.ValueFormat));
        setCellText(Grid1, row, ColDown, formatNumber(a->down, m_sel.ValueFormat));
    }
}

void PomNacisk::dodajWiersz() { addEmptyRow(); }

// The table keeps at least one point; the database changes only on "&Zapisz".
void PomNacisk::usunWiersz() { m_editor->removeCurrentRow(); }

void PomNacisk::save()
{
    // Any cell or balance box that is not a number stops the save here: nothing is stored and the
    // window stays open.
    if (!allNumbers(m_editor))
        return;
    if (!allNumbers({Text2[0], Text2[1], Text2[2]}))
        return;

    std::vector<ForceAverages> averages;
    QVector<Record> rows;
    for (int row = 0; row < Grid1->rowCount(); ++row) {
        // Refreshed first, so the average cells agree with what is stored and handed back.
        SprawdzGrid(row);
        averages.push_back(*forceAverages(readings(row), m_sel.ValueFormat));
        Record r;
        r.set(QStringLiteral("Kat"), int(KatForce)).set(QStringLiteral("P1"), typedValue(cellText(Grid1, row, ColPoint)));
        const ForceReadings g = readings(row);
        for (int k = 0; k < 6; ++k)
            r.set(QStringLiteral("P%1").arg(k + 2), g[std::size_t(k)] / 100);
        rows.append(r);
    }
    Record balance;
    balance.set(QStringLiteral("Kat"), int(KatBalance));
    // The balance readings are stored as the typed text, not converted to numbers.
    for (int i = 0; i < 3; ++i)
        balance.set(QStringLiteral("P%1").arg(i + 1), Text2[i]->text());
    rows.append(balance);

    // The results come from every row's averages and are worked out before storeRows. Both
    // categories are written in one call, with the point rows first and the balance row last.
    const ForceResults results = *forceResults(averages);
    storeRows({KatForce, KatBalance}, rows);
    m_handOver.ExtraResult1 = results.maximum;
    m_handOver.ExtraResult2 = results.spread;
    m_handOver.ExtraResult3 = results.hysteresis;
    hide();
}

bool PomNacisk::holdsChanges() const
{
    return m_editor->isModified() || Text2[0]->isModified() || Text2[1]->isModified() || Text2[2]->isModified();
}

bool PomNacisk::previewKey(QKeyEvent *e, QWidget *target)
{
    // The cell editor sees each key first; only keys it leaves go to the window's own handling.
    if (m_editor->windowKey(e, target))
        return true;
    return ExtraWindow::previewKey(e, target);
}

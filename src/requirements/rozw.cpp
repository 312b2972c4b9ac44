#include "requirements/rozw.h"

#include "state/handover.h"
#include "state/selection.h"
#include "store/record.h"
#include "core/numbers.h"
#include "core/units.h"
#include "ui/komuwagafrm.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

namespace {

const std::array<RozWRow, 11> kRows = {{
    {0, "Nacisk pomiarowy    od:               do:              [N]  "},
    {1, "Zakres rozrzutu nacisku pomiarowego:               [N]  "},
    {2, "Histereza nacisku pomiarowego:               [N]  "},
    {4, "Rozrzutu wskazań:               [µm]"},
    {3, "Zmiana wskazań wywołana działaniem siły bocznej:               [µm]"},
    {5, "Histereza w całym zakresie pomiarowym:               [µm]"},
    {6, "Błąd wskazań w 100 % zakresu pomiarowego (cały zakres):               [µm]"},
    {7, "Błąd wskazań w 20 % zakresu pomiarowego (2 obroty):               [µm]"},
    {8, "Błąd wskazań w 10 % zakresu pomiarowego (1 obrót):               [µm]"},
    {9, "Błąd wskazań w 5 % zakresu pomiarowego (0,5 obrotu):               [µm]"},
    {10, "Błąd wskazań w 1 % zakresu pomiarowego (0,1 obrotu):               [µm]"},
}};

// Requirement (gauge) field, result (check) field of the first series, and whether the row
// follows the shown series; index 0 is the force with its upper limit.
struct CellFields {
    const char *requirement;
    const char *result;
    bool series;
};
const CellFields kFields[11] = {
    {"NaciskMax", "Nacisk", false},  {"ZakresRN", "ZakresRN", false}, {"HisterezaN", "HisterezaN", false},
    {"ZmianaW", "ZmianaW", false},   {"RozrzutW", "RozrzutW", false}, {"Histereza", "Histereza", true},
    {"BladP", "BladP", true},        {"Blad2", "Blad2", true},        {"Blad1", "Blad1", true},
    {"Blad05", "Blad05", true},      {"Blad01", "Blad01", true},
};

} // namespace

const std::array<RozWRow, 11> &rozWRows() { return kRows; }

RozWCells computeRozW(const Record &gauge, const Record &check, int series, const QString &valueFormat)
{
    RozWCells c;
    // Forces with two decimals and the two indication changes with one, as the main window's boxes
    // and the printouts show them, so that all of them mark the same results.
    const QString newtons = QLatin1String(kForceFormat);
    c.lower = formatNumber(gauge.value(QStringLiteral("NaciskMin")), newtons);
    for (int i = 0; i < 11; ++i) {
        const QString format = i >= 5 ? valueFormat : i <= 2 ? newtons : QStringLiteral("0.0");
        QString resultField = QLatin1String(kFields[i].result);
        if (kFields[i].series && series == 2)
            resultField.prepend(QLatin1Char('2'));
        c.requirement[std::size_t(i)] = formatNumber(gauge.value(QLatin1String(kFields[i].requirement)), format);
        c.result[std::size_t(i)] = formatNumber(check.value(resultField), format);
    }

    // The texts are compared as shown: a result that shows the same as its requirement passes.
    for (int i = 1; i < 11; ++i) {
        const QString &req = c.requirement[std::size_t(i)];
        if (req.isEmpty())
            continue;
        c.red[std::size_t(i)] = NaLiczbe(c.result[std::size_t(i)]) > NaLiczbe(req);
    }
    const QString &force = c.result[0];
    if (!force.isEmpty()) {
        const float f = NaLiczbe(force);
        const float lower = NaLiczbe(c.lower);   // an empty lower limit reads 0
        // An empty upper limit sets no limit, as for every other row; read as 0 it would mark
        // every measured force.
        const bool overUpper = !c.requirement[0].isEmpty() && f > NaLiczbe(c.requirement[0]);
        c.red[0] = overUpper || lower > f;
    }
    return c;
}

QColor RozW::markColor() { return QColor(255, 0, 0); }

namespace {

// A cell on its background in a thin grey frame. The background belongs in the style sheet: once a
// widget has one, a palette colour is no longer painted.
void setCellBackground(QLineEdit *e, const QColor &background)
{
    e->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(160,160,160); padding: 0 2px; "
                                    "background: %1; color: black; }")
                         .arg(background.name()));
}

QLineEdit *cell(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFrame(false);
    setCellBackground(e, Qt::white);
    return e;
}

// Spans of at least ten blanks in a label: the cells stand over them.
QVector<QPair<int, int>> blankRuns(const QString &text)
{
    QVector<QPair<int, int>> out;
    static const QRegularExpression re(QStringLiteral(" {10,}"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return out;
}

} // namespace

// The designed size is the inside of the window.
RozW::RozW(HandOver &handOver, Selection &sel, QWidget *parent)
    : ModalForm(handOver, QStringLiteral("RozW"), QStringLiteral("Porównanie WYMAGANIA-WYNIKI"), QSizeF(6375, 4410), parent)
{

    const QFont small = komUwagaFont(8);
    setFont(small);
    const QFontMetricsF fm(small);

    // Labels are right-aligned against the requirement column; the cells cover their runs of blanks.
    const double labelRight = 5475, resultLeft = 5535, resultWidth = 780, rowHeight = 300, firstRow = 420;
    auto heading = [&](const QString &text, double left, double width) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        QFont f = small;
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
        l->setGeometry(twRect(left, 120, width, 240));
        return l;
    };

    const Record gauge = sel.currentGauge ? *sel.currentGauge : Record();
    const Record check = sel.currentCheck ? *sel.currentCheck : Record();
    const RozWCells cells = computeRozW(gauge, check, sel.CurrentSeries, sel.ValueFormat);

    double reqLeft = labelRight, reqRight = labelRight;
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const int index = kRows[r].index;
        const QString text = QString::fromUtf8(kRows[r].label);
        const double top = firstRow + double(r) * rowHeight;
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(index));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(twRect(15, top, labelRight - 15, rowHeight - 30));

        // Pixel positions of the blank runs, measured from the label's right edge.
        const QVector<QPair<int, int>> runs = blankRuns(text);
        const int right = tw(labelRight);
        for (int k = 0; k < runs.size(); ++k) {
            const double fromRun = fm.horizontalAdvance(text.mid(runs[k].first));
            const double runWidth = fm.horizontalAdvance(text.mid(runs[k].first, runs[k].second));
            const int left = int(right - fromRun) + 2;
            QLineEdit *e;
            if (index == 0 && k == 0) {
                e = m_lower = cell(this, QStringLiteral("WymOd"));
                e->setText(cells.lower);
            } else {
                e = m_req[std::size_t(index)] = cell(this, QStringLiteral("Wym%1").arg(index));
                e->setText(cells.requirement[std::size_t(index)]);
                reqLeft = std::min(reqLeft, pxToTwips(left));
                reqRight = std::max(reqRight, pxToTwips(int(left + runWidth - 4)));
            }
            e->setGeometry(left, tw(top), int(runWidth) - 4, tw(rowHeight - 45));
            e->raise();
        }

        QLineEdit *res = m_res[std::size_t(index)] = cell(this, QStringLiteral("Wyn%1").arg(index));
        res->setText(cells.result[std::size_t(index)]);
        res->setGeometry(twRect(resultLeft, top, resultWidth, rowHeight - 45));
        if (cells.red[std::size_t(index)])
            setCellBackground(res, markColor());
    }
    heading(QStringLiteral("WYMAGANIA"), reqLeft - 300, (reqRight - reqLeft) + 600);
    // Centred over the result cells, within the window.
    const double resultsCentre = resultLeft + resultWidth / 2;
    const double resultsHeading = std::min(resultWidth + 300, 2 * (6375 - resultsCentre));
    heading(QStringLiteral("WYNIKI"), resultsCentre - resultsHeading / 2, resultsHeading);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setGeometry(twRect((6375 - 1215) / 2, 3840, 1215, 375));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    installKeyPreview();
    // The one button is the default button, whatever holds the focus.
    m_ok->setDefault(true);
    m_ok->setFocus();
}

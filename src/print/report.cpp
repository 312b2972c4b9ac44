/*
 * Lays out and draws the test report. ReportPager walks its pages: page 1 is the readings table,
 * shown once for each hundred points; page 2 holds the additional measurements; page 3 holds the
 * chart. Each page opens with the head and ends with the results block, and any of them may run
 * over several sheets through the painter's newSheet. sheets() lays out every page on a recording
 * surface only to count its sheets, and drawSheet and PDT then draw one sheet with its footer
 * number. WypTablica fills the upward and downward arrays and MaxAbsError, which scales the chart.
 */
#include "print/report.h"

#include "core/evaluation.h"
#include "core/numbers.h"
#include "core/units.h"
#include "print/certificate.h"
#include "print/page.h"
#include "print/surface.h"
#include "store/extrameasurements.h"
#include "store/results.h"

#include <algorithm>
#include <cmath>

bool ReportData::hasExtra() const
{
    // True as soon as any category of additional measurements holds at least one row.
    return std::any_of(extra.begin(), extra.end(), [](const QVector<Record> &rows) { return !rows.isEmpty(); });
}

int ReportData::extraPageCount() const { return report::extraPageCountFor(N); }

void ReportPager::next()
{
    // While extra readings pages remain, turning forward steps ExtraPageIndex and leaves PageNo.
    // Only after that does PageNo advance, and it is held at MainPageCount.
    if (ExtraPageCount > 0 && ExtraPageIndex < ExtraPageCount) {
        ++ExtraPageIndex;
    } else {
        ++PageNo;
        if (PageNo > MainPageCount)
            PageNo = MainPageCount;
    }
}

void ReportPager::previous()
{
    // On page 1, going back steps down through the extra readings pages. With two main pages, page
    // 3 stands in for page 2, so going back from it lands on page 1.
    if (PageNo == 1) {
        if (ExtraPageCount > 0 && ExtraPageIndex > 0)
            --ExtraPageIndex;
    } else if (MainPageCount == 2 && PageNo == 3) {
        PageNo = 1;
    } else {
        --PageNo;
    }
    if (PageNo <= 0)
        PageNo = 1;
}

QString ReportPager::label() const
{
    // "k/total", with k from pageNumber.
    return QStringLiteral("%1/%2").arg(pageNumber(PageNo, ExtraPageIndex, MainPageCount)).arg(total());
}

int ReportPager::pageNumber(int pageNo, int extraPageIndex, int mainPageCount)
{
    // The extra readings pages come before page 2, and page 3 counts one lower when page 2 is
    // skipped. For example, MainPageCount 2, pageNo 3 and extraPageIndex 1 give 1 + 3 - 1 = 3.
    return extraPageIndex + pageNo - (mainPageCount == 2 && pageNo == 3 ? 1 : 0);
}

namespace report {

// One extra readings page per further hundred points: N 100 gives 0, N 101 gives 1 and N 250 gives
// 2, so points 0-100, 100-200 and 200-250 fill three pages.
int extraPageCountFor(int N) { return N > 100 ? N / 100 : 0; }

bool WypTablica(Database &db, ReportData &d, int series, bool apply, QString *error)
{
    results::StoredSeries stored;
    // A series that fails to load passes no rows on, so the arrays are cleared and loadSeries'
    // error is left for the caller.
    const bool ok = results::loadSeries(db, d.check.value(QStringLiteral("ID")), d.check.value(QStringLiteral("IDid")),
                                        series, stored, error);
    // Arrays are cleared first, so a series that is shorter or missing never shows another's values.
    WczytajSerie(ok ? stored.rows : std::vector<SeriesRow>(), d.N, apply, d.pointDeviations, d.up, d.down);
    d.ShownSeries = series;
    // MaxAbsError becomes the largest absolute non-null value over both directions, and stays 0
    // when there is none.
    d.MaxAbsError = 0;
    for (const auto *a : {&d.up, &d.down})
        for (double v : *a)
            if (!isNull(v))
                d.MaxAbsError = std::max(d.MaxAbsError, std::fabs(v));
    return ok;
}

void loadExtra(Database &db, ReportData &d)
{
    const ExtraKeys keys{d.check.integer(QStringLiteral("ID")), d.check.integer(QStringLiteral("IDid"))};
    for (int kat = KatSideForce; kat <= KatAngularForce; ++kat)
        d.extra[std::size_t(kat)] = loadExtraRows(db, keys, kat).value_or(QVector<Record>());
}

// ys is in twips per unit of error. With MaxAbsError 10, ys is 4000 / 20 = 200 and the step is 1.
// With MaxAbsError 25, ys is 80 and the step is 3.
int chartGridStep(double ys) { return ys < 100 ? 3 : ys < 200 ? 2 : 1; }

namespace {

// Bounds every loop whose count comes from stored data: more lines would merge into one band.
constexpr int kMaxLines = 1000;

QString fmt(const QVariant &v, const QString &format) { return formatNumber(v, format); }
QString fmt(double v, const QString &format) { return formatNumber(v, format); }
const QString kNewtons = QLatin1String(kForceFormat);

double at(const std::vector<double> &a, int i)
{
    // An index outside the array reads as kNull, so a point the series lacks is left blank or
    // unjoined instead of read past the end.
    return i >= 0 && std::size_t(i) < a.size() ? a[std::size_t(i)] : kNull;
}

// The painter and the data that every drawing function shares.
struct Ctx {
    page::Painter &p;
    const ReportData &d;
    QString cap(int n) const
    {
        // With captionNumbers on, the caption's number is drawn instead of its text. Either way
        // the painter is told which caption the text belongs to, which layOut's collectCaptions
        // relies on.
        const QString text = d.captionNumbers ? QString::number(n) : d.captions.caption(n, d.languageIndex);
        p.noteCaption(n, text);
        return text;
    }
};

// The lowest y a line of text may start at above the footer.
constexpr double kLastLine = 14300;

// Logo or company name, print date and title, which every sheet carries. Returns the y below the title.
double shortHead(Ctx &c)
{
    page::Painter &p = c.p;
    p.font(10, false);
    // Caption 1 followed by the print date, right-aligned at the page edge.
    const QString date = c.cap(1) + c.d.PrintDate;
    // The issue line stands under the print date, in the smaller letters of the page.
    p.font(8, true);
    // Measured in the bold 8-point font it is drawn in, then the font goes back to 10 for
    // measuring the date.
    const double lineWidth = c.d.issueLine.isEmpty() ? 0 : p.layoutWidth(c.d.issueLine);
    p.font(10, false);
    // Nothing is written over the logo: it takes the width left of the print date (and issue line).
    const double free = 10000 - std::max(p.layoutWidth(date), lineWidth) - 200;
    double y;
    if (!c.d.logo.isNull()) {
        p.logo(c.d.logo, free);
        // A logo puts the title at a fixed y of 1500.
        y = 1500;
    } else {
        const QStringList name = p.wrapped(c.d.CompanyName, free);
        for (int i = 0; i < name.size(); ++i)
            p.DrP(0, 250 * i, name[i]);
        // A wrapped company name pushes the title down: two lines give max(500, 750) = 750.
        y = std::max(500.0, 250.0 * name.size() + 250);
    }
    p.DrP(10000, 0, date, TextAlign::Right);
    if (!c.d.issueLine.isEmpty()) {
        p.font(8, true);
        p.DrP(10000, 250, c.d.issueLine, TextAlign::Right);
    }
    p.font(14, true);
    QString title = c.cap(2) + c.d.check.text(QStringLiteral("NumerS"));
    // Only the second series is marked in the title.
    if (c.d.ShownSeries == 2)
        title += QStringLiteral(" (drugie sprawdzenie)");
    p.DrP(5000, y, title, TextAlign::Center);
    p.font(9, false);
    // The 9-point font is left set for the body below.
    return y + 500;
}

// The full head: the short head and the four header blocks, each as tall as the taller of its
// captions (wrapped within their column) and its text. A head longer than a sheet continues on the
// next one. Returns off.
double head(Ctx &c)
{
    page::Painter &p = c.p;
    double y = shortHead(c);
    struct Block {
        int firstCaption, captions;
        const char *field;
        double gap;
    };
    // Captions 3-5 sit beside field Op1, 6-8 beside Op4, 9-11 beside Op5 and 12 beside Op9, with a
    // larger gap after the last block.
    const Block blocks[] = {{3, 3, "Op1", 50}, {6, 3, "Op4", 50}, {9, 3, "Op5", 50}, {12, 1, "Op9", 150}};
    for (const Block &b : blocks) {
        QStringList caps;
        for (int k = 0; k < b.captions; ++k)
            caps << p.wrapped(c.cap(b.firstCaption + k), 1900);
        // Trailing empty captions are dropped so an empty caption does not make the block taller.
        while (!caps.isEmpty() && caps.last().trimmed().isEmpty())
            caps.removeLast();
        const QStringList lines = p.lines(2000, c.d.check.text(QLatin1String(b.field)));
        const int rows = std::max<int>({1, int(caps.size()), int(lines.size())});
        for (int r = 0; r < rows; ++r) {
            // The check runs before each row, so a block may break across sheets in the middle of
            // its rows.
            if (y > kLastLine) {
                p.newSheet();
                y = shortHead(c);
            }
            if (r < caps.size())
                p.DrP(0, y, caps[r]);
            if (r < lines.size())
                p.DrP(2000, y, lines[r]);
            y += 200;
        }
        y += b.gap;
    }
    // The page contents use fixed y positions from about 3200 on, so off shifts them to sit just
    // below the head. A head ending at 5000 gives off 1900, which puts the readings caption at
    // 5150.
    return y - 3100;
}

// The readings table for one hundred points: ten columns of 900 twips and up to eleven rows of
// 500. Each cell holds the upward value at its upper left and the downward value at its lower
// right, split by a diagonal.
void readingsPage(Ctx &c, double off, int extraPageIndex)
{
    page::Painter &p = c.p;
    const ReportData &d = c.d;
    const double skok = d.gauge.num(QStringLiteral("Skok"));
    p.font(9, true);
    p.DrP(0, off + 3250, c.cap(14));
    for (int col = 0; col <= 9; ++col)
        p.DrP(1500 + 900 * col, off + 3600, fmt(col * skok / 1000, QStringLiteral("0.00")), TextAlign::Center);
    // The first point of this page. With extraPageIndex 1 it is 100, so row 2 is labelled 120 ×
    // Skok / 1000.
    const int first = 100 * extraPageIndex;
    // Rows are labelled while their first point exists.
    for (int r = 0; r <= 10 && first + 10 * r <= d.N; ++r)
        p.DrP(900, off + 4200 + 500 * r, fmt((first + 10 * r) * skok / 1000, QStringLiteral("0.00")), TextAlign::Right);
    p.font(8, false);
    // Every point of the page up to N in its own cell; point 100 of the page opens row 10.
    for (int q = 0; q <= 100 && first + q <= d.N; ++q) {
        const int r = q / 10, col = q % 10, pt = first + q;
        p.DrP(1050 + 900 * col, off + 4050 + 500 * r, fmt(at(d.up, pt), d.ValueFormat));
        // Row 10 holds only the page's point 100, in the first column; its downward value takes x
        // 1850 instead of the column formula.
        p.DrP(r == 10 ? 1850 : 1800 + 900 * col, off + 4300 + 500 * r, fmt(at(d.down, pt), d.ValueFormat),
              TextAlign::Right);
    }
    p.DrP(2000, off + 9050, c.cap(15));
    p.DrP(9950, off + 9300, c.cap(16), TextAlign::Right);

    p.pen(1);
    // Thirteen horizontal lines at 500-twip spacing frame the heading row and all eleven point
    // rows.
    for (int i = 0; i <= 12; ++i)
        p.line(0, off + 3500 + 500 * i, 10000, off + 3500 + 500 * i);
    for (double x : {0.0, 1000.0, 1900.0, 10000.0})
        p.line(x, off + 3500, x, off + 9500);
    for (double x : {2800.0, 3700.0, 4600.0, 5500.0, 6400.0, 7300.0, 8200.0, 9100.0})
        p.line(x, off + 3500, x, off + 9000);
    // The diagonals run across whole rows of cells at once, splitting each cell into its upward
    // and downward halves.
    for (int k = 1; k <= 10; ++k)
        p.line(1000, off + 4000 + 500 * k, 1000 + 900 * k, off + 4000);
    p.line(1000, off + 9500, 10000, off + 4500);
    for (int k = 2; k <= 9; ++k)
        p.line(1000 + 900 * k, off + 9000, 10000, off + 9000 - 500 * (10 - k));
    p.line(1900, off + 9500, 10000, off + 9000);
    p.line(0, off + 3500, 1000, off + 4000);
    // The outer frame and the heading separators are redrawn in the thicker pen over the thin
    // lines.
    p.pen(2);
    for (double y : {3500.0, 4000.0, 9500.0})
        p.line(0, off + y, 10000, off + y);
    for (double x : {0.0, 1000.0, 10000.0})
        p.line(x, off + 3500, x, off + 9500);
    p.pen(1);
}

// Declared ahead because extraPage draws the results block before it moves to a new sheet.
double resultsBlock(Ctx &c, double off, bool draw);

// The sections of the additional measurements, one below the other; a section that would reach the
// results block goes with the rest onto the next sheet (with its own head and results block).
void extraPage(Ctx &c, double &off)
{
    page::Painter &p = c.p;
    const ReportData &d = c.d;
    const QString &vf = d.ValueFormat;
    const QString um = QStringLiteral("[µm]");
    // s is the top of the next section, running down the sheet.
    double s = off + 3200;
    auto title = [&](int caption, double y) {
        p.font(9, true);
        p.DrP(0, y, c.cap(caption));
        p.font(7, false);
    };
    p.font(7, false);
    p.pen(1);
    auto fit = [&](double height) {
        // A section that fits above off + 9550 is drawn where it is. A section at the very top of
        // a sheet is drawn even if it is too tall, so fit never starts an empty sheet. Otherwise
        // this sheet gets its results block and the rest moves on.
        if (s + height <= off + 9550 || s <= off + 3200)
            return;
        resultsBlock(c, off, true);
        p.newSheet();
        // off is passed by reference, so layOut's final results block also lands on the new sheet.
        // Fonts and pen are set again because shortHead changed them.
        off = shortHead(c) - 3100;
        s = off + 3200;
        p.font(7, false);
        p.pen(1);
    };
    // Row counts are capped at kMaxLines for both the height estimates and the drawing.
    const int forceRows = int(std::min<qsizetype>(d.extra[1].size(), kMaxLines));
    const int repeatRows = int(std::min<qsizetype>(d.extra[2].size(), kMaxLines));

    // Change of indication under a side force.
    if (!d.extra[0].isEmpty()) {
        fit(450);
        const Record &r = d.extra[0].first();
        title(39, s + 50);
        p.box(0, s + 250, 10000, s + 450);
        p.box(3333, s + 250, 6666, s + 450);
        p.DrP(100, s + 275, c.cap(40));
        p.DrP(1666, s + 275, fmt(r.value(QStringLiteral("P2")), vf), TextAlign::Center);
        p.DrP(3233, s + 275, um, TextAlign::Right);
        p.DrP(3433, s + 275, c.cap(41));
        p.DrP(5000, s + 275, fmt(r.value(QStringLiteral("P1")), vf), TextAlign::Center);
        p.DrP(6566, s + 275, um, TextAlign::Right);
        p.DrP(6766, s + 275, c.cap(42));
        const double p1 = r.num(QStringLiteral("P1")), p2 = r.num(QStringLiteral("P2"));
        const QString diff = fmt(p2 - p1, vf);
        const QString stored = fmt(d.check.value(QStringLiteral("ZmianaW")), vf);
        // One value when the two agree as printed (or nothing is stored to compare with).
        p.DrP(8332, s + 275, diff == stored || stored.isEmpty() ? diff : diff + QStringLiteral(" / ") + stored,
              TextAlign::Center);
        p.DrP(9900, s + 275, um, TextAlign::Right);
        s += 400;
    }

    // Measuring force.
    if (!d.extra[1].isEmpty()) {
        // The table needs 1100 + 200 twips per row, the summary beside it needs at least 1550, and
        // the balance rows need 400 more. Two rows therefore ask for 1550 + 400 = 1950.
        fit(std::max(1100.0 + 200 * forceRows, 1550.0) + 400);
        // t is the top of the summary box beside the table.
        const double t = s + 500;
        title(43, s + 100);
        p.box(0, s + 300, 750, s + 1100);
        for (int k = 0; k < 4; ++k)
            p.DrP(375, s + 325 + 200 * k, c.cap(44 + k), TextAlign::Center);
        p.box(750, s + 300, 10000, s + 500);
        p.DrP(5375, s + 325, c.cap(48), TextAlign::Center);
        for (int k = 0; k < 4; ++k) {
            p.box(750 + 1500 * k, s + 500, 2250 + 1500 * k, s + 700);
            p.DrP(1500 + 1500 * k, s + 525, c.cap(49 + k), TextAlign::Center);
            p.box(750 + 1500 * k, s + 700, 2250 + 1500 * k, s + 900);
            p.DrP(1500 + 1500 * k, s + 725, c.cap(53), TextAlign::Center);
        }
        for (int k = 0; k < 8; ++k) {
            p.box(750 + 750 * k, s + 900, 1500 + 750 * k, s + 1100);
            p.DrP(1125 + 750 * k, s + 925, c.cap(k % 2 == 0 ? 54 : 55), TextAlign::Center);
        }
        // The summary starts from the readings themselves.
        double minimum = kNull, maximum = kNull, hysteresis = kNull;
        const QVector<Record> &rows = d.extra[1];
        for (int i = 0; i < rows.size() && i < kMaxLines; ++i) {
            const Record &r = rows[i];
            const double y = s + 1100 + 200 * i;
            p.box(0, y, 750, y + 200);
            p.DrP(375, y + 25, defaultText(r.value(QStringLiteral("P1"))), TextAlign::Center);
            double v[7];
            for (int j = 1; j <= 6; ++j) {
                // Kept as grams / 100: back to the grams the balance showed.
                v[j] = 100 * r.num(QStringLiteral("P%1").arg(j + 1));
                p.box(750 * j, y, 750 * j + 750, y + 200);
                p.DrP(750 * j + 375, y + 25, fmt(v[j], QStringLiteral("0")), TextAlign::Center);
            }
            // a averages the first, third and fifth of the six readings and b averages the others,
            // which are the columns captions 54 and 55 alternately head.
            const double a = (v[1] + v[3] + v[5]) / 3, b = (v[2] + v[4] + v[6]) / 3;
            p.box(5250, y, 6000, y + 200);
            p.DrP(5625, y + 25, fmt(a, QStringLiteral("0")), TextAlign::Center);
            p.box(6000, y, 6750, y + 200);
            p.DrP(6375, y + 25, fmt(b, QStringLiteral("0")), TextAlign::Center);
            for (double avg : {a, b}) {
                // An average that is the null value is left out of the minimum and maximum.
                if (isNull(avg))
                    continue;
                minimum = isNull(minimum) ? avg : std::min(minimum, avg);
                maximum = isNull(maximum) ? avg : std::max(maximum, avg);
            }
            if (!isNull(a) && !isNull(b))
                hysteresis = isNull(hysteresis) ? std::fabs(a - b) : std::max(hysteresis, std::fabs(a - b));
        }
        // The summary beside the table needs room for its five lines however few rows there are.
        s = std::max(s + 1100 + 200 * std::min<qsizetype>(rows.size(), kMaxLines), t + 1050);

        // Balance readings at the start of lifting.
        p.box(0, s, 10000, s + 200);
        p.DrP(5000, s + 25, c.cap(56), TextAlign::Center);
        for (auto [l, r] : {std::pair{0, 750}, {750, 2250}, {2250, 3750}, {3750, 5250}, {5250, 6750}, {6750, 10000}})
            p.box(l, s + 200, r, s + 400);
        // The first row of extra[3] gives three balance readings, their mean, and that mean in
        // grams and in newtons.
        if (!d.extra[3].isEmpty()) {
            const Record &r = d.extra[3].first();
            const double b1 = r.num(QStringLiteral("P1")), b2 = r.num(QStringLiteral("P2")), b3 = r.num(QStringLiteral("P3"));
            p.DrP(1500, s + 225, fmt(b1, QStringLiteral("0")), TextAlign::Center);
            p.DrP(3000, s + 225, fmt(b2, QStringLiteral("0")), TextAlign::Center);
            p.DrP(4500, s + 225, fmt(b3, QStringLiteral("0")), TextAlign::Center);
            const double m = (b1 + b2 + b3) / 3;
            p.DrP(6000, s + 225, fmt(m, QStringLiteral("0")), TextAlign::Center);
            p.DrP(9200, s + 225, fmt(m, QStringLiteral("0")) + QStringLiteral(" [g]"), TextAlign::Right);
            p.DrP(9950, s + 225, fmt(newtonsFromGrams(m), kNewtons) + QStringLiteral(" [N]"), TextAlign::Right);
        }

        // The summary box spans from the table's top row down to the balance rows, whatever the
        // number of rows.
        p.box(6750, t, 10000, s);
        auto summary = [&](double y, double grams) {
            if (isNull(grams))
                return;
            p.DrP(9200, y, fmt(grams, QStringLiteral("0")) + QStringLiteral(" [g]"), TextAlign::Right);
            p.DrP(9950, y, fmt(newtonsFromGrams(grams), kNewtons) + QStringLiteral(" [N]"), TextAlign::Right);
        };
        p.DrP(6800, t + 25, c.cap(57));
        summary(t + 25, minimum);
        p.DrP(6800, t + 225, c.cap(58));
        summary(t + 225, maximum);
        p.DrP(6800, t + 445, c.cap(59));
        p.DrP(6800, t + 605, c.cap(60));
        // The range is written halfway between its two caption lines.
        summary(t + 525, maximum - minimum);
        p.DrP(6800, t + 825, c.cap(61));
        summary(t + 825, hysteresis);
        // Moves past the two balance rows.
        s += 400;
    }

    // Repeatability.
    if (!d.extra[2].isEmpty()) {
        const QVector<Record> &rows = d.extra[2];
        const int m = repeatRows;
        // The same height the section takes at 905: header and rows plus a spread row, at least
        // 1600.
        fit(std::max(450.0 + 200 * (m + 1), 1600.0));
        title(62, s + 50);
        const int heads[4][3] = {{0, 750, 63}, {750, 2750, 64}, {2750, 4750, 65}, {4750, 6750, 66}};
        for (const auto &h : heads) {
            p.box(h[0], s + 250, h[1], s + 450);
            p.DrP((h[0] + h[1]) / 2.0, s + 275, c.cap(h[2]), TextAlign::Center);
        }
        // hi and lo are indexed by column 1-3 and start at 0.
        double hi[4] = {0, 0, 0, 0}, lo[4] = {0, 0, 0, 0};
        for (int i = 1; i <= m; ++i) {
            const Record &r = rows[i - 1];
            const double y = s + 250 + 200 * i;
            p.box(0, y, 750, y + 200);
            p.DrP(375, y + 25, defaultText(r.value(QStringLiteral("P1"))), TextAlign::Center);
            for (int j = 1; j <= 3; ++j) {
                const double v = r.num(QStringLiteral("P%1").arg(j + 1));
                // Column j spans 2000j - 1250 to 2000j + 750, which for j = 1-3 gives the boxes
                // under heads 64-66.
                p.box(2000 * j - 1250, y, 2000 * j + 750, y + 200);
                p.DrP(2000 * j - 250, y + 25, fmt(v, vf), TextAlign::Center);
                if (!isNull(v)) {
                    hi[j] = std::max(hi[j], v);
                    lo[j] = std::min(lo[j], v);
                }
            }
        }
        const double y = s + 250 + 200 * (m + 1);
        p.box(0, y, 750, y + 200);
        p.DrP(375, y + 25, c.cap(67), TextAlign::Center);
        double largest = 0;
        for (int j = 1; j <= 3; ++j) {
            const double spread = hi[j] - lo[j];
            largest = std::max(largest, spread);
            p.box(2000 * j - 1250, y, 2000 * j + 750, y + 200);
            p.DrP(2000 * j - 250, y + 25, fmt(spread, vf), TextAlign::Center);
            p.DrP(2000 * j + 650, y + 25, um, TextAlign::Right);
        }
        // The summary needs room for its captions and the largest spread however few rows there are.
        const double height = std::max(450.0 + 200 * (m + 1), 1600.0);
        p.box(6750, s + 250, 10000, s + height);
        for (int k = 0; k < 4; ++k)
            p.DrP(8375, s + 475 + 200 * k, c.cap(68 + k), TextAlign::Center);
        // The largest spread of the three columns goes under the four summary captions.
        p.DrP(8375, s + 1375, fmt(largest, vf) + QStringLiteral(" [µm]"), TextAlign::Center);
        s += height;
    }

    // Forces F1 to F3 and Fmax.
    if (!d.extra[4].isEmpty()) {
        const Record &r = d.extra[4].first();
        fit(450);
        title(78, s + 50);
        p.box(0, s + 250, 10000, s + 450);
        p.box(2500, s + 250, 7500, s + 450);
        p.line(5000, s + 250, 5000, s + 450);
        p.DrP(1250, s + 275, QStringLiteral("F1 = ") + fmt(r.value(QStringLiteral("P1")), kNewtons) + QStringLiteral(" [N]"),
              TextAlign::Center);
        p.DrP(3750, s + 275, QStringLiteral("F2 = ") + fmt(r.value(QStringLiteral("P2")), kNewtons) + QStringLiteral(" [N]"),
              TextAlign::Center);
        p.DrP(6250, s + 275, QStringLiteral("F3 = ") + fmt(r.value(QStringLiteral("P3")), kNewtons) + QStringLiteral(" [N]"),
              TextAlign::Center);
        // Fmax is not in the row: it comes from the check's SilaK.
        p.DrP(8750, s + 275,
              QStringLiteral("Fmax = ") + fmt(d.check.value(QStringLiteral("SilaK")), kNewtons) + QStringLiteral(" [N]"),
              TextAlign::Center);
        s += 450;
    }

    // Uncertainty.
    fit(850);
    title(72, s + 50);
    p.box(0, s + 250, 3333, s + 450);
    p.DrP(1666, s + 275, c.cap(73), TextAlign::Center);
    p.box(0, s + 450, 3333, s + 850);
    p.DrP(1666, s + 575, c.cap(74), TextAlign::Center);
    p.box(3333, s + 250, 6666, s + 850);
    p.DrP(5000, s + 275, c.cap(75), TextAlign::Center);
    p.DrP(5000, s + 475, c.cap(76), TextAlign::Center);
    p.box(6666, s + 250, 10000, s + 450);
    p.DrP(8332, s + 275, c.cap(77), TextAlign::Center);
    p.box(6666, s + 450, 10000, s + 850);
    if (!d.check.isNull(QStringLiteral("NiepPom")))
        p.DrP(8332, s + 575, fmt(d.check.value(QStringLiteral("NiepPom")), vf) + QStringLiteral(" [µm]"),
              TextAlign::Center);
}

// The error chart: points run across 8500 twips from x 1000, and errors run up and down from the
// centre line yc.
void chartPage(Ctx &c, double off)
{
    page::Painter &p = c.p;
    const ReportData &d = c.d;
    const int N = d.N;
    const double zakres = d.gauge.num(QStringLiteral("Zakres"));
    const double yc = off + 6000;
    // With N 0, xs and the segment loop both come to nothing.
    const double xs = N > 0 ? 8500.0 / N : 0;
    // ±MaxAbsError spans 4000 twips around yc, which is the inner box from 4000 to 8000.
    // MaxAbsError 8 gives ys 250, so a value of 8 sits 2000 above yc.
    const double ys = d.MaxAbsError > 0 ? 4000 / (2 * d.MaxAbsError) : 0;
    const bool mmScale = std::isfinite(zakres) && zakres > 0;
    // A range that is missing, not finite or not above zero leaves out the millimetre grid and
    // labels.
    const double xm = mmScale ? 8500 / zakres : 0;

    p.font(8, true);
    p.DrP(0, off + 3250, c.cap(32));
    p.bold(false);
    p.pen(2);
    p.box(0, off + 3500, 10000, off + 9000);
    p.box(1000, off + 4000, 9500, off + 8000);
    p.line(0, off + 8500, 10000, off + 8500);
    // Caption 33 or 34, depending on whether device deviations are applied.
    p.DrP(5000, off + 3650, c.cap(d.applyDeviations ? 33 : 34), TextAlign::Center);

    p.pen(1, 8, PenStyle::Dot);
    // Dotted lines mark each whole millimetre strictly inside the range; the count is capped at
    // kMaxLines.
    const int wholeMm = mmScale ? int(std::min<double>(std::floor(zakres), kMaxLines)) : 0;
    for (int k = 1; k <= wholeMm - 1; ++k)
        p.line(1000 + k * xm, yc - 2000, 1000 + k * xm, yc + 2000);

    const int step = chartGridStep(ys);
    const double h = p.textHeight(QStringLiteral("1")) / 2;
    p.DrP(950, yc - h, QStringLiteral("0"), TextAlign::Right);
    int drawn = 0;
    // Line pairs go every step above and below yc until the next line would rise past the top of
    // the outer box. Zero gets its label once, before the loop.
    for (double v = 0; v <= d.MaxAbsError && drawn < kMaxLines; v += step, ++drawn) {
        if (!(yc - ys * v > off + 3500))
            break;
        p.line(1000, yc + ys * v, 9500, yc + ys * v);
        p.line(1000, yc - ys * v, 9500, yc - ys * v);
        if (v > 0) {
            p.DrP(950, yc + ys * v - h, defaultText(-v), TextAlign::Right);
            p.DrP(950, yc - ys * v - h, defaultText(v), TextAlign::Right);
        }
        if (ys <= 0)
            break;   // every further line would lie on the zero line
    }
    for (int k = 0; k <= wholeMm; ++k)
        p.DrP(1000 + k * xm, off + 8050, QString::number(k), TextAlign::Center);
    // A range that is not a whole number of millimetres ends with its own value; the axes name their units.
    if (mmScale && zakres - wholeMm > 1e-9 && zakres - wholeMm < 1 && wholeMm < kMaxLines) {
        // Moved clear of the last whole number when the two would touch.
        const double last = 1000 + wholeMm * xm + p.layoutWidth(QString::number(wholeMm)) / 2 + 100;
        const QString end = defaultText(zakres);
        // For example, Zakres 5.5 gives wholeMm 5, and "5.5" is centred at x 9500 or further right
        // if it would touch the "5".
        p.DrP(std::max(9500.0, last + p.layoutWidth(end) / 2), off + 8050, end, TextAlign::Center);
    }
    p.DrP(9950, off + 8300, QStringLiteral("[mm]"), TextAlign::Right);
    p.DrP(950, off + 3550, QStringLiteral("[µm]"), TextAlign::Right);

    auto segment = [&](const std::vector<double> &a, int k, double xa, double xb) {
        const double v0 = at(a, k - 1), v1 = at(a, k);
        // A segment needs both of its points, so a gap in the readings leaves a gap in the line.
        if (!isNull(v0) && !isNull(v1))
            p.line(xa, yc - ys * v0, xb, yc - ys * v1);
    };
    for (int k = 1; k <= N; ++k) {
        const double xa = 1000 + (k - 1) * xs, xb = xa + xs;
        if (d.applyDeviations) {
            const double d0 = at(d.pointDeviations, k - 1), d1 = at(d.pointDeviations, k);
            const double y0 = yc - ys * d0, y1 = yc - ys * d1;
            // The deviation line is drawn only with applyDeviations on, and only where both ends
            // lie between the outer box top and the legend line at off + 8500.
            if (!isNull(d0) && !isNull(d1) && y0 > off + 3500 && y0 < off + 8500 && y1 > off + 3500 && y1 < off + 8500) {
                p.pen(1, 10);
                p.line(xa, y0, xb, y1);
            }
        }
        // Upward and downward lines use the pen colours their legend entries show below.
        p.pen(2, 9);
        segment(d.up, k, xa, xb);
        p.pen(2, 12);
        segment(d.down, k, xa, xb);
    }

    const struct {
        double x;
        int color, caption;
    } legend[] = {{100, 9, 35}, {2100, 12, 36}, {4100, 10, 37}};
    for (const auto &l : legend) {
        p.pen(2, l.color);
        p.line(l.x, off + 8750, l.x + 400, off + 8750);
        p.DrP(l.x + 500, off + 8600, c.cap(l.caption));
    }
    p.pen(1);
}

// The results block below the page's content; returns its bottom. `draw` false only measures it.
double resultsBlock(Ctx &c, double off, bool draw = true)
{
    page::Painter &p = c.p;
    const ReportData &d = c.d;
    // Automatic evaluation adds a requirement column and narrows the caption column.
    const bool autoEval = d.gauge.flag(QStringLiteral("CzySprawdzAuto"));
    // Second-series values are read from fields with a "2" in front of their names.
    const QString prefix = d.ShownSeries == 2 ? QStringLiteral("2") : QString();
    // The block's top is fixed at off + 9900, so extraPage keeps its sections above off + 9550.
    const double top = off + 9900;
    double y = top;
    // Column heads wrap within their columns; the head row grows with the tallest.
    struct Head {
        double x, width;
        int caption;
        TextAlign align;
    };
    const QVector<Head> heads = autoEval ? QVector<Head>{{50, 5400, 18, TextAlign::Left}, {7000, 2900, 19, TextAlign::Center},
                                                         {9250, 1400, 20, TextAlign::Center}}
                                         : QVector<Head>{{50, 6900, 18, TextAlign::Left}, {8500, 2900, 19, TextAlign::Center}};
    p.font(8, true);
    QVector<QStringList> headLines;
    int headRows = 1;
    for (const Head &h : heads) {
        headLines << p.wrapped(c.cap(h.caption), h.width);
        headRows = std::max(headRows, int(headLines.last().size()));
    }
    // The head row is 250 twips per line of its tallest wrapped column head.
    const double headBottom = top + 250.0 * headRows;
    if (draw) {
        p.DrP(5000, off + 9600, c.cap(17), TextAlign::Center);
        p.pen(2);
        p.line(0, y, 10000, y);
        p.pen(1);
        for (int k = 0; k < heads.size(); ++k)
            for (int i = 0; i < headLines[k].size(); ++i)
                p.DrP(heads[k].x, y + 25 + 250 * i, headLines[k][i], heads[k].align);
    }
    p.font(8, false);
    // Starting one row up, so the first row's increment puts its top at headBottom.
    y = headBottom - 250;
    const double captionWidth = (autoEval ? 5500 : 7000) - 200;

    struct Row {
        const char *field;
        int caption;
        bool errors;      // upward, downward and both; the series prefix applies
        bool newtons;
        const char *format;   // nullptr: the gauge's ValueFormat
    };
    // Each value and its requirement are printed as the main window, the comparison window and the
    // certificate show them, so that the printed figures tell the verdict those give.
    const Row rows[] = {
        {"Nacisk", 21, false, true, kForceFormat},    {"ZakresRN", 22, false, true, kForceFormat},
        {"HisterezaN", 23, false, true, kForceFormat}, {"RozrzutW", 24, false, false, "0.0"},
        {"ZmianaW", 25, false, false, "0.0"},          {"Histereza", 26, false, false, nullptr},
        {"BladP", 27, true, false, nullptr},           {"Blad2", 28, true, false, nullptr},
        {"Blad1", 29, true, false, nullptr},           {"Blad05", 30, true, false, nullptr},
        {"Blad01", 31, true, false, nullptr},
    };
    // e takes the top of the last row drawn before the error rows. The upward and downward heads
    // (captions 54 and 55) share that row, in the columns its single value leaves free.
    double e = top;
    double rowHeight = 250;
    for (const Row &r : rows) {
        const QString field = QLatin1String(r.field);
        if (field == QLatin1String("BladP"))
            e = y;
        // A field with no stored value leaves its row out altogether.
        if (d.check.isNull(field))
            continue;
        y += rowHeight;
        const QStringList caption = p.wrapped(c.cap(r.caption), captionWidth);
        // Each row's height is applied when the next row (or the final bottom) is reached, so a
        // caption wrapped to two lines makes its row 500 twips tall.
        rowHeight = 250.0 * std::max<qsizetype>(1, caption.size());
        // In measuring mode only the heights are added up.
        if (!draw)
            continue;
        p.line(0, y, 10000, y);
        for (int i = 0; i < caption.size(); ++i)
            p.DrP(100, y + 25 + 250 * i, caption[i]);
        const QString unit = r.newtons ? QStringLiteral(" [N]") : QStringLiteral(" [µm]");
        const QString format = r.format ? QLatin1String(r.format) : d.ValueFormat;
        QString requirement;
        // The contact-force requirement is a range built from the gauge's minimum and maximum.
        if (field == QLatin1String("Nacisk"))
            requirement = fmt(d.gauge.value(QStringLiteral("NaciskMin")), format) + QStringLiteral(" - ")
                          + fmt(d.gauge.value(QStringLiteral("NaciskMax")), format) + unit;
        else
            requirement = fmt(d.gauge.value(field), format) + unit;
        if (r.errors) {
            // With prefix "2" and field "Blad1" this reads "2Blad1g", "2Blad1d" and "2Blad1"; only
            // the third carries the unit.
            const QString names[3] = {prefix + field + QLatin1Char('g'), prefix + field + QLatin1Char('d'), prefix + field};
            const double xs[3] = {autoEval ? 6000.0 : 7500.0, autoEval ? 7000.0 : 8500.0, autoEval ? 8000.0 : 9500.0};
            for (int k = 0; k < 3; ++k)
                p.DrP(xs[k], y + 25, fmt(d.check.value(names[k]), format) + (k == 2 ? unit : QString()),
                      TextAlign::Center);
        } else {
            // Among the single-value rows, only Histereza has a per-series field.
            const QString name = field == QLatin1String("Histereza") ? prefix + field : field;
            p.DrP(autoEval ? 8000 : 9500, y + 25, fmt(d.check.value(name), format) + unit, TextAlign::Center);
        }
        if (autoEval)
            p.DrP(9250, y + 25, requirement, TextAlign::Center);
    }
    // y becomes the bottom of the last row, or headBottom + 0 when no row was drawn.
    y += rowHeight;
    if (!draw)
        return y;
    p.DrP(autoEval ? 6000 : 7500, e + 25, c.cap(54), TextAlign::Center);
    p.DrP(autoEval ? 7000 : 8500, e + 25, c.cap(55), TextAlign::Center);

    p.pen(2);
    p.line(0, y, 10000, y);
    p.line(0, headBottom, 10000, headBottom);
    p.line(0, top, 0, y);
    p.line(10000, top, 10000, y);
    if (autoEval) {
        p.line(5500, top, 5500, y);
        p.line(8500, top, 8500, y);
        p.line(6500, e, 6500, y);
        p.line(7500, e, 7500, y);
        p.line(5500, e, 8500, e);
        p.line(5500, e + 250, 7500, e + 250);
    } else {
        p.line(7000, top, 7000, y);
        p.line(8000, e, 8000, y);
        p.line(9000, e, 9000, y);
        p.line(7000, e, 10000, e);
        p.line(7000, e + 250, 9000, e + 250);
    }
    p.pen(1);
    return y;
}

// Lays out one page of the sequence on its sheets and draws the target one; returns the sheets it takes.
int layOut(Surface &s, double zoom, int pageNo, int extraPageIndex, const ReportData &d, int sheet, int firstNumber,
           int total)
{
    // The painter draws only on the target sheet; sheets() passes -1 with a recording surface just
    // to count the sheets.
    page::Painter p(s, zoom);
    p.setTargetSheet(sheet);
    p.collectCaptions(d.captionHits);
    Ctx c{p, d};
    double off = head(c);
    // A head too long for the page's content leaves the content to the next sheet.
    if (resultsBlock(c, off, false) > kLastLine + 50) {
        p.newSheet();
        off = shortHead(c) - 3100;
    }
    // Any page number other than 1 or 2 draws the chart.
    if (pageNo == 1)
        readingsPage(c, off, extraPageIndex);
    else if (pageNo == 2)
        extraPage(c, off);
    else
        chartPage(c, off);
    // Drawn at the final off, which extraPage may have moved onto a later sheet.
    resultsBlock(c, off, true);

    const int sheets = p.sheetCount();
    // Footers are written once the sheet count is known. For a page whose sheets start at number 5
    // of 9, two sheets read "5/9" and "6/9".
    for (int k = 0; k < sheets; ++k) {
        p.toSheet(k);
        p.font(8, false);
        p.DrP(5000, 14500, c.cap(38) + QString::number(firstNumber + k) + QLatin1Char('/') + QString::number(total),
              TextAlign::Center);
        p.font(4, false);
        p.DrP(0, 14500, certificate::creditText());
    }
    return sheets;
}

} // namespace

QVector<Sheet> sheets(const ReportData &d)
{
    // A fresh pager walks the report from its starting position, one page per step, until it has
    // covered total() pages.
    ReportPager pager;
    pager.MainPageCount = d.mainPageCount();
    pager.ExtraPageCount = d.extraPageCount();
    QVector<Sheet> out;
    for (int i = 0; i < pager.total(); ++i) {
        if (i > 0)
            pager.next();
        // Page 3 is drawn in place of a missing page 2.
        if (pager.PageNo == 2 && pager.MainPageCount == 2)
            pager.PageNo = 3;
        RecordingSurface none;
        // Each page is laid out at zoom 1 on a recording surface, only to learn how many sheets it
        // takes.
        const int count = layOut(none, 1, pager.PageNo, pager.ExtraPageIndex, d, -1, 1, 1);
        for (int k = 0; k < count; ++k)
            out.append(Sheet{pager.PageNo, pager.ExtraPageIndex, k});
    }
    return out;
}

int indexOf(const QVector<Sheet> &all, int pageNo, int extraPageIndex, int sheet)
{
    // Finds the position of a sheet in the whole report.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].pageNo == pageNo && all[i].extraPageIndex == extraPageIndex && all[i].sheet == sheet)
            return i;
    // A sheet that is not in the list falls back to the first one.
    return 0;
}

void drawSheet(Surface &s, double zoom, const QVector<Sheet> &all, int index, const ReportData &d, bool picture)
{
    // The preview picture is cleared first; a document surface is drawn on as it is.
    if (picture)
        s.clear(Qt::white);
    s.setTextColor(Qt::black);
    // The text colour is still set when the index is out of range, and nothing is drawn.
    if (index < 0 || index >= all.size())
        return;
    const Sheet &sh = all[index];
    // The page's first sheet is at index - sheet. Index 5 with sheet 1 gives first number 5, so
    // this sheet's footer reads "6/total".
    layOut(s, zoom, sh.pageNo, sh.extraPageIndex, d, sh.sheet, index - sh.sheet + 1, int(all.size()));
}

void PDT(Surface &s, double zoom, int &pageNo, int extraPageIndex, const ReportData &d, bool picture)
{
    // The page number is changed in place so the caller keeps showing page 3 where page 2 is
    // skipped.
    if (pageNo == 2 && d.mainPageCount() == 2)
        pageNo = 3;
    // Every call lays out the whole report again to find where the page starts, then draws that
    // page's first sheet.
    const QVector<Sheet> all = sheets(d);
    drawSheet(s, zoom, all, indexOf(all, pageNo, extraPageIndex, 0), d, picture);
}

} // namespace report

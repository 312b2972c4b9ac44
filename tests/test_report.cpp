// The test report: its pages on a recording surface (readings table, continuation pages, results
// block, additional measurements, chart), the page sequence, one PDF read back, the report window
// driven from the main window, and the report from the command line.
#include "app/merolin.h"
#include "fixture.h"
#include "modaldriver.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomzrw.h"
#include "print/certwindows.h"
#include "print/defaultcaptions.h"
#include "print/preview.h"
#include "print/printout.h"
#include "print/report.h"
#include "print/surface.h"
#include "store/checks.h"
#include "testenv.h"
#include "ui/twips.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {

using Op = RecordingSurface::Op;

// Opens the file read-only and returns its whole content; a file that cannot be opened gives an
// empty array, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one additional-measurement row: "Kat" holds the kind, and the values go into P1, P2, … in
// the order given. For example, extraRow(2, {1, -1, 0}) sets Kat 2, P1 1, P2 -1 and P3 0.
Record extraRow(int kat, std::initializer_list<double> values)
{
    Record r;
    r.set("Kat", kat);
    int i = 1;
    for (double v : values)
        r.set(QStringLiteral("P%1").arg(i++), v);
    return r;
}

// A report of N points (Skok 100 µm unless given); readings up = p/10, down = -p/10 (p the point).
ReportData reportOf(int N, double skok = 100)
{
    // Every test starts from this data and changes only the fields it checks, so the expected
    // positions and texts below rely on these values.
    ReportData d;
    d.N = N;
    d.ValueFormat = "0.0";
    d.CompanyName = "Laboratorium";
    d.PrintDate = "2027-01-15";
    // The range follows from the point count and the step. For example, N 250 at Skok 100 gives
    // Zakres 25, and N 250 at Skok 10 gives 2.5.
    d.gauge.set("Zakres", N * skok / 1000).set("Skok", skok).set("CzySprawdzAuto", -1).set("NaciskMin", 0.4)
        .set("NaciskMax", 1.5).set("Histereza", 3).set("BladP", 12).set("Blad2", 8).set("Blad1", 6).set("Blad05", 5)
        .set("Blad01", 3).set("ZmianaW", 4).set("RozrzutW", 3).set("ZakresRN", 0.5).set("HisterezaN", 0.3);
    d.check.set("NumerS", "R/1").set("Op1", "Czujnik").set("Op4", "Warunki").set("Op5", "Spójność")
        .set("Op9", "Uwagi").set("IleSpr", 1).set("Nacisk", 1.2).set("ZakresRN", 0.02).set("HisterezaN", 0.02)
        .set("RozrzutW", 3).set("ZmianaW", 3.2).set("Histereza", 1.5).set("NiepPom", 1.5);
    // Sets the upward ("g"), downward ("d") and combined value of each of the five error fields to
    // 2.5, which makes 15 fields in all.
    for (const char *f : {"BladP", "Blad2", "Blad1", "Blad05", "Blad01"})
        for (const char *suffix : {"g", "d", ""})
            d.check.set(QLatin1String(f) + QLatin1String(suffix), 2.5);
    // Points run from 0 to N inclusive, so every per-point array holds N + 1 entries.
    d.up.resize(std::size_t(N) + 1);
    d.down.resize(std::size_t(N) + 1);
    d.pointDeviations.assign(std::size_t(N) + 1, 0.0);
    for (int p = 0; p <= N; ++p) {
        d.up[std::size_t(p)] = p / 10.0;
        d.down[std::size_t(p)] = -p / 10.0;
    }
    // Equals the largest absolute reading, |±N/10| at point N, so the chart scale matches the
    // readings.
    d.MaxAbsError = N / 10.0;
    // Fills the caption table with numbered entries. The tests then find captions by these
    // numbered texts: the footer "381/5" starts with caption 38, and "12027-01-15" is caption 1
    // followed by the date.
    captions::fillNumbered(d.captions);
    // Each header block labelled on one line, as the program's own wording does.
    for (int n : {4, 5, 7, 8, 10, 11})
        d.captions.setCell(n, CaptionTable::Polish, QString());
    return d;
}

// Where and how one text was drawn: its position with the surface's 1000 taken off, its alignment,
// its font family and its point size.
struct Drawn {
    double x, y;
    TextAlign align;
    QString font;
    double points;
};
// Texts of a page at zoom 1 by their text (the last one drawn wins), in page points.
QMultiHash<QString, Drawn> texts(const RecordingSurface &r)
{
    // Each text is a key, so a repeated text keeps every drawing; value() gives the one inserted
    // last and values() gives them all.
    QMultiHash<QString, Drawn> out;
    for (const Op &o : r.of(Op::Text))
        out.insert(o.text, Drawn{o.x1 - 1000, o.y1 - 1000, o.align, o.font.family(), o.font.pointSizeF()});
    return out;
}

// Draws one page at zoom 1 onto a fresh recording surface. PDT receives the page number by
// reference and may change it. For example, asking for page 2 of a report without additional
// measurements draws page 3, the chart, and drawnAs reports the page actually drawn.
RecordingSurface page(const ReportData &d, int pageNo, int extraIndex = 0, int *drawnAs = nullptr)
{
    RecordingSurface r;
    int p = pageNo;
    report::PDT(r, 1, p, extraIndex, d, false);
    if (drawnAs)
        *drawnAs = p;
    return r;
}

// Exact-match lookup among all texts drawn on the surface.
bool hasText(const RecordingSurface &r, const QString &t) { return r.texts().contains(t); }

// A gauge of 25 mm every 100 µm (N 250) with one check of two series and every kind of additional
// measurement, in the fixture's database.
struct StoredReport {
    // The fixture owns the database that the gauge, the check and the measurement rows are written
    // to.
    Fixture f;
    qint64 check = 0;

    StoredReport()
    {
        // Zakres 25 at Skok 100 gives points 0 to 250, so the reading arrays hold 251 entries.
        const qint64 gauge = f.addGauge(Record().set("Zakres", 25).set("Skok", 100));
        std::vector<double> up(251), down(251);
        for (int p = 0; p <= 250; ++p) {
            // Series 1 readings: upward values cycle from -3 to 3 and downward from -2 to 2. The
            // largest absolute value is therefore 3, and point 0 reads -3 upward.
            up[std::size_t(p)] = p % 7 - 3;
            down[std::size_t(p)] = p % 5 - 2;
        }
        // IleSpr 2 gives the check two series: series 1 comes from these arrays and series 2 from
        // the rows added below.
        check = f.addCheck(gauge, up, down, Record().set("IleSpr", 2).set("Op1", "Czujnik zębaty").set("NiepPom", 1.5));
        // Series 2 is stored as rows of ten points each. Row k holds points 10k to 10k+9 in P0 to
        // P9, once upward (9.0) and once downward (-9.0). The last k is 25, whose row holds only
        // point 250 because of the inner bound.
        for (int k = 0; 10 * k <= 250; ++k)
            for (int dir = 0; dir < 2; ++dir) {
                Record row;
                // Each row gets a fresh IDP from the database; NrSpr 2 files it under the second
                // series of this check.
                row.set("ID", gauge).set("IDP", *f.db().NoweID("IDP", "Pomiary")).set("NrSpr", 2).set("IDid", check);
                for (int j = 0; j < 10 && 10 * k + j <= 250; ++j)
                    row.set(QStringLiteral("P%1").arg(j), dir == 0 ? 9.0 : -9.0);
                QVERIFY(f.db().insert("Pomiary", row));
            }
        // One row each of kinds 0, 1, 2 and 4; no row of kind 3 is stored.
        for (const Record &r : {extraRow(0, {1, 4}), extraRow(1, {1, 1.2, 1.18, 1.21, 1.17, 1.19, 1.18}),
                                extraRow(2, {1, -1, 0, 2}), extraRow(4, {1, 2, 3})}) {
            Record row = r;
            row.set("ID", gauge).set("IDid", check);
            QVERIFY(f.db().insert("InnePomiary", row));
        }
    }
};

// Runs the pdftotext tool and collects its stdout ("-"). With -bbox the output is HTML listing
// each word with its box in points. Without it the output is plain text, with a form feed after
// each page. If the tool is missing or fails, the result is empty.
QString pdfText(const QString &pdf, bool bbox = false)
{
    QProcess t;
    QStringList args;
    if (bbox)
        args << "-bbox";
    t.start("pdftotext", args << pdf << "-");
    t.waitForFinished();
    return QString::fromUtf8(t.readAllStandardOutput());
}


// A word drawn on a sheet: its box in twips of the sheet (zoom 1) and its text.
struct Word {
    // The box runs from the left of the word's first letter to its advance width, and covers the
    // middle 76% of the line height.
    QRectF box;
    QString text;
};

// The sheets of a printed document, each as its words and pictures.
struct Sheets {
    // Indexed by sheet: entry k holds the words and the picture boxes of sheet k+1.
    QVector<QVector<Word>> words;
    QVector<QVector<QRectF>> pictures;
};

// Font metrics are taken on a 96-dpi image (3780 dots per metre), so pixel widths times 15 give
// twips (1440 / 96). Sheet 1 exists from the start, and each NewPage op opens the next one.
Sheets sheetsOf(const RecordingSurface &r)
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    Sheets out;
    out.words.append(QVector<Word>());
    out.pictures.append(QVector<QRectF>());
    for (const Op &o : r.ops) {
        if (o.kind == Op::NewPage) {
            out.words.append(QVector<Word>());
            out.pictures.append(QVector<QRectF>());
        } else if (o.kind == Op::Picture) {
            out.pictures.last() << QRectF(o.x1, o.y1, o.x2, o.y2);
        } else if (o.kind == Op::Text) {
            const QFontMetricsF fm(o.font, &device);
            const double width = fm.horizontalAdvance(o.text) * 15;
            // Works out the left edge of the whole text from its alignment. For example, a text
            // 900 twips wide drawn centred at x 5000 starts at 4550; drawn right-aligned there, it
            // starts at 4100.
            double left = o.x1 - (o.align == TextAlign::Center ? width / 2 : o.align == TextAlign::Right ? width : 0);
            // Letters take the middle of the line's height; lines set 200 apart at 9 pt may touch there.
            const double h = fm.height() * 15;
            qsizetype pos = 0;
            for (const QString &w : o.text.split(QLatin1Char(' '))) {
                if (!w.isEmpty()) {
                    // The word's x is the advance of everything before it in the line, so the
                    // spaces between words count.
                    const double x = left + fm.horizontalAdvance(o.text.left(pos)) * 15;
                    out.words.last() << Word{QRectF(x, o.y1 + 0.12 * h, fm.horizontalAdvance(w) * 15, 0.76 * h), w};
                }
                // Advances past the word and its separating space even for empty pieces from
                // double spaces, so pos stays an index into the original text.
                pos += w.size() + 1;
            }
        }
    }
    return out;
}

// No two words overlap, no word leaves the A4 sheet or lies on a picture; every word of every line
// of the texts appears. Returns the faults found.
QStringList layoutFaults(Printout &doc, const QStringList &storedTexts)
{
    // Prints every page of the document onto one recording surface, so the NewPage ops split it
    // into sheets.
    RecordingSurface r;
    printout::printAll(doc, r);
    const Sheets s = sheetsOf(r);
    QStringList faults;
    QMultiHash<QString, int> printed;
    for (int k = 0; k < s.words.size(); ++k) {
        const QVector<Word> &w = s.words[k];
        // An A4 sheet in twips: 210 × 297 mm at 1440 twips per inch.
        const QRectF sheet(0, 0, 11906, 16838);
        for (int i = 0; i < w.size(); ++i) {
            // Records every printed word against its sheet. The check for dropped words below only
            // asks whether a word is printed at all, not on which sheet.
            printed.insert(w[i].text, k);
            if (!sheet.contains(w[i].box))
                faults << QStringLiteral("sheet %1: \"%2\" leaves the sheet").arg(k + 1).arg(w[i].text);
            for (const QRectF &pic : s.pictures[k])
                if (pic.intersects(w[i].box))
                    faults << QStringLiteral("sheet %1: \"%2\" on the logo").arg(k + 1).arg(w[i].text);
            for (int j = i + 1; j < w.size(); ++j)
                if (w[i].box.adjusted(2, 0, -2, 0).intersects(w[j].box.adjusted(2, 0, -2, 0)))
                    faults << QStringLiteral("sheet %1: \"%2\" over \"%3\"").arg(k + 1).arg(w[i].text, w[j].text);
        }
    }
    // Stored texts use CRLF line breaks; these become LF before splitting into lines and then into
    // words, and each word must appear somewhere in the printout.
    for (const QString &text : storedTexts)
        for (const QString &line : QString(text).replace("\r\n", "\n").split('\n'))
            for (const QString &word : line.split(' ', Qt::SkipEmptyParts))
                if (!printed.contains(word))
                    faults << QStringLiteral("\"%1\" not printed").arg(word);
    return faults;
}

// Builds count lines of a given number of distinct words, joined by CRLF as stored texts are. For
// example, lines("a", 2, 2) gives "a1słowo1 a1słowo2" and "a2słowo1 a2słowo2". Because every word
// is unique, layoutFaults can tell exactly which one went missing.
QString lines(const QString &stem, int count, int words = 6)
{
    QStringList out;
    for (int i = 1; i <= count; ++i) {
        QStringList w;
        for (int k = 1; k <= words; ++k)
            w << QStringLiteral("%1%2słowo%3").arg(stem).arg(i).arg(k);
        out << w.join(' ');
    }
    return out.join("\r\n");
}

} // namespace

// Each private slot is a test function; the ones ending in _data supply rows for the slot of the
// same name.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Runs before every test function, so each test's modal-window handlers start from a reset
    // driver.
    void init() { modalDriver().reset(); }

    void readingsTable_data()
    {
        QTest::addColumn<int>("N");
        QTest::addColumn<int>("extraIndex");
        QTest::addColumn<int>("firstPoint");
        QTest::addColumn<int>("lastPoint");
        // A page holds at most 101 points, in 10 rows of ten plus a row with one point.
        // Continuation k starts at point 100k, so N 200 leaves continuation 2 with only point 200.
        QTest::newRow("N 100") << 100 << 0 << 0 << 100;
        QTest::newRow("N 25") << 25 << 0 << 0 << 25;
        QTest::newRow("N 5") << 5 << 0 << 0 << 5;
        QTest::newRow("N 250, second continuation") << 250 << 2 << 200 << 250;
        QTest::newRow("N 200, last continuation") << 200 << 2 << 200 << 200;
    }
    void readingsTable()
    {
        QFETCH(int, N);
        QFETCH(int, extraIndex);
        QFETCH(int, firstPoint);
        QFETCH(int, lastPoint);
        ReportData d = reportOf(N);
        // With a logo the page is not moved up, so the offsets below apply unchanged.
        d.logo = QImage(10, 10, QImage::Format_RGB32);   // off = 0
        const RecordingSurface r = page(d, 1, extraIndex);
        const auto t = texts(r);
        // Every point of the page in its own cell: upward value in the upper left, downward in the lower right.
        int values = 0;
        for (const Op &o : r.of(Op::Text)) {
            // Counts only the 8-pt texts in the table's vertical band, leaving out the two 8-pt
            // captions "15" and "16" that lie there.
            if (o.font.pointSizeF() != 8 || o.y1 - 1000 < 4000 || o.y1 - 1000 > 9400 || o.text == "15" || o.text == "16")
                continue;
            ++values;
        }
        QCOMPARE(values, 2 * (lastPoint - firstPoint + 1));
        for (int pt = firstPoint; pt <= lastPoint; ++pt) {
            // Gives the point's cell. For example, point 237 on the continuation from 200 has q
            // 37, row 3, col 7: its upward value sits at (7350, 5550) and its downward value,
            // right-aligned, at (8100, 5800).
            const int q = pt - firstPoint, row = q / 10, col = q % 10;
            const QString upText = formatNumber(pt / 10.0, "0.0");
            bool found = false;
            for (const Drawn &w : t.values(upText))
                found = found || (w.x == 1050 + 900 * col && w.y == 4050 + 500 * row && w.align == TextAlign::Left);
            QVERIFY2(found, qPrintable(QStringLiteral("point %1").arg(pt)));
            const QString downText = formatNumber(-pt / 10.0, "0.0");
            found = false;
            // The eleventh row holds only the page's last point, and its downward value is set at
            // 1850 instead of 1800.
            const double downX = row == 10 ? 1850 : 1800 + 900 * col;
            for (const Drawn &w : t.values(downText))
                found = found || (w.x == downX && w.y == 4300 + 500 * row && w.align == TextAlign::Right);
            QVERIFY2(found, qPrintable(QStringLiteral("point %1 down").arg(pt)));
        }
        // Row labels while the row's first point exists; column heads 0.00 to 0.90.
        const int labelled = (lastPoint - firstPoint) / 10 + 1;
        for (int row = 0; row <= 10; ++row) {
            const QString label = formatNumber((firstPoint + 10 * row) * 0.1, "0.00");
            bool found = false;
            for (const Drawn &w : t.values(label))
                found = found || (w.x == 900 && w.y == 4200 + 500 * row);
            QCOMPARE(found, row < labelled);
        }
        // The column heads print with a decimal comma; the last head, "0,90", is at x 9600.
        QCOMPARE(t.value("0,90").x, 1500.0 + 900 * 9);
        QCOMPARE(t.value("0,90").y, 3600.0);
    }

    void pageSequence()
    {
        // Five pages for N 250 with additional measurements; the footers number them 1/5 to 5/5.
        ReportData d = reportOf(250, 10);
        // A row of kind 4 adds the additional-measurements page to the three table pages and the
        // chart.
        d.extra[4] << extraRow(4, {1, 2, 3});
        ReportPrintout doc(d);
        QCOMPARE(doc.documentPageCount(), 5);
        RecordingSurface all;
        QVERIFY(printout::printAll(doc, all));
        QStringList footers;
        for (const QString &t : all.texts())
            if (t.startsWith("38"))
                footers << t;
        QCOMPARE(footers, (QStringList{"381/5", "382/5", "383/5", "384/5", "385/5"}));
        // Five pages are separated by four NewPage ops, and the document then ends.
        QCOMPARE(all.of(Op::NewPage).size(), 4);
        QCOMPARE(all.ops.last().kind, Op::EndDocument);
        QVERIFY(all.texts().contains("1,00"));   // first continuation labels its first row 1.00

        // next() stops at the last page and previous() goes back one page per call: from 5/5, one
        // call gives 4/5 and two more give 2/5.
        ReportPager pager{3, 2};
        QStringList labels{pager.label()};
        for (int i = 0; i < 5; ++i) {
            pager.next();
            labels << pager.label();
        }
        QCOMPARE(labels, (QStringList{"1/5", "2/5", "3/5", "4/5", "5/5", "5/5"}));
        pager.previous();
        QCOMPARE(pager.label(), QStringLiteral("4/5"));
        pager.previous();
        pager.previous();
        QCOMPARE(pager.label(), QStringLiteral("2/5"));

        // Without additional measurements: two pages, the second being the chart.
        ReportData two = reportOf(80);
        int drawnAs = 0;
        const RecordingSurface second = page(two, 2, 0, &drawnAs);
        // There is no additional-measurements page, so page 2 of the sequence is drawn as page 3,
        // the chart, which carries caption 32.
        QCOMPARE(drawnAs, 3);
        QVERIFY(hasText(second, "382/2"));
        QVERIFY(hasText(second, "32"));
        QVERIFY(hasText(page(two, 1), "381/2"));
    }

    void headAndResultsBlock()
    {
        ReportData d = reportOf(100);
        // Without a logo the company name stands at the top and the page moves up by 1000.
        auto t = texts(page(d, 1));
        // With no logo, the company name takes the logo's place at the top, and caption 14 moves
        // from 3250 to 2250.
        QCOMPARE(t.value("Laboratorium").y, 0.0);
        QCOMPARE(t.value("12027-01-15").x, 10000.0);
        QCOMPARE(t.value("2R/1").y, 500.0);
        QCOMPARE(t.value("14").y, 3250.0 - 1000);

        // The results block: rows 250 apart from off + 9900; the error rows with upward, downward, both.
        d.logo = QImage(10, 10, QImage::Format_RGB32);
        t = texts(page(d, 1));
        // The first results row is at 10150, the text 25 below it. Nacisk 1.2 prints at 8000, with
        // its requirement from NaciskMin and NaciskMax at 9250.
        QCOMPARE(t.value("21").y, 10150.0 + 25);
        QCOMPARE(t.value("1,20 [N]").x, 8000.0);
        QCOMPARE(t.value("0,40 - 1,50 [N]").x, 9250.0);
        // ZakresRN and HisterezaN both print as 0,02 [N]. The second one, in the next row, is at
        // 10400 + 25.
        QCOMPARE(t.values("0,02 [N]").size(), 2);
        QCOMPARE(t.values("0,02 [N]").last().y, 10400.0 + 25);
        QCOMPARE(t.value("31").y, 10150.0 + 250 * 10 + 25);
        QCOMPARE(t.value("54").y, 10150.0 + 250 * 5 + 25);   // heads in the hysteresis row
        QCOMPARE(t.value("54").x, 6000.0);

        // Blad05 and Blad01 Null: two rows fewer; without automatic evaluation the values stand at 9500.
        d.check.setNull("Blad05").setNull("Blad01");
        // With two error rows gone the table ends after 9 rows of 250 under 9900, so its heavy
        // bottom line is at 9900 + 2250 + 250 = 12400. Without automatic evaluation there is no
        // requirement column, and the values move to 9500.
        d.gauge.set("CzySprawdzAuto", 0);
        const RecordingSurface r = page(d, 1);
        t = texts(r);
        QVERIFY(!t.contains("30") && !t.contains("31"));
        QCOMPARE(t.value("1,20 [N]").x, 9500.0);
        QVERIFY(!t.contains("0,40 - 1,50 [N]"));
        QCOMPARE(t.value("54").x, 7500.0);
        double bottom = 0;
        for (const Op &o : r.of(Op::Line))
            if (o.width == 2 && o.y1 == o.y2)
                bottom = std::max(bottom, o.y1 - 1000);
        // Only horizontal lines of width 2 count; the highest y among them is the table's bottom
        // edge.
        QCOMPARE(bottom, 9900.0 + 250 * 9 + 250);

        // The two changes of indication keep one decimal whatever the gauge's format, as the main
        // window and the certificate show them.
        d.ValueFormat = "0";
        t = texts(page(d, 1));
        // ZmianaW 3.2 and RozrzutW 3 print as "3,2" and "3,0" even with ValueFormat "0".
        QCOMPARE(t.value("3,2 [µm]").x, 9500.0);
        QCOMPARE(t.value("3,0 [µm]").x, 9500.0);   // the spread of indications

        // A long Op1 is printed whole; the next block follows its last line.
        QStringList many;
        for (int i = 1; i <= 20; ++i)
            many << QStringLiteral("wiersz %1").arg(i);
        d.check.set("Op1", many.join("\r\n"));
        t = texts(page(d, 1));
        QVERIFY(t.contains("wiersz 11") && t.contains("wiersz 20"));
        QCOMPARE(t.value("wiersz 11").y, 4000.0);
        QCOMPARE(t.value("Warunki").y, 2000.0 + 200 * 20 + 50);
    }

    // The results block of a report of series 2 is series 2's, the hysteresis included, beside its
    // readings; series 1 prints its own.
    void resultsBlockOfTheShownSeries_data()
    {
        // The expected values follow StoredReport: series 1 reads -3 at point 0 upward, and series
        // 2 reads 9.
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("reading");      // the upward value at point 0
        QTest::addColumn<QString>("hysteresis");
        QTest::addColumn<QStringList>("bladP");    // upward, downward, both
        QTest::newRow("series 1") << 1 << "-3,0" << "1,5 [µm]" << QStringList{"2,5", "2,5", "2,5 [µm]"};
        QTest::newRow("series 2") << 2 << "9,0" << "4,5 [µm]" << QStringList{"7,5", "6,5", "7,5 [µm]"};
    }
    void resultsBlockOfTheShownSeries()
    {
        QFETCH(int, series);
        QFETCH(QString, reading);
        QFETCH(QString, hysteresis);
        QFETCH(QStringList, bladP);
        StoredReport s;
        ReportData d = reportOf(250);
        d.logo = QImage(10, 10, QImage::Format_RGB32);
        // The check's gauge ID comes from its stored row. Series 2's results are given under
        // "2"-prefixed keys, next to series 1's unprefixed ones from reportOf.
        d.check.set("ID", s.f.db().selectOne("SELECT ID FROM Sprawdzenia WHERE IDid = ?", {s.check})->value("ID"))
            .set("IDid", s.check).set("2Histereza", 4.5).set("2BladPg", 7.5).set("2BladPd", 6.5).set("2BladP", 7.5);
        // Loads the chosen series' readings from the database into d and records which series is
        // shown.
        QVERIFY(report::WypTablica(s.f.db(), d, series, false));
        QCOMPARE(d.ShownSeries, series);
        const RecordingSurface r = page(d, 1);
        // Finds the row of a caption by the y of the caption drawn at x 100. It returns the texts
        // on that y to its right, in the order they were drawn.
        auto row = [&r](const QString &caption) {
            double y = -1;
            for (const Op &o : r.of(Op::Text))
                if (o.text == caption && o.x1 - 1000 == 100)
                    y = o.y1;
            QStringList texts;
            for (const Op &o : r.of(Op::Text))
                if (o.y1 == y && o.x1 - 1000 > 100)
                    texts << o.text;
            return texts;
        };
        QStringList first;
        for (const Op &o : r.of(Op::Text))
            if (o.x1 - 1000 == 1050 && o.y1 - 1000 == 4050)
                first << o.text;
        QCOMPARE(first, QStringList{reading});
        // The requirement in the format of the value; the hysteresis row also carries the heads of
        // the upward and downward columns.
        QCOMPARE(row("26"), (QStringList{hysteresis, "3,0 [µm]", "54", "55"}));
        QCOMPARE(row("27"), bladP + QStringList{"12,0 [µm]"});
    }

    void additionalMeasurements()
    {
        ReportData d = reportOf(100);
        d.logo = QImage(10, 10, QImage::Format_RGB32);
        // ZmianaW is stored as a float, so it is not exactly 3.2 in double. 4.7 - 1.5 from the
        // kind 0 row still prints the same, "3,2".
        d.check.set("ZmianaW", double(3.2f));
        d.extra[0] << extraRow(0, {1.5, 4.7});
        // Averages above 1000 g: the printed minimum comes from the readings.
        d.extra[1] << extraRow(1, {1, 12.0, 12.2, 12.0, 12.2, 12.0, 12.2}) << extraRow(1, {2, 11.0, 11.5, 11.0, 11.5, 11.0, 11.5});
        d.extra[3] << extraRow(3, {50, 52, 54});
        d.extra[2] << extraRow(2, {1, -1, 1, 0}) << extraRow(2, {2, 0, 1, 0}) << extraRow(2, {3, 2, 0, 1});
        d.extra[4] << extraRow(4, {1.25, 1.5, 1.75});
        d.check.set("SilaK", 1.75);
        const RecordingSurface r = page(d, 2);
        const auto t = texts(r);
        QCOMPARE(t.value("3,2").x, 8332.0);          // one value: the two agree as printed
        QCOMPARE(t.value("1100 [g]").y, 3200.0 + 400 + 500 + 25);
        // 1100 g times standard gravity 9.80665 m/s² is 10.787 N, printed as 10,79.
        QCOMPARE(t.value("10,79 [N]").x, 9950.0);     // 1100 g · g_n
        QCOMPARE(t.value("1220 [g]").y, 3200.0 + 400 + 500 + 225);
        QVERIFY(t.contains("120 [g]"));             // spread 1220 - 1100
        // The middle value of 50, 52 and 54 is 52 g, and 0.052 kg × 9.80665 gives 0.51 N.
        QVERIFY(t.contains("52 [g]") && t.contains("0,51 [N]"));
        QVERIFY(t.contains("3,0 [µm]"));            // largest spread of the repeatability columns (-1..2)
        QVERIFY(t.contains("F1 = 1,25 [N]") && t.contains("Fmax = 1,75 [N]"));
        QVERIFY(t.contains("1,5 [µm]"));
        QVERIFY(hasText(r, "382/3"));

        // Only Kat 4: the section on F1 to Fmax and the uncertainty.
        ReportData only = reportOf(100);
        only.logo = d.logo;
        only.extra[4] << extraRow(4, {1, 2, 3});
        const auto u = texts(page(only, 2));
        // With only kind 4, the captions of the other sections (39, 43 and 62 among them) are not
        // drawn. The section starts at 3200, caption 78 is 50 below it, and caption 72 is 450
        // lower still.
        QVERIFY(!u.contains("39") && !u.contains("43") && !u.contains("62"));
        QCOMPARE(u.value("78").y, 3200.0 + 50);
        QCOMPARE(u.value("72").y, 3200.0 + 450 + 50);

        // P2 − P1 that differs from the stored change: both, separated.
        d.check.set("ZmianaW", 3.0);
        QVERIFY(texts(page(d, 2)).contains("3,2 / 3,0"));
    }

    // The rows the additional-measurement windows save, stored with a correction of the check, are read
    // back as the report prints them.
    void rowsOfTheMeasuringWindows()
    {
        // The windows and correctCheck are given the fixture's own state, so they write into the
        // same database that loadExtra reads back below.
        Fixture f;
        const qint64 gauge = f.addGauge(Record().set("FormatDanych", 0));
        const qint64 check = f.addCheck(gauge, std::vector<double>(101, 0.0), std::vector<double>(101, 0.0),
                                        Record().set("ZmianaW", 3.2));
        f.state.sel.ValueFormat = "0";
        const ExtraKeys keys{gauge, check};
        // Collects the rows the three windows save; correctCheck receives it so they are stored
        // together with the check.
        ExtraDraft run(keys, false);
        // Creates the cell's item when the grid has none yet, then sets its text as a user would
        // type it.
        auto cell = [](QTableWidget *g, int row, int col, const QString &t) {
            if (!g->item(row, col))
                g->setItem(row, col, new QTableWidgetItem);
            g->item(row, col)->setText(t);
        };
        {
            PomNacisk w(f.state.db(), f.state.handOver, f.state.sel, run);
            QVERIFY(w.load());
            cell(w.Grid1, 0, PomNacisk::ColPoint, "0,5");
            const QStringList grams{"120", "118", "121", "117", "119", "118"};
            // Of the six readings, the second, fourth and sixth (118, 117, 118) average 117.67 g,
            // and the first, third and fifth (120, 121, 119) average 120 g.
            for (int k = 0; k < 6; ++k)
                cell(w.Grid1, 0, PomNacisk::ColFirstReading + k, grams[k]);
            for (int i = 0; i < 3; ++i)
                w.Text2[i]->setText(QString::number(50 + 2 * i));
            w.Command1->click();
            QVERIFY(w.saved());
        }
        {
            PomSilaB w(f.state.db(), f.state.handOver, f.state.sel, run);
            QVERIFY(w.load());
            w.Text4->setText("1,5");
            w.Text3->setText("4,7");
            w.Command1->click();
            QVERIFY(w.saved());
        }
        {
            PomZRW w(f.state.db(), f.state.handOver, run);
            QVERIFY(w.load());
            const QStringList values{"-1", "0", "2"};
            for (int k = 0; k < 3; ++k)
                cell(w.Grid1, 0, k + 1, values[k]);
            w.Command1->click();
            QVERIFY(w.saved());
        }
        QString err;
        // Writes the check back unchanged, with an empty record of changes, together with the
        // drafted rows; it must report Written.
        QCOMPARE(correctCheck(f.db(), *readCheck(f.db(), check), Record(), &err, &run), WriteOutcome::Written);
        ReportData d = reportOf(100);
        d.ValueFormat = "0.0";
        d.check.set("ID", gauge).set("IDid", check).set("ZmianaW", double(3.2f));
        // Reads the stored additional measurements into d, which adds the additional-measurements
        // page and makes three main pages.
        report::loadExtra(f.db(), d);
        QCOMPARE(d.mainPageCount(), 3);
        const auto t = texts(page(d, 2));
        QVERIFY(t.contains("0,5"));
        for (const char *g : {"120", "118", "121", "117", "119"})
            QVERIFY2(t.contains(QLatin1String(g)), g);
        QVERIFY(t.contains("118 [g]") && t.contains("1,15 [N]"));   // the smaller average, 117,67 g
        QVERIFY(t.contains("120 [g]") && t.contains("1,18 [N]"));   // g_n: 1,18 N, not 1,20
        QVERIFY(t.contains("52 [g]"));
        QVERIFY(t.contains("3,2"));                                 // 4,7 − 1,5 as stored
        QVERIFY(t.contains("2,0 [µm]"));                            // repeatability −1, 0, 2: largest spread
    }

    void chartGrid_data()
    {
        QTest::addColumn<double>("M");
        QTest::addColumn<int>("step");
        // The scale is 4000 / (2M) twips per µm. M 30 gives 66.7 and step 3, M 12 gives 166.7 and
        // step 2, and M 8 gives 250 and step 1.
        QTest::newRow("30") << 30.0 << 3;
        QTest::newRow("12") << 12.0 << 2;
        QTest::newRow("8") << 8.0 << 1;
    }
    void chartGrid()
    {
        QFETCH(double, M);
        QFETCH(int, step);
        ReportData d = reportOf(100);
        d.logo = QImage(10, 10, QImage::Format_RGB32);
        d.MaxAbsError = M;
        const RecordingSurface r = page(d, 3);
        QCOMPARE(report::chartGridStep(4000 / (2 * M)), step);
        QList<double> ys;
        // Takes the dotted grey horizontals at or above the zero line at 6000. There are M / step
        // + 1 of them, for example 11 for M 30. The one next to the zero line lies one step up, at
        // 6000 - 66.7 × 3 = 5800 for M 30.
        for (const Op &o : r.lines(QColor(128, 128, 128)))
            if (o.style == PenStyle::Dot && o.y1 == o.y2 && o.y1 - 1000 < 6000 + 0.001)
                ys << o.y1 - 1000;
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        QCOMPARE(ys.size(), int(M / step) + 1);
        QVERIFY(std::abs(ys[ys.size() - 2] - (6000 - 4000 / (2 * M) * step)) < 1e-6);
        // Vertical lines at 1 to 9 mm, the scale numbers 0 to 10.
        int verticals = 0;
        for (const Op &o : r.lines(QColor(128, 128, 128)))
            verticals += o.x1 == o.x2;
        QCOMPARE(verticals, 9);
        QVERIFY(hasText(r, "10") && hasText(r, "0"));
        // 101 points joined by 100 blue segments, plus one blue line in the legend.
        QCOMPARE(r.lines(QColor(0, 0, 255)).size(), 100 + 1);   // 100 segments and the legend
    }

    void chartEnds()
    {
        ReportData d = reportOf(10);
        // A zero range and a huge maximum error give a tiny scale; the page must still stay under
        // 5000 drawing operations.
        d.gauge.set("Zakres", 0);
        d.MaxAbsError = 1e7;
        // The segments 2–3 and 3–4 both touch the Null reading and are not drawn, which leaves 8
        // of 10, plus the legend line.
        d.up[3] = kNull;
        const RecordingSurface r = page(d, 3);
        QVERIFY(r.ops.size() < 5000);
        QCOMPARE(r.lines(QColor(0, 0, 255)).size(), 10 - 2 + 1);   // two segments touch the Null point
        ReportData zero = reportOf(10);
        // A zero maximum error must still produce a small page.
        zero.MaxAbsError = 0;
        QVERIFY(page(zero, 3).ops.size() < 500);
    }

    // Long texts and a laboratory's wording: nothing prints over anything, nothing leaves the sheet,
    // nothing of the texts is dropped, on every sheet of both printouts.
    void longTextsPrintClean_data()
    {
        // Sheets is the page count the printout must report, and the number of "Strona k/n"
        // footers checked.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sheets");
        QTest::newRow("report: 11 force rows, 10 repeatability rows") << "force" << 4;
        QTest::newRow("report: two-line captions, one-line texts") << "captions" << 3;
        QTest::newRow("report: a head too long for its page") << "longHead" << 6;
        QTest::newRow("report: a head longer than a sheet") << "hugeHead" << 4;
        QTest::newRow("certificate: letterhead 3, long paragraphs and remarks") << "certificate" << 3;
        QTest::newRow("certificate: wide captions, long number, logo") << "certCaptions" << 2;
        QTest::newRow("certificate: the program's wording") << "certDefaults" << 2;
    }
    void longTextsPrintClean()
    {
        QFETCH(QString, kind);
        QFETCH(int, sheets);
        // A wide logo, 3000 × 375 pixels, so words that land on it are caught as faults.
        QImage logo(3000, 375, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        if (kind.startsWith("cert")) {
            CertificateData d;
            d.check.set("NumerS", "S/7").set("Data", "2026-12-01").set("Nazwisko", "Kowalski").set("Nacisk", 1.18)
                .set("ZakresRN", 0.02).set("HisterezaN", 0.02).set("RozrzutW", 1.0).set("ZmianaW", 2.0)
                .set("Histereza", 3.5).set("BladP", 9.5).set("Blad2", 7.0).set("Blad1", 5.0).set("Blad05", 4.0)
                .set("Blad01", 2.0).set("NiepPom", 1.5);
            d.gauge.set("CzySprawdzAuto", -1).set("NaciskMin", 0.4).set("NaciskMax", 1.5).set("ZakresRN", 0.5)
                .set("HisterezaN", 0.3).set("RozrzutW", 3).set("ZmianaW", 4).set("Histereza", 5).set("BladP", 12)
                .set("Blad2", 8).set("Blad1", 6).set("Blad05", 5).set("Blad01", 3);
            d.PrintDate = "2027-01-15";
            d.ValueFormat = "0.0";
            d.Wysokosc = 3;
            d.logo = logo;
            captions::fillDefaults("DrukS", d.captions);
            QStringList texts;
            int i = 0;
            for (const char *f : {"Op1", "Op8", "Op3", "Op4", "Op5", "Op2", "Op6", "Op9"}) {
                // Certificates get six lines per field and twelve for Op9; the caption cases get
                // two lines of four words. The running stem keeps every word unique across fields.
                const QString t = kind == "certificate" ? lines(QStringLiteral("p%1w").arg(++i), f == QString("Op9") ? 12 : 6)
                                                        : lines(QStringLiteral("p%1w").arg(++i), 2, 4);
                d.check.set(f, t);
                texts << t;
            }
            if (kind == "certCaptions") {
                d.check.set("NumerS", "SW/2026/000123/LAB-7");
                d.captions.setCell(4, CaptionTable::Polish, "Przedmiot wzorcowania");
                d.captions.setCell(13, CaptionTable::Polish, "Warunki środowiskowe");
                d.captions.setCell(29, CaptionTable::Polish, "Wartość zmierzona");
                d.captions.setCell(30, CaptionTable::Polish, "Wartość dopuszczalna");
                d.captions.setCell(36, CaptionTable::Polish, "Histereza wskazań przy ruchu trzpienia w górę i w dół, w całym zakresie pomiarowym czujnika");
            }
            CertificatePrintout doc(d);
            QCOMPARE(doc.documentPageCount(), sheets);
            const QStringList faults = layoutFaults(doc, texts);
            // Only the first ten faults go into the failure message.
            QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join('\n')));
            // Every sheet numbered over all of them.
            RecordingSurface r;
            printout::printAll(doc, r);
            for (int k = 1; k <= sheets; ++k)
                QVERIFY(r.texts().contains(QStringLiteral("Strona %1/%2").arg(k).arg(sheets)));
            // When MEROLIN_KEEP_PDF names a folder, the printout is also written there as
            // <kind>.pdf for inspection.
            if (qEnvironmentVariableIsSet("MEROLIN_KEEP_PDF")) {
                QString err;
                QVERIFY(printout::writePdf(doc, qEnvironmentVariable("MEROLIN_KEEP_PDF") + "/" + kind + ".pdf", OwnFiles(), &err));
            }
            // The certificate cases end here; the rest of the function covers report cases.
            return;
        }

        ReportData d = reportOf(100);
        captions::fillDefaults("DrukR", d.captions);
        d.logo = logo;
        QStringList texts;
        if (kind == "force") {
            d.extra[0] << extraRow(0, {1.5, 4.7});
            for (int i = 1; i <= 11; ++i)
                d.extra[1] << extraRow(1, {double(i), 1.2, 1.18, 1.21, 1.17, 1.19, 1.18});
            d.extra[3] << extraRow(3, {50, 52, 54});
            for (int i = 1; i <= 10; ++i)
                d.extra[2] << extraRow(2, {double(i), -1, 0, 2});
            d.extra[4] << extraRow(4, {1, 2, 3});
            d.check.set("SilaK", 1.8);
        } else if (kind == "captions") {
            // Splits header labels across the caption cells that reportOf left empty, giving
            // two-line captions such as "Warunki / środowiskowe:".
            d.captions.setCell(6, CaptionTable::Polish, "Warunki");
            d.captions.setCell(7, CaptionTable::Polish, "środowiskowe:");
            d.captions.setCell(9, CaptionTable::Polish, "Spójność");
            d.captions.setCell(10, CaptionTable::Polish, "pomiarowa:");
            d.captions.setCell(3, CaptionTable::Polish, "Przedmiot badań, czyli sprawdzany czujnik zegarowy:");
            d.captions.setCell(20, CaptionTable::Polish, "Wartość dopuszczalna");
            d.captions.setCell(27, CaptionTable::Polish, "Błąd wskazań w całym zakresie pomiarowym, przy ruchu trzpienia w górę i w dół");
            d.extra[4] << extraRow(4, {1, 2, 3});
        } else if (kind == "longHead") {
            d.check.set("Op1", lines("a", 8)).set("Op4", lines("b", 4)).set("Op5", lines("c", 3));
            d.extra[4] << extraRow(4, {1, 2, 3});
        } else if (kind == "hugeHead") {
            d.check.set("Op1", lines("a", 60)).set("Op4", lines("b", 4));
        }
        // Collects the header and remarks texts that every case must print in full.
        for (const char *f : {"Op1", "Op4", "Op5", "Op9"})
            texts << d.check.text(f);
        ReportPrintout doc(d);
        QCOMPARE(doc.documentPageCount(), sheets);
        const QStringList faults = layoutFaults(doc, texts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join('\n')));
        RecordingSurface r;
        printout::printAll(doc, r);
        for (int k = 1; k <= sheets; ++k)
            QVERIFY(r.texts().contains(QStringLiteral("Strona %1/%2").arg(k).arg(sheets)));
        if (qEnvironmentVariableIsSet("MEROLIN_KEEP_PDF")) {
            QString err;
            QVERIFY(printout::writePdf(doc, qEnvironmentVariable("MEROLIN_KEEP_PDF") + "/" + kind + ".pdf", OwnFiles(), &err));
        }
    }

    // A head too long for its pages: each page of the report continues on a second sheet; the
    // indicator and the turning go through every sheet, and back.
    void reportWindowWithALongHead()
    {
        // The header text of 30 lines is longer than a page, so each of the report's five pages
        // takes two sheets, ten in all.
        StoredReport s;
        s.f.window();
        // Handlers are queued before the action that opens the windows, because each window is
        // modal and blocks until closed. They run in order: first the header form, then the
        // preview.
        onModal([&](QWidget *w) {
            auto *c = qobject_cast<SwiadectwoC *>(w);
            QStringList many;
            for (int i = 1; i <= 30; ++i)
                many << QStringLiteral("wiersz %1").arg(i);
            c->Text1->setPlainText(many.join('\n'));
            clickChild(c, "Command1");
        }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukR *>(w);
            QCOMPARE(p->Label1->text(), QStringLiteral("1/10"));
            QStringList labels;
            for (int i = 0; i < 10; ++i) {
                // SSCommand2 steps forward and stops at 10/10; SSCommand1 below steps back and
                // stops at 1/10.
                p->SSCommand2->click();
                labels << p->Label1->text();
            }
            QCOMPARE(labels, (QStringList{"2/10", "3/10", "4/10", "5/10", "6/10", "7/10", "8/10", "9/10", "10/10", "10/10"}));
            labels.clear();
            for (int i = 0; i < 10; ++i) {
                p->SSCommand1->click();
                labels << p->Label1->text();
            }
            QCOMPARE(labels, (QStringList{"9/10", "8/10", "7/10", "6/10", "5/10", "4/10", "3/10", "2/10", "1/10", "1/10"}));
            p->close();
        }, "DrukR");
        // Opens the header form, then the preview. ok() holds only if every queued handler ran
        // without a failed check.
        s.f.window().actRaport->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
    }

    void reportWindow()
    {
        StoredReport s;
        s.f.window();
        onModal([&](QWidget *w) {
            auto *c = qobject_cast<SwiadectwoC *>(w);
            QCOMPARE(c->windowTitle(), QStringLiteral("Treść nagłówka raportu"));
            QVERIFY(c->Text1->isVisible() && c->Text4->isVisible() && c->Text5->isVisible());
            QVERIFY(!c->Text8->isVisible() && !c->Text3->isVisible() && !c->Text9->isVisible());
            // Text5 and Command1 sit at their twip positions converted by tw(), which shows the
            // form is laid out for the three fields it shows.
            QCOMPARE(c->Text5->y(), tw(1470));
            QCOMPARE(c->Command1->y(), tw(2640));
            // The date entered here reaches the shared state's PrintDate, which is checked after
            // the windows close.
            c->Text7->setText("2027-02-01");
            clickChild(c, "Command1");
        }, "SwiadectwoC");
        onModal([&](QWidget *w) {
            auto *p = qobject_cast<DrukR *>(w);
            QCOMPARE(p->windowTitle(), QStringLiteral("Podgląd wydruku"));
            QCOMPARE(p->Label1->text(), QStringLiteral("1/5"));
            QVERIFY(p->SSCommand11->isVisible());
            QCOMPARE(p->data().ShownSeries, 1);
            // Series 1's largest absolute reading is 3, from p % 7 - 3. After the switch to series
            // 2, whose readings are all ±9, it becomes 9.
            QCOMPARE(p->data().MaxAbsError, 3.0);
            QStringList labels;
            for (int i = 0; i < 5; ++i) {
                p->SSCommand2->click();
                labels << p->Label1->text();
            }
            QCOMPARE(labels, (QStringList{"2/5", "3/5", "4/5", "5/5", "5/5"}));
            p->SSCommand11->click();
            // After switching to series 2, the button offers the first check instead.
            QCOMPARE(p->SSCommand11->text(), QStringLiteral("Pierwsze sprawdzenie"));
            QCOMPARE(p->data().ShownSeries, 2);
            QCOMPARE(p->data().MaxAbsError, 9.0);
            p->SSCommand1->click();
            QCOMPARE(p->Label1->text(), QStringLiteral("4/5"));

            // Printing: every page in order, the shown page and zoom unchanged.
            RecordingSurface printed;
            // The preview owns the printer surface and destroys it after printing. This subclass's
            // destructor copies its ops into printed, so they survive for the checks.
            struct Kept : RecordingSurface {
                RecordingSurface &out;
                explicit Kept(RecordingSurface &o) : out(o) {}
                ~Kept() override { out.ops = ops; }
            };
            p->hasPrinter = [] { return true; };
            p->openPrinter = [&](QString *) -> std::unique_ptr<Surface> { return std::make_unique<Kept>(printed); };
            p->SSCommand3->click();
            QStringList footers;
            // A new database's DrukR.TXT carries the program's wording.
            for (const QString &t : printed.texts())
                if (t.startsWith("Strona "))
                    footers << t;
            QCOMPARE(footers, (QStringList{"Strona 1/5", "Strona 2/5", "Strona 3/5", "Strona 4/5", "Strona 5/5"}));
            QCOMPARE(p->Label1->text(), QStringLiteral("4/5"));

            // Without a printer the whole report goes into the PDF file the user names.
            p->hasPrinter = [] { return false; };
            // The next save-file dialog is answered with this path. The name proposed by the
            // dialog includes the check's ID.
            s.f.msg.saveFileAnswers << s.f.folder + "/raport.pdf";
            p->SSCommand3->click();
            QVERIFY(s.f.msg.lastProposedFile.endsWith("/Raport_S-" + QString::number(s.check) + ".pdf"));
            // pdftotext ends every page with a form feed, so five form feeds mean five pages.
            QCOMPARE(pdfText(s.f.folder + "/raport.pdf").count(QChar('\f')), 5);
            p->close();
        }, "DrukR");
        s.f.window().actRaport->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        // Opening the report wrote DrukR.TXT into the database folder.
        QVERIFY(QFile::exists(s.f.folder + "/DrukR.TXT"));
        QCOMPARE(s.f.state.handOver.PrintDate, QStringLiteral("2027-02-01"));
    }

    void reportAsPdfFromTheCommandLine()
    {
        StoredReport s;
        // The database is closed before a separate process opens the same folder.
        s.f.db().close();
        const QString pdf = s.f.folder + "/raport.pdf";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets no display settings and an empty config folder, so it runs without a
        // display and without the user's saved settings.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.insert("XDG_CONFIG_HOME", freshTempDir());
        p.setProcessEnvironment(env);
        p.start(QDir(qEnvironmentVariable("MEROLIN_TOOLS_DIR")).filePath("../merolin"),
                {"--database-folder", s.f.folder, "--pdf", pdf, "--report", "--check", QString::number(s.check),
                 "--series", "2", "--print-date", "2027-03-04"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        if (qEnvironmentVariableIsSet("MEROLIN_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("MEROLIN_KEEP_PDF"));
        const QString html = pdfText(pdf, true);
        // The -bbox output has one <page> element per page of the PDF.
        QCOMPARE(html.count("<page "), 5);
        QVERIFY(html.contains(">2027-03-04</word>"));
        QVERIFY(html.contains(">zębaty</word>"));
        // The second series' readings (9,0 and -9,0) fill the table; point 0's upward value sits at
        // ((1050 + 1000) / 20, (4050 - 1000 + 1000) / 20) points.
        const QRegularExpression first("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>9,0</word>");
        const auto m = first.match(html);
        QVERIFY(m.hasMatch());
        // Twips divided by 20 give points: (1050 + 1000) / 20 = 102.5 and (4050 - 1000 + 1000) /
        // 20 = 202.5. The tolerances allow for font metrics.
        QVERIFY(std::abs(m.captured(1).toDouble() - 102.5) < 1);
        QVERIFY(std::abs(m.captured(2).toDouble() - 202.5) < 2);   // no logo: the page moves up by 1000
        QVERIFY(pdfText(pdf).contains("Strona 5/5"));

        // A series the check does not have: nothing to print.
        QProcess q;
        q.setProcessEnvironment(env);
        // The first run's PDF is removed, so an old file cannot make the check below pass.
        QFile::remove(pdf);
        q.start(QDir(qEnvironmentVariable("MEROLIN_TOOLS_DIR")).filePath("../merolin"),
                {"--database-folder", s.f.folder, "--pdf", pdf, "--report", "--check", "999"});
        QVERIFY(q.waitForFinished(60000));
        // An unknown check ends the program with exit code 3, and no PDF is written.
        QCOMPARE(q.exitCode(), 3);
        QVERIFY(!QFile::exists(pdf));
    }
};

// Creates the application object and runs every test slot of TestReport in order.
QTEST_MAIN(TestReport)
#include "test_report.moc"

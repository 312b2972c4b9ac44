// The results view of the main window: the check list with its date search and filter, showing a
// check (table, stored results, boxes, badge, series switch, chart), editing a stored reading, the
// deviation box, "Przelicz dane", the clipboard commands, and the queries behind them.
#include "app/appstate.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "checks/chart.h"
#include "checks/errorgrid.h"
#include "core/resultboxes.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "requirements/rozw.h"
#include "print/surface.h"
#include "store/results.h"
#include "testenv.h"
#include "core/numbers.h"
#include "ui/komuwagafrm.h"
#include "ui/titledframe.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {

using Op = RecordingSurface::Op;

// Readings with one decimal that wander around 0; the downward ones lag a little.
std::vector<double> upSeries(int N)
{
    std::vector<double> v(std::size_t(N) + 1);
    for (int i = 0; i <= N; ++i)
        v[std::size_t(i)] = i == 0 ? 0.0 : ((i * 7) % 23 - 11) / 10.0;
    return v;
}
std::vector<double> downSeries(int N)
{
    std::vector<double> v = upSeries(N);
    for (int i = 1; i <= N; ++i)
        v[std::size_t(i)] += ((i * 5) % 7 - 3) / 10.0;
    return v;
}

Record gaugeFields(double zakres, double skok)
{
    return Record().set("Zakres", zakres).set("Skok", skok);
}

Record storedCheck(Fixture &f, qint64 idid)
{
    return *f.db().selectOne("SELECT * FROM Sprawdzenia WHERE IDid = ?", {idid});
}

qint64 totalChanges(Fixture &f) { return f.db().selectOne("SELECT total_changes() AS n")->integer("n"); }

// Adds a second series to a check and marks it as having two.
void addSecondSeries(Fixture &f, qint64 gaugeId, qint64 idid, const std::vector<double> &up,
                     const std::vector<double> &down)
{
    const int N = int(up.size()) - 1;
    for (int k = 0; 10 * k <= N; ++k)
        for (const auto *s : {&up, &down}) {
            Record row;
            row.set("ID", gaugeId).set("IDP", *f.db().NoweID("IDP", "Pomiary")).set("NrSpr", 2).set("IDid", idid);
            for (int j = 0; j < 10 && 10 * k + j <= N; ++j)
                row.set(QStringLiteral("P%1").arg(j), (*s)[std::size_t(10 * k + j)]).set(QStringLiteral("D%1").arg(j), 0.0);
            QVERIFY(f.db().insert("Pomiary", row));
        }
    QVERIFY(f.db().exec("UPDATE Sprawdzenia SET IleSpr = 2 WHERE IDid = ?", {idid}));
}

// Selects the gauge of the register row and the check of the check-list row, through the register.
ResultsView &select(Fixture &f, int gaugeRow, int checkRow = 1)
{
    Merolin &w = f.window();
    f.state.reg.GaugeRow = gaugeRow;
    f.state.reg.CheckRow = checkRow;
    w.activationStep();
    return *w.resultsView();
}

// The results of readings as the database keeps them (32-bit values).
ErrorResults expectedResults(Fixture &f, std::vector<double> up, std::vector<double> down)
{
    for (auto *a : {&up, &down})
        for (double &v : *a)
            v = double(float(v));
    return ObliczBledy(up, down, f.state.sel.evalParams(f.state.settings.record));
}

bool sameFloat(const QVariant &stored, double v)
{
    if (isNull(v))
        return stored.isNull() || !stored.isValid();
    return stored.isValid() && !stored.isNull() && float(stored.toDouble()) == float(v);
}

QString shownText(ResultsView &rv, int box) { return rv.XPText1[std::size_t(box)]->text(); }
bool isRed(ResultsView &rv, int box)
{
    return rv.XPText1[std::size_t(box)]->palette().color(QPalette::Base) == ResultsView::redBox();
}
// "shown" or "hidden" when caption, box and unit agree, "mixed" otherwise.
QString boxState(ResultsView &rv, int box)
{
    const std::size_t b = std::size_t(box);
    const int shown = !rv.captionLabel[b]->isHidden() + !rv.XPText1[b]->isHidden() + !rv.unitLabel[b]->isHidden();
    return shown == 3 ? QStringLiteral("shown") : shown == 0 ? QStringLiteral("hidden") : QStringLiteral("mixed");
}

QImage imageOf(const QPixmap &p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

// Dark (text) pixels of a picture.
int inkOf(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 110;
    return n;
}

// The text as the font draws it whole, on white.
int inkOfText(const QString &text, const QFont &font)
{
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    return inkOf(img);
}

} // namespace

class TestResultsView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    // N = 95: 20 rows and the heading; decade starts, headings, arrows, merged column 0; the results
    // of the shown series are stored and a second showing writes nothing.
    void tableOfNinetyFivePoints()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(9.5, 100));
        const auto up = upSeries(95), down = downSeries(95);
        const qint64 idid = f.addCheck(g, up, down);
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        QCOMPARE(f.state.sel.LastPointIndex, 95);

        ErrorGridModel &m = *rv.grid2Model();
        QCOMPARE(m.gridRows(), 21);
        QCOMPARE(rv.Grid2->model()->rowCount(), 20);
        QStringList headings;
        for (int c = 0; c < 12; ++c)
            headings << m.text(0, c);
        QCOMPARE(headings, (QStringList{"", "", "0,00", "0,10", "0,20", "0,30", "0,40", "0,50", "0,60", "0,70",
                                        "0,80", "0,90"}));
        const int widths[12] = {600, 250, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500};
        for (int c = 0; c < 12; ++c)
            QCOMPARE(rv.Grid2->columnWidth(c), tw(widths[c]));
        for (int k = 0; k < 10; ++k) {
            const QString start = formatNumber(double(k), "0.00");
            QCOMPARE(m.text(2 * k + 1, 0), start);
            QCOMPARE(m.text(2 * k + 2, 0), start);
            QCOMPARE(m.picture(2 * k + 1), ErrorGridModel::Picture::Up);
            QCOMPARE(m.picture(2 * k + 2), ErrorGridModel::Picture::Down);
            QCOMPARE(rv.Grid2->rowSpan(2 * k, 0), 2);
        }
        // Values formatted with the gauge's one decimal; in the last pair only points 90..95.
        QCOMPARE(m.text(1, 3), formatNumber(up[1], "0.0"));
        QCOMPARE(m.text(4, 2 + 7), formatNumber(down[17], "0.0"));
        for (int c = 2; c <= 11; ++c) {
            QCOMPARE(m.text(19, c).isEmpty(), c > 7);
            QCOMPARE(m.text(20, c).isEmpty(), c > 7);
        }
        QCOMPARE(rv.Grid2->currentIndex().row(), 0);
        QCOMPARE(rv.Grid2->currentIndex().column(), 1);

        // The sixteen results of series 1 are stored; the second series' fields stay empty.
        const ErrorResults want = expectedResults(f, up, down);
        const Record stored = storedCheck(f, idid);
        for (int i = 0; i < ErrorResults::Count; ++i) {
            QVERIFY2(sameFloat(stored.value(ErrorResults::name(i)), want[i]), ErrorResults::name(i));
            QVERIFY(stored.isNull(QStringLiteral("2") + ErrorResults::name(i)));
        }
        QCOMPARE(f.state.sel.CurrentCheckId, idid);
        QCOMPARE(f.state.sel.currentCheck->integer("IDid"), idid);
        QVERIFY(f.state.sel.ErrorResults == want);
        QCOMPARE(shownText(rv, 5), formatNumber(want[ErrorResults::Histereza], "0.0"));
        QCOMPARE(shownText(rv, 6), formatNumber(want[ErrorResults::BladP], "0.0"));

        // A one-series check: the second-series command is enabled, the switch hidden.
        QVERIFY(w.actDrugaSeria->isEnabled());
        QVERIFY(rv.SSPanel1->isHidden());
        QCOMPARE(w.frameBledy->title(), QStringLiteral("Błędy wskazań [µm] dla pierwszego sprawdzenia"));

        const qint64 before = totalChanges(f);
        rv.showCheck();
        QCOMPARE(rv.lastStore(), results::StoreOutcome::Unchanged);
        QCOMPARE(totalChanges(f), before);
        w.activationStep();
        QCOMPARE(totalChanges(f), before);
    }

    // The widest values the gauge's format gives are drawn whole in their 500-twip cells, upward and
    // downward, in the program's one font.
    void widestValuesFitTheirCells_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << 2 << -12.34 << "-12,34";
        QTest::newRow("two decimals, widest digits") << 2 << -88.88 << "-88,88";
        QTest::newRow("one decimal") << 1 << -88.8 << "-88,8";
        QTest::newRow("no decimals") << 0 << -888.0 << "-888";
    }
    void widestValuesFitTheirCells()
    {
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // Whatever the platform's own font, wider than the program's.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100).set("FormatDanych", decimals));
        auto up = upSeries(10), down = downSeries(10);
        up[3] = value;
        down[4] = value;
        f.addCheck(g, up, down);
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The face of the dialogs, everywhere.
        const QString face = QFontInfo(komUwagaFont()).family();
        for (QWidget *c : {static_cast<QWidget *>(&w), static_cast<QWidget *>(rv.Grid2),
                           static_cast<QWidget *>(rv.Grid3), static_cast<QWidget *>(w.registerView()->grid()),
                           static_cast<QWidget *>(w.btnSprNowe)})
            QCOMPARE(QFontInfo(c->font()).family(), face);
        QCOMPARE(QFontInfo(QApplication::font()).family(), face);
        const int whole = inkOfText(shown, rv.Grid2->font());
        for (const QModelIndex &i : {rv.Grid2->model()->index(0, 2 + 3), rv.Grid2->model()->index(1, 2 + 4)}) {
            QCOMPARE(i.data().toString(), shown);
            const int ink = inkOf(rv.Grid2->viewport()->grab(rv.Grid2->visualRect(i)).toImage());
            QVERIFY2(ink >= whole * 95 / 100, qPrintable(QStringLiteral("%1 of %2").arg(ink).arg(whole)));
        }
        w.hide();
    }

    // A window result that cannot be computed hides its caption, box and unit; they come back for a
    // check that has it.
    void nullResultHidesItsBox()
    {
        Fixture f;
        f.addGauge(gaugeFields(10, 200));   // N = 50: the 1 % window is shorter than one interval
        f.addGauge(gaugeFields(10, 100));
        f.addCheck(1, upSeries(50), downSeries(50));
        f.addCheck(2, upSeries(100), downSeries(100));
        ResultsView &rv = select(f, 1);
        QCOMPARE(boxState(rv, 10), QStringLiteral("hidden"));
        for (int box : {5, 6, 7, 8, 9})
            QCOMPARE(boxState(rv, box), QStringLiteral("shown"));
        // No force, spread or side-force result was measured.
        for (int box : {0, 1, 2, 3, 4})
            QCOMPARE(boxState(rv, box), QStringLiteral("hidden"));
        QVERIFY(!rv.exportData().contains("Błąd w 1% zakresu:"));
        QVERIFY(rv.exportData().contains("Błąd w 5% zakresu:\t"));

        select(f, 2);
        QCOMPARE(boxState(rv, 10), QStringLiteral("shown"));
    }

    // Tooltips "<text><value> / <limit><unit>", red above a limit, the badge's verdict and pictures.
    void limitsTooltipsAndBadge()
    {
        Fixture f;
        // The hysteresis has no limit; the whole-range error a very small one.
        f.addGauge(Record(gaugeFields(1, 100)).set("Histereza", QVariant()).set("BladP", 0.1));
        f.addGauge(Record(gaugeFields(1, 100)).set("CzySprawdzAuto", false));
        const std::vector<double> up{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};
        const std::vector<double> down{0, 0.5, 1.25, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};
        f.addCheck(1, up, down, Record().set("RozrzutW", 0.25).set("ZmianaW", 2.5));
        f.addCheck(2, up, down);
        ResultsView &rv = select(f, 1);

        QCOMPARE(shownText(rv, 5), QStringLiteral("0,3"));
        QCOMPARE(rv.XPText1[5]->toolTip(), QStringLiteral("Histereza 0,25 /  [µm]"));
        QCOMPARE(rv.captionLabel[5]->toolTip(), rv.XPText1[5]->toolTip());
        QVERIFY(!isRed(rv, 5));
        QCOMPARE(rv.XPText1[6]->toolTip(),
                 QStringLiteral("Błąd wskazań w pełnym zakresie pomiarowym 5 / 0,1 [µm]"));
        QVERIFY(isRed(rv, 6));
        // Single-series values in "0.0", compared with the gauge's same-named limits (3 and none here).
        QCOMPARE(shownText(rv, 0), QStringLiteral("0,3"));
        QCOMPARE(rv.XPText1[0]->toolTip(), QStringLiteral("Rozrzut wskazań 0,25 /  [µm]"));
        QCOMPARE(shownText(rv, 1), QStringLiteral("2,5"));
        QVERIFY(!isRed(rv, 1));

        QVERIFY(!rv.Image3->isHidden());
        QVERIFY(!rv.SSCommand10->isHidden());
        QCOMPARE(rv.Image3->toolTip(), QStringLiteral("Czujnik nie spełnia wymagań"));
        QCOMPARE(imageOf(rv.Image3->pixmap()), imageOf(QPixmap(":/pictures/badge_fail.png")));

        // The same check against the default limits (BladP 12) passes; the gauge has no shield.
        select(f, 2);
        QVERIFY(!isRed(rv, 6));
        QCOMPARE(rv.Image3->toolTip(), QStringLiteral("Czujnik spełnia wymagania"));
        QCOMPARE(imageOf(rv.Image3->pixmap()), imageOf(QPixmap(":/pictures/badge_ok.png")));
        QVERIFY(rv.Image3->isHidden());
        QVERIFY(rv.SSCommand10->isHidden());
    }

    // Readings stored with the last bits of 32-bit arithmetic (as device checks were): the results
    // show "2" and "6" and meet limits of 2 and 6, in the boxes, the badge and the comparison window.
    void storedReadingsAtTheLimits()
    {
        Fixture f;
        f.addGauge(Record(gaugeFields(10, 1000)).set("FormatDanych", 0).set("Histereza", 2).set("BladP", 6)
                       .set("Blad2", 6).set("Blad1", 6));
        std::vector<double> up(11, 0.0), down(11, 0.0);
        up[1] = 1.99997425;
        up[10] = 6.0005188;
        down[10] = 3.9997101;
        f.addCheck(1, up, down);
        ResultsView &rv = select(f, 1);
        QCOMPARE(f.state.sel.ValueFormat, QStringLiteral("0"));
        QVERIFY(f.state.sel.currentCheck->num("Histereza") > 2);   // 2.0008087
        QVERIFY(f.state.sel.currentCheck->num("BladP") > 6);
        const QStringList values{"2", "6", "6", "6"};
        for (int box : {5, 6, 7, 8}) {
            QCOMPARE(shownText(rv, box), values[box - 5]);
            QVERIFY2(!isRed(rv, box), qPrintable(QString::number(box)));
        }
        QCOMPARE(rv.Image3->toolTip(), QStringLiteral("Czujnik spełnia wymagania"));
        const RozWCells cells = computeRozW(*f.state.sel.currentGauge, *f.state.sel.currentCheck, 1, f.state.sel.ValueFormat);
        for (int i = 0; i < 11; ++i)
            QVERIFY2(!cells.red[std::size_t(i)], qPrintable(QString::number(i)));
    }

    void boxRules_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("red");
        QTest::newRow("below") << 2.9 << 3.0 << false;
        QTest::newRow("equal") << 3.0 << 3.0 << false;
        QTest::newRow("above") << 3.1 << 3.0 << true;
        QTest::newRow("no limit") << 99.0 << kNull << false;
        QTest::newRow("equal as stored") << double(float(0.3)) << 0.3 << false;
        // Decided as shown: the last bits of a stored value never turn a box red.
        QTest::newRow("2.0000935 shows the limit") << 2.0000935 << 2.0 << false;
        QTest::newRow("2.004 shows the limit") << 2.004 << 2.0 << false;
        QTest::newRow("2.006 shows above it") << 2.006 << 2.0 << true;
    }
    void boxRules()
    {
        QFETCH(double, value);
        QFETCH(double, limit);
        QFETCH(bool, red);
        const BoxState b = OznaczK(value, limit, "0.00", "X ", " [µm]");
        QVERIFY(b.visible);
        QCOMPARE(b.red, red);
        QCOMPARE(b.tooltip, "X " + defaultText(value) + " / " + defaultText(limit) + " [µm]");
        QVERIFY(!OznaczK(kNull, limit, "0.00", "X ", " [µm]").visible);
    }

    void forceRules_data()
    {
        QTest::addColumn<double>("force");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<bool>("red");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("above") << 1.6 << 0.5 << 1.5 << true
                               << QString("Nacisk pomiarowy (wartość maksymalna)  1,6 / (0,5 do 1,5) [N]");
        QTest::newRow("at the upper limit") << 1.5 << 0.5 << 1.5 << false
                                            << QString("Nacisk pomiarowy (wartość maksymalna)  1,5 / (0,5 do 1,5) [N]");
        QTest::newRow("below") << 0.4 << 0.5 << 1.5 << true
                               << QString("Nacisk pomiarowy (wartość maksymalna)  0,4 / (0,5 do 1,5) [N]");
        QTest::newRow("no lower limit") << 9.0 << kNull << 1.5 << false << QString();
        QTest::newRow("no upper limit") << 9.0 << 0.5 << kNull << false
                                        << QString("Nacisk pomiarowy (wartość maksymalna)  9 / (0,5 do ) [N]");
        // Two decimals, as shown: 152 g is 1,49 N and meets 1,5 N; 1,505 N shows 1,51.
        QTest::newRow("1,49 / 1,5") << 1.4906 << 0.5 << 1.5 << false
                                    << QString("Nacisk pomiarowy (wartość maksymalna)  1,4906 / (0,5 do 1,5) [N]");
        QTest::newRow("1,51 / 1,5") << 1.505 << 0.5 << 1.5 << true
                                    << QString("Nacisk pomiarowy (wartość maksymalna)  1,505 / (0,5 do 1,5) [N]");
        QTest::newRow("0,50 / 0,5") << 0.4996 << 0.5 << 1.5 << false
                                    << QString("Nacisk pomiarowy (wartość maksymalna)  0,4996 / (0,5 do 1,5) [N]");
    }
    void forceRules()
    {
        QFETCH(double, force);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(bool, red);
        QFETCH(QString, tooltip);
        const BoxState b = forceBox(force, lower, upper);
        QCOMPARE(b.red, red);
        QCOMPARE(b.tooltip, tooltip);
        QCOMPARE(b.text, formatNumber(force, "0.00"));
        QVERIFY(!forceBox(kNull, lower, upper).visible);
    }

    // The force box of the window, against the gauge's limits.
    void forceBoxInTheWindow()
    {
        Fixture f;
        f.addGauge(Record(gaugeFields(1, 100)).set("NaciskMin", 0.5).set("NaciskMax", 1.5));
        f.addCheck(1, upSeries(10), upSeries(10), Record().set("Nacisk", 1.6).set("ZakresRN", 0.03).set("HisterezaN", 0.25));
        ResultsView &rv = select(f, 1);
        // Forces with two decimals, as the correction window and the printouts show them.
        QCOMPARE(shownText(rv, kForceBox), QStringLiteral("1,60"));
        QCOMPARE(shownText(rv, 4), QStringLiteral("0,03"));
        QCOMPARE(shownText(rv, 3), QStringLiteral("0,25"));
        QVERIFY(isRed(rv, kForceBox));
        QCOMPARE(rv.XPText1[kForceBox]->toolTip(),
                 QStringLiteral("Nacisk pomiarowy (wartość maksymalna)  1,6 / (0,5 do 1,5) [N]"));
        QCOMPARE(rv.Image3->toolTip(), QStringLiteral("Czujnik nie spełnia wymagań"));
    }

    // Light yellow where the displayed values of a point differ by at least the hysteresis; rows white
    // and light cyan elsewhere; cells after N never marked.
    void hysteresisMarking()
    {
        Fixture f;
        f.addGauge(gaugeFields(1.5, 100));   // N = 15
        f.addGauge(gaugeFields(1.5, 100));
        const auto up = upSeries(15);
        f.addCheck(1, up, up);               // hysteresis 0: every pair is marked
        auto down = up;
        down[4] += 0.7;                      // the largest difference, at point 4
        down[9] += 0.3;
        f.addCheck(2, up, down);

        ResultsView &rv = select(f, 1);
        ErrorGridModel &m = *rv.grid2Model();
        const QColor yellow(255, 255, 0), white(255, 255, 255), cyan(200, 255, 255);
        for (int p = 0; p <= 19; ++p) {
            const int k = p / 10, col = p % 10 + 2;
            QCOMPARE(m.background(2 * k + 1, col), p <= 15 ? yellow : white);
            QCOMPARE(m.background(2 * k + 2, col), p <= 15 ? yellow : cyan);
        }
        QCOMPARE(f.state.sel.MaxAbsError, double(NaLiczbe(formatNumber(1.1, "0.0"))));

        select(f, 2);
        for (int p = 0; p <= 15; ++p) {
            const int k = p / 10, col = p % 10 + 2;
            const bool marked = p == 4;
            QCOMPARE(m.background(2 * k + 1, col), marked ? yellow : white);
            QCOMPARE(m.background(2 * k + 2, col), marked ? yellow : cyan);
        }

        // Whole numbers shown: device readings such as 0,998 mm give errors of 2.0000005 µm, shown as "2"; the
        // pairs shown as "0" and "2" are the hysteresis shown as "2", the pair "0" and "1" is not.
        Fixture g;
        g.addGauge(gaugeFields(1.5, 100).set("FormatDanych", 0));
        std::vector<double> zeros(16, 0.0), device(16, 2.0000005);
        device[3] = 1.4;
        g.addCheck(1, zeros, device);
        ErrorGridModel &w = *select(g, 1).grid2Model();
        QCOMPARE(g.state.sel.ValueFormat, QString("0"));
        for (int p = 0; p <= 15; ++p) {
            const int k = p / 10, col = p % 10 + 2;
            QCOMPARE(w.text(2 * k + 2, col), p == 3 ? QString("1") : QString("2"));
            QCOMPARE(w.background(2 * k + 1, col), p != 3 ? yellow : white);
        }
        // One decimal shown: 3,2 and 4,7 differ by the hysteresis 1,5, although as 32-bit values they do not.
        Fixture t;
        t.addGauge(gaugeFields(1.5, 100));
        std::vector<double> low(16, 0.0), high(16, 1.0);
        low[5] = 3.2;
        high[5] = 4.7;
        high[6] = 1.5;
        t.addCheck(1, low, high);
        ErrorGridModel &x = *select(t, 1).grid2Model();
        QCOMPARE(t.state.sel.ValueFormat, QString("0.0"));
        for (int p = 0; p <= 15; ++p) {
            const int k = p / 10, col = p % 10 + 2;
            QCOMPARE(x.background(2 * k + 1, col), p == 5 || p == 6 ? yellow : white);
        }
    }

    // The series switch shows and stores the second series only in the "2" fields; another gauge
    // starts again at series 1.
    void secondSeries()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(2, 100));
        f.addGauge(gaugeFields(2, 100));
        const auto up = upSeries(20), down = downSeries(20);
        const qint64 idid = f.addCheck(g, up, down);
        std::vector<double> up2(21), down2(21);
        for (int i = 0; i <= 20; ++i) {
            up2[std::size_t(i)] = i * 0.1;
            down2[std::size_t(i)] = i * 0.1 + (i % 2 ? 0.4 : 0.0);
        }
        addSecondSeries(f, g, idid, up2, down2);
        const qint64 single = f.addCheck(g, up, down, Record().set("Data", "2026-12-02"));
        f.addCheck(2, up, down);

        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        QVERIFY(!rv.SSPanel1->isHidden());
        QCOMPARE(rv.SSPanel1->text(), QStringLiteral("1/2"));
        QVERIFY(!w.actDrugaSeria->isEnabled());
        const Record first = storedCheck(f, idid);
        QVERIFY(first.isNull("2Histereza"));

        QTest::mouseClick(rv.SSPanel1, Qt::LeftButton);
        QCOMPARE(f.state.sel.CurrentSeries, 2);
        QCOMPARE(rv.SSPanel1->text(), QStringLiteral("2/2"));
        QCOMPARE(w.frameBledy->title(), QStringLiteral("Błędy wskazań [µm] dla drugiego sprawdzenia"));
        QCOMPARE(rv.grid2Model()->text(1, 3), QStringLiteral("0,1"));
        QCOMPARE(rv.grid2Model()->text(2, 3), QStringLiteral("0,5"));

        const ErrorResults want2 = expectedResults(f, up2, down2);
        const Record after = storedCheck(f, idid);
        for (int i = 0; i < ErrorResults::Count; ++i) {
            const QString name = ErrorResults::name(i);
            QVERIFY2(sameFloat(after.value("2" + name), want2[i]), qPrintable(name));
            QCOMPARE(after.value(name), first.value(name));
        }
        QCOMPARE(shownText(rv, 5), formatNumber(want2[ErrorResults::Histereza], "0.0"));
        QCOMPARE(shownText(rv, 6), formatNumber(want2[ErrorResults::BladP], "0.0"));

        // Another check of the same gauge keeps series 2: without one, its table stays empty.
        rv.selectCheckRow(2);
        QCOMPARE(f.state.sel.CurrentCheckId, single);
        QCOMPARE(rv.grid2Model()->gridRows(), 1);
        QVERIFY(rv.SSPanel1->isHidden());
        QVERIFY(storedCheck(f, single).isNull("2Histereza"));

        // Back to the first check, then another gauge: series 1 again.
        rv.selectCheckRow(1);
        QCOMPARE(rv.SSPanel1->text(), QStringLiteral("2/2"));
        select(f, 2);
        QCOMPARE(f.state.sel.CurrentSeries, 1);
        QCOMPARE(w.frameBledy->title(), QStringLiteral("Błędy wskazań [µm] dla pierwszego sprawdzenia"));
        select(f, 1);
        QCOMPARE(rv.SSPanel1->text(), QStringLiteral("1/2"));
    }

    // Editing a stored reading in place: refused with the correction on, letters keep the editor open,
    // a comma is accepted and the value goes to the right field of the right row; a refused write is
    // reported and not shown as stored.
    void editingAReading()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(2, 100));
        const qint64 idid = f.addCheck(g, upSeries(20), downSeries(20));
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        ErrorGridModel &m = *rv.grid2Model();
        auto storedP = [&](int storedRow, int j) {
            const qint64 rowid = rv.series().rowIds[std::size_t(storedRow)];
            return f.db().selectOne(QStringLiteral("SELECT P%1 AS v FROM Pomiary WHERE rowid = ?").arg(j), {rowid})
                ->value("v");
        };
        auto cellCentre = [&](int row, int col) {
            return rv.Grid2->visualRect(rv.Grid2->model()->index(row - 1, col)).center();
        };

        // The correction is on: refused with the message.
        f.state.settings.ApplyDeviceDeviations = true;
        QVERIFY(!rv.startEdit(3, 5));
        QCOMPARE(f.msg.messages.size(), 1);
        QCOMPARE(f.msg.messages[0].text,
                 QStringLiteral("Edycja wartości pomiarowych możliwa tylko dla danych nieobciążonych błędem "
                                "wskazań urządzenia pomiarowego. Odznacz pole UWZGLĘDNIJ ODCHYŁKI WSKAZAŃ GŁOWICY i "
                                "powtórz operację !"));
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("UWAGA !!!"));
        QCOMPARE(f.msg.messages[0].iconKind, 16);
        QVERIFY(rv.Text2->isHidden());
        f.state.settings.ApplyDeviceDeviations = false;
        f.msg.clear();

        // Headings, the fixed columns and empty cells cannot be edited.
        QVERIFY(!rv.startEdit(3, 1));
        QVERIFY(!rv.startEdit(0, 3));
        QVERIFY(!rv.startEdit(6, 5));   // point 25 > N

        // Row 3 is the upward row of points 10..19; column 5 is point 13, field P3 of the third stored row.
            // A double-click arrives as a click, then the double-click and its release.
        QTest::mouseClick(rv.Grid2->viewport(), Qt::LeftButton, {}, cellCentre(3, 5));
        QTest::mouseDClick(rv.Grid2->viewport(), Qt::LeftButton, {}, cellCentre(3, 5));
        QTest::mouseRelease(rv.Grid2->viewport(), Qt::LeftButton, {}, cellCentre(3, 5));
        QVERIFY(!rv.Text2->isHidden());
        QCOMPARE(rv.Text2->text(), m.text(3, 5));
        QCOMPARE(rv.Text2->selectedText(), m.text(3, 5));
        QTRY_VERIFY(rv.Text2->hasFocus());
        QTest::keyClicks(rv.Text2, "abc");
        QTest::keyClick(rv.Text2, Qt::Key_Return);
        QCOMPARE(f.msg.texts(), QStringList{"Wprowadz liczbę."});
        QCOMPARE(f.msg.messages[0].iconKind, 16);
        QVERIFY(!rv.Text2->isHidden());
        QVERIFY(sameFloat(storedP(2, 3), upSeries(20)[13]));

        rv.Text2->clear();
        QTest::keyClicks(rv.Text2, "2,5");
        QTest::keyClick(rv.Text2, Qt::Key_Return);
        QVERIFY(rv.Text2->isHidden());
        QCOMPARE(m.text(3, 5), QStringLiteral("2,5"));
        QCOMPARE(storedP(2, 3).toDouble(), 2.5);
        QCOMPARE(f.msg.messages.size(), 1);
        // Neighbouring fields and rows are untouched.
        QVERIFY(sameFloat(storedP(2, 4), upSeries(20)[14]));
        QVERIFY(sameFloat(storedP(3, 3), downSeries(20)[13]));
        // The results follow at the next showing.
        rv.showCheck();
        QCOMPARE(m.text(3, 5), QStringLiteral("2,5"));

        // Leaving the editor with the text unchanged stores nothing.
        const qint64 before = totalChanges(f);
        QVERIFY(rv.startEdit(4, 2));
        rv.finishEdit();
        QVERIFY(rv.Text2->isHidden());
        QCOMPARE(totalChanges(f), before);

        // A full stop works too; the database refusing the write is reported and the cell keeps its value.
        QVERIFY(f.db().exec("CREATE TRIGGER block BEFORE UPDATE ON Pomiary BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
        f.msg.clear();
        const QString old = m.text(4, 2);
        QVERIFY(rv.startEdit(4, 2));
        rv.Text2->setText("-1.5");
        rv.finishEdit();
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY(f.msg.messages[0].text.startsWith("Nie zapisano wartości pomiaru w bazie danych."));
        QVERIFY(f.msg.messages[0].text.contains("zablokowane"));
        QCOMPARE(m.text(4, 2), old);
        QVERIFY(rv.Text2->isHidden());
        QVERIFY(f.db().exec("DROP TRIGGER block"));
        QVERIFY(rv.startEdit(4, 2));
        rv.Text2->setText("-1.5");
        rv.finishEdit();
        QCOMPARE(storedP(3, 0).toDouble(), -1.5);
        QCOMPARE(m.text(4, 2), QStringLiteral("-1.5"));
        Q_UNUSED(idid);
        w.hide();
    }

    // The deviation box follows the setting from start-up on; ticking it shows the corrected errors,
    // stores the results computed from them and draws the device's deviations.
    void deviationCorrection()
    {
        Fixture f;
        QVERIFY(f.db().exec("UPDATE Glowica SET CzyOdch = 1"));
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        const auto up = upSeries(10), down = downSeries(10);
        const qint64 idid = f.addCheck(g, up, down);
        QVERIFY(f.db().exec("UPDATE Pomiary SET D0 = 0, D1 = 0.5, D2 = 0.5, D3 = 0.5, D4 = 0.5, D5 = 0.5, "
                            "D6 = 0.5, D7 = 0.5, D8 = 0.5, D9 = 0.5"));
        RecordingSurface rec;
        Merolin &w = f.window();
        ResultsView &rv = *w.resultsView();
        QVERIFY(f.state.settings.ApplyDeviceDeviations);
        QVERIFY(rv.SSCheck1->isChecked());
        rv.setChartMirror(&rec);
        rv.showCheck();
        QCOMPARE(rv.grid2Model()->text(1, 3), formatNumber(up[1] - 0.5, "0.0"));
        QCOMPARE(rv.grid2Model()->text(2, 3), formatNumber(down[1] - 0.5, "0.0"));
        // Points 0 and 10 are the D0 of their pairs: no deviation there.
        std::vector<double> cu = up, cd = down;
        for (int i = 1; i <= 9; ++i) {
            cu[std::size_t(i)] = double(float(up[std::size_t(i)])) - 0.5;
            cd[std::size_t(i)] = double(float(down[std::size_t(i)])) - 0.5;
        }
        const ErrorResults corrected = ObliczBledy(cu, cd, f.state.sel.evalParams(f.state.settings.record));
        QVERIFY(sameFloat(storedCheck(f, idid).value("BladPg"), corrected[ErrorResults::BladPg]));
        QCOMPARE(rec.lines(chart::deviationColor()).size(), 10);
        QVERIFY(rv.exportData().contains("rosnące:\t0,0\t" + formatNumber(up[1] - 0.5, "0.0") + "\t"));

        rec.ops.clear();
        QTest::mouseClick(rv.SSCheck1, Qt::LeftButton);
        QVERIFY(!f.state.settings.ApplyDeviceDeviations);
        QCOMPARE(rv.grid2Model()->text(1, 3), formatNumber(up[1], "0.0"));
        QVERIFY(sameFloat(storedCheck(f, idid).value("BladPg"), expectedResults(f, up, down)[ErrorResults::BladPg]));
        QVERIFY(rec.lines(chart::deviationColor()).isEmpty());
        QVERIFY(!rec.lines(chart::upColor()).isEmpty());

        // Its caption toggles it as well.
        QTest::mouseClick(rv.SSCheck1Caption, Qt::LeftButton);
        QVERIFY(f.state.settings.ApplyDeviceDeviations);
        QVERIFY(rv.SSCheck1->isChecked());
    }

    // Text7: the first check whose date begins with the text; a double-click filters by any part of
    // the date and sorts by date; every typed character is taken literally.
    void dateSearchAndFilter()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        const auto up = upSeries(10);
        f.addCheck(g, up, up, Record().set("Data", "2025-03-20").set("Nazwisko", "C"));
        f.addCheck(g, up, up, Record().set("Data", "2024-01-05").set("Nazwisko", "A"));
        f.addCheck(g, up, up, Record().set("Data", "2025-03-01").set("Nazwisko", "B"));
        f.addCheck(g, up, up, Record().set("Data", "25%_'x").set("Nazwisko", "D"));
        ResultsView &rv = select(f, 1);
        QCOMPARE(rv.Grid3->rowCount(), 4);
        QCOMPARE(rv.Grid3->horizontalHeaderItem(0)->text(), QStringLiteral("Data"));
        QCOMPARE(rv.Grid3->horizontalHeaderItem(1)->text(), QStringLiteral("Sprawdził"));
        QCOMPARE(rv.Grid3->columnWidth(0), tw(1065));
        QCOMPARE(rv.Grid3->columnWidth(1), tw(1500));
        QCOMPARE(rv.Grid3->item(1, 1)->text(), QStringLiteral("A"));

        rv.Text7->setText("2025-03");
        QCOMPARE(f.state.reg.CheckRow, 1);
        QCOMPARE(f.state.sel.currentCheck->text("Nazwisko"), QStringLiteral("C"));
        rv.Text7->setText("2025-03-0");
        QCOMPARE(f.state.reg.CheckRow, 3);
        QCOMPARE(f.state.sel.currentCheck->text("Nazwisko"), QStringLiteral("B"));
        QCOMPARE(rv.Grid3->currentRow(), 2);
        rv.Text7->setText("2026");
        QCOMPARE(f.state.reg.CheckRow, 3);
        rv.Text7->setText("25%_'");
        QCOMPARE(f.state.sel.currentCheck->text("Nazwisko"), QStringLiteral("D"));

        // Filter: part of the date anywhere, sorted by date.
        rv.Text7->setText("-03-");
        QTest::mouseDClick(rv.Text7, Qt::LeftButton);
        QCOMPARE(f.state.reg.CheckOrder, QStringLiteral("Data"));
        QCOMPARE(rv.Grid3->rowCount(), 2);
        QCOMPARE(rv.Grid3->item(0, 0)->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(rv.Grid3->item(1, 0)->text(), QStringLiteral("2025-03-20"));
        QVERIFY(f.state.sel.currentCheck);

        // Pattern characters and apostrophes are plain characters.
        for (const char *text : {"%", "_", "'"}) {
            rv.Text7->setText(text);
            rv.dateFilter();
            QCOMPARE(rv.Grid3->rowCount(), 1);
            QCOMPARE(rv.Grid3->item(0, 1)->text(), QStringLiteral("D"));
        }
        rv.Text7->setText("'x'");
        rv.dateFilter();
        QCOMPARE(rv.checks().size(), 0);
        QVERIFY(f.window().frameBledy->isHidden());
        QVERIFY(f.window().frameWykres->isHidden());
        QVERIFY(!f.state.sel.currentCheck);

        // A blank box clears the filter; the order by date stays.
        rv.Text7->setText(" ");
        rv.dateFilter();
        QVERIFY(f.state.reg.CheckFilter.isEmpty());
        QCOMPARE(rv.Grid3->rowCount(), 4);
        QCOMPARE(rv.Grid3->item(0, 0)->text(), QStringLiteral("2024-01-05"));
        QVERIFY(!f.window().frameBledy->isHidden());
    }

    // "Przelicz dane" recomputes from the stored readings and stores the results.
    void przeliczDane()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        const auto up = upSeries(10), down = downSeries(10);
        const qint64 idid = f.addCheck(g, up, down);
        ResultsView &rv = select(f, 1);
        const qint64 firstRow = rv.series().rowIds[0];
        QVERIFY(f.db().exec("UPDATE Pomiary SET P5 = 9 WHERE rowid = ?", {firstRow}));
        QVERIFY(!sameFloat(storedCheck(f, idid).value("BladPg"), 9 - (-1.1)));
        f.window().actPrzelicz->trigger();
        auto changed = up;
        changed[5] = 9;
        QVERIFY(sameFloat(storedCheck(f, idid).value("BladPg"), expectedResults(f, changed, down)[ErrorResults::BladPg]));
        QCOMPARE(rv.grid2Model()->text(1, 7), QStringLiteral("9,0"));
        QCOMPARE(rv.lastStore(), results::StoreOutcome::Written);
    }

    // The band follows the cell selected in the error table (decade 3 at N = 100 for rows 7 and 8) and
    // every showing returns it to decade 0.
    void bandFollowsTheTable()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(10, 100));
        f.addCheck(g, upSeries(100), downSeries(100));
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto bandFill = [&] {
            RecordingSurface rec;
            chart::drawOverlay(rec, rv.Picture1->overlay());
            for (const Op &o : rec.of(Op::FillRect))
                if (o.color == QColor(255, 255, 192))
                    return o;
            return Op{Op::Clear};
        };
        QCOMPARE(bandFill().x1, 300.0);
        QCOMPARE(bandFill().x2, 805.5);
        for (int row : {7, 8}) {
            rv.Grid2->scrollTo(rv.Grid2->model()->index(row - 1, 4));
            QTest::mouseClick(rv.Grid2->viewport(), Qt::LeftButton, {},
                              rv.Grid2->visualRect(rv.Grid2->model()->index(row - 1, 4)).center());
            QCOMPARE(bandFill().x1, 300 + 3 * 805.5);
        }
        // Keyboard moves of the current cell move it too.
        rv.Grid2->setCurrentIndex(rv.Grid2->model()->index(18, 2));   // row 19, decade 9
        QCOMPARE(bandFill().x1, 300 + 9 * 805.5);
        rv.errorCellSelected(21, 2);                                  // decade 10 would pass x 8255
        QCOMPARE(bandFill().x1, 300 + 9 * 805.5);
        rv.showCheck();
        QCOMPARE(bandFill().x1, 300.0);
        QCOMPARE(rv.Picture1->overlay().M, f.state.sel.MaxAbsError);
        w.hide();
    }

    // The chart step draws the shown series; the clipboard gets exactly that picture, then the notice.
    void chartAndClipboard()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(10, 100));
        f.addCheck(g, upSeries(100), downSeries(100));
        Merolin &w = f.window();
        ResultsView &rv = *w.resultsView();
        RecordingSurface rec;
        rv.setChartMirror(&rec);
        rv.showCheck();
        QCOMPARE(rec.lines(chart::upColor()).size(), 100);
        QCOMPARE(rec.lines(chart::downColor()).size(), 100);
        const double M = f.state.sel.MaxAbsError;
        double shownMax = 0;
        for (const auto &a : {upSeries(100), downSeries(100)})
            for (double v : a)
                shownMax = std::max(shownMax, std::fabs(double(NaLiczbe(formatNumber(v, "0.0")))));
        QCOMPARE(M, shownMax);
        const double ky = 3405 / (2 * M);
        const Op first = rec.lines(chart::upColor())[1];
        QVERIFY(std::fabs(first.y2 - (1770 - ky * f.state.sel.UpErrors[2])) < 1e-9);
        QVERIFY(rec.texts().contains("10"));   // the last x label, 10 mm

        // Some pixels of the picture carry the curves' colours.
        const QImage img = rv.Picture1->chart();
        int blue = 0, red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                blue += p == qRgb(0, 0, 255);
                red += p == qRgb(255, 0, 0);
            }
        QVERIFY(blue > 100 && red > 100);

        f.msg.clear();
        w.actWykresDoSchowka->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), img.size());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(f.msg.texts(), QStringList{"Skopiowano do schowka"});
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(f.msg.messages[0].iconKind, 64);

        f.msg.clear();
        w.actDaneDoSchowka->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), rv.exportData());
        QCOMPARE(f.msg.texts(), QStringList{"Skopiowano do schowka"});
        QCOMPARE(f.msg.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(f.msg.messages[0].iconKind, 64);
    }

    // Whatever the mouse does in "Kolejne sprawdzenia", the highlighted row, the shown check and the
    // check the commands act on are one: a press on one row and a release on another (a drag),
    // a plain click, a click on the row already shown, the keyboard. The mouse goes through the
    // window system's path, as a user's does.
    void checkListMouse_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<QList<int>>("moveRows");   // rows the pointer passes with the button held
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<int>("keyDown");           // Down keys afterwards
        QTest::newRow("drag 1 to 3") << 1 << QList<int>{2, 3} << 3 << 0;
        QTest::newRow("drag 3 to 1") << 3 << QList<int>{2, 1} << 1 << 0;
        QTest::newRow("drag 1 to 3 and back to 2") << 1 << QList<int>{2, 3, 2} << 2 << 0;
        QTest::newRow("drag 2 out of the list") << 2 << QList<int>{3, 6} << 6 << 0;
        QTest::newRow("click 2") << 2 << QList<int>{} << 2 << 0;
        QTest::newRow("click the shown row") << 1 << QList<int>{} << 1 << 0;
        QTest::newRow("click 1, then Down") << 1 << QList<int>{} << 1 << 1;
    }
    void checkListMouse()
    {
        QFETCH(int, pressRow);
        QFETCH(QList<int>, moveRows);
        QFETCH(int, releaseRow);
        QFETCH(int, keyDown);
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        QList<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids << f.addCheck(g, upSeries(10), downSeries(10), Record().set("Data", QStringLiteral("2024-0%1-01").arg(i + 1)));
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWindow *win = w.windowHandle();
        // Centre of a row of Grid3 in the window's coordinates; rows past the last lie below the list.
        auto at = [&](int row) {
            const int r = std::min(row, rv.Grid3->rowCount()) - 1;
            QPoint p = rv.Grid3->visualRect(rv.Grid3->model()->index(r, 0)).center();
            if (row > rv.Grid3->rowCount())
                p.ry() += (row - rv.Grid3->rowCount()) * rv.Grid3->rowHeight(0);
            return rv.Grid3->viewport()->mapTo(&w, p);
        };
        QTest::mousePress(win, Qt::LeftButton, {}, at(pressRow));
        for (int row : moveRows) {
            QTest::mouseMove(win, at(row));
        }
        QTest::mouseRelease(win, Qt::LeftButton, {}, at(releaseRow));
        for (int i = 0; i < keyDown; ++i)
            QTest::keyClick(rv.Grid3, Qt::Key_Down);

        const int highlighted = rv.Grid3->currentRow() + 1;
        QCOMPARE(rv.Grid3->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(rv.Grid3->selectionModel()->selectedRows().first().row() + 1, highlighted);
        QCOMPARE(f.state.reg.CheckRow, highlighted);
        QVERIFY(f.state.sel.currentCheck);
        QCOMPARE(f.state.sel.currentCheck->integer("IDid"), ids[highlighted - 1]);
        QCOMPARE(f.state.sel.CurrentCheckId, ids[highlighted - 1]);
        QCOMPARE(rv.series().rows.empty(), false);

        // "Usuń" deletes the highlighted check and no other.
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        w.actSprUsun->trigger();
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Sprawdzenia WHERE IDid = ?", {ids[highlighted - 1]})
                     ->integer("n"), 0);
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Sprawdzenia")->integer("n"), 2);
        w.hide();
    }

    // Whatever was shown before (a second series with a hidden box, a red box, the badge), an empty
    // selection shows an empty, consistent view: the check list with its headings and no row, no
    // error table or chart, every result box empty, white and in place, no badge, no series switch;
    // a check without stored readings shows its empty table and chart, the scale back to 0.
    void emptySelectionsLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("a gauge without checks") << "no checks";
        QTest::newRow("a filter that leaves no gauge") << "filter";
        QTest::newRow("every gauge deleted") << "empty register";
        QTest::newRow("a check without readings") << "no readings";
    }
    void emptySelectionsLeaveNothingBehind()
    {
        QFETCH(QString, then);
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(10, 100).set("NumerF", "AAA"));
        const qint64 idid = f.addCheck(g, upSeries(100), downSeries(100), Record().set("Nacisk", 3.5));
        addSecondSeries(f, g, idid, downSeries(100), upSeries(100));
        const qint64 other = f.addGauge(gaugeFields(10, 100).set("NumerF", "BBB"));
        if (then == QLatin1String("no readings")) {
            const qint64 bare = f.addCheck(other, upSeries(10), downSeries(10));
            QVERIFY(f.db().exec("DELETE FROM Pomiary WHERE IDid = ?", {bare}));
        }
        ResultsView &rv = select(f, 1);
        Merolin &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        rv.switchSeries();
        QCOMPARE(f.state.sel.CurrentSeries, 2);
        QVERIFY(boxState(rv, 10) == "hidden" || boxState(rv, 10) == "shown");
        QVERIFY(isRed(rv, 2));   // the force above its limit
        QVERIFY(f.state.sel.MaxAbsError > 0);

        if (then == QLatin1String("no checks") || then == QLatin1String("no readings")) {
            select(f, 2);
        } else if (then == QLatin1String("filter")) {
            f.state.reg.GaugeFilter = ListFilter{QStringLiteral("NumerF"), QStringLiteral("ZZZ")};
            w.activationStep();
        } else {
            QVERIFY(f.db().exec("DELETE FROM Baza"));
            w.activationStep();
        }

        const bool aCheck = then == QLatin1String("no readings");
        QVERIFY(rv.Grid3->isVisibleTo(&w));
        QCOMPARE(rv.Grid3->rowCount(), aCheck ? 1 : 0);
        QCOMPARE(rv.Grid3->horizontalHeaderItem(0)->text(), QStringLiteral("Data"));
        QCOMPARE(rv.Grid3->horizontalHeaderItem(1)->text(), QStringLiteral("Sprawdził"));
        QVERIFY(rv.Grid3->horizontalHeader()->isVisibleTo(&w));
        QCOMPARE(w.frameBledy->isVisibleTo(&w), aCheck);
        QCOMPARE(w.frameWykres->isVisibleTo(&w), aCheck);
        for (int b = 0; b < 11; ++b) {
            QCOMPARE(boxState(rv, b), QStringLiteral("shown"));
            QVERIFY(shownText(rv, b).isEmpty());
            QVERIFY(!isRed(rv, b));
            QVERIFY(rv.XPText1[std::size_t(b)]->toolTip().isEmpty());
            QVERIFY(rv.captionLabel[std::size_t(b)]->toolTip().isEmpty());
        }
        QVERIFY(rv.SSPanel1->isHidden());
        QCOMPARE(w.actDrugaSeria->isEnabled(), aCheck);   // a check of one series can take a second
        QCOMPARE(rv.Image3->isHidden(), !aCheck);
        if (aCheck) {
            QCOMPARE(rv.grid2Model()->gridRows(), 1);
            QCOMPARE(rv.Picture1->overlay().M, 0.0);
            QCOMPARE(rv.Picture1->overlay().band.left, 300.0);
            QCOMPARE(w.frameBledy->title(), QStringLiteral("Błędy wskazań [µm] dla pierwszego sprawdzenia"));
        } else {
            QVERIFY(rv.Image3->isHidden() && rv.SSCommand10->isHidden());
            QVERIFY(!f.state.sel.currentCheck);
        }
        w.hide();
    }

    // A gauge without checks, and an empty register, leave the view empty without failing.
    void emptyViews()
    {
        Fixture f;
        f.addGauge(gaugeFields(1, 100));
        ResultsView &rv = select(f, 1);
        QVERIFY(f.window().frameBledy->isHidden());
        QVERIFY(!f.state.sel.currentCheck);
        QCOMPARE(rv.grid2Model()->gridRows(), 1);
        QVERIFY(!f.window().actDrugaSeria->isEnabled());
        QVERIFY(rv.exportData().contains("DANE POMIAROWE\r\nrosnące:\r\nmalejące:\r\n"));
        QVERIFY(!rv.exportData().contains("Numer dokumentu:"));
        rv.przeliczDane();

        Fixture empty;
        ResultsView &rv2 = select(empty, 1);
        QVERIFY(!empty.state.sel.currentGauge);
        QCOMPARE(rv2.Grid3->rowCount(), 0);
        QVERIFY(rv2.exportData().startsWith("CZUJNIK\r\n\r\nSPRAWDZENIE\r\n\r\n"));
        rv2.copyChart();
        QCOMPARE(empty.msg.texts(), QStringList{"Skopiowano do schowka"});
    }

    // --- The queries ---

    void checkQueries()
    {
        Fixture f;
        const qint64 g = f.addGauge();
        const auto up = upSeries(10);
        f.addCheck(g, up, up, Record().set("Data", "2025-02-01"));
        f.addCheck(g, up, up, Record().set("Data", "2024-02-01"));
        f.addCheck(g + 1, up, up, Record().set("Data", "2023-02-01"));
        auto dates = [&](const QString &field, const QString &text, const QString &order) {
            QStringList out;
            for (const Record &r : results::checksOfGauge(f.db(), g, field, text, order))
                out << r.text("Data");
            return out;
        };
        QCOMPARE(dates("", "", "ID, IDid"), (QStringList{"2025-02-01", "2024-02-01"}));
        QCOMPARE(dates("", "", "Data"), (QStringList{"2024-02-01", "2025-02-01"}));
        // An order naming no field of the table is left out rather than put into the statement.
        QCOMPARE(dates("", "", "Data; DROP TABLE Baza"), (QStringList{"2025-02-01", "2024-02-01"}));
        QVERIFY(f.db().JestTabela("Baza"));
        QCOMPARE(dates("Data", "-02-", "Data"), (QStringList{"2024-02-01", "2025-02-01"}));
        QCOMPARE(dates("Data", "2025", ""), QStringList{"2025-02-01"});
        QCOMPARE(dates("Data", "%", ""), QStringList());
        QCOMPARE(dates("Data", "2_25", ""), QStringList());

        const QVector<Record> all = results::checksOfGauge(f.db(), g, "", "", "");
        QCOMPARE(results::findPrefix(all, "Data", "2024"), 1);
        QCOMPARE(results::findPrefix(all, "Data", "2024-02-01x"), -1);
        QCOMPARE(results::findPrefix(all, "Data", ""), 0);
    }

    // A gauge whose range or step cannot give measuring points (as a file may hold them): its
    // checks are shown as stored (nothing evaluated or written), it is said once when selected,
    // and nothing is measured or recomputed for it.
    void gaugeWithUnusableRangeOrStep_data()
    {
        QTest::addColumn<QVariant>("zakres");
        QTest::addColumn<QVariant>("skok");
        QTest::addColumn<QString>("why");
        const QString notPositive = "nie wyznaczają punktów pomiarowych (oba muszą być liczbami dodatnimi).";
        QTest::newRow("negative range") << QVariant(-1.0) << QVariant(100) << notPositive;
        QTest::newRow("opposite signs") << QVariant(-1.0) << QVariant(-100) << notPositive;
        QTest::newRow("step 0") << QVariant(1.0) << QVariant(0) << notPositive;
        QTest::newRow("no step") << QVariant(1.0) << QVariant() << notPositive;
        QTest::newRow("too many points") << QVariant(1000.0) << QVariant(1)
                                         << "dają więcej niż 32767 punktów pomiarowych.";
    }
    void gaugeWithUnusableRangeOrStep()
    {
        QFETCH(QVariant, zakres);
        QFETCH(QVariant, skok);
        QFETCH(QString, why);
        Fixture f;
        const qint64 g = f.addGauge(Record().set("NumerF", "Z-1").set("Zakres", zakres).set("Skok", skok));
        const auto up = upSeries(10), down = downSeries(10);
        const qint64 idid = f.addCheck(g, up, down, Record().set("Histereza", 9.79).set("Blad1", 1.5).set("BladP", 4));
        const Record before = storedCheck(f, idid);
        Merolin &w = f.window();
        const qint64 changes = totalChanges(f);
        ResultsView &rv = select(f, 1);
        const QString fault = QStringLiteral("Czujnik o numerze fabrycznym „Z-1”: zakres wskazań %1 mm i skok przy "
                                             "sprawdzaniu %2 µm ")
                                  .arg(defaultText(zakres).isEmpty() ? "(brak)" : defaultText(zakres),
                                       skok.isNull() ? "(brak)" : defaultText(skok))
                              + why
                              + "\rSprawdzenia czujnika są pokazane tak, jak je zapisano: wyniki nie są przeliczane "
                                "ani zapisywane, a nowych pomiarów nie można wykonać.\rPopraw dane czujnika "
                                "(Czujniki / Popraw).";
        QCOMPARE(f.msg.texts(), QStringList{fault});
        // Shown as stored: the stored results and every stored reading, no chart.
        QCOMPARE(totalChanges(f), changes);
        const Record after = storedCheck(f, idid);
        for (const QString &field : before.fields())
            QCOMPARE(after.value(field), before.value(field));
        QCOMPARE(shownText(rv, 5), QStringLiteral("9,8"));
        QCOMPARE(shownText(rv, 8), QStringLiteral("1,5"));
        QCOMPARE(rv.grid2Model()->text(1, 3), formatNumber(up[1], "0.0"));
        QCOMPARE(rv.grid2Model()->text(2, 2 + 9), formatNumber(down[9], "0.0"));
        QVERIFY(rv.Picture1->chart().allGray());
        QVERIFY(!w.actDrugaSeria->isEnabled());

        // Said once: the rebuild after every command reselects the gauge silently.
        w.activationStep();
        QCOMPARE(f.msg.messages.size(), 1);
        // Recomputing, measuring and printing are refused with the same words.
        f.msg.clear();
        w.actPrzelicz->trigger();
        w.actSprNowe->trigger();
        w.actRaport->trigger();
        w.actSwiadectwo->trigger();
        QCOMPARE(f.msg.texts(), QStringList({fault, fault, fault, fault}));
        QCOMPARE(totalChanges(f), changes);
        QCOMPARE(f.db().selectOne("SELECT count(*) AS n FROM Sprawdzenia")->integer("n"), 1);
    }

    // Results that cannot be stored: the view says so and shows the values it has just computed,
    // not the stale stored ones.
    void resultsThatCannotBeStored()
    {
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        const auto up = upSeries(10), down = downSeries(10);
        f.addCheck(g, up, down, Record().set("Histereza", 99).set("BladP", 99));
        QVERIFY(f.db().exec("CREATE TRIGGER odmowa BEFORE UPDATE ON Sprawdzenia "
                            "BEGIN SELECT RAISE(ABORT, 'zapis zabroniony'); END"));
        f.window();
        f.msg.clear();
        ResultsView &rv = select(f, 1);
        QCOMPARE(rv.lastStore(), results::StoreOutcome::Failed);
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY(f.msg.lastText().startsWith("Nie zapisano wyników sprawdzenia w bazie danych.\rzapis zabroniony"));
        const ErrorResults want = expectedResults(f, up, down);
        QCOMPARE(shownText(rv, 5), formatNumber(want[ErrorResults::Histereza], "0.0"));
        QCOMPARE(shownText(rv, 6), formatNumber(want[ErrorResults::BladP], "0.0"));
        QCOMPARE(f.state.sel.currentCheck->num("Histereza"), double(float(want[ErrorResults::Histereza])));
        QCOMPARE(f.db().selectOne("SELECT Histereza FROM Sprawdzenia")->num("Histereza"), 99.0);
    }

    // A stored number of decimals beyond what the program shows is clipped (never a format of
    // millions of zeros), and the table's tooltip says so.
    void storedDecimalsAreBounded_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("two") << 2 << "0.00" << "";
        QTest::newRow("ten million") << 10000000 << "0.00"
                                     << "Prezentacja danych czujnika: zapisano 10000000 miejsc po przecinku, pokazano 2 "
                                        "(program pokazuje od 0 do 2).";
        QTest::newRow("negative") << -3 << "0"
                                  << "Prezentacja danych czujnika: zapisano -3 miejsc po przecinku, pokazano 0 "
                                     "(program pokazuje od 0 do 2).";
    }
    void storedDecimalsAreBounded()
    {
        QFETCH(int, stored);
        QFETCH(QString, format);
        QFETCH(QString, tooltip);
        Fixture f;
        const qint64 g = f.addGauge(gaugeFields(1, 100));
        // Written past the field's conversion, as a damaged or foreign file may hold it.
        QVERIFY(f.db().exec("UPDATE Baza SET FormatDanych = ?", {stored}));
        f.addCheck(g, upSeries(10), downSeries(10));
        ResultsView &rv = select(f, 1);
        QCOMPARE(f.state.sel.ValueFormat, format);
        QCOMPARE(rv.Grid2->viewport()->toolTip(), tooltip);
        QCOMPARE(rv.grid2Model()->text(1, 3), formatNumber(upSeries(10)[1], format));
        QVERIFY(f.msg.messages.isEmpty());
    }

    void storingResults()
    {
        Fixture f;
        const qint64 g = f.addGauge();
        const qint64 idid = f.addCheck(g, upSeries(10), upSeries(10));
        Record check = storedCheck(f, idid);
        ErrorResults r;
        r.v.fill(1.1);
        r.v[ErrorResults::Blad01] = kNull;
        QCOMPARE(results::storeResults(f.db(), check, 1, r), results::StoreOutcome::Written);
        QCOMPARE(results::storeResults(f.db(), check, 1, r), results::StoreOutcome::Unchanged);
        // A value that differs only beyond what a 32-bit field keeps is the same result.
        r.v[0] = 1.1 + 1e-12;
        QCOMPARE(results::storeResults(f.db(), check, 1, r), results::StoreOutcome::Unchanged);
        QCOMPARE(results::storeResults(f.db(), check, 2, r), results::StoreOutcome::Written);
        const Record stored = storedCheck(f, idid);
        QCOMPARE(stored.value("BladPg").toDouble(), double(1.1f));
        QVERIFY(stored.isNull("Blad01"));
        QCOMPARE(stored.value("2Blad05").toDouble(), double(1.1f));

        // The check is gone: the write is reported.
        QVERIFY(f.db().exec("DELETE FROM Sprawdzenia"));
        r.v[0] = 5;
        QString err;
        QCOMPARE(results::storeResults(f.db(), check, 1, r, &err), results::StoreOutcome::Failed);
        QVERIFY(!err.isEmpty());

        QVERIFY(!results::storeReading(f.db(), 999999, 0, 1.0, &err));
        QVERIFY(!err.isEmpty());
    }
};

QTEST_MAIN(TestResultsView)
#include "test_resultsview.moc"

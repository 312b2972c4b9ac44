// The check commands end to end through the real windows: a new check typed in (header, keyboard
// series, additional parameters) and what lands in the database; cancelling at each window; a
// failing write; the second series; correction and deletion; and the storage layout of a series.
#include "app/appstate.h"
#include "app/merolin.h"
#include "checks/danebaza.h"
#include "core/evaluation.h"
#include "checks/lifecycle.h"
#include "checks/resultsview.h"
#include "checks/popspr.h"
#include "fixture.h"
#include "measure/pomiarinne.h"
#include "measure/pomklaw.h"
#include "measure/pomnacisk.h"
#include "measure/pomsilab.h"
#include "measure/pomsilak.h"
#include "measure/pomzrw.h"
#include "modaldriver.h"
#include "store/checks.h"
#include "testenv.h"
#include "ui/dialogmessenger.h"
#include "core/numbers.h"

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <cmath>

namespace {

// Drives the check commands of the main window end to end under QtTest and then reads the tables
// Sprawdzenia, Pomiary and InnePomiary to see what was stored. Each test builds a fresh Fixture,
// which supplies the database, the AppState, a recording messenger (f.msg) and the window. Gauges
// and checks are seeded through the Fixture, and the selection is set either directly in AppState
// or through the register. Before an action or button is fired, the test queues onModal handlers,
// each named after the window class it expects, in the order the windows open; the command blocks
// inside those windows while the driver answers them. Afterwards ok(), done() and pending() on the
// modal driver tell whether every handler ran against the window it named.
const QString kUwaga = QStringLiteral("UWAGA !!!");

// What the gauge selection sets up for a gauge: the record, N, the value format, the arrays and the
// device deviation per point.
void selectGaugeInState(Fixture &f, qint64 gaugeId)
{
    // The gauge row is read fresh from Baza. In a void helper a failing QVERIFY returns from the
    // helper only, so the failure is recorded but the calling test carries on.
    auto g = f.db().selectOne("SELECT * FROM Baza WHERE ID = ?", {gaugeId});
    QVERIFY(g && !g->isEmpty());
    AppState &s = f.state;
    s.sel.currentGauge = *g;
    const double skok = g->num("Skok"), zakres = g->num("Zakres");
    // N is the range in thousandths divided by the step, rounded. For example range 1.0 and step
    // 100 give 10, range 10 gives 100, and range 0.04 gives 0.4, which rounds to the single point
    // 0.
    s.sel.LastPointIndex = static_cast<int>(std::nearbyint(zakres * 1000.0 / skok));
    // The integer FormatDanych goes through its text form; FormatDanych 0 yields the ValueFormat
    // "0" asserted in newCheckThroughExtraWindows.
    s.sel.ValueFormat = FormatLiczby(QString::number(g->integer("FormatDanych")));
    // The point arrays are sized from LastPointIndex, so they must be reset only after N is known.
    s.sel.resetPointArrays(s.sel.LastPointIndex);
    // This is the same WypOd call that newCheckEndToEnd compares against the selection's own
    // deviations, so both routes give identical D values.
    s.sel.DevicePointDeviations = WypOd(s.settings.deviationTable(), s.sel.LastPointIndex, skok, zakres);
    // Any check picked for an earlier gauge is dropped, so commands start with no current check
    // until selectCheckInState sets one.
    s.sel.currentCheck.reset();
}

// The gauge selection through the register: the gauge's row (gauges listed by ID) becomes current.
void selectThroughRegister(Fixture &f, int row, qint64 gaugeId)
{
    // GaugeRow is 1-based here. The activation step reads it and loads that gauge as current,
    // which the two checks below confirm by ID.
    f.state.reg.GaugeRow = row;
    f.window().activationStep();
    QVERIFY(f.state.sel.currentGauge);
    QCOMPARE(f.state.sel.currentGauge->integer("ID"), gaugeId);
}

void selectCheckInState(Fixture &f, qint64 checkId)
{
    // readCheck yields an optional record; a missing check fails the QVERIFY and leaves the
    // selection untouched.
    auto c = readCheck(f.db(), checkId);
    QVERIFY(c);
    // The record and its IDid are set together, so currentCheck and CurrentCheckId never disagree
    // in the tests that use this helper.
    f.state.sel.currentCheck = *c;
    f.state.sel.CurrentCheckId = checkId;
}

QString typed(double v)
{
    // The user's decimal comma: 0.5 becomes "0,5" and -3.5 becomes "-3,5". Whole numbers keep no
    // separator, so 3 stays "3".
    return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A series with some shape: up and down differ, some negatives and halves.
void makeSeries(int N, std::vector<double> &up, std::vector<double> &down)
{
    // Index 0 stays 0 in both directions; only points 1..N get values. With N = 0 the series is
    // the single zero point.
    up.assign(N + 1, 0);
    down.assign(N + 1, 0);
    for (int i = 1; i <= N; ++i) {
        // Worked values: i = 1 gives 7 - 4 + 0.5 = 3.5, i = 2 gives 3 - 4 = -1, and i = 3 gives 10
        // - 4 + 0.5 = 6.5.
        up[i] = ((i * 7) % 11) - 4 + (i % 2 ? 0.5 : 0);
        // The offset cycles through 0, +1.5 and -1.5. For example i = 2 gives down -1 + 1.5 = 0.5,
        // and i = 3 gives 6.5 - 1.5 = 5.
        down[i] = up[i] + ((i % 3) - 1) * 1.5;
    }
}

// Types the series into PomKlaw as a user would (text, Enter), then "&Dalej >>".
void typeSeries(QWidget *w, const std::vector<double> &up, const std::vector<double> &down, bool finish = true)
{
    auto *k = qobject_cast<PomKlaw *>(w);
    QVERIFY(k);
    // N comes from the vector size, so up and down must both hold N + 1 values.
    const int N = static_cast<int>(up.size()) - 1;
    // Upward entries go from point 0 to N, then downward entries from N back to 0: 2(N + 1) Enter
    // presses in all, which is 202 for N = 100.
    for (int i = 0; i <= N; ++i) {
        // The box is replaced each time rather than appended to, so every Enter submits exactly
        // one value.
        k->Text1->setText(typed(up[i]));
        QTest::keyClick(k->Text1, Qt::Key_Return);
    }
    for (int i = N; i >= 0; --i) {
        k->Text1->setText(typed(down[i]));
        QTest::keyClick(k->Text1, Qt::Key_Return);
    }
    // After the last downward value the window must report its end state. With finish false the
    // test can still cancel it from there.
    QVERIFY(k->inEndState());
    if (finish)
        QTest::keyClick(k->Command1, Qt::Key_Return);
}

void fillHeader(QWidget *w, const QString &numer, const QString &osoba, const QString &uwagi)
{
    // The cast gives null when the open window is not a DaneBaza; the QVERIFY then ends the helper
    // before anything is typed.
    auto *d = qobject_cast<DaneBaza *>(w);
    QVERIFY(d);
    d->Text7->setText(numer);
    d->Text4->setText(osoba);
    // A newline typed here is stored in Op9 as CR LF, as newCheckEndToEnd checks.
    d->Text1->setPlainText(uwagi);
}

std::vector<float> asSingles(const std::vector<double> &v)
{
    // Narrows each value to float. Expected results are computed from the narrowed series widened
    // back, so they see the same rounding as the stored values.
    return std::vector<float>(v.begin(), v.end());
}

int countRows(Fixture &f, const QString &sql, const QVariantList &binds = {})
{
    // Returns -1 when the query gives no row, so a failed query cannot pass for a count of zero.
    auto r = f.db().selectOne(sql, binds);
    return r ? static_cast<int>(r->integer("n")) : -1;
}

void insertExtraRow(Fixture &f, qint64 gaugeId, qint64 checkId, int kat)
{
    // Adds one InnePomiary row of kind Kat with a single value P1 under the given gauge and check;
    // the tests use it to see which extra rows a command removes or keeps.
    QVERIFY(f.db().insert("InnePomiary", Record().set("ID", gaugeId).set("IDid", checkId).set("Kat", kat).set("P1", 1.5)));
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Clears the handlers a previous test left queued, for example the deliberately unused ones
    // whose pending count was checked.
    void init() { modalDriver().reset(); }

    // The storage layout of a series: pairs of ten, up then down, D on both, nothing after point N.
    void seriesRowsLayout_data()
    {
        // The expected counts follow from N + 1 points in rows of ten: pairs = N / 10 + 1 and
        // pointsInLastRow = N % 10 + 1.
        QTest::addColumn<int>("N");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("pointsInLastRow");
        QTest::newRow("N = 0") << 0 << 1 << 1;
        // Ten points exactly fill one pair; N = 10 is the first case that spills a single point
        // into a second pair.
        QTest::newRow("N = 9") << 9 << 1 << 10;
        QTest::newRow("N = 10") << 10 << 2 << 1;
        QTest::newRow("N = 99") << 99 << 10 << 10;
        QTest::newRow("N = 100") << 100 << 11 << 1;
    }
    void seriesRowsLayout()
    {
        QFETCH(int, N);
        QFETCH(int, pairs);
        QFETCH(int, pointsInLastRow);
        // Each value identifies its point (up i, down -i, deviation i / 2), so a value in the
        // wrong cell shows up at once.
        std::vector<double> up(N + 1), down(N + 1), dev(N + 1);
        for (int i = 0; i <= N; ++i) {
            up[i] = i;
            down[i] = -i;
            dev[i] = 0.5 * i;
        }
        // Uses gauge 7, check 42 and series 2. Rows are built in memory only, with nothing written
        // to the database.
        const auto rows = seriesRows(7, 42, 2, up, down, dev, N);
        // Each pair holds one upward and one downward row.
        QCOMPARE(int(rows.size()), 2 * pairs);
        for (int r = 0; r < int(rows.size()); ++r) {
            const Record &row = rows[r];
            QCOMPARE(row.integer("ID"), 7);
            QCOMPARE(row.integer("IDid"), 42);
            QCOMPARE(row.integer("NrSpr"), 2);
            // IDP is absent because the database gives it on insert; newCheckEndToEnd checks the
            // values assigned.
            QVERIFY(!row.contains("IDP"));
            // Row r belongs to pair r / 2 and is upward when r is even. For N = 10 and r = 3: pair
            // 1, downward, one point filled, so P0 = -10 and D0 = 5.
            const int k = r / 2;
            const bool upward = r % 2 == 0;
            const int filled = k == pairs - 1 ? pointsInLastRow : 10;
            for (int j = 0; j < 10; ++j) {
                const QString P = QStringLiteral("P%1").arg(j), D = QStringLiteral("D%1").arg(j);
                if (j < filled) {
                    const int p = 10 * k + j;
                    QCOMPARE(row.num(P), upward ? double(p) : -double(p));
                    QCOMPARE(row.num(D), 0.5 * p);
                } else {
                    // Cells past point N must be Null in both P and D, not zero.
                    QVERIFY2(row.isNull(P) && row.isNull(D), qPrintable(P));
                }
            }
        }
    }

    // The whole new check typed in through the real windows, for a single point, 11 and 101 points.
    void newCheckEndToEnd_data()
    {
        QTest::addColumn<double>("zakres");
        QTest::addColumn<int>("skok");
        QTest::addColumn<int>("N");
        QTest::addColumn<bool>("viaButton");
        // Range 0.04 with step 100 gives 0.4 thousandths per step, which rounds to N = 0: a check
        // of point 0 alone.
        QTest::newRow("N = 0 (step beyond the range)") << 0.04 << 100 << 0 << false;
        // Only this row fires the toolbar button; the others trigger the menu action, so both
        // routes are covered.
        QTest::newRow("N = 10") << 1.0 << 100 << 10 << true;
        QTest::newRow("N = 100") << 10.0 << 100 << 100 << false;
    }
    void newCheckEndToEnd()
    {
        QFETCH(double, zakres);
        QFETCH(int, skok);
        QFETCH(int, N);
        QFETCH(bool, viaButton);

        Fixture f;
        // Six rows in the device's deviation table, so the D values are not all zero.
        const double table[6][2] = {{0.2, 1}, {0.5, 2}, {1, 4}, {3, 4}, {20, 1}, {21, 1}};
        for (const auto &t : table)
            QVERIFY(f.db().insert("Odchylki", Record().set("Wymiar", t[0]).set("Odchylka", t[1])));
        // These settings are copied into the new check record (NumerF, NumerW, DataW and NazwaP
        // are asserted below). They are applied before the command runs.
        QVERIFY(f.state.settings.writeSettings(
            Record().set("NumerF", "U-77").set("NumerW", "SW 12/2026").set("DataW", "2026-01-15").set("NazwaP", "Pomiar")));
        f.state.settings.applySettingsGlobals();
        // ZmianaW Null leaves the gauge without that limit: the window hides Text6 and the check
        // keeps ZmianaW Null.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", zakres).set("Skok", skok).set("ZmianaW", QVariant())
                                              .set("ZakresRN", 0.3).set("HisterezaN", 0.2).set("RozrzutW", 1.0));
        // An older check of another gauge, so IDid and IDP do not start at 1.
        const qint64 other = f.addGauge();
        f.addCheck(other, {0, 1, 2}, {0, 1, 1});
        Merolin &w = f.window();
        // Row 1 is this gauge because it was added before the other one and the register lists
        // gauges by ID.
        selectThroughRegister(f, 1, gaugeId);
        QCOMPARE(f.state.sel.LastPointIndex, N);
        // The deviations are copied now, before the command, so the stored D values can be
        // compared with what selection produced.
        const std::vector<double> deviations = f.state.sel.DevicePointDeviations;
        QCOMPARE(deviations, WypOd(f.state.settings.deviationTable(), N, skok, zakres));

        std::vector<double> up, down;
        makeSeries(N, up, down);
        // The evaluation parameters are taken before the command runs, for recomputing the
        // expected results independently.
        const EvalParams params = f.state.sel.evalParams(f.state.settings.record);
        // These are the IDid and the first IDP the command is expected to use; the asserts below
        // prove the record and rows take them with no gap.
        const qint64 expectedId = *f.db().NoweID("IDid", "Sprawdzenia");
        const qint64 firstIdp = *f.db().NoweID("IDP", "Pomiary");
        // Set from inside the first window, so the test can prove the refresh skip is on while the
        // windows are open and off after the command.
        bool skipDuringRun = false;

        onModal([&](QWidget *d) {
            skipDuringRun = f.state.reg.SkipActivateRefresh;
            auto *h = qobject_cast<DaneBaza *>(d);
            // The header opens with today's date in yyyy-MM-dd, which is what the stored Data must
            // equal.
            QCOMPARE(h->Text3->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            fillHeader(d, "SP/1/2026", "Nowak", "Wskazówka\nlekko porysowana");
            clickChild(d, "Command1");
        }, "DaneBaza");
        // The longer timeout covers the 202 Enter presses of the 101-point case.
        onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw", 20000);
        onModal([&](QWidget *p) {
            auto *pi = qobject_cast<PomiarInne *>(p);
            QVERIFY(pi->Text6->isHidden());   // the gauge has no side-force limit
            // Maps asserted below: Text4 to Nacisk, Text3 to ZakresRN, Text2 to HisterezaN, Text5
            // to RozrzutW and Text1 to NiepPom, each read with a decimal comma.
            pi->Text4->setText("1,25");
            pi->Text3->setText("0,15");
            pi->Text2->setText("0,1");
            pi->Text5->setText("0,5");
            pi->Text1->setText("0,8");
            clickChild(p, "Command1");
        }, "PomiarInne");

        // Times the whole command, windows included, which must finish within 15 seconds.
        QElapsedTimer timer;
        timer.start();
        if (viaButton)
            w.btnSprNowe->click();
        else
            w.actSprNowe->trigger();
        // ok() reports a handler that met the wrong window or failed; done() demands that all
        // three handlers ran.
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(skipDuringRun);
        QVERIFY(!f.state.reg.SkipActivateRefresh);

        // Messages: only the zero-setting reminder.
        QCOMPARE(f.msg.texts(), QStringList{DaneBaza::zeroNotice()});
        // The reminder uses the same icon kind 16 and title as the error and question messages
        // checked elsewhere.
        QCOMPARE(f.msg.messages[0].iconKind, 16);
        QCOMPARE(f.msg.messages[0].title, kUwaga);

        // The check record.
        auto check = readCheck(f.db(), expectedId);
        QVERIFY(check);
        QCOMPARE(check->integer("ID"), gaugeId);
        QCOMPARE(check->text("NumerS"), QStringLiteral("SP/1/2026"));
        QCOMPARE(check->text("Data"), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(check->text("Nazwisko"), QStringLiteral("Nowak"));
        QCOMPARE(check->text("Op9"), QStringLiteral("Wskazówka\r\nlekko porysowana"));
        // Comparisons go through float because the stored values are singles: 1.25 is exact, while
        // 0.15 matches only at single precision.
        QCOMPARE(float(check->num("Nacisk")), 1.25f);
        QCOMPARE(float(check->num("ZakresRN")), 0.15f);
        QCOMPARE(float(check->num("HisterezaN")), 0.1f);
        QVERIFY(check->isNull("ZmianaW"));
        QCOMPARE(float(check->num("RozrzutW")), 0.5f);
        QCOMPARE(float(check->num("NiepPom")), 0.8f);
        QVERIFY(check->isNull("SilaK"));
        QCOMPARE(check->integer("IleSpr"), 1);
        QCOMPARE(check->text("NumerF"), QStringLiteral("U-77"));
        QCOMPARE(check->text("NumerW"), QStringLiteral("SW 12/2026"));
        QCOMPARE(check->text("DataW"), QStringLiteral("2026-01-15"));
        QCOMPARE(check->text("NazwaP"), QStringLiteral("Pomiar"));
        const std::vector<float> upF = asSingles(up), downF = asSingles(down);
        const ErrorResults expected = ObliczBledy(std::vector<double>(upF.begin(), upF.end()),
                                                  std::vector<double>(downF.begin(), downF.end()), params);
        // Every result column of series 1 must match the recomputed value, or be Null where the
        // evaluation gives Null. Its "2"-prefixed twin for a second series must stay Null.
        for (int i = 0; i < ErrorResults::Count; ++i) {
            const QString name = QLatin1String(ErrorResults::name(i));
            if (isNull(expected[i]))
                QVERIFY2(check->isNull(name), qPrintable(name));
            else
                QCOMPARE(float(check->num(name)), float(expected[i]));
            QVERIFY(check->isNull("2" + name));
        }

        // The rows: pairs in IDP order, up then down, D from the device deviations.
        const auto rows = f.db().select("SELECT * FROM Pomiary WHERE IDid = ? ORDER BY IDP", {expectedId});
        // Two rows per ten points: 2 for N = 0, 4 for N = 10 and 22 for N = 100.
        QCOMPARE(rows.size(), 2 * (N / 10 + 1));
        for (int r = 0; r < rows.size(); ++r) {
            const Record &row = rows[r];
            // IDP runs on from the expected first value without gaps, so ordering by IDP gives up,
            // down, up, down for each pair in turn.
            QCOMPARE(row.integer("IDP"), firstIdp + r);
            QCOMPARE(row.integer("ID"), gaugeId);
            QCOMPARE(row.integer("NrSpr"), 1);
            const int k = r / 2;
            for (int j = 0; j < 10; ++j) {
                const int p = 10 * k + j;
                const QString P = QStringLiteral("P%1").arg(j), D = QStringLiteral("D%1").arg(j);
                if (p > N) {
                    QVERIFY(row.isNull(P) && row.isNull(D));
                    continue;
                }
                // Odd rows are downward. The D values are the same device deviations on both rows
                // of a pair.
                QCOMPARE(float(row.num(P)), r % 2 ? downF[p] : upF[p]);
                QCOMPARE(float(row.num(D)), float(deviations[p]));
            }
        }
        // Nothing else was written.
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 2);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE IDid <> ?", {expectedId}), 2);
    }

    // A new check whose additional parameters come from the ">>" windows: their rows land in
    // InnePomiary under the new check, their results in its record (forces with their decimals
    // although ValueFormat is "0"); rows left under the new IDid by a killed run are neither shown nor
    // inherited. Then corrections through ">>": one stored, one refused by the database and so
    // without its measurements.
    void newCheckThroughExtraWindows()
    {
        Fixture f;
        // FormatDanych 0 gives ValueFormat "0". All four limits are set, so every box of the
        // additional-parameters window is shown.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1).set("FormatDanych", 0).set("ZakresRN", 0.3)
                                              .set("HisterezaN", 0.2).set("ZmianaW", 4).set("RozrzutW", 2));
        Merolin &w = f.window();
        selectThroughRegister(f, 1, gaugeId);
        QCOMPARE(f.state.sel.ValueFormat, QStringLiteral("0"));
        const qint64 newId = *f.db().NoweID("IDid", "Sprawdzenia");
        // Both leftovers sit under the IDid the new check will take, one of them under another
        // gauge; after the command neither may remain.
        insertExtraRow(f, gaugeId, newId, 4);   // left over from a killed run
        insertExtraRow(f, gaugeId + 1, newId, 2);
        std::vector<double> up, down;
        makeSeries(10, up, down);

        onModal([&](QWidget *d) {
            fillHeader(d, "SP/7", "Nowak", QString());
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
        onModal([&](QWidget *p) {
            auto *pi = qobject_cast<PomiarInne *>(p);
            // While this window is open the database holds only the two leftovers, so nothing has
            // yet been stored for the new check.
            QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary"), 2);   // the leftovers only
            // Each panel click opens one force window. The three handlers below answer them in the
            // order they open, and fill the boxes checked next.
            pi->SSPanel1->click();
            pi->SSPanel2->click();
            pi->SSPanel3->click();
            // 0.120 kg × 9.80665 m/s² = 1.1768 N, shown with two decimals as 1,18.
            QCOMPARE(pi->Text4->text(), QStringLiteral("1,18"));   // 120 g · g_n
            QCOMPARE(pi->Text3->text(), QStringLiteral("0,02"));
            QCOMPARE(pi->Text2->text(), QStringLiteral("0,02"));
            QCOMPARE(pi->Text6->text(), QStringLiteral("3"));
            QCOMPARE(pi->Text5->text(), QStringLiteral("3"));
            pi->Text1->setText("0,8");
            clickChild(p, "Command1");
        }, "PomiarInne");
        onModal([&](QWidget *win) {
            auto *n = qobject_cast<PomNacisk *>(win);
            // The scale is zeroed first, then six weighings are typed, each confirmed with Enter.
            n->Text1->setText("0");
            QTest::keyClick(n->Text1, Qt::Key_Return);
            for (const char *g : {"120", "118", "121", "117", "119", "118"}) {
                QTest::keyClicks(n->Text1, g);
                QTest::keyClick(n->Text1, Qt::Key_Return);
            }
            for (QLineEdit *b : n->Text2)
                b->setText("95");
            clickChild(win, "Command1");
        }, "PomNacisk");
        onModal([&](QWidget *win) {
            auto *b = qobject_cast<PomSilaB *>(win);
            b->Text4->setText("2");
            b->Text3->setText("5");
            clickChild(win, "Command1");
        }, "PomSilaB");
        onModal([&](QWidget *win) {
            auto *z = qobject_cast<PomZRW *>(win);
            // A row is added before its six readings are typed.
            z->dodajWiersz();
            for (const char *v : {"-1", "1", "0", "1", "2", "0"}) {
                z->Text1->setText(v);
                QTest::keyClick(z->Text1, Qt::Key_Return);
            }
            clickChild(win, "Command1");
        }, "PomZRW");
        w.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());

        auto check = readCheck(f.db(), newId);
        QVERIFY(check);
        QCOMPARE(float(check->num("Nacisk")), 1.18f);
        QCOMPARE(float(check->num("ZakresRN")), 0.02f);
        QCOMPARE(float(check->num("HisterezaN")), 0.02f);
        // ZmianaW and RozrzutW come from Text6 and Text5, which the force windows filled with 3.
        QCOMPARE(float(check->num("ZmianaW")), 3.0f);
        QCOMPARE(float(check->num("RozrzutW")), 3.0f);
        // Lists the Kat of every InnePomiary row under a check, sorted, so the comparisons ignore
        // insertion order.
        auto kinds = [&](qint64 id) {
            QList<qint64> k;
            for (const Record &r : f.db().select("SELECT Kat FROM InnePomiary WHERE IDid = ? ORDER BY Kat", {id}))
                k << r.integer("Kat");
            return k;
        };
        // The leftover of kind 4 is gone, and the other gauge's leftover is gone too, as the next
        // count shows.
        QCOMPARE(kinds(newId), (QList<qint64>{0, 1, 2, 2, 3}));
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary WHERE ID <> ?", {gaugeId}), 0);
        // The kind-1 row keeps the measured force in P3, equal to the check's Nacisk.
        QCOMPARE(float(f.db().selectOne("SELECT P3 FROM InnePomiary WHERE IDid = ? AND Kat = 1", {newId})->num("P3")),
                 1.18f);

        // Corrections: the angular force through ">>" is stored with the check ...
        f.msg.clear();
        // The new check is made current, since the correction command acts on the selected check.
        selectCheckInState(f, newId);
        onModal([&](QWidget *win) {
            // SSPanel4 opens the angular-force window. Its Text3 becomes SilaK, and its
            // measurement adds a kind-4 row.
            qobject_cast<PopSpr *>(win)->SSPanel4->click();
            clickChild(win, "Command1");
        }, "PopSpr");
        onModal([&](QWidget *win) {
            auto *k = qobject_cast<PomSilaK *>(win);
            k->Text4->setText("0,5");
            k->Text3->setText("0,62");
            k->Text1->setText("0,6");
            clickChild(win, "Command1");
        }, "PomSilaK");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // No message means the correction and its extra row were stored without error.
        QVERIFY(f.msg.messages.isEmpty());
        QCOMPARE(float(readCheck(f.db(), newId)->num("SilaK")), 0.62f);
        QCOMPARE(kinds(newId), (QList<qint64>{0, 1, 2, 2, 3, 4}));

        // ... and a correction the database refuses takes its ">>" measurements back with it.
        const auto sideBefore = f.db().select("SELECT * FROM InnePomiary WHERE IDid = ? AND Kat = 0", {newId});
        // Aborts every update of Sprawdzenia, so the correction's record write fails whatever it
        // contains.
        QVERIFY(f.db().exec("CREATE TRIGGER refuse_check BEFORE UPDATE ON Sprawdzenia "
                            "BEGIN SELECT RAISE(ABORT, 'tylko do odczytu'); END"));
        onModal([&](QWidget *win) {
            qobject_cast<PopSpr *>(win)->SSPanel2->click();
            // The value from the force window reaches the correction form before any write is
            // tried.
            QCOMPARE(qobject_cast<PopSpr *>(win)->Text5->text(), QStringLiteral("7"));
            clickChild(win, "Command1");
        }, "PopSpr");
        onModal([&](QWidget *win) {
            qobject_cast<PomSilaB *>(win)->Text3->setText("9");
            clickChild(win, "Command1");
        }, "PomSilaB");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // Exactly one message: the write error, whose text begins with the fixed sentence and a
        // CR.
        QCOMPARE(f.msg.messages.size(), 1);
        QVERIFY(f.msg.lastText().startsWith(
            "Błąd zapisu do bazy danych - poprawione dane sprawdzenia nie zostały zapisane.\r"));
        const auto sideAfter = f.db().select("SELECT * FROM InnePomiary WHERE IDid = ? AND Kat = 0", {newId});
        QCOMPARE(sideAfter.size(), 1);
        // P2 of the kind-0 row still holds its old value, so the refused correction took its
        // measurement back with it.
        QCOMPARE(sideAfter[0].num("P2"), sideBefore[0].num("P2"));
        QCOMPARE(float(readCheck(f.db(), newId)->num("ZmianaW")), 3.0f);
    }

    // A gauge with a measuring-force limit but none for the force's spread and hysteresis: the force
    // window fills all three boxes, the two without a limit hidden, and the check keeps the force
    // alone.
    void forceLimitAloneKeepsTheForceOnly()
    {
        Fixture f;
        // Only the force has a range; ZakresRN and HisterezaN Null mean no limit for the spread or
        // the hysteresis.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1).set("FormatDanych", 0).set("NaciskMin", 0.4)
                                              .set("NaciskMax", 1.5).set("ZakresRN", QVariant())
                                              .set("HisterezaN", QVariant()));
        Merolin &w = f.window();
        selectThroughRegister(f, 1, gaugeId);
        const qint64 newId = *f.db().NoweID("IDid", "Sprawdzenia");
        std::vector<double> up, down;
        makeSeries(10, up, down);
        onModal([&](QWidget *d) {
            fillHeader(d, "SP/8", "Nowak", QString());
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
        onModal([&](QWidget *p) {
            auto *pi = qobject_cast<PomiarInne *>(p);
            QVERIFY(!pi->Text4->isHidden());
            // Both boxes without a limit are hidden before the force window is opened.
            QVERIFY(pi->Text3->isHidden() && pi->Text2->isHidden());
            pi->SSPanel1->click();
            QCOMPARE(pi->Text4->text(), QStringLiteral("1,18"));
            QCOMPARE(pi->Text3->text(), QStringLiteral("0,02"));   // filled, though hidden
            QCOMPARE(pi->Text2->text(), QStringLiteral("0,02"));
            clickChild(p, "Command1");
        }, "PomiarInne");
        onModal([&](QWidget *win) {
            auto *n = qobject_cast<PomNacisk *>(win);
            n->Text1->setText("0");
            QTest::keyClick(n->Text1, Qt::Key_Return);
            for (const char *g : {"120", "118", "121", "117", "119", "118"}) {
                QTest::keyClicks(n->Text1, g);
                QTest::keyClick(n->Text1, Qt::Key_Return);
            }
            for (QLineEdit *b : n->Text2)
                b->setText("95");
            clickChild(win, "Command1");
        }, "PomNacisk");
        w.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());

        const auto check = readCheck(f.db(), newId);
        QVERIFY(check);
        QCOMPARE(float(check->num("Nacisk")), 1.18f);
        // The force window filled the hidden boxes, yet the check stores Null there, because the
        // gauge has no limit for them.
        QVERIFY(check->isNull("ZakresRN"));
        QVERIFY(check->isNull("HisterezaN"));
    }

    // Cancelling in any of the three windows writes nothing; the next check gets the same IDid. The
    // window manager's close button is the window's "&Anuluj" / "&Przerwij", question included.
    void cancellingWritesNothing_data()
    {
        QTest::addColumn<QString>("where");
        // Each row names one way out: a cancel button, Esc, or closing from the window manager, at
        // the header, the keyboard series or the additional parameters.
        QTest::newRow("header, Anuluj") << "header";
        QTest::newRow("header, Esc") << "headerEsc";
        QTest::newRow("header, closed") << "headerClose";
        QTest::newRow("measuring, Przerwij") << "measuring";
        QTest::newRow("measuring end state, Esc") << "measuringEsc";
        QTest::newRow("measuring, closed") << "measuringClose";
        QTest::newRow("additional parameters, Anuluj") << "extra";
        QTest::newRow("additional parameters, closed") << "extraClose";
    }
    void cancellingWritesNothing()
    {
        QFETCH(QString, where);
        Fixture f;
        // The older check with one extra row shows that cancelling removes nothing that belonged
        // to another check.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1));
        const qint64 older = f.addCheck(gaugeId, {0, 1}, {0, 1});
        insertExtraRow(f, gaugeId, older, 1);
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        std::vector<double> up, down;
        makeSeries(10, up, down);
        const int rowsBefore = countRows(f, "SELECT count(*) AS n FROM Pomiary");

        qint64 usedId = 0;
        onModal([&](QWidget *d) {
            // The id for the new check is already in the selection when the header opens; it is
            // asserted to be older + 1.
            usedId = f.state.sel.CurrentCheckId;
            fillHeader(d, "SP/2", "Nowak", QString());
            auto *h = qobject_cast<DaneBaza *>(d);
            if (where == "header")
                clickChild(d, "Command2");
            else if (where == "headerEsc")
                QTest::keyClick(h->Text4, Qt::Key_Escape);
            else if (where == "headerClose")
                QVERIFY(closeByWindowSystem(d));
            else
                clickChild(d, "Command1");
        }, "DaneBaza");
        // The measuring and extra variants pass the header with "Command1" and carry on into the
        // keyboard window.
        if (where.startsWith("measuring") || where.startsWith("extra")) {
            onModal([&](QWidget *k) {
                auto *pk = qobject_cast<PomKlaw *>(k);
                if (where == "measuring") {
                    // Four values, partway into the upward run, then "Command2".
                    for (int i = 0; i < 4; ++i) {
                        pk->Text1->setText("1");
                        QTest::keyClick(pk->Text1, Qt::Key_Return);
                    }
                    clickChild(k, "Command2");
                } else if (where == "measuringEsc") {
                    // The whole series is typed without confirming, so Esc arrives in the end
                    // state.
                    typeSeries(k, up, down, false);
                    QTest::keyClick(pk->Command1, Qt::Key_Escape);
                } else if (where == "measuringClose") {
                    pk->Text1->setText("1");
                    QTest::keyClick(pk->Text1, Qt::Key_Return);
                    QVERIFY(closeByWindowSystem(k));
                } else {
                    typeSeries(k, up, down);
                }
            }, "PomKlaw");
        }
        if (where.startsWith("extra")) {
            onModal([&](QWidget *p) {
                // What the force windows would have saved for this check meanwhile.
                auto *pi = qobject_cast<PomiarInne *>(p);
                // Puts kinds 1 and 2 in the window's memory as saved, without writing them to the
                // database.
                pi->extraMeasurements().replace({1, 2}, {Record().set("Kat", 1).set("P1", 1.5),
                                                         Record().set("Kat", 2).set("P1", 1)});
                // Queues NIE for the first confirmation question and TAK for the second.
                f.msg.answer({Messenger::NIE, Messenger::TAK});
                // Returns whether the window went away: the window system's answer for a close, or
                // hidden after the button.
                const auto cancel = [&] {
                    if (where == "extraClose")
                        return closeByWindowSystem(p);
                    clickChild(p, "Command2");
                    return p->isHidden();
                };
                // The first attempt meets NIE, so the window stays and the in-memory rows survive.
                // The database still holds only the older check's row.
                QVERIFY(!cancel());
                QVERIFY(p->isVisible());   // NIE keeps the window and the rows
                QCOMPARE(pi->extraMeasurements().savedKats(), (QVector<int>{1, 2}));
                QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary"), 1);
                QCOMPARE(f.state.sel.CurrentCheckId, usedId);
                // The second attempt meets TAK and the window closes.
                QVERIFY(cancel());
            }, "PomiarInne");
        }
        w.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QCOMPARE(usedId, older + 1);
        // No dialog counts as accepted, and the refresh skip is cleared even though the command
        // was abandoned.
        QVERIFY(!f.state.handOver.DialogAccepted);
        QVERIFY(!f.state.reg.SkipActivateRefresh);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary"), rowsBefore);
        // Only the older check's additional measurement is left.
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary"), 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary WHERE IDid = ?", {older}), 1);
        // The messages after the first are the two cancel questions, one for each attempt.
        if (where.startsWith("extra"))
            QCOMPARE(f.msg.texts().mid(1),
                     (QStringList{"Czy jesteś pewien, że mam przerwać pomiary?", "Czy jesteś pewien, że mam przerwać pomiary?"}));

        // The next check takes the same IDid.
        f.msg.clear();
        // A full new check now runs through all three windows and must be stored under the IDid
        // the cancelled one held.
        onModal([&](QWidget *d) {
            fillHeader(d, "SP/3", "Nowak", QString());
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
        onModal([&](QWidget *p) {
            // Every box is filled so the window has a value for each row it shows.
            qobject_cast<PomiarInne *>(p)->Text4->setText("1");
            qobject_cast<PomiarInne *>(p)->Text3->setText("0,1");
            qobject_cast<PomiarInne *>(p)->Text2->setText("0,1");
            qobject_cast<PomiarInne *>(p)->Text6->setText("1");
            qobject_cast<PomiarInne *>(p)->Text5->setText("1");
            clickChild(p, "Command1");
        }, "PomiarInne");
        w.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        auto check = readCheck(f.db(), usedId);
        QVERIFY(check);
        QCOMPARE(check->text("NumerS"), QStringLiteral("SP/3"));
    }

    // A database that refuses the rows: nothing of the check remains, the user is told the data are lost.
    void failedWriteRollsBack()
    {
        Fixture f;
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1));
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        // Only rows with IDP above 3 and a value in P0 are refused, so the write can fail after
        // some rows of this check are already in. The zero counts below show that all of it was
        // rolled back.
        QVERIFY(f.db().exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON Pomiary "
                            "WHEN NEW.P0 IS NOT NULL AND NEW.IDP > 3 BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        std::vector<double> up, down;
        makeSeries(10, up, down);
        onModal([&](QWidget *d) {
            fillHeader(d, "SP/9", "Nowak", QString());
            clickChild(d, "Command1");
        }, "DaneBaza");
        onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
        qint64 usedId = 0;
        onModal([&](QWidget *p) {
            usedId = f.state.sel.CurrentCheckId;
            auto *pi = qobject_cast<PomiarInne *>(p);
            // A kind-0 row kept in the window's memory; the empty InnePomiary table afterwards
            // shows it is rolled back with the rest.
            pi->extraMeasurements().replace({0}, {Record().set("Kat", 0).set("P1", 1).set("P2", 2)});
            for (QLineEdit *e : {pi->Text4, pi->Text3, pi->Text2, pi->Text6, pi->Text5})
                e->setText("1");
            clickChild(p, "Command1");
        }, "PomiarInne");
        w.actSprNowe->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 0);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary"), 0);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary"), 0);
        // The second message is the loss notice, which carries the trigger's text so the user sees
        // the database's reason.
        QCOMPARE(f.msg.messages.size(), 2);
        const Message &m = f.msg.messages[1];
        QVERIFY(m.text.startsWith("Błąd zapisu do bazy danych - sprawdzenie nie zostało zapisane.\r"
                                  "Dane tego pomiaru zostały utracone.\r"));
        QVERIFY(m.text.contains("dysk pełny"));
        QCOMPARE(m.iconKind, 16);
        QCOMPARE(m.title, kUwaga);
        QVERIFY(!f.state.reg.SkipActivateRefresh);
        // The failed check's IDid is free again for the next new check.
        QCOMPARE(*f.db().NoweID("IDid", "Sprawdzenia"), usedId);
    }

    void newCheckWithoutGauge()
    {
        Fixture f;
        Merolin &w = f.window();
        // With no current gauge, the command stops at once with a single message and one beep, and
        // opens no window.
        f.state.sel.currentGauge.reset();
        w.actSprNowe->trigger();
        QCOMPARE(f.msg.texts(), QStringList{"Nie wprowadzono czujnika - Przerywam !"});
        QCOMPARE(f.msg.beeps, 1);
        QVERIFY(!f.state.reg.SkipActivateRefresh);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 0);
    }

    // A second series adds NrSpr = 2 rows and the "2" results; deleting the check removes both series.
    // When a new check or a second series is stored, the results view shows that check: its row
    // highlighted, its readings in the table and it is the check the commands act on, whatever the
    // list's order and whichever check was shown before.
    void theStoredCheckIsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("order");
        QTest::newRow("new check") << "new" << "";
        QTest::newRow("new check, list by date, the new one first") << "new" << "Data";
        QTest::newRow("second series of the second check") << "second" << "";
        QTest::newRow("second series, list by date") << "second" << "Data";
    }
    void theStoredCheckIsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, order);
        Fixture f;
        // Set before the window is created, so the results view starts from this source.
        f.state.settings.DataSource = 2;
        // With every limit Null the additional-parameters window needs no values; its handler just
        // confirms.
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1).set("ZmianaW", QVariant()).set("RozrzutW", QVariant())
                                              .set("ZakresRN", QVariant()).set("HisterezaN", QVariant())
                                              .set("NaciskMin", QVariant()));
        std::vector<double> up, down;
        makeSeries(10, up, down);
        QList<qint64> ids;
        // Three checks in date order, so listing by date and listing by the default order place
        // them differently.
        for (const char *date : {"2030-01-01", "2030-02-01", "2030-03-01"})
            ids << f.addCheck(gaugeId, up, down, Record().set("Data", date));
        Merolin &w = f.window();
        // Set after the window exists, because start-up sets its own order.
        if (!order.isEmpty())
            f.state.reg.CheckOrder = order;   // start-up has set its own
        selectThroughRegister(f, 1, gaugeId);
        ResultsView &rv = *w.resultsView();
        // The user shows the second check of the list.
        rv.selectCheckRow(2);
        const qint64 before = f.state.sel.currentCheck->integer("IDid");

        // A second series stays on the shown check; a new check replaces it with the IDid reserved
        // below.
        qint64 expected = before;
        if (command == QLatin1String("new")) {
            expected = *f.db().NoweID("IDid", "Sprawdzenia");
            onModal([&](QWidget *d) {
                fillHeader(d, "SP/9", "Nowak", QString());
                // An earlier date than all three seeded checks puts the new check first when the
                // list is sorted by Data.
                qobject_cast<DaneBaza *>(d)->Text3->setText("2020-01-01");   // first by date
                clickChild(d, "Command1");
            }, "DaneBaza");
            onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
            onModal([&](QWidget *p) { clickChild(p, "Command1"); }, "PomiarInne");
            w.actSprNowe->trigger();
        } else {
            onModal([&](QWidget *k) { typeSeries(k, up, down); }, "PomKlaw");
            w.actDrugaSeria->trigger();
        }
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
        QVERIFY(readCheck(f.db(), expected));

        QVERIFY(f.state.sel.currentCheck);
        QCOMPARE(f.state.sel.currentCheck->integer("IDid"), expected);
        QCOMPARE(f.state.sel.CurrentCheckId, expected);
        // The grid's currentRow is 0-based; CheckRow and the list index here are 1-based.
        const int row = rv.Grid3->currentRow() + 1;
        QCOMPARE(f.state.reg.CheckRow, row);
        QCOMPARE(rv.checks()[row - 1].integer("IDid"), expected);
        // Exactly one row is selected, and it is the same row as the current one.
        QCOMPARE(rv.Grid3->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(rv.Grid3->selectionModel()->selectedRows().first().row() + 1, row);
        QVERIFY(!rv.series().rows.empty());
        if (command == QLatin1String("new") && !order.isEmpty())
            QCOMPARE(row, 1);
        if (command == QLatin1String("second"))
            QVERIFY(rv.SSPanel1->isVisibleTo(&w));   // the switch of its two series
    }

    void secondSeriesThenDelete()
    {
        Fixture f;
        // These settings differ from the check's own NumerF "STARE", so the asserts show that a
        // second series rewrites the record's settings fields.
        QVERIFY(f.state.settings.writeSettings(Record().set("NumerF", "NOWE-1").set("NazwaP", "Inny")));
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1));
        std::vector<double> up1, down1;
        makeSeries(10, up1, down1);
        // Histereza 2.5 is a series-1 result that the second series must leave alone.
        const qint64 checkId = f.addCheck(gaugeId, up1, down1, Record().set("NumerF", "STARE").set("Histereza", 2.5));
        const qint64 keptCheck = f.addCheck(gaugeId, up1, down1);
        // Both checks get an extra row, so deletion can be shown to take only the deleted check's
        // rows.
        insertExtraRow(f, gaugeId, checkId, 1);
        insertExtraRow(f, gaugeId, keptCheck, 1);
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        selectCheckInState(f, checkId);
        // The first IDP the second series' rows should take.
        const qint64 firstIdp = *f.db().NoweID("IDP", "Pomiary");
        const EvalParams params = f.state.sel.evalParams(f.state.settings.record);

        // Worked values: point 3 gives up 3 and down 4; point 10 gives up 2 and down 3.
        std::vector<double> up(11), down(11);
        for (int i = 0; i <= 10; ++i) {
            up[i] = i % 4;
            down[i] = (i % 4) + 1;
        }
        const double histerezaBefore = readCheck(f.db(), checkId)->num("Histereza");
        bool extraOpened = false;
        onModal([&](QWidget *k) {
            // The command marks series 2 and skips refreshes before the keyboard window opens.
            QCOMPARE(f.state.sel.CurrentSeries, 2);
            QVERIFY(f.state.reg.SkipActivateRefresh);
            typeSeries(k, up, down);
        }, "PomKlaw");
        // No additional-parameters window after a second series.
        onModal([&](QWidget *p) {
            extraOpened = true;
            clickChild(p, "Command1");
        }, "PomiarInne", 500);
        w.actDrugaSeria->trigger();
        QVERIFY(!extraOpened);
        QCOMPARE(modalDriver().pending(), 1);
        modalDriver().reset();
        // Only the zero-setting reminder, as with a new check.
        QCOMPARE(f.msg.texts(), QStringList{DaneBaza::zeroNotice()});
        QVERIFY(!f.state.reg.SkipActivateRefresh);

        auto check = readCheck(f.db(), checkId);
        QCOMPARE(check->integer("IleSpr"), 2);
        QCOMPARE(check->text("NumerF"), QStringLiteral("NOWE-1"));
        QCOMPARE(check->text("NazwaP"), QStringLiteral("Inny"));
        QCOMPARE(check->num("Histereza"), histerezaBefore);   // series 1 results untouched
        // The second series' results are computed straight from the typed doubles and compared at
        // single precision in the "2" columns.
        const ErrorResults expected = ObliczBledy(up, down, params);
        for (int i = 0; i < ErrorResults::Count; ++i) {
            const QString name = "2" + QLatin1String(ErrorResults::name(i));
            if (isNull(expected[i]))
                QVERIFY2(check->isNull(name), qPrintable(name));
            else
                QCOMPARE(float(check->num(name)), float(expected[i]));
        }
        const auto rows = f.db().select("SELECT * FROM Pomiary WHERE IDid = ? AND NrSpr = 2 ORDER BY IDP", {checkId});
        // Eleven points make two pairs, so four rows for series 2.
        QCOMPARE(rows.size(), 4);
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows[r].integer("IDP"), firstIdp + r);
            QCOMPARE(rows[r].integer("ID"), gaugeId);
        }
        // Row 0 is upward (point 3 gives 3) and row 1 downward (4). Rows 2 and 3 carry point 10 in
        // P0 (2 and 3) and nothing after it.
        QCOMPARE(rows[0].num("P3"), up[3]);
        QCOMPARE(rows[1].num("P3"), down[3]);
        QCOMPARE(rows[2].num("P0"), up[10]);
        QCOMPARE(rows[3].num("P0"), down[10]);
        QVERIFY(rows[3].isNull("P1"));
        // The four series-1 rows are still there beside the new ones.
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE IDid = ? AND NrSpr = 1", {checkId}), 4);

        // Offered once only: a check with two series gets no third. The menu entry is disabled, so
        // the command itself is run, as any other way to reach it would.
        f.msg.clear();
        // Reloading the check picks up IleSpr = 2, which disables the second-series entry.
        selectCheckInState(f, checkId);
        QVERIFY(!w.actDrugaSeria->isEnabled());
        // A handler without a window name answers any window; its lapse proves the direct call
        // opened none.
        onModal([](QWidget *any) { clickChild(any, "Command2"); }, nullptr, 300);
        w.lifecycle()->drugaSeria();
        QCOMPARE(modalDriver().pending(), 1);   // no window opened
        modalDriver().reset();
        QVERIFY(f.msg.messages.isEmpty());
        // Eight rows: four for each series.
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE IDid = ?", {checkId}), 8);

        // Delete: two questions; both series, the record and its additional rows go.
        f.msg.answer({Messenger::TAK, Messenger::TAK});
        w.actSprUsun->trigger();
        // The first question names the check's number (S/<IDid>, S/1 here), its date and the
        // gauge's factory number, all fixture defaults.
        QCOMPARE(f.msg.texts(), (QStringList{"Czy napewno usunąć zapisy dotyczące wskazanego sprawdzenia\rSprawdzenie: "
                                             "numer dokumentu „S/1” z dnia 2026-12-01, czujnik o numerze fabrycznym „F1”.",
                                             "Program gotowy do usunięcia danych - Kontynuować ?"}));
        for (const Message &m : f.msg.messages) {
            QVERIFY(m.question);
            QCOMPARE(m.iconKind, 16);
            QCOMPARE(m.title, kUwaga);
        }
        // One beep for each of the two questions.
        QCOMPARE(f.msg.beeps, 2);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE IDid = ?", {checkId}), 0);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia WHERE IDid = ?", {checkId}), 0);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary WHERE IDid = ?", {checkId}), 0);
        // The other check's four rows and its extra row are untouched.
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE IDid = ?", {keptCheck}), 4);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM InnePomiary WHERE IDid = ?", {keptCheck}), 1);
    }

    void secondSeriesInterrupted()
    {
        Fixture f;
        const qint64 gaugeId = f.addGauge(Record().set("Zakres", 1));
        std::vector<double> up, down;
        makeSeries(10, up, down);
        const qint64 checkId = f.addCheck(gaugeId, up, down);
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        selectCheckInState(f, checkId);
        // Esc in the first box abandons the series before any value is stored.
        onModal([&](QWidget *k) { QTest::keyClick(qobject_cast<PomKlaw *>(k)->Text1, Qt::Key_Escape); }, "PomKlaw");
        w.actDrugaSeria->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // IleSpr stays 1 and no series-2 row exists, so an interrupted second series leaves the
        // check as it was.
        QCOMPARE(readCheck(f.db(), checkId)->integer("IleSpr"), 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary WHERE NrSpr = 2"), 0);
        QVERIFY(!f.state.reg.SkipActivateRefresh);
    }

    // Deleting: NIE at either question keeps everything; no check gives the notice.
    void deleteRefused_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        // NIE at the first question stops the command, so the second is never asked.
        QTest::newRow("NIE at the first") << QList<int>{Messenger::NIE} << 1;
        QTest::newRow("NIE at the second") << QList<int>{Messenger::TAK, Messenger::NIE} << 2;
    }
    void deleteRefused()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        Fixture f;
        const qint64 gaugeId = f.addGauge();
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2});
        f.window();
        selectGaugeInState(f, gaugeId);
        selectCheckInState(f, checkId);
        // The answers are queued for the recording messenger's questions in order.
        f.msg.answers = answers;
        f.window().lifecycle()->usun();
        QCOMPARE(f.msg.messages.size(), questions);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary"), 2);
    }

    // The delete questions in the real message window, answered with keys as a user presses them:
    // both open on NIE, so Enter pressed twice deletes nothing; TAK has to be chosen each time.
    void deleteByKeys_data()
    {
        QTest::addColumn<QStringList>("keys");   // pressed in the questions, one entry per question
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Enter twice") << QStringList{"enter", "enter"} << 1 << false;
        QTest::newRow("TAK, then Enter") << QStringList{"tab enter", "enter"} << 2 << false;
        QTest::newRow("TAK twice") << QStringList{"tab enter", "tab enter"} << 2 << true;
    }
    void deleteByKeys()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        Fixture f;
        DialogMessenger dialogs;
        // Questions now go to the real message window, so the key presses decide the answers.
        f.msg.realDialogs = &dialogs;
        const qint64 gaugeId = f.addGauge(Record().set("NumerF", "F-77"));
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2}, Record().set("NumerS", "DOK/15").set("Data", "2026-11-30"));
        f.window();
        selectGaugeInState(f, gaugeId);
        selectCheckInState(f, checkId);
        // One handler for each entry, each expecting a question window and lapsing after 500 ms if
        // none opens.
        for (const QString &steps : keys) {
            onModal([steps](QWidget *w) {
                for (const QString &k : steps.split(' ')) {
                    // Keys go to the focused widget, or to the window when nothing has focus. Tab
                    // moves from the default NIE to TAK, and Return presses the focused button.
                    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
                    QTest::keyClick(target, k == "tab" ? Qt::Key_Tab : Qt::Key_Return);
                }
            }, "KomUwagaFrm", 500);
        }
        f.window().lifecycle()->usun();
        // Entries beyond the questions asked stay pending. For example Enter twice stops at the
        // first question, leaving 2 - 1 = 1.
        QCOMPARE(modalDriver().pending(), int(keys.size()) - questions);   // a later Enter found no question
        modalDriver().reset();
        QCOMPARE(f.msg.messages.size(), questions);
        for (const Message &m : f.msg.messages)
            QVERIFY(m.question && m.defaultNie);
        QCOMPARE(f.msg.messages[0].text,
                 QStringLiteral("Czy napewno usunąć zapisy dotyczące wskazanego sprawdzenia\rSprawdzenie: numer "
                                "dokumentu „DOK/15” z dnia 2026-11-30, czujnik o numerze fabrycznym „F-77”."));
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), deleted ? 0 : 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary"), deleted ? 0 : 2);
    }

    void commandsWithoutCheck()
    {
        Fixture f;
        const qint64 gaugeId = f.addGauge();
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        // With a gauge but no check, deletion refuses with two beeps and correction refuses with
        // one.
        w.actSprUsun->trigger();
        QCOMPARE(f.msg.texts(), QStringList{"Nie wykonano sprawdzeń dla wskazanego czujnika - Przerywam !"});
        QCOMPARE(f.msg.beeps, 2);
        f.msg.clear();
        w.actSprPopraw->trigger();
        QCOMPARE(f.msg.texts(), QStringList{"Nie można poprawić nieistniejących danych - Przerywam !"});
        QCOMPARE(f.msg.beeps, 1);
        QCOMPARE(f.msg.messages[0].iconKind, 16);
    }

    // Correction: the window is filled from the check, rows without a gauge limit are hidden and
    // stored as Null, an emptied remark clears Op9.
    void correctCheck()
    {
        Fixture f;
        // The force rows have no gauge limits while ZmianaW and RozrzutW do, so the correction
        // window hides the force rows and shows the other two.
        const qint64 gaugeId = f.addGauge(Record()
                                              .set("NaciskMin", QVariant())
                                              .set("NaciskMax", QVariant())
                                              .set("ZakresRN", QVariant())
                                              .set("HisterezaN", QVariant())
                                              .set("ZmianaW", 4)
                                              .set("RozrzutW", 2));
        // The check has values even in the rows the gauge no longer limits; the correction must
        // write those as Null.
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2},
                                          Record()
                                              .set("Op9", "Uwagi stare")
                                              .set("Nacisk", 1.2)
                                              .set("ZakresRN", 0.2)
                                              .set("HisterezaN", 0.1)
                                              .set("ZmianaW", 1.5)
                                              .set("RozrzutW", 0.7)
                                              .set("SilaK", 0.3));
        Merolin &w = f.window();
        selectGaugeInState(f, gaugeId);
        selectCheckInState(f, checkId);
        onModal([&](QWidget *win) {
            auto *p = qobject_cast<PopSpr *>(win);
            // The window's tag is "P" when it is opened for a correction.
            QCOMPARE(p->tag, QStringLiteral("P"));
            QCOMPARE(p->Text7->text(), QStringLiteral("S/%1").arg(checkId));
            QCOMPARE(p->Text3->text(), QStringLiteral("2026-12-01"));
            QCOMPARE(p->Text4->text(), QStringLiteral("Kowalski"));
            QCOMPARE(p->Text9->toPlainText(), QStringLiteral("Uwagi stare"));
            // The rows without a limit are hidden, their label included.
            QVERIFY(p->Text2->isHidden() && p->Text8->isHidden() && p->Text6->isHidden());
            QVERIFY(p->findChild<QWidget *>("Label_Text2")->isHidden());
            QCOMPARE(p->Text5->text(), QStringLiteral("1,5"));
            QCOMPARE(p->Text1->text(), QStringLiteral("0,7"));
            // NiepPom was never set on this check, so its box starts empty; the test fills it with
            // 0,9 below.
            QCOMPARE(p->Text10->text(), QString());
            QCOMPARE(p->Text11->text(), QStringLiteral("0,3"));
            p->Text7->setText("S/NOWY");
            p->Text4->setText("Wiśniewska");
            // Clearing the remark must store Op9 as Null, not as an empty text.
            p->Text9->setPlainText(QString());
            p->Text10->setText("0,9");
            // Clearing SilaK is likewise stored as Null.
            p->Text11->setText(QString());
            clickChild(win, "Command1");
        }, "PopSpr");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(f.msg.messages.isEmpty());
        auto c = readCheck(f.db(), checkId);
        QCOMPARE(c->text("NumerS"), QStringLiteral("S/NOWY"));
        QCOMPARE(c->text("Nazwisko"), QStringLiteral("Wiśniewska"));
        // The date was not edited and keeps its value.
        QCOMPARE(c->text("Data"), QStringLiteral("2026-12-01"));
        QVERIFY(c->isNull("Op9"));
        // The hidden rows are stored Null although the check held values for them.
        QVERIFY(c->isNull("Nacisk") && c->isNull("ZakresRN") && c->isNull("HisterezaN"));
        QCOMPARE(float(c->num("ZmianaW")), 1.5f);
        QCOMPARE(float(c->num("RozrzutW")), 0.7f);
        QCOMPARE(float(c->num("NiepPom")), 0.9f);
        QVERIFY(c->isNull("SilaK"));

        // "&Anuluj" leaves the record alone.
        onModal([&](QWidget *win) {
            qobject_cast<PopSpr *>(win)->Text7->setText("ZMIANA");
            // Esc in a box cancels; the number typed before it is discarded.
            QTest::keyClick(qobject_cast<PopSpr *>(win)->Text7, Qt::Key_Escape);
        }, "PopSpr");
        w.actSprPopraw->trigger();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QCOMPARE(readCheck(f.db(), checkId)->text("NumerS"), QStringLiteral("S/NOWY"));
    }

    // The storage commands themselves: one transaction each.
    void storageIsAtomic()
    {
        Fixture f;
        const qint64 gaugeId = f.addGauge();
        const qint64 checkId = f.addCheck(gaugeId, {0, 1}, {0, 2});
        // Refuses any delete from InnePomiary. The check's extra row is added after the trigger,
        // since only deletes are refused.
        QVERIFY(f.db().exec("CREATE TRIGGER refuse_inne BEFORE DELETE ON InnePomiary BEGIN SELECT RAISE(ABORT, 'nie'); END"));
        insertExtraRow(f, gaugeId, checkId, 1);
        QString err;
        // The refused extra-row delete fails the whole deletion, and the check and its two rows
        // remain.
        QCOMPARE(deleteCheck(f.db(), checkId, &err), WriteOutcome::Failed);
        // The error text passes the trigger's message through.
        QVERIFY(err.contains("nie"));
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Sprawdzenia"), 1);
        QCOMPARE(countRows(f, "SELECT count(*) AS n FROM Pomiary"), 2);

        // A second series whose rows cannot be written leaves the record as it was.
        QVERIFY(f.db().exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON Pomiary BEGIN SELECT RAISE(ABORT, 'nie'); END"));
        // Series-2 rows for a two-point series (N = 1), built in memory.
        const std::vector<Record> rows = seriesRows(gaugeId, checkId, 2, {0, 1}, {0, 1}, {0, 0}, 1);
        // Every row insert is refused, so storing the series fails and the record's IleSpr update
        // is rolled back with it.
        QVERIFY(!storeSecondSeries(f.db(), checkId, Record().set("IleSpr", 2), rows, &err));
        QCOMPARE(readCheck(f.db(), checkId)->integer("IleSpr"), 1);
        // A Text field refuses a longer text: the correction is not stored and says why.
        QVERIFY(!storeCheckCorrection(f.db(), checkId, Record().set("Nazwisko", QString(21, 'x')), &err));
        // The refused correction must give a non-empty reason.
        QVERIFY(!err.isEmpty());
    }
};

// Builds the test binary's main. It runs the slots above in order, with init before each.
QTEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"

// RozW, the requirements beside the results: cell order and formats, comparison on the shown texts,
// the force range, the second series; the window opened from the results frame.
#include "app/merolin.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "modaldriver.h"
#include "requirements/rozw.h"
#include "testenv.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds a full set of gauge requirements from fixed defaults, then lets each field of over
// replace its default, so a test changes only the fields it names.
Record gauge(const Record &over = Record())
{
    Record g;
    g.set("NaciskMin", 0.5).set("NaciskMax", 1.5).set("ZakresRN", 0.2).set("HisterezaN", 0.1).set("ZmianaW", 3)
        .set("RozrzutW", 4).set("Histereza", 10).set("BladP", 12).set("Blad2", 8).set("Blad1", 6).set("Blad05", 5)
        .set("Blad01", 3);
    // Every field in over is copied, including an empty QVariant, which is how tests blank out a
    // requirement such as BladP.
    for (const QString &f : over.fields())
        g.set(f, over.value(f));
    return g;
}

// Builds one check's measured results the same way; with the defaults, each result sits at or
// under its requirement and the force 1,0 lies inside 0,5..1,5.
Record check(const Record &over = Record())
{
    Record c;
    c.set("Nacisk", 1.0).set("ZakresRN", 0.1).set("HisterezaN", 0.05).set("ZmianaW", 2).set("RozrzutW", 1)
        .set("Histereza", 2).set("BladP", 5).set("Blad2", 4).set("Blad1", 3).set("Blad05", 2).set("Blad01", 1);
    for (const QString &f : over.fields())
        c.set(f, over.value(f));
    return c;
}

// The colour painted most inside a widget (its frame left out): what the user sees as its background.
QColor paintedBackground(QWidget *w)
{
    // The widget is grabbed as it would be painted, so the colour comes from the rendering rather
    // than from a stylesheet or palette value.
    const QImage img = w->grab().toImage();
    QHash<QRgb, int> count;
    // Skips a two-pixel border on every side, so the frame's pixels do not outvote the fill in
    // small cells.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            ++count[img.pixel(x, y) | 0xff000000u];
    // count.value(0) is 0 when black was never seen, so any counted colour beats the starting key;
    // ties keep whichever key the hash visits first.
    QRgb best = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(best))
            best = it.key();
    return QColor(best);
}

// Lists which of the 11 row indices are flagged red, so one comparison checks both which rows are
// marked and that no others are.
QList<int> redIndices(const RozWCells &c)
{
    QList<int> out;
    for (int i = 0; i < 11; ++i)
        if (c.red[std::size_t(i)])
            out << i;
    return out;
}

} // namespace

class TestRozW : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }
    // Runs before every test function, so handlers queued in one test cannot fire in the next.
    void init() { modalDriver().reset(); }

    // Rows top to bottom: force, its spread and hysteresis, the spread of indications (index 4) above the
    // change under a side force (index 3), then hysteresis and the five errors.
    void rowsAndCells()
    {
        const auto &rows = rozWRows();
        QList<int> order;
        for (const RozWRow &r : rows)
            order << r.index;
        QCOMPARE(order, (QList<int>{0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(QString::fromUtf8(rows[0].label),
                 QStringLiteral("Nacisk pomiarowy    od:               do:              [N]  "));
        QCOMPARE(QString::fromUtf8(rows[3].label), QStringLiteral("Rozrzutu wskazań:               [µm]"));
        QCOMPARE(QString::fromUtf8(rows[4].label),
                 QStringLiteral("Zmiana wskazań wywołana działaniem siły bocznej:               [µm]"));

        // The force cells use two decimals whatever format is passed; the other requirements
        // follow "0.00", except indices 3 and 4 (ZmianaW 3 and RozrzutW 4), which show one decimal
        // as "3,0" and "4,0".
        const RozWCells c = computeRozW(gauge(), check(), 1, "0.00");
        // Forces with two decimals, as the main window and the printouts show them.
        QCOMPARE(c.lower, QStringLiteral("0,50"));
        QCOMPARE(QStringList(c.requirement.begin(), c.requirement.end()),
                 (QStringList{"1,50", "0,20", "0,10", "3,0", "4,0", "10,00", "12,00", "8,00", "6,00", "5,00", "3,00"}));
        QCOMPARE(QStringList(c.result.begin(), c.result.end()),
                 (QStringList{"1,00", "0,10", "0,05", "2,0", "1,0", "2,00", "5,00", "4,00", "3,00", "2,00", "1,00"}));
        // With the default records, nothing exceeds its requirement, so no cell is marked.
        QVERIFY(redIndices(c).isEmpty());

        // Empty fields give empty cells.
        const RozWCells e = computeRozW(Record(), Record(), 1, "0");
        QVERIFY(e.lower.isEmpty());
        for (int i = 0; i < 11; ++i)
            QVERIFY(e.requirement[std::size_t(i)].isEmpty() && e.result[std::size_t(i)].isEmpty());
        QVERIFY(redIndices(e).isEmpty());
    }

    // Compared as shown: with "0", 10,4 shows as 10 and passes a requirement of 10; 10,6 shows 11.
    void comparisonOnShownTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("result");
        QTest::addColumn<bool>("red");
        QTest::newRow("10,4 at 0") << "0" << 10.4 << false;
        QTest::newRow("10,6 at 0") << "0" << 10.6 << true;
        // At "0.0" the requirement shows "10,0"; 10,04 rounds to "10,0" and passes, while 10,06
        // rounds to "10,1" and is marked.
        QTest::newRow("10,04 at 0.0") << "0.0" << 10.04 << false;
        QTest::newRow("10,06 at 0.0") << "0.0" << 10.06 << true;
        QTest::newRow("equal") << "0.00" << 10.0 << false;
    }
    void comparisonOnShownTexts()
    {
        QFETCH(QString, format);
        QFETCH(double, result);
        QFETCH(bool, red);
        // Only Histereza (index 5) differs from the defaults, so only that row can turn red.
        const RozWCells c = computeRozW(gauge(), check(Record().set("Histereza", result)), 1, format);
        QCOMPARE(c.red[5], red);
        QCOMPARE(redIndices(c).size(), red ? 1 : 0);
    }

    void emptyRequirementNeverMarks()
    {
        // RozrzutW (index 4) and BladP (index 6) have no requirement, so even results of 999 stay
        // unmarked.
        const RozWCells c = computeRozW(gauge(Record().set("BladP", QVariant()).set("RozrzutW", QVariant())),
                                        check(Record().set("BladP", 999).set("RozrzutW", 999)), 1, "0.0");
        QVERIFY(redIndices(c).isEmpty());
        // The same results against the default requirements of 4 and 12 are marked at exactly
        // those two indices.
        const RozWCells d = computeRozW(gauge(), check(Record().set("BladP", 999).set("RozrzutW", 999)), 1, "0.0");
        QCOMPARE(redIndices(d), (QList<int>{4, 6}));
    }

    void forceRange_data()
    {
        QTest::addColumn<QVariant>("force");
        QTest::addColumn<QVariant>("lower");
        QTest::addColumn<QVariant>("upper");
        QTest::addColumn<bool>("red");
        QTest::newRow("1,6 above 1,5") << QVariant(1.6) << QVariant(0.5) << QVariant(1.5) << true;
        QTest::newRow("1,5 at the limit") << QVariant(1.5) << QVariant(0.5) << QVariant(1.5) << false;
        // The force is compared at two decimals even though the format here is "0.0": 1,504 shows
        // "1,50" and equals the limit, while 1,506 shows "1,51" and exceeds it.
        QTest::newRow("1,504 shows 1,50") << QVariant(1.504) << QVariant(0.5) << QVariant(1.5) << false;
        QTest::newRow("1,506 shows 1,51") << QVariant(1.506) << QVariant(0.5) << QVariant(1.5) << true;
        QTest::newRow("0,4 below 0,5") << QVariant(0.4) << QVariant(0.5) << QVariant(1.5) << true;
        // A missing force is never marked, whatever the limits are.
        QTest::newRow("no force measured") << QVariant() << QVariant(0.5) << QVariant(1.5) << false;
        // A missing lower limit counts as 0, so 0,1 passes.
        QTest::newRow("no lower limit reads 0") << QVariant(0.1) << QVariant() << QVariant(1.5) << false;
        // A missing upper limit leaves no ceiling, but the lower limit still applies, as the next
        // row shows.
        QTest::newRow("no upper limit") << QVariant(9.0) << QVariant(0.5) << QVariant() << false;
        QTest::newRow("no upper limit, below") << QVariant(0.2) << QVariant(0.5) << QVariant() << true;
    }
    void forceRange()
    {
        QFETCH(QVariant, force);
        QFETCH(QVariant, lower);
        QFETCH(QVariant, upper);
        QFETCH(bool, red);
        const RozWCells c = computeRozW(gauge(Record().set("NaciskMin", lower).set("NaciskMax", upper)),
                                        check(Record().set("Nacisk", force)), 1, "0.0");
        QCOMPARE(c.red[0], red);
    }

    // Series 2 switches rows 5..10 only; the force and the single measurements stay.
    void secondSeries()
    {
        // Second-series results are stored under the same names with a "2" prefix.
        Record c = check(Record().set("2Histereza", 11).set("2BladP", 2).set("2Blad2", 3).set("2Blad1", 4)
                             .set("2Blad05", 6).set("2Blad01", 1));
        const RozWCells one = computeRozW(gauge(), c, 1, "0");
        const RozWCells two = computeRozW(gauge(), c, 2, "0");
        // Indices 0..4 (the force, its spread and hysteresis, the side force and the spread of
        // indications) come from the same fields in both series.
        QCOMPARE(QStringList(two.result.begin(), two.result.begin() + 5),
                 QStringList(one.result.begin(), one.result.begin() + 5));
        QCOMPARE(QStringList(two.result.begin() + 5, two.result.end()),
                 (QStringList{"11", "2", "3", "4", "6", "1"}));
        // Only 2Histereza 11 against 10 (index 5) and 2Blad05 6 against 5 (index 9) exceed their
        // requirements; 2, 3, 4 and 1 stay under 12, 8, 6 and 3.
        QCOMPARE(redIndices(two), (QList<int>{5, 9}));
        QVERIFY(redIndices(one).isEmpty());
    }

    // Opened from the results frame's picture button: the selected gauge beside the selected check of
    // the shown series; OK or Esc closes it.
    void windowFromTheResultsFrame()
    {
        Fixture f;
        // The gauge requires at most 10 for hysteresis and 3 for the side force, and a force
        // between 0,5 and 1,5.
        const qint64 g = f.addGauge(Record().set("Zakres", 1).set("Skok", 100).set("FormatDanych", 0)
                                        .set("Histereza", 10).set("ZmianaW", 3).set("NaciskMin", 0.5)
                                        .set("NaciskMax", 1.5));
        std::vector<double> up{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, down = up;
        down[3] = 13.6;   // hysteresis 10,6 shows "11" against "10"
        // The force 1,6 is above 1,5, so index 0 must be marked; ZmianaW 2,5 is under 3, so index
        // 3 must stay white.
        f.addCheck(g, up, down, Record().set("Nacisk", 1.6).set("ZmianaW", 2.5));
        Merolin &w = f.window();
        ResultsView &rv = *w.resultsView();
        // The picture button must be visible, or the click below would not open the window.
        QVERIFY(!rv.SSCommand10->isHidden());

        bool seen = false;
        // The handler is queued before the click, so it is ready to inspect the window named
        // "RozW" when it opens.
        onModal([&](QWidget *win) {
            auto *d = qobject_cast<RozW *>(win);
            QVERIFY(d);
            seen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Porównanie WYMAGANIA-WYNIKI"));
            QCOMPARE(d->size(), QSize(tw(6375), tw(4410)));
            // The window is a plain dialog without close or minimise buttons, so it is closed
            // through OK or Esc.
            QCOMPARE(d->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(!(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)));
            QCOMPARE(d->lowerCell()->text(), QStringLiteral("0,50"));
            QCOMPARE(d->requirementCell(0)->text(), QStringLiteral("1,50"));
            QCOMPARE(d->resultCell(0)->text(), QStringLiteral("1,60"));
            // The mark is checked on the pixels actually painted, not on a stored property.
            QCOMPARE(paintedBackground(d->resultCell(0)), RozW::markColor());
            QCOMPARE(d->requirementCell(5)->text(), QStringLiteral("10"));
            QCOMPARE(d->resultCell(5)->text(), QStringLiteral("11"));
            QCOMPARE(paintedBackground(d->resultCell(5)), RozW::markColor());
            QCOMPARE(d->requirementCell(3)->text(), QStringLiteral("3,0"));
            QCOMPARE(d->resultCell(3)->text(), QStringLiteral("2,5"));
            // An unmarked result cell keeps a white background.
            QCOMPARE(paintedBackground(d->resultCell(3)), QColor(Qt::white));
            for (int i = 0; i < 11; ++i)
                QCOMPARE(paintedBackground(d->requirementCell(i)), QColor(Qt::white));
            QCOMPARE(paintedBackground(d->lowerCell()), QColor(Qt::white));
            // The spread of indications (index 4) stands above the side force (index 3).
            QVERIFY(d->resultCell(4)->y() < d->resultCell(3)->y());
            // The requirement cells stand over the blanks of their labels, in one column.
            QCOMPARE(d->requirementCell(6)->x(), d->requirementCell(7)->x());
            // On the force row, the lower limit stands left of the upper one in cell 0.
            QVERIFY(d->lowerCell()->x() < d->requirementCell(0)->x());
            // The label for the 100 % error must reach at least the right edge of the requirement
            // cell 6 that sits over its blank.
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text().startsWith("Błąd wskazań w 100 %"))
                    QVERIFY(l->geometry().right() >= d->requirementCell(6)->geometry().right());
            // Command1 is the button that closes the window in this path, the OK of the comment
            // above.
            clickChild(win, "Command1");
        }, "RozW");
        QTest::mouseClick(rv.SSCommand10, Qt::LeftButton);
        // On failure, the driver's report names the handler step that went wrong.
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        // done() confirms the queued handler was used rather than left waiting.
        QVERIFY(modalDriver().done());
        QVERIFY(seen);

        // Esc closes it too.
        onModal([](QWidget *win) { QTest::keyClick(win, Qt::Key_Escape); }, "RozW");
        // This time the window opens through openRequirements directly, without the button.
        rv.openRequirements();
        QVERIFY2(modalDriver().ok(), qPrintable(modalDriver().report()));
        QVERIFY(modalDriver().done());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot above in
// order.
QTEST_MAIN(TestRozW)
#include "test_rozw.moc"

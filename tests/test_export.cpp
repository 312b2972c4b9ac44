// The text of "Dane do schowka": exact for N = 10, field counts for N = 95, the corrected values with
// the correction on, the second series, and the lines left out when there is no gauge or check.
#include "app/appstate.h"
#include "app/merolin.h"
#include "checks/export.h"
#include "checks/resultsview.h"
#include "fixture.h"
#include "testenv.h"
#include "core/numbers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Splits only at CRLF, the default line end of the export. Returns the tab-separated cells after
// the label of the first line that begins with the label and a tab, or an empty list when the line
// is the label alone. A missing line gives the single cell "<no line>", so a size or value
// comparison fails visibly instead of matching an empty list.
QStringList fieldsOf(const QString &text, const QString &label)
{
    for (const QString &line : text.split("\r\n"))
        if (line.startsWith(label + "\t") || line == label)
            return line.split('\t').mid(1);
    return {"<no line>"};
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    // N = 10: every value cell of both rows of the two pairs, the empty ones after point 10 included;
    // result lines only for the shown boxes, in their order.
    void tenPointsExactly()
    {
        Fixture f;
        // Numer is set to a null value, which the expected text shows as an empty cell after its
        // tab; the division 0.01 appears as 0,01 with a decimal comma.
        const qint64 g = f.addGauge(Record().set("Zakres", 1).set("Skok", 100).set("DzialkaE", 0.01)
                                        .set("NumerF", "12/34").set("Numer", QVariant()));
        const std::vector<double> up{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};
        // The falling series differs at the third point (1.25, exported with one decimal as 1,3)
        // and at the last (4 against 5), the difference of 1 that appears as the hysteresis 1,0.
        const std::vector<double> down{0, 0.5, 1.25, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 4};
        f.addCheck(g, up, down, Record().set("NumerS", "S-7").set("Data", "2025-06-30").set("Nazwisko", "Nowak")
                                    .set("RozrzutW", 0.25));
        f.window();
        ResultsView &rv = *f.window().resultsView();
        const QString text = rv.exportData();
        // Lines end in CRLF and sections are separated by an empty line. Each data line has its
        // eleven values followed by nine empty cells, and the spread 0.25 is exported as 0,3.
        const QString expected = QStringLiteral(
            "CZUJNIK\r\n"
            "Numer fabryczny:\t12/34\r\n"
            "Numer ewidencyjny:\t\r\n"
            "Zakres wskazań [mm]:\t1\r\n"
            "Działka elementarna [mm]:\t0,01\r\n"
            "Producent:\tMitutoyo\r\n"
            "Skok sprawdzania [µm]:\t100\r\n"
            "\r\n"
            "SPRAWDZENIE\r\n"
            "Numer dokumentu:\tS-7\r\n"
            "Data sprawdzenia:\t2025-06-30\r\n"
            "Sprawdził:\tNowak\r\n"
            "\r\n"
            "DANE POMIAROWE\r\n"
            "rosnące:\t0,0\t0,5\t1,0\t1,5\t2,0\t2,5\t3,0\t3,5\t4,0\t4,5\t5,0\t\t\t\t\t\t\t\t\t\r\n"
            "malejące:\t0,0\t0,5\t1,3\t1,5\t2,0\t2,5\t3,0\t3,5\t4,0\t4,5\t4,0\t\t\t\t\t\t\t\t\t\r\n"
            "\r\n"
            "WYNIKI\r\n"
            "Histereza:\t1,0\r\n"
            "Błąd w 100% zakresu:\t5,0\r\n"
            "Błąd w 20% zakresu:\t1,3\r\n"
            "Błąd w 10% zakresu:\t0,8\r\n"
            "Rozrzut wskazań:\t0,3\r\n");
        QCOMPARE(text, expected);
        // Twenty cells: the eleven points and nine empty ones.
        QCOMPARE(fieldsOf(text, "rosnące:").size(), 20);

        // Clearing first leaves only the message of the copy action to compare.
        f.msg.clear();
        f.window().actDaneDoSchowka->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(f.msg.texts(), QStringList{"Skopiowano do schowka"});
    }

    // N = 95: 100 fields per line, the last four empty.
    void ninetyFivePoints()
    {
        Fixture f;
        // FormatDanych 2 gives two decimals in the data cells, as the value 0,95 below shows.
        const qint64 g = f.addGauge(Record().set("Zakres", 9.5).set("Skok", 100).set("FormatDanych", 2));
        // 96 points, 0 to 95, rising by 0.01 each, and falling as the negatives of the same
        // values.
        std::vector<double> up(96), down(96);
        for (int i = 0; i <= 95; ++i) {
            up[std::size_t(i)] = i / 100.0;
            down[std::size_t(i)] = -i / 100.0;
        }
        f.addCheck(g, up, down);
        f.window();
        const QString text = f.window().resultsView()->exportData();
        for (const char *label : {"rosnące:", "malejące:"}) {
            const QStringList cells = fieldsOf(text, label);
            QCOMPARE(cells.size(), 100);
            for (int i = 0; i < 100; ++i)
                QCOMPARE(cells[i].isEmpty(), i > 95);
        }
        QCOMPARE(fieldsOf(text, "rosnące:")[95], QStringLiteral("0,95"));
        QCOMPARE(fieldsOf(text, "malejące:")[95], QStringLiteral("-0,95"));
        QCOMPARE(fieldsOf(text, "Błąd w 5% zakresu:"), QStringList{"0,04"});
        QVERIFY(!text.contains("Błąd w 1% zakresu:"));   // a window of 0,95 intervals has no result
    }

    // The exported errors are those shown: corrected by the device deviations, or of the second series.
    void correctedAndSecondSeries()
    {
        Fixture f;
        // With CzyOdch set, the settings the window reads have ApplyDeviceDeviations on, which the
        // check below confirms.
        QVERIFY(f.db().exec("UPDATE Glowica SET CzyOdch = 1"));
        const qint64 g = f.addGauge(Record().set("Zakres", 1).set("Skok", 100));
        const std::vector<double> up{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const qint64 idid = f.addCheck(g, up, up);
        // Every reading gets D1 = 0.5 and D2 = -0.5, and the exported values subtract them: point
        // 1 goes from 1 to 0,5 and point 2 from 2 to 2,5, while point 3, with no deviation, stays
        // 3,0.
        QVERIFY(f.db().exec("UPDATE Pomiary SET D1 = 0.5, D2 = -0.5"));
        // Four rows of series 2 with readings 7.0 and deviations 0. For k = 0 and 1 the inner loop
        // fills P0 to P9; for k = 2 and 3 the condition 10 + j <= 10 lets only P0 through.
        for (int k = 0; k < 4; ++k) {
            Record row;
            row.set("ID", g).set("IDid", idid).set("NrSpr", 2).set("IDP", *f.db().NoweID("IDP", "Pomiary"));
            for (int j = 0; j < 10 && 10 * (k / 2) + j <= 10; ++j)
                row.set(QStringLiteral("P%1").arg(j), 7.0).set(QStringLiteral("D%1").arg(j), 0.0);
            QVERIFY(f.db().insert("Pomiary", row));
        }
        // IleSpr = 2 gives the check a second series for switchSeries to show.
        QVERIFY(f.db().exec("UPDATE Sprawdzenia SET IleSpr = 2"));
        f.window();
        ResultsView &rv = *f.window().resultsView();
        QVERIFY(f.state.settings.ApplyDeviceDeviations);
        QCOMPARE(fieldsOf(rv.exportData(), "rosnące:").mid(0, 4), (QStringList{"0,0", "0,5", "2,5", "3,0"}));
        QCOMPARE(fieldsOf(rv.exportData(), "malejące:").mid(0, 4), (QStringList{"0,0", "0,5", "2,5", "3,0"}));

        // Everything before the data heading, that is the gauge and check sections, must be
        // unchanged after the series is switched.
        const QString gaugeAndCheck = rv.exportData().section("DANE POMIAROWE", 0, 0);
        rv.switchSeries();
        const QString second = rv.exportData();
        QCOMPARE(second.section("DANE POMIAROWE", 0, 0), gaugeAndCheck);
        QCOMPARE(fieldsOf(second, "rosnące:").mid(0, 3), (QStringList{"7,0", "7,0", "7,0"}));
        // With every reading 7.0 and no deviation, the hysteresis of the second series is 0,0.
        QCOMPARE(fieldsOf(second, "Histereza:"), QStringList{"0,0"});
    }

    // Without a gauge or a check their lines are left out; the data lines keep their labels.
    void missingGaugeOrCheck()
    {
        // An empty input gives only the section headings, the two data labels with no cells, and
        // the WYNIKI heading.
        ExportInput in;
        QCOMPARE(exportText(in), QStringLiteral("CZUJNIK\r\n\r\nSPRAWDZENIE\r\n\r\nDANE POMIAROWE\r\nrosnące:\r\n"
                                                "malejące:\r\n\r\nWYNIKI\r\n"));
        in.gauge = Record().set("NumerF", "A").set("Zakres", 2.5).set("Skok", 10);
        in.results = {{"Histereza:", "1"}};
        // The second argument replaces the line end. With a gauge but no check, the SPRAWDZENIE
        // section stays empty and the single result line follows WYNIKI.
        const QString t = exportText(in, "\n");
        QVERIFY(t.startsWith("CZUJNIK\nNumer fabryczny:\tA\nNumer ewidencyjny:\t\nZakres wskazań [mm]:\t2,5\n"));
        QVERIFY(t.contains("\nSkok sprawdzania [µm]:\t10\n\nSPRAWDZENIE\n\nDANE"));
        QVERIFY(t.endsWith("WYNIKI\nHistereza:\t1\n"));
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"

#include "core/evaluation.h"
#include "testenv.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using Series = std::vector<double>;
using Expected = QMap<QString, double>; // every result not listed must be Null
using DevTable = std::vector<std::pair<double, double>>;

Q_DECLARE_METATYPE(EvalParams)
Q_DECLARE_METATYPE(DevTable)

namespace {

EvalParams byRange(int N, bool halve = false)
{
    EvalParams p;
    p.N = N;
    p.halve = halve;
    return p;
}

EvalParams byRevolutions(int N, double SnaO, double Skok, bool halve = false)
{
    EvalParams p;
    p.N = N;
    p.byRevolutions = true;
    p.SnaO = SnaO;
    p.Skok = Skok;
    p.halve = halve;
    return p;
}

Series ramp(int N, double step = 1)
{
    Series s(std::size_t(N) + 1);
    for (int i = 0; i <= N; ++i)
        s[std::size_t(i)] = i * step;
    return s;
}

Expected all(double value)
{
    Expected e;
    for (int i = 0; i < ErrorResults::Count; ++i)
        e[ErrorResults::name(i)] = value;
    return e;
}

QString describe(const ErrorResults &r)
{
    QStringList parts;
    for (int i = 0; i < ErrorResults::Count; ++i)
        parts << QStringLiteral("%1=%2").arg(ErrorResults::name(i),
                                             isNull(r.v[i]) ? QStringLiteral("Null") : QString::number(r.v[i]));
    return parts.join(QLatin1Char(' '));
}

// Series with integer and tenth values, many ties, and Null readings at the given rate.
Series randomSeries(QRandomGenerator &rng, int N, double nullRate)
{
    Series s(std::size_t(N) + 1);
    const int spread = rng.bounded(1, 40);
    for (auto &x : s) {
        if (rng.generateDouble() < nullRate)
            x = kNull;
        else
            x = rng.bounded(2) ? double(rng.bounded(-spread, spread + 1))
                               : std::round((rng.generateDouble() * 2 - 1) * spread * 10) / 10;
    }
    return s;
}

} // namespace

class TestEvaluation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pinTestEnvironment(); }

    void names()
    {
        QCOMPARE(ErrorResults::name(0), "Histereza");
        QCOMPARE(ErrorResults::name(ErrorResults::Blad05g), "Blad05g");
        QCOMPARE(ErrorResults::name(15), "Blad01");
        QVERIFY(!ErrorResults::name(16));
        ErrorResults r;
        for (int i = 0; i < ErrorResults::Count; ++i)
            r.v[i] = i;
        for (int i = 0; i < ErrorResults::Count; ++i)
            QCOMPARE(r.get(ErrorResults::name(i)), double(i));
        QVERIFY(isNull(r.get("2BladP")));
        QVERIFY(isNull(ErrorResults().get("Histereza")));
    }

    void obliczBledy_data()
    {
        QTest::addColumn<Series>("up");
        QTest::addColumn<Series>("down");
        QTest::addColumn<EvalParams>("params");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("all zero") << Series(101, 0.0) << Series(101, 0.0) << byRange(100) << all(0);

        QTest::newRow("N 3, windows too short")
            << Series{0, 2, 4, 3} << Series{0, 1, 3, 3} << byRange(3)
            << Expected{{"Histereza", 1}, {"BladPg", 4}, {"BladPd", 3}, {"BladP", 4}};

        QTest::newRow("all upward negative: 0 is the largest")
            << Series{-1, -3, -2} << Series{0, 0, 0} << byRange(2)
            << Expected{{"Histereza", 3}, {"BladPg", 3}, {"BladPd", 0}, {"BladP", 3}};

        // Ramp upward: each window's span equals its length, so the lengths 20, 10, 5, 1 show;
        // downward only point 100 is off zero, so every window must reach the last point.
        {
            Series d(101, 0.0);
            d[100] = 7;
            const Expected e{{"Histereza", 99}, {"BladPg", 100}, {"Blad2g", 20}, {"Blad1g", 10}, {"Blad05g", 5},
                             {"Blad01g", 1}, {"BladPd", 7}, {"Blad2d", 7}, {"Blad1d", 7}, {"Blad05d", 7},
                             {"Blad01d", 7}, {"BladP", 100}, {"Blad2", 20}, {"Blad1", 10}, {"Blad05", 7},
                             {"Blad01", 7}};
            QTest::newRow("N 100 by range") << ramp(100) << d << byRange(100) << e;

            Expected h = e;
            for (auto it = h.begin(); it != h.end(); ++it)
                if (it.key() != "Histereza")
                    *it /= 2;
            QTest::newRow("N 100 halved, hysteresis not") << ramp(100) << d << byRange(100, true) << h;
        }

        QTest::newRow("N 50: 1 % window Null")
            << ramp(50, 2) << Series(51, 0.0) << byRange(50)
            << Expected{{"Histereza", 100}, {"BladPg", 100}, {"Blad2g", 20}, {"Blad1g", 10}, {"Blad05g", 4},
                        {"BladPd", 0}, {"Blad2d", 0}, {"Blad1d", 0}, {"Blad05d", 0},
                        {"BladP", 100}, {"Blad2", 20}, {"Blad1", 10}, {"Blad05", 4}};

        // SnaO/Skok = 0.8: only the 2-revolution window (w = 1.6, two points, starts 0..3 for N = 5) exists;
        // the jump between points 4 and 5 lies in no window.
        QTest::newRow("revolutions, SnaO/Skok 0.8")
            << Series{0, 1, 1, 2, 2, 9} << Series(6, 0.0) << byRevolutions(5, 80, 100)
            << Expected{{"Histereza", 9}, {"BladPg", 9}, {"Blad2g", 1}, {"BladPd", 0}, {"Blad2d", 0},
                        {"BladP", 9}, {"Blad2", 1}};

        // SnaO 100, Skok 20, N 10: w = 10, 5, 2.5, 0.5. The 0.5-revolution window holds three points with
        // starts 0..7, so the jump at point 10 reaches the 1-revolution window (5..10) but not this one.
        {
            Series u = ramp(10);
            u[10] = 30;
            QTest::newRow("revolutions, SnaO 100 Skok 20")
                << u << Series(11, 0.0) << byRevolutions(10, 100, 20)
                << Expected{{"Histereza", 30}, {"BladPg", 30}, {"Blad2g", 30}, {"Blad1g", 25}, {"Blad05g", 2},
                            {"BladPd", 0}, {"Blad2d", 0}, {"Blad1d", 0}, {"Blad05d", 0},
                            {"BladP", 30}, {"Blad2", 30}, {"Blad1", 25}, {"Blad05", 2}};
        }

        // A 2-revolution window longer than the range has no start: its results are 0, not Null.
        QTest::newRow("revolutions, window longer than the range")
            << Series{0, 5} << Series{0, 0} << byRevolutions(1, 100, 100)
            << Expected{{"Histereza", 5}, {"BladPg", 5}, {"Blad2g", 0}, {"Blad1g", 5}, {"BladPd", 0},
                        {"Blad2d", 0}, {"Blad1d", 0}, {"BladP", 5}, {"Blad2", 0}, {"Blad1", 5}};

        QTest::newRow("revolutions, step 0: windows Null")
            << Series{0, 1} << Series{0, 1} << byRevolutions(1, 100, 0)
            << Expected{{"Histereza", 0}, {"BladPg", 1}, {"BladPd", 1}, {"BladP", 1}};

        // Null readings take part in nothing: point 1 (up Null) and point 2 (down Null) give no hysteresis,
        // and the windows (SnaO = Skok: three and two points) see only their non-Null readings.
        QTest::newRow("Null readings")
            << Series{0, kNull, 5, kNull, -4} << Series{0, 2, kNull, 3, -1} << byRevolutions(4, 100, 100)
            << Expected{{"Histereza", 3}, {"BladPg", 9}, {"Blad2g", 9}, {"Blad1g", 0}, {"BladPd", 4},
                        {"Blad2d", 4}, {"Blad1d", 4}, {"BladP", 9}, {"Blad2", 9}, {"Blad1", 4}};

        QTest::newRow("short arrays read as Null")
            << Series{0, 3} << Series{0} << byRange(3)
            << Expected{{"Histereza", 0}, {"BladPg", 3}, {"BladPd", 0}, {"BladP", 3}};
    }

    void obliczBledy()
    {
        QFETCH(Series, up);
        QFETCH(Series, down);
        QFETCH(EvalParams, params);
        QFETCH(Expected, expected);

        for (const auto &method : {&ObliczBledy, &ObliczBledyDirect}) {
            const ErrorResults r = method(up, down, params);
            for (int i = 0; i < ErrorResults::Count; ++i) {
                const QString name = ErrorResults::name(i);
                const double want = expected.value(name, kNull);
                if (isNull(want) != isNull(r.v[i]) || (!isNull(want) && r.v[i] != want))
                    QFAIL(qPrintable(QStringLiteral("%1: got %2\n  want %3 (%4)")
                                         .arg(name, describe(r), isNull(want) ? "Null" : QString::number(want),
                                              method == &ObliczBledy ? "fast" : "direct")));
            }
        }
    }

    void fastMatchesDirect()
    {
        QRandomGenerator rng(20240611);
        struct Mode {
            bool revolutions;
            double SnaO, Skok;
        };
        // Fractional revolution windows: 100/30 gives w = 6.67, 3.33, 1.67, 0.33; 100/7 gives 28.6 ... 1.43.
        const Mode modes[] = {{false, 100, 10}, {true, 100, 30}, {true, 100, 7}, {true, 100, 3},
                              {true, 80, 100}, {true, 250, 10}, {true, 100, 1}};
        const int sizes[] = {0, 1, 2, 7, 10, 19, 57, 100, 101, 333, 1000, 2003};
        const double nullRates[] = {0, 0.05, 0.4, 1};
        int compared = 0;
        for (const Mode &m : modes)
            for (int N : sizes)
                for (double nullRate : nullRates)
                    for (bool halve : {false, true}) {
                        EvalParams p = m.revolutions ? byRevolutions(N, m.SnaO, m.Skok, halve) : byRange(N, halve);
                        for (int rep = 0; rep < 3; ++rep) {
                            const Series u = randomSeries(rng, N, nullRate), d = randomSeries(rng, N, nullRate);
                            const ErrorResults fast = ObliczBledy(u, d, p), direct = ObliczBledyDirect(u, d, p);
                            if (fast != direct)
                                QFAIL(qPrintable(QStringLiteral("N %1 rev %2 SnaO %3 Skok %4 halve %5 nulls %6\n"
                                                                "  fast   %7\n  direct %8")
                                                     .arg(N).arg(m.revolutions).arg(m.SnaO).arg(m.Skok)
                                                     .arg(halve).arg(nullRate)
                                                     .arg(describe(fast), describe(direct))));
                            ++compared;
                        }
                    }
        QVERIFY(compared > 0);
    }

    void wypOd_data()
    {
        QTest::addColumn<DevTable>("table");
        QTest::addColumn<int>("N");
        QTest::addColumn<double>("Skok");
        QTest::addColumn<double>("Zakres");
        QTest::addColumn<Series>("expected");

        const DevTable six{{1, 2}, {3, 4}, {20, 1}, {21, 1}, {22, 1}, {23, 1}};
        {
            // The walk stops at 20 mm; lines from 0 at point 0 to 2 at point 10 and on to 4 at point 30.
            Series e(101, 0.0);
            for (int i = 1; i <= 10; ++i)
                e[i] = 0.2 * i;
            for (int i = 11; i <= 30; ++i)
                e[i] = 2 + 0.1 * (i - 10);
            QTest::newRow("six rows, N 100") << six << 100 << 100.0 << 10.0 << e;
        }
        QTest::newRow("five rows: all zero") << DevTable(six.begin(), six.end() - 1) << 100 << 100.0 << 10.0
                                             << Series(101, 0.0);
        QTest::newRow("step 0: all zero") << six << 100 << 0.0 << 10.0 << Series(101, 0.0);

        // 0.25 mm / 100 µm = 2.5 rounds to 2 (even); the later row for point 2 overwrites the earlier one;
        // the 0 at point 4 is interpolated over; point 0's own value gives way to the 0 anchor.
        QTest::newRow("ties to even, overwrite, zero not given")
            << DevTable{{0, 9}, {0.2, 1}, {0.25, 3}, {0.4, 0}, {0.5, 6}, {0.8, 0}} << 8 << 100.0 << 1.0
            << Series{0, 1.5, 3, 4, 5, 6, 0, 0, 0};

        // Rows below 0 or past N on a gauge whose N does not cover its range are ignored, not written.
        QTest::newRow("points outside 0..N ignored")
            << DevTable{{-0.5, 7}, {0.1, 1}, {0.2, 2}, {0.3, 3}, {0.9, 9}, {1, 10}} << 5 << 100.0 << 1.0
            << Series{0, 1, 2, 3, 0, 0};

        QTest::newRow("only point 0 given keeps it")
            << DevTable{{0, 5}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}} << 3 << 100.0 << 1.0
            << Series{5, 0, 0, 0};

        QTest::newRow("Null rows passed over")
            << DevTable{{kNull, 5}, {0.1, kNull}, {0.2, 2}, {0.3, 3}, {2, 1}, {3, 1}} << 4 << 100.0 << 1.0
            << Series{0, 1, 2, 3, 0};

        // The walk stops only past the range: a row at exactly Zakres is used.
        QTest::newRow("row at exactly the range")
            << DevTable{{0.1, 1}, {0.2, 2}, {0.3, 3}, {0.4, 4}, {0.5, 5}, {1, 7}} << 10 << 100.0 << 1.0
            << Series{0, 1, 2, 3, 4, 5, 5.4, 5.8, 6.2, 6.6, 7};
    }

    void wypOd()
    {
        QFETCH(DevTable, table);
        QFETCH(int, N);
        QFETCH(double, Skok);
        QFETCH(double, Zakres);
        QFETCH(Series, expected);

        const Series got = WypOd(table, N, Skok, Zakres);
        QCOMPARE(got.size(), expected.size());
        // Null-aware: a Null on either side never passes for a number.
        for (std::size_t i = 0; i < got.size(); ++i)
            if (isNull(got[i]) != isNull(expected[i]) || std::fabs(got[i] - expected[i]) > 1e-12)
                QFAIL(qPrintable(QStringLiteral("point %1: got %2, want %3").arg(i).arg(got[i]).arg(expected[i])));
    }

    void wczytajSerie_data()
    {
        QTest::addColumn<int>("N");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<int>("pairs"); // stored pairs handed in
        QTest::newRow("N 10, raw") << 10 << false << 2;
        QTest::newRow("N 10, corrected") << 10 << true << 2;
        QTest::newRow("N 10, extra rows ignored") << 10 << true << 4;
        QTest::newRow("N 10, missing pair reads Null") << 10 << true << 1;
        QTest::newRow("N 0") << 0 << true << 1;
        QTest::newRow("N 9, one pair") << 9 << true << 1;
    }

    // Stored rows as the program writes them, with distinct values: up P = 100+p, down P = 200+p,
    // up D = p/10, down D = 50 (must never be used). Point 3 has a Null D, point 5 a Null downward reading.
    void wczytajSerie()
    {
        QFETCH(int, N);
        QFETCH(bool, apply);
        QFETCH(int, pairs);

        std::vector<SeriesRow> rows;
        for (int k = 0; k < pairs; ++k) {
            SeriesRow u, d;
            for (int j = 0; j < 10; ++j) {
                const int pnt = 10 * k + j;
                if (pnt > N && k <= N / 10)
                    break; // fields after point N stay Null in the last pair
                u.P[j] = 100 + pnt;
                u.D[j] = pnt == 3 ? kNull : pnt / 10.0;
                d.P[j] = pnt == 5 ? kNull : 200 + pnt;
                d.D[j] = 50;
            }
            rows.push_back(u);
            rows.push_back(d);
        }

        // Stale content of an earlier series must not survive.
        Series dev(3, 99.0), up(200, 99.0), down(1, 99.0);
        WczytajSerie(rows, N, apply, dev, up, down);

        QCOMPARE(int(dev.size()), N + 1);
        QCOMPARE(int(up.size()), N + 1);
        QCOMPARE(int(down.size()), N + 1);
        for (int pnt = 0; pnt <= N; ++pnt) {
            const bool stored = pnt < 10 * pairs;
            const double D = !stored || pnt == 3 ? kNull : pnt / 10.0;
            const double corr = apply && !isNull(D) ? D : 0;
            const double U = stored ? 100 + pnt - corr : kNull;
            const double W = stored && pnt != 5 ? 200 + pnt - corr : kNull;
            const auto same = [](double a, double b) { return isNull(a) ? isNull(b) : a == b; };
            if (!same(dev[pnt], D) || !same(up[pnt], U) || !same(down[pnt], W))
                QFAIL(qPrintable(QStringLiteral("point %1: dev %2 up %3 down %4, want %5 %6 %7")
                                     .arg(pnt).arg(dev[pnt]).arg(up[pnt]).arg(down[pnt]).arg(D).arg(U).arg(W)));
        }
    }

    void wczytajSerieNoRows()
    {
        Series dev{1}, up{1}, down{1};
        WczytajSerie({}, 2, true, dev, up, down);
        QCOMPARE(up.size(), std::size_t(3));
        for (double x : up)
            QVERIFY(isNull(x));
        WczytajSerie({SeriesRow(), SeriesRow()}, -1, true, dev, up, down);
        QVERIFY(up.empty() && down.empty() && dev.empty());
    }
};

QTEST_GUILESS_MAIN(TestEvaluation)
#include "test_evaluation.moc"

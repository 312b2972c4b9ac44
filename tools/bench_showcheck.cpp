// Times the showing of a check in the main window for a gauge with N = 1000 (10 mm every 10 µm):
// load the stored series, evaluate it, store the results (unchanged ones are not written again), fill
// the error table, draw the chart, and paint the table and the chart. Prints the medians, the share
// spent in SQLite, and "ratio" = median time to show a check / 16 ms (one frame).
//
// The database also holds 40 other gauges with 10 checks of 100 points each, so the queries search
// a table of realistic size. Usage: bench_showcheck [runs]   (offscreen: QT_QPA_PLATFORM=offscreen)
#include "app/appstate.h"
#include "app/merolin.h"
#include "checks/resultsview.h"
#include "store/results.h"
#include "ui/messages.h"
#include "core/numbers.h"
#include "benchtiming.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

class SilentMessenger : public Messenger {
public:
    int shown = 0;
    bool prompt(const QString &, const QString &, QString &) override { return false; }
    QString chooseFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }

protected:
    int show(const Message &m) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return NIE;
    }
};

qint64 addGauge(Database &db, double zakres, double skok)
{
    const qint64 id = *db.NoweID("ID", "Baza");
    Record g;
    g.set("ID", id).set("NumerF", QStringLiteral("F%1").arg(id)).set("Numer", QStringLiteral("E%1").arg(id))
        .set("Producent", "Bench").set("Zakres", zakres).set("DzialkaE", 0.01).set("Skok", skok)
        .set("FormatDanych", 1).set("SnaO", 100).set("CzyO", 0).set("CzySprawdzAuto", true).set("Histereza", 3)
        .set("BladP", 12).set("Blad2", 8).set("Blad1", 6).set("Blad05", 5).set("Blad01", 3).set("NaciskMin", 0.4)
        .set("NaciskMax", 1.5);
    db.insert("Baza", g);
    return id;
}

void addCheck(Database &db, qint64 gauge, int N, std::mt19937 &rng)
{
    std::normal_distribution<double> step(0.0, 0.3);
    const qint64 idid = *db.NoweID("IDid", "Sprawdzenia");
    Record c;
    c.set("ID", gauge).set("IDid", idid).set("NumerS", QStringLiteral("S/%1").arg(idid)).set("Data", "2025-01-01")
        .set("Nazwisko", "Bench").set("IleSpr", 1).set("Nacisk", 1.0);
    db.insert("Sprawdzenia", c);
    std::vector<double> up(std::size_t(N) + 1), down(std::size_t(N) + 1);
    double drift = 0;
    for (int i = 1; i <= N; ++i) {
        drift += step(rng);
        up[std::size_t(i)] = std::round(drift * 10) / 10;
        down[std::size_t(i)] = std::round((drift + step(rng)) * 10) / 10;
    }
    qint64 idp = *db.NoweID("IDP", "Pomiary");
    for (int k = 0; 10 * k <= N; ++k)
        for (const auto *s : {&up, &down}) {
            Record row;
            row.set("ID", gauge).set("IDP", idp++).set("NrSpr", 1).set("IDid", idid);
            for (int j = 0; j < 10 && 10 * k + j <= N; ++j)
                row.set(QStringLiteral("P%1").arg(j), (*s)[std::size_t(10 * k + j)])
                    .set(QStringLiteral("D%1").arg(j), 0.1 * ((10 * k + j) % 5));
            db.insert("Pomiary", row);
        }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setupProgramLocale();
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;

    QTemporaryDir dir;
    SilentMessenger messenger;
    AppState state(&messenger);
    state.settings.portTester = [](int, QString *) { return true; };
    Merolin window(state);
    window.endProgram = [] {};
    if (!window.load(dir.path())) {
        std::fprintf(stderr, "the database could not be created\n");
        return 2;
    }

    Database &db = state.db();
    std::mt19937 rng(2024);
    {
        Transaction t(db);
        const qint64 big = addGauge(db, 10, 10);   // N = 1000
        addCheck(db, big, 1000, rng);
        for (int g = 0; g < 40; ++g) {
            const qint64 id = addGauge(db, 10, 100);
            for (int c = 0; c < 10; ++c)
                addCheck(db, id, 100, rng);
        }
        t.commit();
    }
    const qint64 pomiary = db.selectOne("SELECT count(*) AS n FROM Pomiary")->integer("n");

    window.show();
    state.reg.GaugeRow = 1;
    state.reg.CheckRow = 1;
    window.activationStep();
    ResultsView &rv = *window.resultsView();
    if (state.sel.LastPointIndex != 1000 || rv.series().rows.size() != 202) {
        std::fprintf(stderr, "unexpected set-up: N = %d, %zu rows\n", state.sel.LastPointIndex, rv.series().rows.size());
        return 2;
    }
    QCoreApplication::processEvents();

    auto paint = [&] {
        rv.Grid2->viewport()->repaint();
        rv.Picture1->repaint();
    };
    // Warm-up, then the results stay as stored: every showing reads, evaluates and compares.
    rv.showCheck();
    const double tShow = medianMs(runs, [&] { rv.showCheck(); });
    const double tShowPaint = medianMs(runs, [&] {
        rv.showCheck();
        paint();
    });
    const bool unchanged = rv.lastStore() == results::StoreOutcome::Unchanged;

    // Toggling the device correction changes the results at every showing: they are written each time.
    const double tWritten = medianMs(runs, [&] {
        state.settings.ApplyDeviceDeviations = !state.settings.ApplyDeviceDeviations;
        rv.showCheck();
        paint();
    });
    const bool written = rv.lastStore() == results::StoreOutcome::Written;
    state.settings.ApplyDeviceDeviations = false;
    rv.showCheck();

    // The SQLite part of one showing: reading the series, and (when they changed) writing the results.
    const Record check = *state.sel.currentCheck;
    results::StoredSeries s;
    const double tLoad = medianMs(runs, [&] {
        results::loadSeries(db, check.value("ID"), check.value("IDid"), 1, s);
    });
    Record copy = check;
    ErrorResults r = state.sel.ErrorResults;
    int flip = 0;
    const double tStore = medianMs(runs, [&] {
        r.v[0] = (flip++ % 2) ? 1.0 : 2.0;
        results::storeResults(db, copy, 1, r);
    });

    const double tPaintTable = medianMs(runs, [&] { rv.Grid2->viewport()->repaint(); });
    const double tPaintChart = medianMs(runs, [&] { rv.Picture1->repaint(); });

    // The whole activation after a modal window: register rebuilt, gauge selected, check shown.
    const double tActivation = medianMs(runs, [&] {
        window.activationStep();
        paint();
    });

    std::printf("database: 41 gauges, %lld rows of readings; shown check N = %d (%zu rows)\n",
                static_cast<long long>(pomiary), state.sel.LastPointIndex, rv.series().rows.size());
    std::printf("show a check (results unchanged, not written): median %.3f ms of %d runs%s\n", tShow, runs,
                unchanged ? "" : " [results were written!]");
    std::printf("  + paint table and chart:                       median %.3f ms\n", tShowPaint);
    std::printf("  (painting alone: table %.3f ms, chart %.3f ms)\n", tPaintTable, tPaintChart);
    std::printf("show a check whose results changed (written) + paint: median %.3f ms%s\n", tWritten,
                written ? "" : " [not written?]");
    std::printf("SQLite: read the series %.3f ms; write the results %.3f ms\n", tLoad, tStore);
    std::printf("SQLite share: %.0f %% of an unchanged showing, %.0f %% of a showing that writes\n",
                100.0 * tLoad / tShowPaint, 100.0 * (tLoad + tStore) / tWritten);
    std::printf("whole activation (register, selection, check shown, painted): median %.3f ms\n", tActivation);
    std::printf("ratio (show a check + paint / 16 ms): %.2f\n", tShowPaint / 16.0);
    std::printf("ratio with the results written: %.2f\n", tWritten / 16.0);
    if (messenger.shown)
        return 1;
    return 0;
}

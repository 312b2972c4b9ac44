// Load benchmark of several stations on one database on a PostgreSQL server.
//
// For each level (number of stations) a fresh database on a throw-away cluster (started for the run
// on a Unix socket, as the tests do; or a database given with --server), and that many station
// processes (this program again, with --station) that for a fixed time call the store functions as
// the program's commands do, with a pause between operations as a person at a station makes:
//   new     a new check: 22 reading rows (a gauge of 100 points) and its additional measurements
//           (10 InnePomiary rows), stored in one transaction
//   correct a correction of one of a few shared checks, with a measurement of its own (its count
//           plus one in the check and in its InnePomiary row), refused when another station wrote first
//   second  a second series (22 rows) of one of its own checks
//   delete  a check, its own or another station's (possibly deleted there already)
//   read    the register as the main window rebuilds it, the checks of a gauge, a series
//   start   a start (or reconnection) of the station: the schema steps and the indexes
// Prints per level the operations per second, the median and 95th-percentile times per kind, the
// failures by kind, and a consistency check (duplicate identities, incomplete checks, orphan rows,
// lost corrections); last the "ratio" line: new-check 95th percentile at the last level / at the first.
//
//   bench_stations [--levels 2,10] [--seconds 15] [--pause-ms 100] [--server ADDRESS]
//
// The stations share the computer's processors with the server: on a small machine the times at many
// stations grow with the load of the processors as well, so build it in Release and run it on an
// otherwise idle machine for figures that compare.
#include "backends.h"
#include "pgcluster.h"
#include "store/checks.h"
#include "store/database.h"
#include "store/extrameasurements.h"
#include "store/gauges.h"
#include "store/results.h"
#include "core/resulttypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kGauges = 20;
const int kCounters = 4;      // the shared checks every station corrects
const int kPoints = 100;      // 11 pairs: 22 reading rows per series
const int kRowsPerSeries = 22;
const int kExtraRows = 10;    // InnePomiary rows of a new check

// The additional measurements a new check brings from its ">>" windows.
ExtraDraft newCheckExtras(qint64 gaugeId, qint64 checkId, QRandomGenerator &rng)
{
    ExtraDraft d(ExtraKeys{gaugeId, checkId}, true);
    QVector<Record> rows;
    rows << Record().set("Kat", int(KatSideForce)).set("P1", 1).set("P2", 3 + rng.bounded(3));
    for (int p = 0; p < 5; ++p) {
        Record r;
        r.set("Kat", int(KatForce)).set("P1", p * 2.5);
        for (int k = 2; k <= 7; ++k)
            r.set(QStringLiteral("P%1").arg(k), 1.1 + 0.01 * rng.bounded(10));
        rows << r;
    }
    rows << Record().set("Kat", int(KatBalance)).set("P1", 90).set("P2", 91).set("P3", 92);
    for (int l = 1; l <= 3; ++l)
        rows << Record().set("Kat", int(KatRepeatability)).set("P1", l).set("P2", 1).set("P3", 0).set("P4", -1);
    d.replace({KatSideForce, KatForce, KatBalance, KatRepeatability}, rows);
    return d;
}

// Sorts the failure's words into a few kinds.
QString failureKind(const QString &err)
{
    const QString e = err.toLower();
    if (e.contains("deadlock"))
        return "deadlock";
    if (e.contains("lock timeout") || e.contains("canceling statement due to lock"))
        return "lock-timeout";
    if (e.contains("duplicate") || e.contains("unique"))
        return "duplicate";
    if (e.contains("connection") || e.contains("przerwane"))
        return "connection";
    return "other";
}

// One station: operations until the time is up, each reported on standard output as
// "op KIND MS OUTCOME [ID [VALUE]]".
int station(const QStringList &args)
{
    const QString address = args.value(2);
    const int me = args.value(3).toInt();
    const double seconds = args.value(4).toDouble();
    const int pauseMs = args.value(5).toInt();
    QRandomGenerator rng(quint32(7919 * (me + 1)));
    auto db = std::make_unique<Database>();
    QString why;
    if (!openWithSchema(*db, address, &why)) {
        std::fprintf(stderr, "station %d: %s\n", me, qPrintable(why));
        return 2;
    }
    std::vector<double> up(kPoints + 1), down(kPoints + 1), dev(kPoints + 1, 0.0);
    for (int i = 0; i <= kPoints; ++i) {
        up[size_t(i)] = (i % 7) * 0.5;
        down[size_t(i)] = (i % 5) * -0.5;
    }
    std::vector<qint64> mine, mineOneSeries;
    QElapsedTimer total;
    total.start();
    auto report = [&](const char *kind, double ms, const QString &outcome, const QString &tail = QString()) {
        std::printf("op %s %.3f %s%s%s\n", kind, ms, qPrintable(outcome), tail.isEmpty() ? "" : " ",
                    qPrintable(tail));
    };
    while (total.elapsed() < qint64(seconds * 1000)) {
        const int pick = int(rng.bounded(100));
        QString err;
        QElapsedTimer t;
        t.start();
        if (pick < 35) {
            const qint64 gaugeId = 1 + rng.bounded(kGauges);
            const auto id = db->NoweID("IDid", "Sprawdzenia", &err);
            bool ok = bool(id);
            if (ok) {
                Record check;
                check.set("ID", gaugeId).set("IDid", *id).set("NumerS", QStringLiteral("S%1").arg(me))
                    .set("Data", "2026-12-13").set("Nazwisko", QStringLiteral("Stanowisko %1").arg(me))
                    .set("IleSpr", 1).set("Histereza", 1.5).set("BladP", 3.5).set("ZmianaW", 3);
                const ExtraDraft extra = newCheckExtras(gaugeId, *id, rng);
                ok = storeNewCheck(*db, check, seriesRows(gaugeId, *id, 1, up, down, dev, kPoints), &err, &extra);
            }
            if (ok) {
                mine.push_back(*id);
                mineOneSeries.push_back(*id);
            }
            report("new", t.nsecsElapsed() / 1e6, ok ? "ok" : "fail:" + failureKind(err),
                   ok ? QString::number(*id) : err.simplified().left(120));
        } else if (pick < 55) {
            const qint64 counter = 1 + rng.bounded(kCounters);
            WriteOutcome o = WriteOutcome::Failed;
            int value = 0;
            if (const auto seen = readCheck(*db, counter, &err)) {
                value = seen->text("Op1").toInt() + 1;
                ExtraDraft extra(ExtraKeys{seen->integer("ID"), counter}, false);
                if (extra.rows(*db, KatRepeatability, &err)) {
                    extra.replace({KatRepeatability},
                                  {Record().set("Kat", int(KatRepeatability)).set("P1", value).set("P2", me)});
                    o = correctCheck(*db, *seen, Record().set("Op1", QString::number(value)), &err, &extra);
                }
            }
            const char *outcome = o == WriteOutcome::Written            ? "ok"
                                  : o == WriteOutcome::ChangedElsewhere ? "refused"
                                  : o == WriteOutcome::Deleted          ? "gone"
                                                                        : nullptr;
            report("correct", t.nsecsElapsed() / 1e6, outcome ? QString::fromLatin1(outcome) : "fail:" + failureKind(err),
                   o == WriteOutcome::Written ? QStringLiteral("%1 %2").arg(counter).arg(value)
                                              : err.simplified().left(120));
        } else if (pick < 65) {
            if (mineOneSeries.empty())
                continue;
            const size_t at = size_t(rng.bounded(int(mineOneSeries.size())));
            const qint64 id = mineOneSeries[at];
            mineOneSeries.erase(mineOneSeries.begin() + long(at));
            const auto check = readCheck(*db, id, &err);
            bool ok = false;
            if (check) {
                Record changes;
                changes.set("IleSpr", 2).set("2Histereza", 1.5);
                ok = storeSecondSeries(*db, id, changes,
                                       seriesRows(check->integer("ID"), id, 2, down, up, dev, kPoints), &err);
            }
            // A check deleted at another station meanwhile is refused, as it should be.
            const bool gone = !ok && (!check || err.contains("usunięte"));
            report("second", t.nsecsElapsed() / 1e6, ok ? "ok" : gone ? "gone" : "fail:" + failureKind(err),
                   ok ? QString::number(id) : err.simplified().left(120));
        } else if (pick < 73) {
            qint64 id = 0;
            if (!mine.empty() && rng.bounded(2) == 0) {
                id = mine[size_t(rng.bounded(int(mine.size())))];
            } else {
                const auto others = db->select("SELECT [IDid] FROM [Sprawdzenia] WHERE [IDid] > ? "
                                               "ORDER BY [IDid] DESC LIMIT 20",
                                               {kCounters}, &err);
                if (!others.isEmpty())
                    id = others[int(rng.bounded(int(others.size())))].integer("IDid");
            }
            if (id <= kCounters)
                continue;
            const WriteOutcome o = deleteCheck(*db, id, &err);
            report("delete", t.nsecsElapsed() / 1e6,
                   o == WriteOutcome::Written   ? QStringLiteral("ok")
                   : o == WriteOutcome::Deleted ? QStringLiteral("gone")
                                                : "fail:" + failureKind(err),
                   o == WriteOutcome::Failed ? err.simplified().left(120) : QString::number(id));
        } else if (pick < 98) {
            std::vector<qint64> rowids;
            std::vector<GaugeListRow> shown;
            bool ok = gauges::list(*db, QString(), QString(), "ID", rowids, &err)
                      && gauges::shownValues(*db, rowids, shown, &err);
            if (ok) {
                const qint64 gaugeId = 1 + rng.bounded(kGauges);
                const QVector<Record> checks = results::checksOfGauge(*db, gaugeId, QString(), QString(), "Data,IDid", &err);
                ok = err.isEmpty();
                if (ok && !checks.isEmpty()) {
                    results::StoredSeries series;
                    ok = results::loadSeries(*db, gaugeId, checks.last().value("IDid"), 1, series, &err);
                }
            }
            report("read", t.nsecsElapsed() / 1e6, ok ? "ok" : "fail:" + failureKind(err), err.simplified().left(120));
        } else {
            db = std::make_unique<Database>();
            const bool ok = openWithSchema(*db, address, &err);
            report("start", t.nsecsElapsed() / 1e6, ok ? "ok" : "fail:" + failureKind(err), err.simplified().left(120));
            if (!ok)
                return 3;
        }
        std::fflush(stdout);
        if (pauseMs > 0)
            QThread::msleep(ulong(pauseMs / 2 + rng.bounded(pauseMs + 1)));
    }
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

qint64 count(Database &db, const QString &sql, const QVariantList &binds = {})
{
    const auto r = db.selectOne(sql, binds);
    return r ? r->integer("n", -1) : -1;
}

struct LevelResult {
    double newP95 = 0;
    bool consistent = false;
};

// A database with the gauges and the shared checks, then the stations at once.
LevelResult runLevel(const QString &address, int stations, double seconds, int pauseMs)
{
    LevelResult out;
    Database db;
    QString why;
    if (!openWithSchema(db, address, &why)) {
        std::printf("  cannot prepare the database: %s\n", qPrintable(why));
        return out;
    }
    const std::vector<double> zero(kPoints + 1, 0.0);
    for (int g = 1; g <= kGauges; ++g)
        gauges::insert(db, Record().set("ID", *db.NoweID("ID", "Baza")).set("NumerF", QStringLiteral("F%1").arg(g))
                               .set("Numer", QStringLiteral("E%1").arg(g)).set("Zakres", 10).set("Skok", 100)
                               .set("DzialkaE", 0.01).set("FormatDanych", 1));
    for (int c = 1; c <= kCounters; ++c) {
        const qint64 id = *db.NoweID("IDid", "Sprawdzenia");
        ExtraDraft extra(ExtraKeys{1, id}, true);
        extra.replace({KatRepeatability}, {Record().set("Kat", int(KatRepeatability)).set("P1", 0)});
        if (!storeNewCheck(db, Record().set("ID", 1).set("IDid", id).set("NumerS", "LICZNIK").set("Op1", "0"),
                           seriesRows(1, id, 1, zero, zero, zero, kPoints), &why, &extra))
            std::printf("  cannot store a shared check: %s\n", qPrintable(why));
    }

    std::vector<std::unique_ptr<QProcess>> procs;
    for (int s = 0; s < stations; ++s) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {"--station", address, QString::number(s), QString::number(seconds), QString::number(pauseMs)});
        procs.push_back(std::move(p));
    }
    QStringList log;
    int crashed = 0;
    for (auto &p : procs) {
        if (!p->waitForFinished(int(seconds * 1000) + 120000)) {
            p->kill();
            p->waitForFinished();
        }
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            ++crashed;
            std::printf("  a station ended with %d: %s\n", p->exitCode(), p->readAllStandardError().constData());
        }
        log += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Times and outcomes.
    QMap<QString, std::vector<double>> times;
    QMap<QString, int> outcomes, failures;
    QStringList created, deleted;
    QMap<qint64, int> correctionsWritten;
    QMap<qint64, int> lastValue;
    int total = 0;
    for (const QString &line : log) {
        const QStringList w = line.split(' ');
        if (w.size() < 4 || w[0] != "op")
            continue;
        ++total;
        const QString kind = w[1];
        times[kind].push_back(w[2].toDouble());
        outcomes[kind + " " + w[3]]++;
        if (w[3].startsWith("fail"))
            failures[kind + " " + w[3].mid(5)]++;
        if (kind == "new" && w[3] == "ok")
            created << w.value(4);
        if (kind == "delete" && w[3] == "ok")
            deleted << w.value(4);
        if (kind == "correct" && w[3] == "ok") {
            correctionsWritten[w.value(4).toLongLong()]++;
            lastValue[w.value(4).toLongLong()] = std::max(lastValue.value(w.value(4).toLongLong()), w.value(5).toInt());
        }
    }
    std::printf("  %d stations, %.0f s, pause %d ms: %d operations, %.1f operations/s\n", stations, seconds, pauseMs,
                total, total / seconds);
    std::printf("  %-8s %8s %8s %10s %10s  outcomes\n", "kind", "count", "per s", "median ms", "p95 ms");
    for (auto it = times.begin(); it != times.end(); ++it) {
        QStringList o;
        for (auto oc = outcomes.begin(); oc != outcomes.end(); ++oc)
            if (oc.key().startsWith(it.key() + " "))
                o << QStringLiteral("%1 %2").arg(oc.key().mid(it.key().size() + 1)).arg(oc.value());
        std::printf("  %-8s %8d %8.1f %10.1f %10.1f  %s\n", qPrintable(it.key()), int(it.value().size()),
                    it.value().size() / seconds, percentile(it.value(), 0.5), percentile(it.value(), 0.95),
                    qPrintable(o.join(", ")));
    }
    QStringList f;
    for (auto it = failures.begin(); it != failures.end(); ++it)
        f << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("  failures: %s\n", f.isEmpty() ? "none" : qPrintable(f.join(", ")));
    for (const QString &line : log)
        if (line.startsWith("op ") && line.section(' ', 3, 3).startsWith("fail")) {
            std::printf("  first failure: %s\n", qPrintable(line));
            break;
        }
    out.newP95 = percentile(times.value("new"), 0.95);

    // Consistency.
    const QSet<QString> createdSet(created.begin(), created.end());
    const qint64 dupChecks = count(db, "SELECT count(*) AS n FROM (SELECT [IDid] FROM [Sprawdzenia] GROUP BY [IDid] "
                                       "HAVING count(*) > 1) d");
    const qint64 dupRows = count(db, "SELECT count(*) AS n FROM (SELECT [IDP] FROM [Pomiary] GROUP BY [IDP] "
                                     "HAVING count(*) > 1) d");
    const qint64 dupCreated = created.size() - createdSet.size();
    const qint64 orphanRows = count(db, "SELECT count(*) AS n FROM [Pomiary] p WHERE NOT EXISTS "
                                        "(SELECT 1 FROM [Sprawdzenia] s WHERE s.[IDid] = p.[IDid])");
    const qint64 orphanExtra = count(db, "SELECT count(*) AS n FROM [InnePomiary] p WHERE NOT EXISTS "
                                         "(SELECT 1 FROM [Sprawdzenia] s WHERE s.[IDid] = p.[IDid])");
    const qint64 incomplete = count(
        db, QStringLiteral("SELECT count(*) AS n FROM [Sprawdzenia] s WHERE s.[IDid] > ? AND ("
                           "(SELECT count(*) FROM [Pomiary] p WHERE p.[IDid] = s.[IDid] AND p.[NrSpr] = 1) <> %1 "
                           "OR (SELECT count(*) FROM [Pomiary] p WHERE p.[IDid] = s.[IDid] AND p.[NrSpr] = 2) "
                           "<> CASE WHEN s.[IleSpr] = 2 THEN %1 ELSE 0 END "
                           "OR (SELECT count(*) FROM [InnePomiary] e WHERE e.[IDid] = s.[IDid]) <> %2)")
                .arg(kRowsPerSeries)
                .arg(kExtraRows),
        {kCounters});
    // Every check reported as stored is there unless reported deleted, and nothing else is.
    qint64 missing = 0;
    const QSet<QString> deletedSet(deleted.begin(), deleted.end());
    QSet<QString> present;
    for (const Record &r : db.select("SELECT [IDid] FROM [Sprawdzenia] WHERE [IDid] > ?", {kCounters}))
        present << QString::number(r.integer("IDid"));
    for (const QString &id : createdSet)
        if (!deletedSet.contains(id) && !present.contains(id))
            ++missing;
    qint64 unknown = 0;
    for (const QString &id : present)
        if (!createdSet.contains(id))
            ++unknown;
    // No correction lost: each shared check holds the number of corrections reported as stored, in
    // its record and in its measurement.
    qint64 lost = 0;
    for (int c = 1; c <= kCounters; ++c) {
        const auto check = readCheck(db, c);
        const auto extra = loadExtraRows(db, ExtraKeys{1, c}, KatRepeatability);
        const int written = correctionsWritten.value(c);
        if (!check || check->text("Op1").toInt() != written || !extra || extra->size() != 1
            || int(extra->first().num("P1")) != written || lastValue.value(c) != written)
            ++lost;
    }
    out.consistent = crashed == 0 && dupChecks == 0 && dupRows == 0 && dupCreated == 0 && orphanRows == 0
                     && orphanExtra == 0 && incomplete == 0 && missing == 0 && unknown == 0 && lost == 0;
    std::printf("  consistency: duplicate identities %lld (checks) %lld (reading rows) %lld (reported); incomplete "
                "checks %lld; orphans %lld (reading rows) %lld (additional measurements); missing %lld, unknown %lld "
                "checks; lost corrections %lld -> %s\n",
                dupChecks, dupRows, dupCreated, incomplete, orphanRows, orphanExtra, missing, unknown, lost,
                out.consistent ? "consistent" : "INCONSISTENT");
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--station"))
        return station(args);

    QList<int> levels{2, 10};
    double seconds = 15;
    int pauseMs = 100;
    QString server;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--levels" && i + 1 < args.size()) {
            levels.clear();
            for (const QString &l : args[++i].split(',', Qt::SkipEmptyParts))
                levels << l.toInt();
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = args[++i].toDouble();
        } else if (args[i] == "--pause-ms" && i + 1 < args.size()) {
            pauseMs = args[++i].toInt();
        } else if (args[i] == "--server" && i + 1 < args.size()) {
            server = args[++i];
        } else {
            std::fprintf(stderr, "usage: bench_stations [--levels 2,10] [--seconds 15] [--pause-ms 100] "
                                 "[--server ADDRESS]\n");
            return 1;
        }
    }
    if (levels.isEmpty() || seconds <= 0) {
        std::fprintf(stderr, "bench_stations: no level or no time\n");
        return 1;
    }
    PgCluster *cluster = nullptr;
    if (server.isEmpty()) {
        if (PgCluster::unavailable()) {
            std::printf("%s\n", PgCluster::skipMessage());
            return 0;
        }
        QString why;
        cluster = PgCluster::get(&why);
        if (!cluster) {
            std::fprintf(stderr, "bench_stations: %s\n", qPrintable(why));
            return 2;
        }
    }
    std::vector<double> p95;
    bool allConsistent = true;
    for (int level : levels) {
        QString why;
        // A database of its own for each level (given one: the same, for every level).
        const QString address = server.isEmpty() ? cluster->newDatabase(&why) : server;
        if (address.isEmpty()) {
            std::fprintf(stderr, "bench_stations: %s\n", qPrintable(why));
            return 2;
        }
        std::printf("level %d:\n", level);
        std::fflush(stdout);
        const LevelResult r = runLevel(address, level, seconds, pauseMs);
        p95.push_back(r.newP95);
        allConsistent = allConsistent && r.consistent;
        std::fflush(stdout);
    }
    if (p95.size() >= 2 && p95.front() > 0)
        std::printf("ratio (new-check 95th percentile at %d stations / at %d stations, goal <= 2): %.2f (%.1f ms / %.1f ms)\n",
                    levels.last(), levels.first(), p95.back() / p95.front(), p95.back(), p95.front());
    return allConsistent ? 0 : 4;
}

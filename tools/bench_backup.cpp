// Benchmark of the backup of the database file: a dated copy made with the engine's online backup,
// checked whole, and KopiaMerolin.MDB written from it, as "Utwórz kopię teraz" and the end of a run do.
//
// Builds (in one transaction, with SQL) a database of 10,000 gauges, 100,000 checks and 1.1 million
// reading rows (about 130 MB), then makes copies of it while it is open and held, and prints the
// median time of a copy and of its parts (the engine's check of every page and index is most of it;
// a plain copy of the closed file is shown for comparison), and the ratio of a whole copy to its
// budget of 3 s (the user waits for it at the end of a run; goal: at most 1).
//
//   bench_backup [--gauges N] [--runs R]
#include "benchdata.h"
#include "store/backup.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int gauges = 10000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--gauges"))
            gauges = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
    }
    QTemporaryDir dir;
    Database db;
    if (!db.OpenBaza(dir.path()).ok() || !db.SprawdzenieTablic() || !db.SprawdzeniePol() || !db.SprawdzStart()) {
        std::fprintf(stderr, "the database could not be created\n");
        return 2;
    }
    if (!benchdata::generate(db.connection(), gauges, 10, 11))
        return 2;
    const qint64 size = QFileInfo(db.filePath()).size();
    std::printf("database: %d gauges, %.1f MB\n", gauges, size / 1048576.0);

    std::vector<double> whole, plain, online, check;
    QDateTime at(QDate(2026, 12, 1), QTime(8, 0));
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        backup::Made made;
        QString err;
        if (!backup::makeCopy(db, &made, &err, at.addDays(r))) {
            std::fprintf(stderr, "copy failed: %s\n", qPrintable(err));
            return 1;
        }
        whole.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        const QString target = dir.filePath(QStringLiteral("online.mdb"));
        if (!backup::copyTo(db, target, &err)) {
            std::fprintf(stderr, "copy failed: %s\n", qPrintable(err));
            return 1;
        }
        online.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        backup::verify(target);
        check.push_back(t.nsecsElapsed() / 1e6);

        // The floor: a plain copy of the file (made here of the checked copy, which nobody has open).
        t.restart();
        const QString floorCopy = dir.filePath(QStringLiteral("plain.mdb"));
        QFile::remove(floorCopy);
        QFile::copy(target, floorCopy);
        plain.push_back(t.nsecsElapsed() / 1e6);
    }
    const double w = median(whole);
    std::printf("whole copy (online backup, check, KopiaMerolin.MDB, rotation): %8.1f ms\n", w);
    std::printf("online backup with its check:                                   %8.1f ms\n", median(online));
    std::printf("integrity check alone:                                          %8.1f ms\n", median(check));
    std::printf("plain copy of the closed file:                                  %8.1f ms\n", median(plain));
    std::printf("ratio whole/budget 3000 ms: %.2f (goal: at most 1)\n", w / 3000.0);
    return 0;
}

// Benchmark of the register rebuild that every activation of the main window performs.
//
// Builds a database of 10,000 gauges with 5 checks each and 22 reading rows per check, opens the
// main window on it (offscreen unless a display is named), and measures in one run:
//   (a) the rebuild: WypG1 plus the gauge selection with the grid filled; reported as a whole and
//       as the register's own part (without the time the checks/results view spends on the
//       selected gauge, which is a separate view with its own work);
//   (b) SQLite alone executing the same query and stepping through all its rows (and, for
//       reference, stepping and reading every column).
// Prints the medians, their ratio, and the peak resident memory of the process. Then
//   (c) the same rebuild with the database on a PostgreSQL server over its Unix socket: the file
//       copied (as --copy-to does) into a throw-away cluster started for the run (or into the empty
//       database given with --server), and the ratio of its register rebuild to the file's.
//
//   bench_register [--gauges N] [--runs R] [--keep DIR] [--server ADDRESS | --no-server]
#include "app/appstate.h"
#include "app/gaugelistmodel.h"
#include "app/merolin.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "store/copy.h"
#include "store/gauges.h"
#include "core/numbers.h"
#include "benchdata.h"
#include "pgcluster.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <vector>

// The few parts of the SQLite C interface the engine measurement calls. They are resolved at run
// time from the library the Qt driver has loaded, so no SQLite headers are needed to build this.
struct sqlite3;
struct sqlite3_stmt;
extern "C" {
using sqlite3_prepare_v2_t = int (*)(sqlite3 *, const char *, int, sqlite3_stmt **, const char **);
using sqlite3_step_t = int (*)(sqlite3_stmt *);
using sqlite3_finalize_t = int (*)(sqlite3_stmt *);
using sqlite3_column_count_t = int (*)(sqlite3_stmt *);
using sqlite3_column_type_t = int (*)(sqlite3_stmt *, int);
using sqlite3_column_int64_t = long long (*)(sqlite3_stmt *, int);
using sqlite3_column_double_t = double (*)(sqlite3_stmt *, int);
using sqlite3_column_text16_t = const void *(*)(sqlite3_stmt *, int);
using sqlite3_column_bytes16_t = int (*)(sqlite3_stmt *, int);
}
constexpr int SQLITE_OK = 0, SQLITE_ROW = 100, SQLITE_DONE = 101;
constexpr int SQLITE_INTEGER = 1, SQLITE_FLOAT = 2, SQLITE_TEXT = 3;

namespace {

class SilentMessenger : public Messenger {
public:
    bool prompt(const QString &, const QString &, QString &) override { return false; }
    QString chooseFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}

protected:
    int show(const Message &m) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return NIE;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// The sqlite3 functions of the library the Qt driver already loaded.
struct Sqlite {
    sqlite3_prepare_v2_t prepare = nullptr;
    sqlite3_step_t step = nullptr;
    sqlite3_finalize_t finalize = nullptr;
    sqlite3_column_count_t columnCount = nullptr;
    sqlite3_column_type_t columnType = nullptr;
    sqlite3_column_int64_t columnInt64 = nullptr;
    sqlite3_column_double_t columnDouble = nullptr;
    sqlite3_column_text16_t columnText16 = nullptr;
    sqlite3_column_bytes16_t columnBytes16 = nullptr;

    bool load()
    {
        void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            lib = dlopen("libsqlite3.so.0", RTLD_NOW);
        if (!lib)
            return false;
        prepare = reinterpret_cast<decltype(prepare)>(dlsym(lib, "sqlite3_prepare_v2"));
        step = reinterpret_cast<decltype(step)>(dlsym(lib, "sqlite3_step"));
        finalize = reinterpret_cast<decltype(finalize)>(dlsym(lib, "sqlite3_finalize"));
        columnCount = reinterpret_cast<decltype(columnCount)>(dlsym(lib, "sqlite3_column_count"));
        columnType = reinterpret_cast<decltype(columnType)>(dlsym(lib, "sqlite3_column_type"));
        columnInt64 = reinterpret_cast<decltype(columnInt64)>(dlsym(lib, "sqlite3_column_int64"));
        columnDouble = reinterpret_cast<decltype(columnDouble)>(dlsym(lib, "sqlite3_column_double"));
        columnText16 = reinterpret_cast<decltype(columnText16)>(dlsym(lib, "sqlite3_column_text16"));
        columnBytes16 = reinterpret_cast<decltype(columnBytes16)>(dlsym(lib, "sqlite3_column_bytes16"));
        return prepare && step && finalize && columnCount && columnType && columnInt64 && columnDouble
               && columnText16 && columnBytes16;
    }

    // Executes the statement and steps through its rows; with readColumns every value is fetched
    // in the form the program uses (texts as UTF-16). Returns the row count, -1 on error.
    long execute(sqlite3 *h, const QByteArray &sql, bool readColumns, double *sink) const
    {
        sqlite3_stmt *st = nullptr;
        if (prepare(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        long rows = 0;
        const int n = columnCount(st);
        int rc;
        while ((rc = step(st)) == SQLITE_ROW) {
            ++rows;
            if (!readColumns)
                continue;
            for (int c = 0; c < n; ++c) {
                switch (columnType(st, c)) {
                case SQLITE_INTEGER: *sink += static_cast<double>(columnInt64(st, c)); break;
                case SQLITE_FLOAT: *sink += columnDouble(st, c); break;
                case SQLITE_TEXT:
                    columnText16(st, c);
                    *sink += columnBytes16(st, c);
                    break;
                default: break;
                }
            }
        }
        finalize(st);
        return rc == SQLITE_DONE ? rows : -1;
    }
};

// One rebuild as the activation performs it: its whole time in ms, and in *registerPart the time
// without the checks/results view of the selected gauge.
double timeRebuild(RegisterView *reg, double *registerPart)
{
    QElapsedTimer t;
    t.start();
    reg->WypG1();
    reg->selectGauge();
    const double total = t.nsecsElapsed() / 1e6;
    *registerPart = total - reg->lastDependentViewsNs() / 1e6;
    return total;
}

// The register rebuild on a server: part (c) above. `fileRegister` is the file's register part in ms.
bool serverRebuild(AppState &fileState, const QString &folder, QString address, int row, int runs, double fileRegister)
{
    QString why;
    if (address.isEmpty()) {
        if (PgCluster::unavailable()) {
            std::printf("(c) server: %s\n", PgCluster::skipMessage());
            return true;
        }
        PgCluster *cluster = PgCluster::get(&why);
        address = cluster ? cluster->newDatabase(&why) : QString();
        if (address.isEmpty()) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(why));
            return false;
        }
    }
    QElapsedTimer timer;
    timer.start();
    {
        Database target;
        const Database::OpenResult opened = target.OpenServer(address);
        if (!opened.ok()) {
            std::fprintf(stderr, "server: %s\n", qPrintable(opened.detail));
            return false;
        }
        copying::Report report;
        if (!copying::copyDatabase(fileState.db(), target, &report, &why)) {
            std::fprintf(stderr, "copy to the server failed: %s\n", qPrintable(why));
            return false;
        }
    }
    std::printf("(c) server %s: the database copied in %.1f s\n", qPrintable(address), timer.elapsed() / 1000.0);

    SilentMessenger messenger;
    AppState state(&messenger);
    state.settings.portTester = [](int, QString *) { return true; };
    Merolin window(state);
    window.endProgram = [] {};
    if (!window.load(folder, address))
        return false;
    window.show();
    state.reg.GaugeRow = row;
    window.activationStep();
    QCoreApplication::processEvents();
    RegisterView *reg = window.registerView();
    std::vector<double> rebuild, registerOnly;
    for (int i = 0; i < runs + 2; ++i) {
        double part = 0;
        const double total = timeRebuild(reg, &part);
        if (i < 2)
            continue;
        rebuild.push_back(total);
        registerOnly.push_back(part);
    }
    const double c = median(registerOnly);
    std::printf("(c) server: grid rows %d, rebuild WypG1 + selection, whole: %8.2f ms\n", reg->model()->rowCount(),
                median(rebuild));
    std::printf("(c) server: rebuild, register part:                %8.2f ms\n", c);
    std::printf("ratio server / file register rebuild: %.2f (goal <= 3)\n", c / fileRegister);
    window.hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setupProgramLocale();

    int gaugeCount = 10000, runs = 21;
    QString keep, server;
    const QStringList args = app.arguments();
    const bool noServer = args.contains(QLatin1String("--no-server"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--server"))
            server = args[++i];
        else if (args[i] == QLatin1String("--gauges"))
            gaugeCount = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
    }

    QTemporaryDir tmp;
    const QString folder = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(folder);
    SilentMessenger messenger;
    AppState state(&messenger);
    state.settings.portTester = [](int, QString *) { return true; };
    state.settings.DatabaseFolder = folder;

    QElapsedTimer timer;
    timer.start();
    if (!startup::RunFirst(state))
        return 1;
    const bool empty = state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM Baza"))->integer(QStringLiteral("n")) == 0;
    if (empty && !benchdata::generate(state.db().connection(), gaugeCount, 5, 22))
        return 1;
    const qint64 gaugesStored = state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM Baza"))->integer(QStringLiteral("n"));
    const qint64 checks = state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM Sprawdzenia"))->integer(QStringLiteral("n"));
    const qint64 readings = state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM Pomiary"))->integer(QStringLiteral("n"));
    std::printf("database: %lld gauges, %lld checks, %lld reading rows, %.1f MB, prepared in %.1f s\n",
                static_cast<long long>(gaugesStored), static_cast<long long>(checks), static_cast<long long>(readings),
                QFileInfo(state.db().filePath()).size() / 1048576.0, timer.elapsed() / 1000.0);

    Merolin window(state);
    window.endProgram = [] {};
    if (!window.load(folder))
        return 1;
    window.show();
    // The selected gauge is in the middle of the register, so the grid scrolls to it.
    state.reg.GaugeRow = static_cast<int>(gaugesStored / 2);
    window.activationStep();
    QCoreApplication::processEvents();
    RegisterView *reg = window.registerView();

    Sqlite sqlite;
    if (!sqlite.load()) {
        std::fprintf(stderr, "libsqlite3 not found\n");
        return 1;
    }
    const QVariant handle = state.db().connection().driver()->handle();
    sqlite3 *h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                     ? *static_cast<sqlite3 *const *>(handle.constData())
                     : nullptr;
    if (!h) {
        std::fprintf(stderr, "no sqlite3 handle\n");
        return 1;
    }
    const QByteArray sql = gauges::registerQuery().toUtf8();

    std::vector<double> rebuild, registerOnly, withPaint, engineStep, engineRead;
    double sink = 0;
    long engineRows = 0;
    for (int i = 0; i < runs + 2; ++i) {
        // (a) the rebuild as the activation performs it.
        double part = 0;
        const double total = timeRebuild(reg, &part);
        const double dependent = total - part;
        // The same followed by drawing the grid, for reference.
        QElapsedTimer t;
        t.start();
        reg->WypG1();
        reg->selectGauge();
        reg->grid()->viewport()->repaint();
        const double painted = t.nsecsElapsed() / 1e6 - reg->lastDependentViewsNs() / 1e6;

        // (b) SQLite alone, the same statement.
        t.restart();
        engineRows = sqlite.execute(h, sql, false, &sink);
        const double step = t.nsecsElapsed() / 1e6;
        t.restart();
        sqlite.execute(h, sql, true, &sink);
        const double read = t.nsecsElapsed() / 1e6;
        if (i < 2)
            continue;   // warm-up
        rebuild.push_back(total);
        registerOnly.push_back(total - dependent);
        withPaint.push_back(painted);
        engineStep.push_back(step);
        engineRead.push_back(read);
    }

    // For reference: a filtered rebuild (contains, sorted by the number) and the first search after
    // a rebuild, which reads the searched column.
    std::vector<double> filtered, search;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        state.reg.GaugeFilter = ListFilter{QStringLiteral("NumerF"), QStringLiteral("12")};
        state.reg.GaugeOrder = QStringLiteral("NumerF");
        t.start();
        reg->WypG1();
        reg->selectGauge();
        filtered.push_back(t.nsecsElapsed() / 1e6 - reg->lastDependentViewsNs() / 1e6);
        const int filteredRows = reg->model()->rowCount();
        state.reg.GaugeFilter.clear();
        state.reg.GaugeOrder = QStringLiteral("ID");
        reg->WypG1();
        reg->selectGauge();
        t.restart();
        reg->searchNumerF()->setText(QStringLiteral("F0099") + QString::number(i));
        search.push_back(t.nsecsElapsed() / 1e6 - reg->lastDependentViewsNs() / 1e6);
        reg->searchNumerF()->blockSignals(true);
        reg->searchNumerF()->clear();
        reg->searchNumerF()->blockSignals(false);
        if (i == 0)
            std::printf("filter \"12\" in the factory number: %d rows\n", filteredRows);
    }

    const double a = median(registerOnly), b = median(engineStep), b2 = median(engineRead);
    std::printf("grid rows: %d, engine rows: %ld, runs: %d (medians below)\n", reg->model()->rowCount(), engineRows, runs);
    std::printf("(a) rebuild WypG1 + selection, whole:             %8.2f ms\n", median(rebuild));
    std::printf("(a) rebuild WypG1 + selection, register part:     %8.2f ms\n", a);
    std::printf("    the same plus drawing the grid:               %8.2f ms\n", median(withPaint));
    std::printf("(b) SQLite: execute + step through all rows:      %8.2f ms\n", b);
    std::printf("    SQLite: execute + step + read every column:   %8.2f ms\n", b2);
    std::printf("ratio register rebuild / SQLite step: %.2f (goal <= 3); / SQLite step+read: %.2f\n", a / b, a / b2);
    std::printf("    filtered rebuild (contains, Polish order):    %8.2f ms\n", median(filtered));
    std::printf("    first incremental search after a rebuild:     %8.2f ms\n", median(search));
    std::printf("peak resident memory (VmHWM): %.1f MB (goal < 150 MB); now (VmRSS): %.1f MB\n",
                statusKb("VmHWM:") / 1024.0, statusKb("VmRSS:") / 1024.0);
    if (sink == -1)
        std::printf("\n");
    window.hide();
    if (!noServer)
        return serverRebuild(state, folder, server, static_cast<int>(gaugesStored / 2), runs, a) ? 0 : 1;
    return 0;
}

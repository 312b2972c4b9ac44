// Benchmark of the start-up: from launch to the first window with its register, on a large database
// and on an empty one.
//
// Builds (in one transaction, with SQL) a database of 10,000 gauges, 100,000 checks and 1.1 million
// reading rows, and an empty one, then starts the program on each as it starts for a user: a new
// process (this one again, with --child) that does what main() does (the application and its
// locale, the main window loaded on the folder, shown, activated), offscreen unless a display is
// named. Measures the median time from launching the process to its first window, prints it with the
// times inside the process and the time until the file's full check (done beside the window) has
// passed, and the ratio large / empty (goal: at most 1.3).
//
//   bench_startup [--gauges N] [--runs R] [--keep DIR]
//
// With --keep DIR the large database is kept in DIR (and reused when it is already there).
#include "app/appstate.h"
#include "app/merolin.h"
#include "app/startup.h"
#include "core/numbers.h"
#include "benchdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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

// Creates the database of the folder (schema, defaults), filled when gauges > 0 and still empty.
bool prepare(const QString &folder, int gauges)
{
    SilentMessenger messenger;
    AppState state(&messenger);
    state.settings.DatabaseFolder = folder;
    if (!startup::RunFirst(state))
        return false;
    const bool empty = state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM Baza"))->integer(QStringLiteral("n")) == 0;
    if (gauges > 0 && empty) {
        state.db().waitForIntegrityCheck();   // written to directly below
        QElapsedTimer t;
        t.start();
        if (!benchdata::generate(state.db().connection(), gauges, 10, 11))
            return false;
        std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    }
    const auto count = [&](const char *table) {
        return state.db().selectOne(QStringLiteral("SELECT count(*) AS n FROM %1").arg(QLatin1String(table)))
            ->integer(QStringLiteral("n"));
    };
    std::printf("%s: %lld gauges, %lld checks, %lld reading rows, %.1f MB\n", qPrintable(folder),
                static_cast<long long>(count("Baza")), static_cast<long long>(count("Sprawdzenia")),
                static_cast<long long>(count("Pomiary")), QFileInfo(state.db().filePath()).size() / 1048576.0);
    return true;
}

// Child mode: one start of the program as main() does it (the application, its locale, the main window
// loaded on the folder, shown and activated). Prints "shown <ms>" once the first window is there (ms
// since this process began its main()), then "checked <ms>" when the file's full check has passed.
int child(QApplication &app, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QApplication::setApplicationName(QStringLiteral("merolin"));
    setupProgramLocale();
    SilentMessenger messenger;
    AppState state(&messenger);
    state.settings.portTester = [](int, QString *) { return true; };
    Merolin window(state);
    window.endProgram = [] {};
    if (!window.load(folder))
        return 1;
    const double loaded = timer.nsecsElapsed() / 1e6;
    window.show();
    const double shown = timer.nsecsElapsed() / 1e6;
    window.activationStep();
    const double activated = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    std::printf("shown %.1f %.1f\n", timer.nsecsElapsed() / 1e6, loaded);
    if (qEnvironmentVariableIsSet("BENCH_STEPS"))
        std::fprintf(stderr, "steps: opened %.1f, shown %.1f, activated %.1f, painted %.1f ms\n", loaded, shown,
                     activated, timer.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    state.db().waitForIntegrityCheck();
    QCoreApplication::processEvents();
    std::printf("checked %.1f %d\n", timer.nsecsElapsed() / 1e6, state.db().isOpen() && !state.db().damaged());
    std::fflush(stdout);
    Q_UNUSED(app);
    return 0;
}

struct Timing {
    double launchToWindowMs = 0;   // from starting the process to its first window
    double windowMs = 0;           // the same, inside the process (without loading the program and Qt)
    double loadMs = 0;             // inside the process: until the database is open and its settings read
    double checkedMs = 0;          // inside the process: until the file's full check has passed
};

// Starts this program as a child on the folder and reads its times.
Timing startOnce(const QString &self, const QString &folder)
{
    Timing t;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    p.start(self, {QStringLiteral("--child"), folder});
    QByteArray out;
    while (!out.contains("shown") || !out.mid(out.indexOf("shown")).contains('\n')) {
        if (!p.waitForReadyRead(60000)) {
            std::fprintf(stderr, "the child gave no window: %s\n", p.readAllStandardError().constData());
            std::exit(1);
        }
        out += p.readAllStandardOutput();
    }
    t.launchToWindowMs = timer.nsecsElapsed() / 1e6;
    p.waitForFinished(120000);
    out += p.readAllStandardOutput();
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.value(0) == "shown") {
            t.windowMs = w.value(1).toDouble();
            t.loadMs = w.value(2).toDouble();
        } else if (w.value(0) == "checked") {
            t.checkedMs = w.value(1).toDouble();
            if (w.value(2) != "1")
                std::fprintf(stderr, "the file was found damaged\n");
        }
    }
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(app, args.value(2));
    setupProgramLocale();

    int gauges = 10000, runs = 7;
    QString keep;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--gauges"))
            gauges = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[++i];
    }
    QTemporaryDir tmp;
    const QString large = keep.isEmpty() ? tmp.filePath(QStringLiteral("large")) : keep;
    const QString empty = tmp.filePath(QStringLiteral("empty"));
    const QString small = tmp.filePath(QStringLiteral("small"));
    QDir().mkpath(large);
    QDir().mkpath(empty);
    QDir().mkpath(small);
    // The small one shows what the large one shows (a gauge, its checks, a check's table and chart):
    // large / small is the part of the start that grows with the file.
    if (!prepare(large, gauges) || !prepare(empty, 0) || !prepare(small, 1))
        return 1;

    const QString self = QCoreApplication::applicationFilePath();
    // One start of each first, so that both files are in the system's cache alike.
    startOnce(self, large);
    startOnce(self, empty);
    std::vector<Timing> a, b, c;
    for (int r = 0; r < runs; ++r) {
        a.push_back(startOnce(self, large));
        b.push_back(startOnce(self, empty));
        c.push_back(startOnce(self, small));
    }
    auto med = [](const std::vector<Timing> &v, double Timing::*f) {
        std::vector<double> x;
        for (const Timing &t : v)
            x.push_back(t.*f);
        return median(x);
    };
    const double l = med(a, &Timing::launchToWindowMs), e = med(b, &Timing::launchToWindowMs);
    std::printf("launch to first window, large database: %.1f ms (median of %d)\n", l, runs);
    std::printf("launch to first window, empty database: %.1f ms\n", e);
    std::printf("launch to first window, one gauge with its checks: %.1f ms (large / this: %.2f)\n",
                med(c, &Timing::launchToWindowMs), l / med(c, &Timing::launchToWindowMs));
    std::printf("inside the process: window %.1f ms (opening %.1f ms) large, %.1f ms (opening %.1f ms) empty\n",
                med(a, &Timing::windowMs), med(a, &Timing::loadMs), med(b, &Timing::windowMs), med(b, &Timing::loadMs));
    std::printf("large database fully checked %.1f ms after the process began (beside the window)\n",
                med(a, &Timing::checkedMs));
    std::printf("ratio (launch to first window, large / empty, goal <= 1.3): %.2f\n", e > 0 ? l / e : 0.0);
    return 0;
}

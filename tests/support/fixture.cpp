/*
 * Builds a test database in a fresh temporary folder, or on a given server, by running the
 * program's first start-up, then fills it through Database inserts with requirement sets, gauges,
 * checks and their reading rows. Any failed insert ends the process with qFatal, so each helper
 * returns only ids that were stored. The main window is built lazily over the same AppState by
 * window(), which selectGauge also uses. The destructor clears endProgram before the window is
 * dropped.
 */
#include "fixture.h"

#include "app/gaugelistmodel.h"
#include "app/registerview.h"
#include "app/startup.h"
#include "testenv.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

namespace {
// Each field of `over` is written onto `base`, which is taken by value and returned. Fields the
// caller gives therefore replace defaults, and fields unknown to `base` are added.
Record merged(Record base, const Record &over)
{
    for (const QString &f : over.fields())
        base.set(f, over.value(f));
    return base;
}
Record defaultLimits()
{
    Record r;
    r.set("NaciskMin", 0.4).set("NaciskMax", 1.5).set("Histereza", 3).set("BladP", 12).set("Blad2", 8)
        .set("Blad1", 6).set("Blad05", 5).set("Blad01", 3).set("GranO", 10).set("CzySprawdzAuto", true);
    return r;
}
} // namespace

Fixture::Fixture(const QString &server) : folder(freshTempDir())
{
    state.settings.DatabaseFolder = folder;
    state.settings.DatabaseServer = server;
    // The port test always answers true, so start-up sees the port as open and does not depend on
    // the machine.
    state.settings.portTester = [](int, QString *) { return true; };
    if (!startup::RunFirst(state))
        qFatal("fixture: the database could not be created in %s", qPrintable(server.isEmpty() ? folder : server));
}

Fixture::~Fixture()
{
    if (mainWindow) {
        // endProgram becomes a no-op before the window is hidden and destroyed, so tearing the
        // window down cannot trigger it.
        mainWindow->endProgram = [] {};
        mainWindow->hide();
        mainWindow.reset();
    }
}

void Fixture::addRequirementSet(double graduation, const Record &fields)
{
    Record r = merged(defaultLimits(), fields);
    // Zakres is set after the merge, so the graduation argument wins over any Zakres given in
    // `fields`.
    r.set("Zakres", graduation);
    if (!db().insert("Wymagania", r))
        qFatal("fixture: requirement set not stored");
}

qint64 Fixture::addGauge(const Record &fields)
{
    const qint64 id = *db().NoweID("ID", "Baza");
    Record r = defaultLimits();
    // One id names the gauge. For example, id 7 gives NumerF "F7" and Numer "E7".
    r.set("ID", id).set("NumerF", QStringLiteral("F%1").arg(id)).set("Numer", QStringLiteral("E%1").arg(id))
        .set("Producent", "Mitutoyo").set("Zakres", 10).set("DzialkaE", 0.01).set("Skok", 100)
        .set("FormatDanych", 1).set("SnaO", 100).set("CzyO", 0);
    // Caller fields are merged last and can replace any default. The returned value is still the
    // id taken from NoweID.
    r = merged(r, fields);
    QString err;
    if (!db().insert("Baza", r, &err))
        qFatal("fixture: gauge not stored: %s", qPrintable(err));
    return id;
}

qint64 Fixture::addCheck(qint64 gaugeId, const std::vector<double> &up, const std::vector<double> &down,
                         const Record &fields)
{
    const qint64 idid = *db().NoweID("IDid", "Sprawdzenia");
    Record c;
    c.set("ID", gaugeId).set("IDid", idid).set("NumerS", QStringLiteral("S/%1").arg(idid)).set("Data", "2026-12-01")
        .set("Nazwisko", "Kowalski").set("IleSpr", 1);
    c = merged(c, fields);
    QString err;
    if (!db().insert("Sprawdzenia", c, &err))
        qFatal("fixture: check not stored: %s", qPrintable(err));
    // Readings go ten to a row, and each block gets one row for `up` and one for `down`. For
    // example, 25 values give N = 24 and k = 0, 1, 2, so six rows are written, and the last two
    // hold P0..P4 from indices 20..24. `down` is indexed with the same N as `up`. An empty `up`
    // gives N = -1, and no rows are written.
    const int N = static_cast<int>(up.size()) - 1;
    for (int k = 0; 10 * k <= N; ++k) {
        for (const auto *series : {&up, &down}) {
            Record row;
            // Each row takes its own IDP from NoweID at the moment it is built.
            row.set("ID", gaugeId).set("IDP", *db().NoweID("IDP", "Pomiary")).set("NrSpr", 1).set("IDid", idid);
            for (int j = 0; j < 10 && 10 * k + j <= N; ++j) {
                row.set(QStringLiteral("P%1").arg(j), (*series)[10 * k + j]);
                row.set(QStringLiteral("D%1").arg(j), 0.0);
            }
            if (!db().insert("Pomiary", row, &err))
                qFatal("fixture: reading row not stored: %s", qPrintable(err));
        }
    }
    return idid;
}

void Fixture::selectGauge(const QString &numerF)
{
    // Every cell of the register model is compared as text. The first match sets the grid's
    // current index to column 1 of that row.
    QAbstractItemModel *m = window().registerView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == numerF) {
                window().registerView()->grid()->setCurrentIndex(m->index(r, 1));
                return;
            }
    qFatal("fixture: no gauge %s in the register", qPrintable(numerF));
}

Merolin &Fixture::window()
{
    // Built once. Later calls return the same window, loaded and then stepped through activation
    // in that order.
    if (!mainWindow) {
        mainWindow = std::make_unique<Merolin>(state);
        mainWindow->endProgram = [] {};
        if (!mainWindow->load(folder, state.settings.DatabaseServer))
            qFatal("fixture: main window could not load");
        mainWindow->activationStep();
    }
    return *mainWindow;
}

/*
 * Lets store tests run once per engine. Each data row names a back end, freshLocation gives it an
 * empty place, and openLocation picks the open call from the form of the location.
 */
#include "backends.h"

#include "store/server.h"
#include "testenv.h"

void addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("server") << QStringLiteral("server");
}

QString freshLocation(const QString &backend, bool *skip, QString *why)
{
    *skip = false;
    if (backend != QLatin1String("server"))
        return freshTempDir();
    if (PgCluster::unavailable()) {
        *skip = true;
        return QString();
    }
    PgCluster *cluster = PgCluster::get(why);
    return cluster ? cluster->newDatabase(why) : QString();
}

Database::OpenResult openLocation(Database &db, const QString &location)
{
    return ServerAddress::isServerAddress(location) ? db.OpenServer(location) : db.OpenBaza(location);
}

bool openWithSchema(Database &db, const QString &location, QString *why)
{
    const Database::OpenResult r = openLocation(db, location);
    if (!r.ok()) {
        if (why)
            *why = r.detail;
        return false;
    }
    // The && chain stops at the first failing step, leaving its reason in why. ensureIndexes runs
    // all the same and does not change the result.
    const bool ok = db.SprawdzenieTablic(why) && db.SprawdzeniePol(why) && db.SprawdzStart(why);
    db.ensureIndexes();
    return ok;
}

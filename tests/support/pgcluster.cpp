/*
 * Starts one private PostgreSQL cluster per test process and hands out databases on it. get()
 * makes a single attempt and keeps its outcome in file-scope state, so a failure is not retried
 * and every later caller gets the same reason. start() finds initdb and pg_ctl, removes clusters
 * left by test processes that no longer exist, then builds a temporary root holding owner.pid,
 * data, sock and log. It initialises the cluster from a password file that it deletes afterwards,
 * then starts the server on the socket folder only. adminExec() opens a one-off connection per
 * statement, and newDatabase() and dropConnections() both run through it.
 */
#include "pgcluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

// The cluster's superuser: initdb creates it with -U, adminExec() logs in as it, and address()
// uses it when no other user is given.
const char *kUser = "merolin";
// Account the server programs run under when this process is root.
const char *kRunAs = "nobody";

// g_tried makes get() attempt a start only once; g_why keeps that attempt's reason for every later
// caller.
std::unique_ptr<PgCluster> g_cluster;
std::unique_ptr<QTemporaryDir> g_dir;
bool g_tried = false;
QString g_why;

// The folder holding initdb and pg_ctl: on the PATH, else Debian's /usr/lib/postgresql/<version>/bin
// (the newest version).
QString serverBinFolder()
{
    // An initdb found on the PATH counts only when pg_ctl sits in the same folder.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!onPath.isEmpty() && QFileInfo::exists(QFileInfo(onPath).dir().filePath(QStringLiteral("pg_ctl"))))
        return QFileInfo(onPath).canonicalPath();
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric descending order makes the first folder with both programs the newest: "16" comes
    // before "9.6" because 16 > 9.6, where a string sort would put "9.6" first.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    for (const QString &v : versions) {
        const QString bin = lib.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    // Empty means the programs are not installed; unavailable() and start() both test for this.
    return QString();
}

bool asRoot() { return geteuid() == 0; }

// Runs a server program, as the unprivileged user when this process is root.
bool runServerProgram(const QString &program, const QStringList &args, QString *why, int timeoutMs = 120000)
{
    // Merged channels let a failure reason carry both stdout and stderr.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The unprivileged user may not enter the folder this program was started in.
    p.setWorkingDirectory(QDir::tempPath());
    // As root, the program runs through runuser -u <user> -- program args, and runuser is searched
    // only in the listed system folders.
    if (asRoot())
        p.start(QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                QStringLiteral("/usr/bin"), QStringLiteral("/bin")}),
                QStringList{QStringLiteral("-u"), QLatin1String(kRunAs), QStringLiteral("--"),
                                                       program} + args);
    else
        p.start(program, args);
    // A timeout, a crash or a non-zero exit all count as failure, and the output is read before
    // the process is killed.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("%1 failed: %2").arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(p.readAll()));
        // After a timeout this ends the hung program; for a process that has already ended it
        // changes nothing.
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return true;
}

bool giveToServerUser(const QString &path)
{
    // A process that is not root already owns what it created.
    if (!asRoot())
        return true;
    const passwd *pw = getpwnam(kRunAs);
    // Fails when the account is unknown or chown() fails.
    return pw && chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
}

// The folder of the clusters; run as root, the server's user must reach it: /tmp is open to
// everyone, a private TMPDIR may not be.
QString clustersFolder() { return asRoot() ? QStringLiteral("/tmp") : QDir::tempPath(); }

// A test program that was killed (a time limit) leaves its cluster running: such a cluster, whose
// program is gone, is stopped and its folder removed.
void reapOrphans(const QString &bin)
{
    const QDir tmp(clustersFolder());
    for (const QString &name : tmp.entryList({QStringLiteral("merolin-pg-*")}, QDir::Dirs)) {
        const QString root = tmp.filePath(name);
        QFile owner(root + QStringLiteral("/owner.pid"));
        if (!owner.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        // owner.pid holds the pid that start() wrote; a folder without a readable positive pid is
        // left alone.
        const qint64 pid = owner.readAll().trimmed().toLongLong(&ok);
        owner.close();
        // An existing /proc/<pid> means the owner may still be alive, so its cluster is kept.
        if (!ok || pid <= 0 || QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            continue;
        QString why;
        // postmaster.pid shows that a server may still be running there; the stop result is
        // ignored because the folder is removed either way.
        if (QFileInfo::exists(root + QStringLiteral("/data/postmaster.pid")))
            runServerProgram(bin + QStringLiteral("/pg_ctl"),
                             {QStringLiteral("-D"), root + QStringLiteral("/data"), QStringLiteral("-m"),
                              QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                             &why, 60000);
        QDir(root).removeRecursively();
    }
}

} // namespace

// Checks only the server programs, not Qt's driver; start() reports that separately.
bool PgCluster::unavailable() { return serverBinFolder().isEmpty(); }

const char *PgCluster::skipMessage()
{
    return "PostgreSQL server programs (initdb, pg_ctl) are not installed: the server cases are skipped "
           "(scripts/install-deps.sh installs them)";
}

QString PgCluster::password() { return QStringLiteral("proba-Hasla-1"); }

PgCluster *PgCluster::get(QString *why)
{
    if (!g_tried) {
        g_tried = true;
        std::unique_ptr<PgCluster> c(new PgCluster);
        // On failure stop() shuts down a server that may have started before an error, then the
        // object is dropped.
        if (c->start(&g_why)) {
            g_cluster = std::move(c);
            // Stopped with the application object, before static objects go.
            qAddPostRoutine([] { g_cluster.reset(); g_dir.reset(); });
        } else {
            c->stop();
        }
    }
    if (!g_cluster && why)
        *why = g_why;
    return g_cluster.get();
}

bool PgCluster::start(QString *why)
{
    m_bin = serverBinFolder();
    if (m_bin.isEmpty()) {
        *why = QLatin1String(skipMessage());
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *why = QStringLiteral("Qt's PostgreSQL driver (libqt6sql6-psql) is not installed");
        return false;
    }
    // Runs before this run's folder exists, so leftovers from killed runs do not pile up.
    reapOrphans(m_bin);
    // Held in g_dir so the folder is deleted when g_dir is reset.
    g_dir = std::make_unique<QTemporaryDir>(clustersFolder() + QStringLiteral("/merolin-pg-XXXXXX"));
    if (!g_dir->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    m_root = g_dir->path();
    {
        // Lets reapOrphans() in a later run tell whether this process is still alive.
        QFile owner(m_root + QStringLiteral("/owner.pid"));
        if (owner.open(QIODevice::WriteOnly))
            owner.write(QByteArray::number(QCoreApplication::applicationPid()));
    }
    m_socket = m_root + QStringLiteral("/sock");
    const QString data = m_root + QStringLiteral("/data");
    const QString pwfile = m_root + QStringLiteral("/pw");
    QDir().mkpath(m_socket);
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("password file not written");
            return false;
        }
        f.write(password().toUtf8() + '\n');
    }
    QFile::setPermissions(pwfile, QFile::ReadOwner | QFile::WriteOwner);
    // The root must pass to the server user first, otherwise initdb cannot create data inside it.
    if (!giveToServerUser(m_root) || !giveToServerUser(m_socket) || !giveToServerUser(pwfile)) {
        *why = QStringLiteral("the temporary folder cannot be given to the user %1").arg(QLatin1String(kRunAs));
        return false;
    }
    // scram-sha-256 applies to every connection, so each login, including adminExec(), needs the
    // password; --no-sync skips flushing to disk for speed.
    if (!runServerProgram(m_bin + QStringLiteral("/initdb"),
                          {QStringLiteral("-D"), data, QStringLiteral("-U"), QLatin1String(kUser),
                           QStringLiteral("--pwfile=") + pwfile, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                           QStringLiteral("--no-sync")},
                          why))
        return false;
    QFile::remove(pwfile);
    // Set before pg_ctl runs, so stop() also stops a server that pg_ctl started but then reported
    // as failed.
    m_running = true;
    // -k puts the socket in the sock folder, listen_addresses='' turns off TCP, and -w waits at
    // most 60 s for readiness.
    if (!runServerProgram(m_bin + QStringLiteral("/pg_ctl"),
                          {QStringLiteral("-D"), data, QStringLiteral("-l"), m_root + QStringLiteral("/log"),
                           QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                           QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off -c full_page_writes=off "
                                          "-c max_connections=40")
                               .arg(m_socket),
                           QStringLiteral("start")},
                          why)) {
        // The server log is appended to pg_ctl's own output to explain the failure.
        QFile log(m_root + QStringLiteral("/log"));
        if (log.open(QIODevice::ReadOnly))
            *why += QString::fromLocal8Bit(log.readAll());
        return false;
    }
    // The program's own connections find the password where a laboratory keeps it.
    qputenv("PGPASSWORD", password().toUtf8());
    return true;
}

void PgCluster::stop()
{
    // Makes stop() idempotent, because both the destructor and a failed get() call it.
    if (!m_running)
        return;
    m_running = false;
    QString why;
    runServerProgram(m_bin + QStringLiteral("/pg_ctl"),
                     {QStringLiteral("-D"), m_root + QStringLiteral("/data"), QStringLiteral("-m"),
                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                     &why, 60000);
}

PgCluster::~PgCluster() { stop(); }

QString PgCluster::address(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@%2/%3")
        .arg(user.isEmpty() ? QLatin1String(kUser) : user, QString::fromUtf8(QUrl::toPercentEncoding(m_socket)),
             database);
}

bool PgCluster::adminExec(const QString &database, const QString &sql, QString *why)
{
    // A fresh UUID name keeps this connection apart from the program's connections and from other
    // calls.
    const QString name = QStringLiteral("pgcluster-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(m_socket);
        db.setUserName(QLatin1String(kUser));
        db.setPassword(password());
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && why)
                *why = q.lastError().text();
        } else if (why) {
            *why = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString PgCluster::newDatabase(QString *why)
{
    // Names run proba1, proba2 and so on per cluster; they are lowercase letters and digits, so
    // they work unquoted in CREATE DATABASE.
    const QString name = QStringLiteral("proba%1").arg(++m_databases);
    if (!adminExec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name), why))
        return QString();
    return address(name);
}

bool PgCluster::dropConnections(const QString &database)
{
    // pg_backend_pid() excludes this admin connection, so only other sessions are ended.
    return adminExec(QStringLiteral("postgres"),
                     QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                    "AND pid <> pg_backend_pid()")
                         .arg(database));
}

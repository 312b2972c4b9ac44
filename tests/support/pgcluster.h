#pragma once
// A throw-away PostgreSQL server for the tests of the server back end: a new cluster (initdb) in a
// temporary folder, listening on a Unix socket in that folder only (no network port), with password
// login. Run as root, the server runs as the unprivileged user "nobody", as the server insists.
// It is started on first use and stopped, its folder removed, when the test program ends.
#include <QString>

class PgCluster {
public:
    // The cluster of this test program, started on first call; nullptr when it cannot run, with
    // the reason in *why (unavailable() tells whether that is only the missing server binaries).
    static PgCluster *get(QString *why = nullptr);
    // True when the PostgreSQL server programs are not installed (the only case in which server
    // tests may skip).
    static bool unavailable();
    // The message of a test that skips because the server programs are missing.
    static const char *skipMessage();

    // A new, empty database on the cluster; its address for the program
    // (postgresql://merolin@%2F...%2Fsock/NAME), or empty with the reason in *why.
    QString newDatabase(QString *why = nullptr);
    // The address of a database on the cluster, with another user name when given.
    QString address(const QString &database, const QString &user = QString()) const;
    // The password of the cluster's user, as PGPASSWORD holds it for this program.
    static QString password();
    // The folder of the server's socket.
    QString socketFolder() const { return m_socket; }

    // Ends every session of other connections to the database (as when the network fails or the
    // server is restarted): the program's next statement there fails.
    bool dropConnections(const QString &database);
    // Runs a statement as the cluster's administrator on the database (tests' own set-up).
    bool adminExec(const QString &database, const QString &sql, QString *why = nullptr);

    ~PgCluster();

private:
    PgCluster() = default;
    bool start(QString *why);
    void stop();

    QString m_bin;       // folder of initdb and pg_ctl
    QString m_root;      // temporary folder: data/, sock/, log
    QString m_socket;
    bool m_running = false;
    int m_databases = 0;
};

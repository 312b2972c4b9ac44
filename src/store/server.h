#pragma once
// The address of a database on a PostgreSQL server, as a laboratory writes it:
// postgresql://USER@HOST[:PORT]/DBNAME. HOST may be a name, an IP address ([::1] for IPv6) or, for
// a server on the same computer, the folder of its Unix socket written with %2F for each "/"
// (postgresql://merolin@%2Fvar%2Frun%2Fpostgresql/merolin). A password is never part of it: the
// server's client library takes it from PGPASSWORD or ~/.pgpass. An address that carries one, or
// parameters ("?…", "#…"), is refused.
#include <QString>
#include <optional>

struct ServerAddress {
    QString user;       // empty: the system user's name
    QString host;       // empty: the local server's default socket
    int port = 0;       // 0: the default port (5432)
    QString database;

    // The address read from its text; nullopt with the reason (Polish) in *why.
    static std::optional<ServerAddress> parse(const QString &text, QString *why = nullptr);
    // True when the text is meant as a server address (it starts with postgresql:// or postgres://).
    static bool isServerAddress(const QString &text);
    // The address written out again (never with a password).
    QString text() const;
    // A text meant as an address, as it may be shown: an address that parse() takes, written out
    // again; of a refused one at most the scheme and a plain user name ("postgresql://merolin@…"),
    // since anything after it may hold a password; empty for a text without the scheme.
    static QString shown(const QString &text);
};

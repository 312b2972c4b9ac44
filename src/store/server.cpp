// The database on a PostgreSQL server: the address, opening the connection, and the server's side
// of the schema steps and of the identities.
#include "store/server.h"

#include "store/database.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>

namespace {

const QLatin1String kSchemes[] = {QLatin1String("postgresql://"), QLatin1String("postgres://")};

// Waiting is bounded everywhere, so a server that has gone away never leaves the program hanging:
// the connection attempt, a dead network link (the keep-alive probes and the time an unanswered
// packet may wait), a row another station keeps locked, and a station that died inside a
// transaction (the server ends its session and rolls it back).
const char *kConnectOptions = "connect_timeout=10;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                              "keepalives_count=3;tcp_user_timeout=20000;application_name=merolin";
const char *kSessionSettings[] = {
    "SET lock_timeout = '20s'",
    "SET idle_in_transaction_session_timeout = '60s'",
    "SET client_min_messages = error",
};

// The text after the scheme; a null string when the text does not start with one.
QString afterScheme(const QString &text)
{
    for (const QLatin1String &s : kSchemes)
        if (text.startsWith(s, Qt::CaseInsensitive))
            return text.mid(s.size());
    return QString();
}

// What follows the scheme up to the first "/", "?" or "#": user, host and port.
QString authorityOf(const QString &afterScheme)
{
    qsizetype end = afterScheme.size();
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = afterScheme.indexOf(c);
        if (i >= 0 && i < end)
            end = i;
    }
    return afterScheme.left(end);
}

const char *const kPasswordRefused = "Hasła nie podaje się w adresie serwera: program bierze je ze zmiennej "
                                     "PGPASSWORD albo z pliku ~/.pgpass.";

} // namespace

bool ServerAddress::isServerAddress(const QString &text)
{
    return !afterScheme(text.trimmed()).isNull();
}

std::optional<ServerAddress> ServerAddress::parse(const QString &input, QString *why)
{
    // No reason given here ever quotes the address: a refused one may hold a password anywhere.
    auto refused = [why](const QString &reason) -> std::optional<ServerAddress> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString form = QStringLiteral("Oczekiwano adresu postgresql://UŻYTKOWNIK@SERWER[:PORT]/BAZA.");
    const QString text = input.trimmed();
    const QString rest = afterScheme(text);
    if (rest.isEmpty())
        return refused(form);
    // A colon before the first "@" is a password, also when the password holds "/" or "@", and also
    // percent-encoded (merolin%3ASekret would otherwise go to the server as the user's name).
    const qsizetype firstAt = rest.indexOf(QLatin1Char('@'));
    if (firstAt >= 0) {
        const QString user = rest.left(firstAt);
        if (user.contains(QLatin1Char(':')) || QUrl::fromPercentEncoding(user.toUtf8()).contains(QLatin1Char(':')))
            return refused(QString::fromUtf8(kPasswordRefused));
    }

    // The folder of a local server's socket is written as the host with "%2F" for each "/", which a
    // URL's host may not hold: it is set aside and a plain name parsed in its place.
    QString candidate = text;
    QString socketFolder;
    const QString authority = authorityOf(rest);
    const qsizetype hostAt = authority.lastIndexOf(QLatin1Char('@')) + 1;
    QString hostPart = authority.mid(hostAt);
    if (hostPart.startsWith(QLatin1String("%2F"), Qt::CaseInsensitive)) {
        const qsizetype colon = hostPart.indexOf(QLatin1Char(':'));
        const QString encoded = colon >= 0 ? hostPart.left(colon) : hostPart;
        socketFolder = QUrl::fromPercentEncoding(encoded.toUtf8());
        const qsizetype hostStart = text.size() - rest.size() + hostAt;
        candidate = text.left(hostStart) + QStringLiteral("localhost") + text.mid(hostStart + encoded.size());
    }

    const QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid())
        return refused(form);
    if (url.hasQuery() || url.hasFragment())
        return refused(QStringLiteral("Adres serwera nie może zawierać parametrów (po znaku ? lub #). ") + form);
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':')) || !url.password().isEmpty()
        || url.userName(QUrl::FullyDecoded).contains(QLatin1Char(':')))
        return refused(QString::fromUtf8(kPasswordRefused));
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.size() <= 1)
        return refused(QStringLiteral("W adresie brak nazwy bazy danych. ") + form);
    ServerAddress a;
    a.database = path.mid(1);
    if (a.database.contains(QLatin1Char('/')))
        return refused(QStringLiteral("Niepoprawna nazwa bazy danych w adresie serwera. ") + form);
    a.user = url.userName(QUrl::FullyDecoded);
    a.host = socketFolder.isEmpty() ? url.host(QUrl::FullyDecoded) : socketFolder;
    a.port = qMax(0, url.port(0));
    return a;
}

QString ServerAddress::shown(const QString &text)
{
    if (const auto a = parse(text))
        return a->text();
    // A refused address is shown no further than its user's name: what follows may be a password.
    const QString rest = afterScheme(text.trimmed());
    if (rest.isNull())
        return QString();
    static const QRegularExpression plainUser(QStringLiteral("^([A-Za-z0-9._-]+)[:@]"));
    const QRegularExpressionMatch user = plainUser.match(rest);
    if (rest.contains(QLatin1Char('@')) && user.hasMatch())
        return QStringLiteral("postgresql://") + user.captured(1) + QStringLiteral("@…");
    return QStringLiteral("postgresql://…");
}

QString ServerAddress::text() const
{
    QString host = QString::fromUtf8(QUrl::toPercentEncoding(this->host, ":[]"));
    if (this->host.contains(QLatin1Char(':')) && !this->host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString out = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        out += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    out += host;
    if (port > 0)
        out += QLatin1Char(':') + QString::number(port);
    return out + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
}

Database::OpenResult Database::OpenServer(const QString &address)
{
    close();
    OpenResult r;
    r.path = ServerAddress::shown(address);
    QString why;
    const auto a = ServerAddress::parse(address, &why);
    if (!a) {
        r.status = OpenStatus::BadAddress;
        r.detail = why;
        return r;
    }
    r.path = a->text();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        r.status = OpenStatus::NoServerDriver;
        return r;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!a->host.isEmpty())
        m_db.setHostName(a->host);
    if (a->port > 0)
        m_db.setPort(a->port);
    if (!a->user.isEmpty())
        m_db.setUserName(a->user);
    m_db.setDatabaseName(a->database);
    m_db.setConnectOptions(QLatin1String(kConnectOptions));
    if (!m_db.open()) {
        r.status = OpenStatus::ServerFailed;
        r.detail = m_db.lastError().text().trimmed();
        close();
        return r;
    }
    m_engine = Engine::Postgres;
    m_path = r.path;
    for (const char *s : kSessionSettings) {
        QString err;
        if (!exec(QLatin1String(s), {}, &err)) {
            r.status = OpenStatus::ServerFailed;
            r.detail = err;
            close();
            return r;
        }
    }
    bool any = false;
    for (const auto &t : schemaTables())
        any = any || JestTabela(t.name);
    r.status = any ? OpenStatus::Opened : OpenStatus::Created;
    return r;
}

QStringList Database::serverTables() const
{
    QStringList out;
    const QVector<Record> rows =
        select(QStringLiteral("SELECT table_name AS t FROM information_schema.tables "
                                                            "WHERE table_schema = current_schema() "
                                                            "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    for (const Record &r : rows)
        if (r.text(QStringLiteral("t")) != dialect::kIdentityTable)
            out << r.text(QStringLiteral("t"));
    return out;
}

QStringList Database::serverColumns(const QString &table) const
{
    // The table as it is spelt on the server: the exact spelling first, else any letter case.
    QString spelt;
    for (const QString &t : serverTables()) {
        if (t == table) {
            spelt = t;
            break;
        }
        if (spelt.isEmpty() && t.compare(table, Qt::CaseInsensitive) == 0)
            spelt = t;
    }
    QStringList out;
    if (spelt.isEmpty())
        return out;
    const QVector<Record> rows = select(QStringLiteral("SELECT column_name AS c FROM information_schema.columns "
                                                       "WHERE table_schema = current_schema() AND table_name = ? "
                                                       "ORDER BY ordinal_position"),
                                        {spelt});
    for (const Record &r : rows)
        if (r.text(QStringLiteral("c")) != dialect::kRowIdColumn)
            out << r.text(QStringLiteral("c"));
    return out;
}

bool Database::alignServerNames(QString *error)
{
    // The file engine finds a table or field in any letter case; the server only in the exact one.
    // A table or field that a database made by another tool has spelt otherwise ("baza", "numerf")
    // takes the schema's spelling, so that every statement finds it.
    const QStringList tables = serverTables();
    for (const auto &t : schemaTables()) {
        QString spelt;
        for (const QString &name : tables)
            if (name.compare(t.name, Qt::CaseInsensitive) == 0 && (spelt.isEmpty() || name == t.name))
                spelt = name;
        if (spelt.isEmpty())
            continue;
        if (spelt != t.name && !exec(QStringLiteral("ALTER TABLE [%1] RENAME TO %2").arg(spelt, quoted(t.name)), {}, error))
            return false;
        QStringList present = serverColumns(t.name);
        for (const auto *list : {&t.create, &t.upgrade}) {
            for (const FieldDef &f : *list) {
                if (present.contains(f.name))
                    continue;
                for (QString &c : present) {
                    if (c.compare(f.name, Qt::CaseInsensitive) == 0) {
                        if (!exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN [%2] TO %3")
                                      .arg(quoted(t.name), c, quoted(f.name)),
                                  {}, error))
                            return false;
                        c = f.name;
                        break;
                    }
                }
            }
        }
    }
    return true;
}

bool Database::addServerExtras(QString *error)
{
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name text NOT NULL, field_name text NOT NULL, "
                             "last_value bigint NOT NULL, PRIMARY KEY (table_name, field_name))")
                  .arg(dialect::kIdentityTable),
              {}, error))
        return false;
    for (const auto &t : schemaTables()) {
        if (!JestTabela(t.name))
            continue;
        const QVector<Record> has = select(QStringLiteral("SELECT count(*) AS n FROM information_schema.columns "
                                                          "WHERE table_schema = current_schema() "
                                                          "AND lower(table_name) = lower(?) AND column_name = ?"),
                                           {t.name, dialect::kRowIdColumn}, error);
        if (has.isEmpty())
            return false;
        if (has.first().integer(QStringLiteral("n")) == 0
            && !exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                         .arg(quoted(t.name)),
                     {}, error))
            return false;
    }
    return true;
}

std::optional<qint64> Database::takeServerIds(const QString &field, const QString &table, int count, QString *error)
{
    const TableDef *t = tableDef(table);
    const FieldDef *f = fieldDef(table, field);
    if (!t || !f) {
        if (error)
            *error = QStringLiteral("Nieznane pole %1 w tablicy %2.").arg(field, table);
        return std::nullopt;
    }
    // The row of this identity is locked from the update to the end of the transaction (or of the
    // statement, outside one), so two stations take their values one after the other; the largest
    // stored value counts too, for rows that came by another way (a copied database).
    if (!exec(QStringLiteral("INSERT INTO %1 (table_name, field_name, last_value) VALUES (?, ?, 0) "
                             "ON CONFLICT DO NOTHING")
                  .arg(dialect::kIdentityTable),
              {t->name, f->name}, error))
        return std::nullopt;
    const auto taken = selectOne(
        QStringLiteral("UPDATE %1 SET last_value = GREATEST(last_value, COALESCE((SELECT max(%2) FROM %3), 0)) + ? "
                       "WHERE table_name = ? AND field_name = ? RETURNING last_value")
            .arg(dialect::kIdentityTable, quoted(f->name), quoted(t->name)),
        {count, t->name, f->name}, error);
    if (!taken)
        return std::nullopt;
    if (taken->isNull(QStringLiteral("last_value"))) {
        if (error)
            *error = QStringLiteral("Nie pobrano numeru %1 z tablicy %2.").arg(f->name, t->name);
        return std::nullopt;
    }
    return taken->integer(QStringLiteral("last_value")) - count + 1;
}

bool Database::serverGone(const QSqlError &e) const
{
    // Class 08 is the connection's own failure, 57P0x the server ending the session (shut down,
    // restarted, the session terminated). A failure without a code may be either: one trivial
    // statement tells (inside a transaction that a failed statement has spoiled, it fails with a code).
    const QString code = e.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) || !m_db.isOpen())
        return true;
    if (!code.isEmpty())
        return false;
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QString again = probe.lastError().nativeErrorCode();
    return !m_db.isOpen() || again.isEmpty() || again.startsWith(QLatin1String("08"));
}

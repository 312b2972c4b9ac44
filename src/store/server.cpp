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

namespace {
// The fields whose identities NoweID hands out; each has its sequence on the server.
const struct {
    const char *table, *field;
} kIdentityFields[] = {{"Baza", "ID"}, {"Sprawdzenia", "IDid"}, {"Pomiary", "IDP"}};
} // namespace

bool Database::addServerExtras(QString *error)
{
    // What exists is read from the catalog in one go; only what is missing is made, so that a start
    // at one station never takes a lock that other stations' work would wait for.
    QString err;
    const QVector<Record> missingRowIds =
        select(QStringLiteral("SELECT t.table_name AS t FROM information_schema.tables t "
                              "WHERE t.table_schema = current_schema() AND t.table_type = 'BASE TABLE' "
                              "AND t.table_name <> ? AND NOT EXISTS (SELECT 1 FROM information_schema.columns c "
                              "WHERE c.table_schema = t.table_schema AND c.table_name = t.table_name "
                              "AND c.column_name = ?)"),
               {dialect::kIdentityTable, dialect::kRowIdColumn}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    for (const Record &r : missingRowIds) {
        const QString table = r.text(QStringLiteral("t"));
        if (!tableDef(table))
            continue;
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                      .arg(quoted(table)),
                  {}, error))
            return false;
    }
    // Rows stored by another way since the last start (a tool of the laboratory's own): the sequences
    // go on after them. Reading the largest value of an indexed field costs next to nothing.
    return ensureServerSequences(error) && alignServerSequences(error);
}

bool Database::ensureServerSequences(QString *error)
{
    QString err;
    QSet<QString> present;
    bool oldTable = false;
    for (const Record &r : select(QStringLiteral("SELECT c.relname AS n, c.relkind AS k FROM pg_class c "
                                                 "JOIN pg_namespace s ON s.oid = c.relnamespace "
                                                 "WHERE s.nspname = current_schema() AND (c.relkind = 'S' "
                                                 "OR c.relname = ?)"),
                                  {dialect::kIdentityTable}, &err)) {
        if (r.text(QStringLiteral("n")) == dialect::kIdentityTable)
            oldTable = true;
        else
            present << r.text(QStringLiteral("n"));
    }
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    for (const auto &idf : kIdentityFields) {
        const QString table = QLatin1String(idf.table), field = QLatin1String(idf.field);
        const QString seq = dialect::identitySequence(table, field);
        if (present.contains(seq) || !JestTabela(table))
            continue;
        // A new sequence goes on after the largest stored value, and after the last identity an
        // earlier version of the program handed out from its table.
        qint64 last = 0;
        auto m = selectOne(QStringLiteral("SELECT max(%1) AS m FROM %2").arg(quoted(field), quoted(table)), {}, error);
        if (!m)
            return false;
        last = m->integer(QStringLiteral("m"), 0);
        if (oldTable) {
            auto old = selectOne(QStringLiteral("SELECT max(last_value) AS m FROM %1 WHERE table_name = ? "
                                                "AND field_name = ?")
                                     .arg(dialect::kIdentityTable),
                                 {table, field}, error);
            if (!old)
                return false;
            last = qMax(last, old->integer(QStringLiteral("m"), 0));
        }
        if (!exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2").arg(seq).arg(last + 1), {}, error))
            return false;
        m_sequences << seq;
    }
    m_sequences += present;
    return true;
}

bool Database::alignServerSequences(QString *error)
{
    if (m_engine != Engine::Postgres)
        return true;
    for (const auto &idf : kIdentityFields) {
        const QString table = QLatin1String(idf.table), field = QLatin1String(idf.field);
        const QString seq = dialect::identitySequence(table, field);
        if (!JestTabela(table))
            continue;
        // Moved on only, never back: an identity once handed out stays taken.
        if (!exec(QStringLiteral("SELECT setval('%1', m) FROM (SELECT max(%2) AS m FROM %3) x "
                                 "WHERE m >= (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END "
                                 "FROM %1)")
                      .arg(seq, quoted(field), quoted(table)),
                  {}, error))
            return false;
    }
    return true;
}

std::optional<QVector<qint64>> Database::takeServerIds(const QString &field, const QString &table, int count,
                                                       QString *error)
{
    const TableDef *t = tableDef(table);
    const FieldDef *f = fieldDef(table, field);
    if (!t || !f) {
        if (error)
            *error = QStringLiteral("Nieznane pole %1 w tablicy %2.").arg(field, table);
        return std::nullopt;
    }
    // The server's sequence hands the values out at once and holds nothing until the transaction
    // ends, so stations taking identities never wait for one another; a value once handed out is
    // never handed out again, even when the transaction that took it is given up.
    const QString seq = dialect::identitySequence(t->name, f->name);
    if (!m_sequences.contains(seq)) {
        if (!ensureServerSequences(error))
            return std::nullopt;
        if (!m_sequences.contains(seq)) {
            if (error)
                *error = QStringLiteral("Nie pobrano numeru %1 z tablicy %2.").arg(f->name, t->name);
            return std::nullopt;
        }
    }
    QString err;
    const QVector<Record> rows = select(
        QStringLiteral("SELECT nextval('%1') AS v FROM generate_series(1, ?) ORDER BY 1").arg(seq), {count}, &err);
    if (!err.isEmpty() || rows.size() != count) {
        if (error)
            *error = err.isEmpty() ? QStringLiteral("Nie pobrano numeru %1 z tablicy %2.").arg(f->name, t->name) : err;
        return std::nullopt;
    }
    QVector<qint64> out;
    out.reserve(count);
    for (const Record &r : rows)
        out << r.integer(QStringLiteral("v"));
    return out;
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

/*
 * Records each printed certificate or test report of a check in Wydania: the document bytes, their
 * SHA-256, and a number running per check and kind. recordIssue() works in one transaction. It
 * checks that the caller's number follows the last one stored, inserts the row, reads it back and
 * appends a history entry carrying the digest. issuesOf, lastIssue and document read the records
 * back, and copyIssues moves them between databases in batches. All of these except copyIssues
 * expect ensureTable() to have run first; copyIssues gives 0 when the source has no table.
 */
#include "store/issued.h"

#include "store/checks.h"
#include "store/database.h"
#include "store/history.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace issued {

namespace {

// Every column except Dokument, so that listings do not load the document bytes; document() reads
// those alone.
const QString kColumns = QStringLiteral(
    "[IDw], [IDid], [Rodzaj], [Numer], [Czas], [Uzytkownik], [Stanowisko], [Skrot], [Odcisk], [DataWydruku]");

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Any Rodzaj other than Report's value reads as a certificate.
Issue fromRecord(const Record &r)
{
    Issue i;
    i.id = r.integer(QStringLiteral("IDw"));
    i.IDid = r.integer(QStringLiteral("IDid"));
    i.kind = r.integer(QStringLiteral("Rodzaj")) == int(Kind::Report) ? Kind::Report : Kind::Certificate;
    i.number = int(r.integer(QStringLiteral("Numer")));
    // Stored with its "Z": read back as UTC.
    i.time = QDateTime::fromString(r.text(QStringLiteral("Czas")), Qt::ISODateWithMs).toUTC();
    i.user = r.text(QStringLiteral("Uzytkownik"));
    i.station = r.text(QStringLiteral("Stanowisko"));
    i.digest = r.text(QStringLiteral("Skrot"));
    i.fingerprint = r.text(QStringLiteral("Odcisk"));
    i.printDate = r.text(QStringLiteral("DataWydruku"));
    return i;
}

} // namespace

QString kindText(Kind kind)
{
    return kind == Kind::Certificate ? QStringLiteral("świadectwo") : QStringLiteral("raport z badań");
}

// Does nothing when the table exists. UNIQUE over IDid, Rodzaj and Numer rejects a second row with
// the same number even if two stations pass recordIssue's number check at the same time.
bool ensureTable(Database &db, QString *error)
{
    if (db.JestTabela(kTable))
        return true;
    const bool server = db.engine() == Engine::Postgres;
    // The document itself is kept in the database, so that a copy of the database keeps it too.
    const QString sql =
        QStringLiteral("CREATE TABLE [Wydania] ("
                       "[IDw] %1, "
                       "[IDid] INTEGER NOT NULL, "
                       "[Rodzaj] SMALLINT NOT NULL, "
                       "[Numer] INTEGER NOT NULL, "
                       "[Czas] VARCHAR(30) NOT NULL, "
                       "[Uzytkownik] TEXT, "
                       "[Stanowisko] TEXT, "
                       "[Dokument] %2 NOT NULL, "
                       "[Skrot] VARCHAR(64) NOT NULL, "
                       "[Odcisk] VARCHAR(64) NOT NULL, "
                       "[DataWydruku] VARCHAR(10), "
                       "UNIQUE ([IDid], [Rodzaj], [Numer]))")
            .arg(server ? QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY"),
                 server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    return db.exec(sql, {}, error);
}

// Ordered by kind, then by number.
std::optional<QVector<Issue>> issuesOf(Database &db, qint64 IDid, QString *error)
{
    QString err;
    const QVector<Record> rows =
        db.select(QStringLiteral("SELECT %1 FROM [Wydania] WHERE [IDid] = ? ORDER BY [Rodzaj], [Numer]").arg(kColumns),
                  {IDid}, &err);
    if (!err.isEmpty()) {
        fail(error, err);
        return std::nullopt;
    }
    QVector<Issue> out;
    for (const Record &r : rows)
        out.append(fromRecord(r));
    return out;
}

// Failure and absence both give nullopt. Failure sets *error from the engine, while no issue (an
// empty record) leaves it untouched, so callers tell them apart by the error text.
std::optional<Issue> lastIssue(Database &db, qint64 IDid, Kind kind, QString *error)
{
    QString err;
    const std::optional<Record> r = db.selectOne(
        QStringLiteral("SELECT %1 FROM [Wydania] WHERE [IDid] = ? AND [Rodzaj] = ? ORDER BY [Numer] DESC LIMIT 1")
            .arg(kColumns),
        {IDid, int(kind)}, &err);
    if (!r) {
        fail(error, err);
        return std::nullopt;
    }
    if (r->isEmpty())
        return std::nullopt;
    return fromRecord(*r);
}

// A missing row is reported with its own message rather than the engine's empty error.
std::optional<QByteArray> document(Database &db, qint64 issueId, QString *error)
{
    QString err;
    const std::optional<Record> r =
        db.selectOne(QStringLiteral("SELECT [Dokument] FROM [Wydania] WHERE [IDw] = ?"), {issueId}, &err);
    if (!r || r->isEmpty()) {
        fail(error, r ? QStringLiteral("nie ma takiego wydania") : err);
        return std::nullopt;
    }
    return r->value(QStringLiteral("Dokument")).toByteArray();
}

// Returns the stored row, including the IDw the engine assigned, or nullopt with a reason.
std::optional<Issue> recordIssue(Database &db, const NewIssue &issue, QString *error)
{
    Transaction tx(db);
    if (!tx.active()) {
        fail(error, db.lastError());
        return std::nullopt;
    }
    QString err;
    const std::optional<Issue> last = lastIssue(db, issue.IDid, issue.kind, &err);
    if (!err.isEmpty()) {
        fail(error, err);
        return std::nullopt;
    }
    // No issue yet means 1 is expected. For example, if the last stored number is 3 and the caller
    // passes 4, the issue proceeds; if another station stored 4 in the meantime, the last is 4,
    // which is not 3, and the issue is refused.
    if ((last ? last->number : 0) != issue.number - 1) {
        fail(error, QStringLiteral("w tym czasie wydano ten dokument na innym stanowisku; wydrukuj go ponownie"));
        return std::nullopt;
    }
    Issue done;
    done.IDid = issue.IDid;
    done.kind = issue.kind;
    done.number = issue.number;
    // The time comes from this station's clock in UTC.
    done.time = QDateTime::currentDateTimeUtc();
    done.user = osUser();
    done.station = station();
    done.digest = sha256Hex(issue.pdf);
    done.fingerprint = issue.fingerprint;
    done.printDate = issue.printDate;
    if (!db.exec(QStringLiteral("INSERT INTO [Wydania] ([IDid], [Rodzaj], [Numer], [Czas], [Uzytkownik], [Stanowisko], "
                                "[Dokument], [Skrot], [Odcisk], [DataWydruku]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {done.IDid, int(done.kind), done.number, done.time.toString(Qt::ISODateWithMs), done.user,
                  done.station, issue.pdf, done.digest, done.fingerprint,
                  done.printDate.isEmpty() ? QVariant() : QVariant(done.printDate)},
                 &err)) {
        fail(error, err);
        return std::nullopt;
    }
    // Read back so that the result carries the engine-assigned IDw and the stored values.
    const std::optional<Issue> stored = lastIssue(db, issue.IDid, issue.kind, &err);
    if (!stored || stored->number != issue.number) {
        fail(error, err.isEmpty() ? QStringLiteral("wydanie nie zostało zapisane") : err);
        return std::nullopt;
    }
    // The history of changes records the issue with its digest, in the same transaction.
    const std::optional<Record> check = readCheck(db, issue.IDid, &err);
    history::Entry e = history::checkIdentity(db, check.value_or(Record().set(QStringLiteral("IDid"), issue.IDid)));
    e.table = kTable;
    e.row = QStringLiteral("%1, wydanie %2").arg(kindText(issue.kind)).arg(issue.number);
    e.field = QStringLiteral("Skrot");
    e.newValue = done.digest;
    if (!history::append(db, {e}, &err)) {
        fail(error, err);
        return std::nullopt;
    }
    if (!tx.commit(&err)) {
        fail(error, err);
        return std::nullopt;
    }
    return stored;
}

// Pages by IDw: each batch holds at most 50 rows above the last IDw copied. IDw itself is not
// inserted, so the target assigns its own. For example, source IDw 1 to 120 gives batches 1–50,
// 51–100 and 101–120, then an empty batch, and 120 is returned. Copied rows get no history
// entries.
std::optional<qint64> copyIssues(Database &from, Database &to, QString *error)
{
    if (!from.JestTabela(kTable))
        return 0;
    // In batches, so that the documents of a large register are never all in memory at once.
    qint64 after = -1, copied = 0;
    for (;;) {
        QString err;
        const QVector<Record> rows = from.select(
            QStringLiteral("SELECT %1, [Dokument] FROM [Wydania] WHERE [IDw] > ? ORDER BY [IDw] LIMIT 50").arg(kColumns),
            {after}, &err);
        if (!err.isEmpty()) {
            fail(error, err);
            return std::nullopt;
        }
        if (rows.isEmpty())
            return copied;
        for (const Record &r : rows) {
            QVariantList values;
            for (const char *f : {"IDid", "Rodzaj", "Numer", "Czas", "Uzytkownik", "Stanowisko", "Dokument", "Skrot",
                                  "Odcisk", "DataWydruku"})
                values << r.value(QLatin1String(f));
            if (!to.exec(QStringLiteral("INSERT INTO [Wydania] ([IDid], [Rodzaj], [Numer], [Czas], [Uzytkownik], "
                                        "[Stanowisko], [Dokument], [Skrot], [Odcisk], [DataWydruku]) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         values, &err)) {
                fail(error, QStringLiteral("Tablica Wydania: ") + err);
                return std::nullopt;
            }
            after = r.integer(QStringLiteral("IDw"));
            ++copied;
        }
    }
}

// Lower-case hex of 64 characters, matching the width of Skrot and Odcisk.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Uses the real user ID, then $USER, then the numeric user ID, so the result is never empty.
QString osUser()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QString::number(::getuid()) : env;
}

QString station() { return QSysInfo::machineHostName(); }

} // namespace issued

// A read failure counts as no certificate.
bool hasIssuedCertificate(Database &db, qint64 IDid)
{
    return issued::lastIssue(db, IDid, issued::Kind::Certificate).has_value();
}

/*
 * Keeps the change history in Historia as a chain in which each entry's SHA-256 digest covers the
 * previous entry's digest and its own values. append() reads the last entry's number and digest,
 * fills in each new entry's number, time, users, station and reason, chains digestOf() over them
 * and inserts them in order; verify() walks the same order of Nr and recomputes every digest. The
 * entry builders (identities, addFieldChanges, deletion) pass stored values through valueText, so
 * old and new values are compared and kept as the program shows them. WriteScope and ChangeReason
 * share the Database's open transaction and current reason with append(). append() reads Historia
 * directly, so ensureTable() must have created it first.
 */
#include "store/history.h"

#include "store/schema.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <charconv>
#include <pwd.h>
#include <unistd.h>

namespace history {

namespace {

// The columns of the table in the order the digest takes them (Skrot, the digest, last).
const char *const kColumns[] = {"Nr",    "Czas",   "UzytkownikOS", "Stanowisko", "UzytkownikBazy", "Tablica",
                                "ID",    "NumerF", "Numer",        "NumerS",     "IDid",           "Wiersz",
                                "Pole",  "Stara",  "Nowa",         "Powod",      "Skrot"};

// Taken by every append on the server until its transaction ends: appends of several stations
// come one after the other, each after the entry the one before it wrote. An advisory lock needs no
// right on the table beyond adding to it.
constexpr qint64 kAppendLock = 0x4D65726F48697374;   // "MeroHist"

// Raised by the triggers of both engines. It is spliced into the SQL text of the trigger and
// function bodies, not bound, so it must hold no single quote.
const QString kRefusal = QStringLiteral("Historia zmian nie może być zmieniana ani usuwana.");

// Uses the effective user's name from the password database, then $USER, then $USERNAME; it is
// empty when all three give nothing.
QString osUserName()
{
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

// Narrows to float so that a Single shows its shortest 32-bit form. For example, a stored Single
// 0.1 read back as the double 0.10000000149011612 becomes the float 0.1 again, and to_chars writes
// "0.1", shown as "0,1".
QString floatText(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// An invalid QVariant and a valid one holding a null both count as Null.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Null and the same text compare alike.
bool sameText(const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    return a.toString() == b.toString();
}

// Gives a QString-typed variant, so a value the engine returned as a number is compared, hashed
// and bound as text.
QVariant textOrNull(const QVariant &v) { return isNullValue(v) ? QVariant() : QVariant(v.toString()); }

// Maps a row of SELECT * by column name. ID and IDid are kept as the engine typed them; values()
// turns them into integers again before hashing, so the engine's choice of type does not change a
// recomputed digest.
Entry fromRecord(const Record &r)
{
    Entry e;
    e.nr = r.integer(QStringLiteral("Nr"));
    e.time = r.text(QStringLiteral("Czas"));
    e.osUser = r.text(QStringLiteral("UzytkownikOS"));
    e.station = r.text(QStringLiteral("Stanowisko"));
    e.dbUser = r.text(QStringLiteral("UzytkownikBazy"));
    e.table = r.text(QStringLiteral("Tablica"));
    e.gaugeId = r.value(QStringLiteral("ID"));
    e.numerF = textOrNull(r.value(QStringLiteral("NumerF")));
    e.numer = textOrNull(r.value(QStringLiteral("Numer")));
    e.numerS = textOrNull(r.value(QStringLiteral("NumerS")));
    e.checkId = r.value(QStringLiteral("IDid"));
    e.row = r.text(QStringLiteral("Wiersz"));
    e.field = r.text(QStringLiteral("Pole"));
    e.oldValue = textOrNull(r.value(QStringLiteral("Stara")));
    e.newValue = textOrNull(r.value(QStringLiteral("Nowa")));
    e.reason = r.text(QStringLiteral("Powod"));
    e.digest = r.text(QStringLiteral("Skrot"));
    return e;
}

// The entry's values in column order, without the digest; empty texts stored as Null.
QVariantList values(const Entry &e)
{
    // Empty texts become Null, and a Null column reads back through Record::text as an empty text.
    // An entry therefore hashes the same before it is stored and after it is read back.
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // IDs are bound and hashed as 64-bit integers.
    auto whole = [](const QVariant &v) { return isNullValue(v) ? QVariant() : QVariant(v.toLongLong()); };
    // The order must match kColumns without Skrot: insertStatement() binds by it and digestOf()
    // hashes in it. Reordering would change the digest of every entry already stored, and verify()
    // would then fail on the first one.
    return {e.nr,          text(e.time),    text(e.osUser),      text(e.station),     text(e.dbUser),
            text(e.table), whole(e.gaugeId), textOrNull(e.numerF), textOrNull(e.numer), textOrNull(e.numerS),
            whole(e.checkId), text(e.row),  text(e.field),       textOrNull(e.oldValue), textOrNull(e.newValue),
            text(e.reason)};
}

// `where` is spliced in as SQL text; values reach the query only through `binds`. A missing table
// gives an empty list rather than an error, so the history can be read before ensureTable() has
// run. Rows come in order of Nr, which is the chain's order.
std::optional<QVector<Entry>> query(Database &db, const QString &where, const QVariantList &binds, QString *error)
{
    if (!db.JestTabela(kTable))
        return QVector<Entry>();
    QString err;
    const QVector<Record> rows =
        db.select(QStringLiteral("SELECT * FROM [Historia]%1 ORDER BY [Nr]").arg(where), binds, &err);
    // Failure is told apart by the error text, since an empty result is a valid answer.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    QVector<Entry> out;
    out.reserve(rows.size());
    for (const Record &r : rows)
        out << fromRecord(r);
    return out;
}

} // namespace

// A time that does not parse is shown as stored.
QString Entry::localTime() const
{
    QDateTime t = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (!t.isValid())
        return time;
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// For example, osUser "u1", station "lab" and dbUser "app" give "u1@lab (app)". On the file dbUser
// is empty, which gives "u1@lab".
QString Entry::who() const
{
    QString s = osUser + QLatin1Char('@') + station;
    if (!dbUser.isEmpty() && dbUser != osUser)
        s += QStringLiteral(" (") + dbUser + QLatin1Char(')');
    return s;
}

QString Entry::where() const
{
    QString s = field.isEmpty() ? table : table + QLatin1Char('.') + field;
    if (!row.isEmpty())
        s += QStringLiteral(" [") + row + QLatin1Char(']');
    return s;
}

// The reason in force is saved before it is replaced, and the destructor puts it back. Nested
// scopes therefore unwind to the outer reason in reverse order.
ChangeReason::ChangeReason(Database &db, const QString &reason) : m_db(db), m_previous(db.changeReason())
{
    m_db.setChangeReason(reason);
}

ChangeReason::~ChangeReason() { m_db.setChangeReason(m_previous); }

// Joins a transaction that is already open, in which case it neither commits nor rolls back.
// Otherwise m_own records whether its own transaction began.
WriteScope::WriteScope(Database &db) : m_db(db)
{
    m_joined = db.inTransaction();
    if (!m_joined)
        m_own = db.transaction();
}

// Leaving the scope without a successful commit() discards everything written in its own
// transaction. That includes every early return in append().
WriteScope::~WriteScope()
{
    if (m_own)
        m_db.rollback();
}

// When joined it reports success and leaves the commit to the outer transaction. m_own is cleared
// before committing, so the destructor never rolls back afterwards, and a second commit() returns
// false.
bool WriteScope::commit(QString *error)
{
    if (m_joined)
        return true;
    if (!m_own)
        return false;
    m_own = false;
    return m_db.commit(error);
}

// Creates the table only when it is missing. Nr is the primary key, ID and IDid are whole numbers,
// and every other column is text. The triggers are then checked and added separately on each
// engine.
bool ensureTable(Database &db, QString *error)
{
    const bool server = db.engine() == Engine::Postgres;
    if (!db.JestTabela(kTable)) {
        const QString text = server ? QStringLiteral("text COLLATE \"C\"") : QStringLiteral("TEXT");
        const QString whole = server ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
        QStringList cols;
        for (const char *c : kColumns) {
            const QString name = QLatin1String(c);
            if (name == QLatin1String("Nr"))
                cols << QStringLiteral("[Nr] %1 NOT NULL PRIMARY KEY").arg(whole);
            else if (name == QLatin1String("ID") || name == QLatin1String("IDid"))
                cols << quoted(name) + QLatin1Char(' ') + whole;
            else
                cols << quoted(name) + QLatin1Char(' ') + text;
        }
        if (!db.exec(QStringLiteral("CREATE TABLE [Historia] (%1)").arg(cols.join(QStringLiteral(", "))), {}, error))
            return false;
        // These indexes serve the WHERE clauses of ofGauge() and ofCheck().
        for (const char *ix : {"ID", "IDid"})
            if (!db.exec(QStringLiteral("CREATE INDEX [ixHistoria%1] ON [Historia] ([%1])").arg(QLatin1String(ix)), {},
                         error))
                return false;
    }
    // The triggers are read from the catalog and only missing ones made: a start at one station takes
    // no lock that the others' work would wait for.
    QString err;
    // On SQLite two triggers, one BEFORE UPDATE and one BEFORE DELETE, abort the statement with
    // kRefusal. They are looked up by name in sqlite_master, so running this again adds only the
    // missing one.
    if (!server) {
        const QVector<Record> present = db.select(
            QStringLiteral("SELECT name AS n FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?"), {kTable}, &err);
        if (!err.isEmpty()) {
            if (error)
                *error = err;
            return false;
        }
        QStringList names;
        for (const Record &r : present)
            names << r.text(QStringLiteral("n"));
        const struct {
            const char *name, *kind;
        } triggers[] = {{"HistoriaBezZmian", "UPDATE"}, {"HistoriaBezUsuwania", "DELETE"}};
        for (const auto &t : triggers) {
            const QString name = QLatin1String(t.name);
            if (names.contains(name))
                continue;
            if (!db.exec(QStringLiteral("CREATE TRIGGER [%1] BEFORE %2 ON [Historia] BEGIN SELECT RAISE(ABORT, '%3'); END")
                             .arg(name, QLatin1String(t.kind), kRefusal),
                         {}, error))
                return false;
        }
        return true;
    }
    const QVector<Record> present =
        db.select(QStringLiteral("SELECT t.tgname AS n FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                 "JOIN pg_namespace s ON s.oid = c.relnamespace "
                                 "WHERE s.nspname = current_schema() AND c.relname = ?"),
                  {kTable}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    QStringList names;
    for (const Record &r : present)
        names << r.text(QStringLiteral("n"));
    // When both triggers exist nothing is executed, not even the replacement of the function.
    if (names.contains(QStringLiteral("historia_bez_zmian")) && names.contains(QStringLiteral("historia_bez_oprozniania")))
        return true;
    // The function must exist before either trigger, since both execute it.
    if (!db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION merolin_historia_odmowa() RETURNS trigger LANGUAGE plpgsql "
                                "AS $f$ BEGIN RAISE EXCEPTION '%1'; END $f$")
                     .arg(kRefusal),
                 {}, error))
        return false;
    // A row-level trigger covers UPDATE and DELETE.
    if (!names.contains(QStringLiteral("historia_bez_zmian"))
        && !db.exec(QStringLiteral("CREATE TRIGGER historia_bez_zmian BEFORE UPDATE OR DELETE ON [Historia] "
                                   "FOR EACH ROW EXECUTE FUNCTION merolin_historia_odmowa()"),
                    {}, error))
        return false;
    // TRUNCATE fires no row-level triggers in PostgreSQL, so a statement-level trigger is needed
    // to refuse emptying the table.
    if (!names.contains(QStringLiteral("historia_bez_oprozniania"))
        && !db.exec(QStringLiteral("CREATE TRIGGER historia_bez_oprozniania BEFORE TRUNCATE ON [Historia] "
                                   "FOR EACH STATEMENT EXECUTE FUNCTION merolin_historia_odmowa()"),
                    {}, error))
        return false;
    return true;
}

// Hashes a fixed header line, the previous digest and the 16 values of values(e); Skrot itself is
// not covered. For example, "Numer" becomes "=5:Numer" and "ł" becomes "=2:ł" (two UTF-8 bytes).
// Because of the length prefix, a value holding a newline or "~" cannot be read as two values or
// as Null.
QString digestOf(const Entry &e, const QString &previous)
{
    // Each value: "~" for Null, else "=" and its length in bytes, ":" and its UTF-8 bytes; one a line.
    QByteArray data = QByteArrayLiteral("Merolin-Historia-1\n");
    // The previous digest is hex and so plain ASCII. For the first entry this line is empty.
    data += previous.toLatin1() + '\n';
    for (const QVariant &v : values(e)) {
        if (isNullValue(v)) {
            data += "~\n";
            continue;
        }
        const QByteArray bytes = v.toString().toUtf8();
        data += '=' + QByteArray::number(bytes.size()) + ':' + bytes + '\n';
    }
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

namespace {
// Names all 17 columns, Skrot last. Callers bind values(e) followed by the digest, in the order of
// kColumns.
QString insertStatement()
{
    QStringList cols, marks;
    for (const char *c : kColumns) {
        cols << quoted(QLatin1String(c));
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO [Historia] (%1) VALUES (%2)")
        .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}
} // namespace

// Inserts each entry directly with its stored number, time and digest instead of going through
// append(), which would renumber and rehash them. The copy is then read back, and its count and
// last digest are compared with the source.
bool copyEntries(Database &from, Database &to, qint64 *count, QString *error)
{
    if (count)
        *count = 0;
    const auto entries = all(from, error);
    if (!entries)
        return false;
    if (!ensureTable(to, error))
        return false;
    const auto there = all(to, error);
    if (!there)
        return false;
    // A target that already holds entries would interleave two chains, so the copy is refused and
    // the count found there is reported.
    if (!there->isEmpty()) {
        if (error)
            *error = QStringLiteral("Docelowa baza danych nie jest pusta: historia zmian ma wpisów: %1. Niczego nie "
                                    "skopiowano.")
                         .arg(there->size());
        return false;
    }
    const QString insert = insertStatement();
    for (const Entry &e : *entries) {
        QVariantList binds = values(e);
        binds << e.digest;
        if (!to.exec(insert, binds, error))
            return false;
    }
    // Read back: the same number of entries ending in the same digest.
    const auto copied = all(to, error);
    if (!copied)
        return false;
    // For example, 120 entries in the source must read back as 120 entries whose last digest
    // equals the source's last digest.
    if (copied->size() != entries->size()
        || (!copied->isEmpty() && copied->last().digest != entries->last().digest)) {
        if (error)
            *error = QStringLiteral("Historia zmian: w źródle wpisów %1, w kopii %2. Niczego nie skopiowano.")
                         .arg(entries->size())
                         .arg(copied->size());
        return false;
    }
    if (count)
        *count = copied->size();
    return true;
}

// An empty list returns true without opening a transaction.
bool append(Database &db, const QVector<Entry> &entries, QString *error)
{
    if (entries.isEmpty())
        return true;
    WriteScope scope(db);
    if (!scope.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const bool server = db.engine() == Engine::Postgres;
    // pg_advisory_xact_lock is held until the transaction ends. A second station blocks here until
    // the first commits, and only then reads the last entry, which is by then the first station's.
    if (server && !db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kAppendLock), {}, error))
        return false;
    // On an empty table this gives an empty record, so Nr defaults to 0 and Skrot to an empty
    // text. The first entry then gets number 1 and an empty previous digest, the same starting
    // point verify() uses.
    const auto last = db.selectOne(QStringLiteral("SELECT [Nr], [Skrot] FROM [Historia] ORDER BY [Nr] DESC LIMIT 1"),
                                   {}, error);
    if (!last)
        return false;
    qint64 nr = last->integer(QStringLiteral("Nr"), 0);
    QString previous = last->text(QStringLiteral("Skrot"));
    // On the server its own clock, read after the lock: one clock for every station, in the chain's order.
    QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), dbUser;
    if (server) {
        // clock_timestamp() gives the time of this moment rather than of the start of the
        // transaction. It is formatted in the same shape as the client-side time.
        const auto now = db.selectOne(QStringLiteral("SELECT current_user AS u, to_char(clock_timestamp() AT TIME ZONE "
                                                     "'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') AS t"),
                                      {}, error);
        if (!now)
            return false;
        dbUser = now->text(QStringLiteral("u"));
        time = now->text(QStringLiteral("t"));
    }
    // Every entry of one call shares the same time, users, station and reason.
    const QString osUser = osUserName(), station = QSysInfo::machineHostName(), reason = db.changeReason();
    const QString insert = insertStatement();
    // Each entry is taken by value, so the caller's entries stay unchanged. For example, with last
    // Nr 41, three entries get 42, 43 and 44, each hashed over the digest before it.
    for (Entry e : entries) {
        e.nr = ++nr;
        e.time = time;
        e.osUser = osUser;
        e.station = station;
        e.dbUser = dbUser;
        e.reason = reason;
        e.digest = digestOf(e, previous);
        QVariantList binds = values(e);
        binds << e.digest;
        if (!db.exec(insert, binds, error))
            return false;
        previous = e.digest;
    }
    // Commits only when the scope opened its own transaction; when joined, the caller's commit
    // decides.
    return scope.commit(error);
}

// A field without a definition is kept as text. For example, Single 2.5 gives "2,5", Boolean 1
// gives "tak" and Long 7 gives "7".
QVariant valueText(const QString &table, const QString &field, const QVariant &stored)
{
    if (isNullValue(stored))
        return QVariant();
    const FieldDef *f = fieldDef(table, field);
    if (!f)
        return stored.toString();
    switch (f->type) {
    case FieldType::Text:
    case FieldType::Memo: return stored.toString();
    case FieldType::Single: return floatText(stored.toDouble());
    case FieldType::Boolean: return stored.toLongLong() != 0 ? QStringLiteral("tak") : QStringLiteral("nie");
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Byte: return QString::number(stored.toLongLong());
    }
    return stored.toString();
}

// Gauge IDs need not be unique, so the gauge row with the lowest rowid supplies the numbers. When
// the ID is Null, no gauge is found or the read fails, the numbers stay Null; this function takes
// no error output.
Entry checkIdentity(Database &db, const Record &check)
{
    Entry e;
    e.table = QStringLiteral("Sprawdzenia");
    e.gaugeId = check.value(QStringLiteral("ID"));
    e.checkId = check.value(QStringLiteral("IDid"));
    e.numerS = textOrNull(check.value(QStringLiteral("NumerS")));
    if (!isNullValue(e.gaugeId)) {
        const auto gauge =
            db.selectOne(QStringLiteral("SELECT [NumerF], [Numer] FROM [Baza] WHERE [ID] = ? ORDER BY rowid LIMIT 1"),
                         {e.gaugeId});
        if (gauge) {
            e.numerF = textOrNull(gauge->value(QStringLiteral("NumerF")));
            e.numer = textOrNull(gauge->value(QStringLiteral("Numer")));
        }
    }
    return e;
}

// Reads no database: the numbers come from the gauge record itself.
Entry gaugeIdentity(const Record &gauge)
{
    Entry e;
    e.table = QStringLiteral("Baza");
    e.gaugeId = gauge.value(QStringLiteral("ID"));
    e.numerF = textOrNull(gauge.value(QStringLiteral("NumerF")));
    e.numer = textOrNull(gauge.value(QStringLiteral("Numer")));
    return e;
}

// Each new value is first coerced as its field would store it, and a value the field refuses is
// skipped, since nothing is written for it. Both sides are then rendered by valueText and
// compared. For example, Zakres 10 changed to 10.0 gives "10" on both sides, so no entry is made.
// The entry takes the definition's field name when a definition is found.
void addFieldChanges(QVector<Entry> &out, const Entry &identity, const Record &before, const Record &changes)
{
    for (const QString &name : changes.fields()) {
        const FieldDef *f = fieldDef(identity.table, name);
        QVariant now = changes.value(name);
        if (f) {
            const auto stored = Database::coerce(*f, now);
            if (!stored)
                continue;   // refused by the field: nothing is written
            now = *stored;
        }
        const QVariant oldText = valueText(identity.table, name, before.value(name));
        const QVariant newText = valueText(identity.table, name, now);
        if (sameText(oldText, newText))
            continue;
        Entry e = identity;
        e.field = f ? f->name : name;
        e.oldValue = oldText;
        e.newValue = newText;
        out << e;
    }
}

// Null fields are left out. For example, NumerF "A1", a Null Numer and Zakres 2.5 give "NumerF=A1;
// Zakres=2,5". The new value is Null and the field stays as in `identity`.
Entry deletion(const Entry &identity, const Record &before, const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields) {
        const QVariant v = valueText(identity.table, f, before.value(f));
        if (!isNullValue(v))
            parts << f + QLatin1Char('=') + v.toString();
    }
    Entry e = identity;
    e.oldValue = parts.join(QStringLiteral("; "));
    e.newValue = QVariant();
    return e;
}

std::optional<QVector<Entry>> ofCheck(Database &db, qint64 checkId, QString *error)
{
    return query(db, QStringLiteral(" WHERE [IDid] = ?"), {checkId}, error);
}

// Check entries carry their gauge's ID as well (see checkIdentity), so they match here too.
std::optional<QVector<Entry>> ofGauge(Database &db, qint64 gaugeId, QString *error)
{
    return query(db, QStringLiteral(" WHERE [ID] = ?"), {gaugeId}, error);
}

std::optional<QVector<Entry>> all(Database &db, QString *error)
{
    return query(db, QString(), {}, error);
}

// Starts, like append() on an empty table, from number 1 and an empty previous digest. It stops at
// the first entry whose number skips or whose recomputed digest differs, and count includes that
// entry. For example, numbers 1, 2 and 4 stop at 4 with count 3.
std::optional<Verdict> verify(Database &db, QString *error)
{
    const auto entries = all(db, error);
    if (!entries)
        return std::nullopt;
    Verdict v;
    QString previous;
    qint64 expected = 1;
    for (const Entry &e : *entries) {
        ++v.count;
        // A number missing from the row of numbers is a removed entry: the next one is named.
        if (e.nr != expected || digestOf(e, previous) != e.digest) {
            v.intact = false;
            v.first = e;
            return v;
        }
        previous = e.digest;
        ++expected;
    }
    return v;
}

QString shown(const QVariant &value)
{
    return isNullValue(value) ? QStringLiteral("(brak)") : value.toString();
}

} // namespace history

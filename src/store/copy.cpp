/*
 * Copies every schema table of one database into an empty one inside one transaction and checks
 * the result before committing. copyDatabase refuses a target that holds rows (holdsData) and runs
 * the schema steps. For each schema table it picks the columns both sides know (fieldsToCopy) and
 * streams the source rows through copyRows. copyRows checks each value against the server's field
 * limits (serverRefusal) and hands the row to a RowInserter, which either batches rows into
 * multi-row INSERTs or binds each row straight into one SQLite statement. Counts and then every
 * value are compared (compareRows), and issued documents, history, indexes and sequences follow.
 * Every failure returns before tx.commit.
 */
#include "store/copy.h"

#include "store/issued.h"

#include "store/database.h"
#include "store/history.h"
#include "store/schema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cfloat>
#include <cmath>
#include <sqlite3.h>

namespace copying {

namespace {

// Stores the reason only when a place for it is given and always returns false, so callers can end
// with `return fail(...)`.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The caller's message with the driver's trimmed error text appended in parentheses.
bool queryFailed(const QSqlQuery &q, QString *error, const QString &what)
{
    return fail(error, what + QStringLiteral(" (") + q.lastError().text().trimmed() + QLatin1Char(')'));
}

// The fields of the table that the source holds and the schema knows, in the schema's spelling
// and in the source's order; the others are named in *leftOut.
std::vector<const FieldDef *> fieldsToCopy(Database &from, const TableDef &t, QStringList *leftOut)
{
    std::vector<const FieldDef *> out;
    // Walks the source's columns, so the result keeps the source's order while fieldDef supplies
    // the schema's spelling; a column the schema does not know is listed as "Table.column" and not
    // copied.
    for (const QString &c : from.columns(t.name)) {
        if (const FieldDef *f = fieldDef(t.name, c))
            out.push_back(f);
        else
            *leftOut << t.name + QLatin1Char('.') + c;
    }
    return out;
}

// The same list serves the SELECT and the INSERT, so values read by position land in the matching
// columns.
QString columnList(const std::vector<const FieldDef *> &fields)
{
    QStringList cols;
    for (const FieldDef *f : fields)
        cols << quoted(f->name);
    return cols.join(QStringLiteral(", "));
}

// Why the server's field cannot hold a value that the file holds (the file engine keeps anything in
// any field); empty when it can. Checked before anything is sent, so that a refusal names the field
// and the row and no statement fails on the server.
QString serverRefusal(const FieldDef &f, const QVariant &v)
{
    // Null or invalid values are always accepted.
    if (v.isNull() || !v.isValid())
        return QString();
    // Text in a numeric field is parsed below, because the file may hold text in any field.
    const bool isText = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = v.toString();
        if (t.contains(QChar(0)))
            return QStringLiteral("tekst zawiera znak o kodzie 0");
        // Length is counted in code points, not QChars: a character outside the basic plane is two
        // QChars but counts as one here.
        if (f.type == FieldType::Text && t.toUcs4().size() > f.size)
            return QStringLiteral("tekst jest dłuższy niż %1 znaków").arg(f.size);
        return QString();
    }
    case FieldType::Single: {
        bool ok = false;
        // Text that does not parse as a number leaves ok false and is refused.
        const double d = isText ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            return QStringLiteral("to nie jest liczba");
        // Infinity and NaN pass this test; a finite value above FLT_MAX is refused (1e39, for
        // example), and so is a nonzero value that becomes float zero (1e-50).
        if (std::isfinite(d) && (std::fabs(d) > FLT_MAX || (d != 0 && static_cast<float>(d) == 0)))
            return QStringLiteral("liczba jest poza zakresem liczb 32-bitowych");
        return QString();
    }
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Byte:
    case FieldType::Boolean: {
        bool ok = false;
        double d = 0;
        if (isText) {
            // Text must be a whole integer: "3.5" fails toLongLong and is refused, while a stored
            // double 3.5 is rounded by std::round to 4 and accepted.
            d = static_cast<double>(v.toString().trimmed().toLongLong(&ok));
        } else {
            d = std::round(v.toDouble(&ok));
            ok = ok && std::isfinite(d);
        }
        if (!ok)
            return QStringLiteral("to nie jest liczba całkowita");
        // Byte is 0..255, Long is 32-bit, and Integer and Boolean are 16-bit. For example, 40000
        // is refused in an Integer field but accepted in a Long one.
        const double lo = f.type == FieldType::Byte ? 0 : f.type == FieldType::Long ? -2147483648.0 : -32768;
        const double hi = f.type == FieldType::Byte ? 255 : f.type == FieldType::Long ? 2147483647.0 : 32767;
        if (d < lo || d > hi)
            return QStringLiteral("dozwolone są liczby od %1 do %2").arg(qint64(lo)).arg(qint64(hi));
        return QString();
    }
    }
    return QString();
}

// The row as a user finds it: its place in the table and the identities it holds (gauge, check, row).
QString rowIdentity(const std::vector<const FieldDef *> &fields, const QVariantList &values, qint64 row)
{
    // Looks up ID, IDid and IDP in that order and names only the non-null ones, giving for example
    // "wiersz 12 (ID 5, IDid 40)".
    QStringList ids;
    for (const char *name : {"ID", "IDid", "IDP"})
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i]->name == QLatin1String(name) && !values[int(i)].isNull())
                ids << QStringLiteral("%1 %2").arg(fields[i]->name, values[int(i)].toString());
    return ids.isEmpty() ? QStringLiteral("wiersz %1").arg(row)
                         : QStringLiteral("wiersz %1 (%2)").arg(row).arg(ids.join(QStringLiteral(", ")));
}

// Returns -1 when the count cannot be read; every caller treats a negative count as failure, with
// the reason already in *error.
qint64 rowCount(Database &db, const QString &table, QString *error)
{
    const auto r = db.selectOne(QStringLiteral("SELECT count(*) AS n FROM %1").arg(quoted(table)), {}, error);
    return r ? r->integer(QStringLiteral("n"), -1) : -1;
}

// Inserts the source's rows in their order, several rows to a statement.
bool copyRows(Database &from, Database &to, const TableDef &t, const std::vector<const FieldDef *> &fields,
              qint64 *copied, QString *error)
{
    *copied = 0;
    // A table with no known columns reads nothing and reports zero copied rows.
    if (fields.empty())
        return true;
    const int n = static_cast<int>(fields.size());
    QSqlQuery src(from.connection());
    src.setForwardOnly(true);
    // Rows are read in rowid order, so the target receives them in the same order, which
    // compareRows depends on.
    if (!src.exec(from.sql(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columnList(fields), quoted(t.name)))))
        return queryFailed(src, error, QStringLiteral("Nie można odczytać tablicy %1.").arg(t.name));
    RowInserter out(to, t.name, fields);
    QVariantList row;
    qint64 number = 0;
    while (src.next()) {
        ++number;
        row.clear();
        for (int i = 0; i < n; ++i)
            row << from.stored(src, i);
        // Every value of a row is checked before the row is added. The first refusal ends the
        // copy; rows already written stay inside the uncommitted transaction.
        for (int i = 0; i < n; ++i) {
            const QString why = serverRefusal(*fields[size_t(i)], row[i]);
            if (!why.isEmpty())
                return fail(error, QStringLiteral("Tablica %1, %2: pole %3 ma wartość, której serwer nie przyjmie (%4). "
                                                  "Niczego nie skopiowano.")
                                       .arg(t.name, rowIdentity(fields, row, number), fields[size_t(i)]->name, why));
        }
        if (!out.add(row, error))
            return false;
    }
    // A loop that ended on a read error rather than at the last row is a failure, not a shorter
    // table.
    if (src.lastError().isValid())
        return queryFailed(src, error, QStringLiteral("Nie można odczytać tablicy %1.").arg(t.name));
    // Writes the final partial batch; the reported count is what the inserter actually wrote.
    if (!out.flush(error))
        return false;
    *copied = out.written();
    return true;
}

// Reads both tables again in their order, part by part, and compares every value.
bool compareRows(Database &from, Database &to, const TableDef &t, const std::vector<const FieldDef *> &fields,
                 QString *error)
{
    if (fields.empty())
        return true;
    const int n = static_cast<int>(fields.size());
    const QString cols = columnList(fields);
    // Rows per query, so neither side holds a whole large table at once.
    const int part = 20000;
    QSqlQuery a(from.connection()), b(to.connection());
    a.setForwardOnly(true);
    b.setForwardOnly(true);
    // Paging by rowid: each side resumes after the last rowid it returned itself (lastA, lastB),
    // so the two sides' rowids need not match, only their order.
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                            .arg(cols, quoted(t.name))
                            .arg(part);
    if (!a.prepare(from.sql(sql)) || !b.prepare(to.sql(sql)))
        return fail(error, QStringLiteral("Nie można porównać tablicy %1.").arg(t.name));
    qint64 lastA = -1, lastB = -1, row = 0;
    for (;;) {
        a.bindValue(0, lastA);
        b.bindValue(0, lastB);
        if (!a.exec())
            return queryFailed(a, error, QStringLiteral("Nie można porównać tablicy %1.").arg(t.name));
        if (!b.exec())
            return queryFailed(b, error, QStringLiteral("Nie można porównać tablicy %1.").arg(t.name));
        int read = 0;
        for (;;) {
            // Both sides advance together; if one runs out first, the row counts differ.
            const bool moreA = a.next(), moreB = b.next();
            if (moreA != moreB)
                return fail(error, QStringLiteral("Tablica %1 na serwerze ma inną liczbę wierszy niż w pliku.").arg(t.name));
            if (!moreA)
                break;
            ++read;
            ++row;
            // Column 0 is the rowid, so field i is read at i + 1.
            lastA = a.value(0).toLongLong();
            lastB = b.value(0).toLongLong();
            for (int i = 0; i < n; ++i)
                if (!sameValue(*fields[size_t(i)], from.stored(a, i + 1), to.stored(b, i + 1)))
                    return fail(error, QStringLiteral("Wartość pola %1 w wierszu %2 tablicy %3 różni się od zapisanej w pliku.")
                                           .arg(fields[size_t(i)]->name)
                                           .arg(row)
                                           .arg(t.name));
        }
        // A short part means both sides are exhausted. After a full part of exactly 20000 rows
        // another query runs, and if it returns nothing it ends here with read = 0.
        if (read < part)
            return true;
    }
}

} // namespace

// The same value as the source's, for the field's type: 32-bit numbers as 32-bit numbers.
bool sameValue(const FieldDef &f, const QVariant &a, const QVariant &b)
{
    // Null equals only Null.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    switch (f.type) {
    case FieldType::Single: {
        // Single values are compared after casting to float, so the file's double and the server's
        // value agree when they denote the same 32-bit number. NaN counts as equal to NaN.
        const float x = static_cast<float>(a.toDouble()), y = static_cast<float>(b.toDouble());
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case FieldType::Text:
    case FieldType::Memo: return a.toString() == b.toString();
    // Every other type, including Boolean, is compared as a 64-bit integer.
    default: return a.toLongLong() == b.toLongLong();
    }
}

// The batch size is 8000 bound values divided by the number of fields: 25 fields give 320 rows per
// statement, and more than 8000 fields give 1.
RowInserter::RowInserter(Database &to, const QString &table, std::vector<const FieldDef *> fields)
    : m_to(to), m_table(table), m_fields(std::move(fields)),
      // Well below the server's limit of bound values in one statement.
      m_perStatement(qMax(1, 8000 / qMax(1, int(m_fields.size()))))
{
    m_pending.reserve(m_perStatement * int(m_fields.size()));
}

// Builds one "(?, ?, …)" tuple per row; for example 2 fields and 3 rows give VALUES (?, ?), (?,
// ?), (?, ?).
QString RowInserter::statement(int rows) const
{
    QStringList marks;
    for (size_t i = 0; i < m_fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString oneRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << oneRow;
    return m_to.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                        .arg(quoted(m_table), columnList(m_fields), all.join(QStringLiteral(", "))));
}

// A full batch reuses m_full, which is prepared once. A smaller batch, which only the final flush
// can produce, prepares a one-off query.
bool RowInserter::write(int rows, QString *error)
{
    QSqlQuery last(m_to.connection());
    QSqlQuery *q = &last;
    if (rows == m_perStatement) {
        if (!m_full) {
            m_full = std::make_unique<QSqlQuery>(m_to.connection());
            if (!m_full->prepare(statement(rows))) {
                queryFailed(*m_full, error, QStringLiteral("Nie można zapisać tablicy %1.").arg(m_table));
                // Dropped after a failed prepare, so a later full batch prepares it again instead
                // of using a broken statement.
                m_full.reset();
                return false;
            }
        }
        q = m_full.get();
    } else if (!last.prepare(statement(rows))) {
        return queryFailed(last, error, QStringLiteral("Nie można zapisać tablicy %1.").arg(m_table));
    }
    // m_pending holds rows × fields values flat, in row order, matching the statement's
    // placeholders one for one.
    for (int i = 0; i < m_pending.size(); ++i)
        q->bindValue(i, m_pending[i]);
    // The error names the 1-based rows of this batch; with 640 already written and 320 rows it
    // says rows 641 to 960.
    if (!q->exec())
        return queryFailed(*q, error, QStringLiteral("Nie można zapisać tablicy %1, wierszy od %2 do %3.")
                                          .arg(m_table)
                                          .arg(m_written + 1)
                                          .arg(m_written + rows));
    // Pending values are cleared only after a successful execution.
    m_written += rows;
    m_pending.clear();
    m_rows = 0;
    return true;
}

RowInserter::~RowInserter()
{
    if (m_direct)
        sqlite3_finalize(m_direct);
}

// SQLite parameters are 1-based, hence i + 1. Floating values bind as REAL and integer types and
// bool as 64-bit integers; all others bind as UTF-16 text.
bool RowInserter::addDirect(const QVariantList &row, QString *error)
{
    sqlite3_stmt *st = m_direct;
    for (int i = 0; i < row.size(); ++i) {
        const QVariant &v = row[i];
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Bool: rc = sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
            default: {
                const QString text = v.toString();
                // The length is in bytes (two per QChar), and SQLITE_TRANSIENT makes the engine
                // copy the text, because `text` dies at the end of this block.
                rc = sqlite3_bind_text16(st, i + 1, text.utf16(), int(text.size()) * 2, SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            return fail(error, QStringLiteral("Nie można zapisać wiersza tablicy %1 (%2).")
                                   .arg(m_table, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    const int rc = sqlite3_step(st);
    // The result code is taken from the step, then the statement is reset whatever happened, so
    // the next row can bind into it.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return fail(error, QStringLiteral("Nie można zapisać wiersza tablicy %1 (%2).")
                               .arg(m_table, QString::fromUtf8(sqlite3_errstr(rc))));
    ++m_written;
    return true;
}

bool RowInserter::add(const QVariantList &row, QString *error)
{
    // The path is chosen once, on the first row.
    if (!m_directTried) {
        m_directTried = true;
        const QVariant handle = m_to.connection().driver()->handle();
        // The direct path is used only for an SQLite target whose driver exposes a sqlite3*
        // handle; otherwise rows go through the batched path.
        if (m_to.engine() == Engine::Sqlite && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
            // A failed prepare fails this add. With a null handle m_direct stays null and the
            // batched path is used.
            if (db && sqlite3_prepare_v2(db, statement(1).toUtf8().constData(), -1, &m_direct, nullptr) != SQLITE_OK) {
                const QString why = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(m_direct);
                m_direct = nullptr;
                return fail(error, QStringLiteral("Nie można zapisać tablicy %1 (%2).").arg(m_table, why));
            }
        }
    }
    if (m_direct)
        return addDirect(row, error);
    m_pending << row;
    // Rows collect until m_rows reaches m_perStatement. With 320 per statement, rows 1 to 319
    // return true without writing and the 320th writes the batch.
    return ++m_rows < m_perStatement || write(m_rows, error);
}

bool RowInserter::flush(QString *error)
{
    // On the direct path m_rows stays 0, so there is nothing to flush.
    return m_rows == 0 || write(m_rows, error);
}

std::optional<bool> holdsData(Database &db, QString *which, QString *error)
{
    for (const TableDef &t : schemaTables()) {
        // Only tables that exist are counted, and the first one with rows ends the search.
        if (!db.JestTabela(t.name))
            continue;
        const qint64 rows = rowCount(db, t.name, error);
        if (rows < 0)
            return std::nullopt;
        if (rows > 0) {
            if (which)
                *which = QStringLiteral("tablica %1 ma wierszy: %2").arg(t.name).arg(rows);
            return true;
        }
    }
    return false;
}

bool copyDatabase(Database &from, Database &to, Report *report, QString *error, bool *refusedNotEmpty)
{
    if (refusedNotEmpty)
        *refusedNotEmpty = false;
    // The report is filled locally and handed out only after a successful commit.
    Report r;
    // Nothing is written into a database that already holds data.
    QString which;
    const std::optional<bool> holds = holdsData(to, &which, error);
    if (!holds)
        return false;
    if (*holds) {
        if (refusedNotEmpty)
            *refusedNotEmpty = true;
        return fail(error, QStringLiteral("Docelowa baza danych nie jest pusta: %1. Niczego nie skopiowano.").arg(which));
    }
    // Source tables outside the schema are reported as left out, except the issued and history
    // tables, which are copied by their own modules; names are compared ignoring case.
    for (const QString &table : from.tables())
        if (!tableDef(table) && table.compare(issued::kTable, Qt::CaseInsensitive) != 0
            && table.compare(history::kTable, Qt::CaseInsensitive) != 0)
            r.leftOut << table;

    Transaction tx(to);
    if (!tx.active())
        return fail(error, to.lastError());
    // The schema steps inside the copy's transaction: a copy that fails leaves not even the tables.
    if (!to.SprawdzenieTablic(error) || !to.SprawdzeniePol(error))
        return false;
    for (const TableDef &t : schemaTables()) {
        // Every schema table gets an entry, with zero rows when the source lacks it.
        CopiedTable done{t.name, 0};
        if (from.JestTabela(t.name)) {
            const auto fields = fieldsToCopy(from, t, &r.leftOut);
            if (!copyRows(from, to, t, fields, &done.rows, error))
                return false;
            // The target's count must equal both the source's count and the rows the inserter
            // wrote.
            const qint64 there = rowCount(to, t.name, error), here = rowCount(from, t.name, error);
            if (there < 0 || here < 0)
                return false;
            if (there != here || there != done.rows)
                return fail(error, QStringLiteral("Tablica %1: w pliku wierszy %2, na serwerze %3. Niczego nie skopiowano.")
                                       .arg(t.name)
                                       .arg(here)
                                       .arg(there));
            if (!compareRows(from, to, t, fields, error))
                return false;
        }
        r.tables.push_back(done);
    }
    // The issued documents go along, as issued.
    if (!issued::copyIssues(from, to, error))
        return false;
    // The history of changes goes along as it is: its chain verifies in the copy as in the source.
    if (!history::copyEntries(from, to, &r.historyEntries, error))
        return false;
    // Inside this transaction ensureIndexes cannot begin its own, so its indexes are committed
    // together with the copy.
    to.ensureIndexes();
    // New identities go on after the copied ones.
    if (!to.alignServerSequences(error))
        return false;
    if (!tx.commit(error))
        return false;
    // Runs after the commit, because refreshStatistics does nothing while a transaction is open.
    to.refreshStatistics();
    if (report)
        *report = r;
    return true;
}

} // namespace copying

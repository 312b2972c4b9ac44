/*
 * Serves the gauge register (table Baza): listing and filtering rowids, fetching the columns the
 * list shows, reading single rows, and inserting, editing and deleting gauges. The list works in
 * two steps: list() yields the ordered, filtered rowids and shownValues() or textColumn() fetch
 * the visible values for them, with every column name passing through textColumnName. Edits take
 * the rows' previous values under a row lock and record field changes in the history within the
 * same transaction or write scope. removeRow also removes the gauge's checks and measurements when
 * no other gauge shares its ID.
 */
#include "store/gauges.h"

#include "core/numbers.h"
#include "store/checks.h"
#include "store/history.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace gauges {

QString registerQuery()
{
    // The base statement list() extends; rowid after ID makes the order total when IDs repeat.
    return QStringLiteral("SELECT rowid FROM [Baza] ORDER BY [ID], rowid");
}

namespace {

// The text columns the register filters, sorts and searches by, spelt as in the schema; empty for
// anything else, so that no other name can reach a statement.
QString textColumnName(const QString &name)
{
    // Only these two names pass, in their schema spelling, whatever case they are given in; all
    // other names come back empty and have no effect.
    if (name.compare(QLatin1String("NumerF"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NumerF");
    if (name.compare(QLatin1String("Numer"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Numer");
    return QString();
}

bool fail(Database &db, const QSqlQuery &q, QString *error)
{
    return db.failed(q.lastError(), error);
}

} // namespace

bool startsWithText(const QString &value, const QString &typed)
{
    // A null value never matches, even for empty typed text; an empty (non-null) value matches
    // only empty typed text.
    return !value.isNull() && value.startsWith(typed, Qt::CaseInsensitive);
}

bool containsText(const QString &value, const QString &typed)
{
    return !value.isNull() && value.contains(typed, Qt::CaseInsensitive);
}

int findPrefix(const std::vector<QString> &texts, const QString &typed)
{
    // Returns the index of the first text that starts with `typed`, or -1 when none does.
    for (size_t i = 0; i < texts.size(); ++i)
        if (startsWithText(texts[i], typed))
            return static_cast<int>(i);
    return -1;
}

bool list(Database &db, const QString &filterField, const QString &filterText, const QString &order,
          std::vector<qint64> &rowids, QString *error)
{
    const QString filterColumn = textColumnName(filterField);
    const QString orderColumn = textColumnName(order);
    QStringList columns;
    if (!filterColumn.isEmpty())
        columns << filterColumn;
    // When filtering and ordering use the same column it is selected once, and both positions
    // below point at it.
    if (!orderColumn.isEmpty() && orderColumn != filterColumn)
        columns << orderColumn;

    QString select = QStringLiteral("SELECT rowid");
    for (const QString &c : columns)
        select += QStringLiteral(", [%1]").arg(c);
    QString sql = registerQuery();
    // The extra columns are spliced into the register statement, so the base order (ID, rowid)
    // still applies; with filter Numer and order NumerF the statement reads "SELECT rowid,
    // [Numer], [NumerF] ...", filterAt 1 and orderAt 2.
    sql.replace(QStringLiteral("SELECT rowid"), select);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(db.sql(sql)))
        return fail(db, q, error);

    const int filterAt = filterColumn.isEmpty() ? -1 : 1 + static_cast<int>(columns.indexOf(filterColumn));
    const int orderAt = orderColumn.isEmpty() ? -1 : 1 + static_cast<int>(columns.indexOf(orderColumn));
    std::vector<qint64> ids;
    ids.reserve(qMax<size_t>(rowids.capacity(), 256));
    std::vector<QString> orderTexts;
    while (q.next()) {
        // The filter is a case-insensitive substring test done here, not in SQL, so it behaves the
        // same on both engines.
        if (filterAt > 0 && !containsText(q.value(filterAt).toString(), filterText))
            continue;
        ids.push_back(q.value(0).toLongLong());
        if (orderAt > 0)
            orderTexts.push_back(q.value(orderAt).toString());
    }
    if (q.lastError().isValid())
        return fail(db, q, error);

    // Sorting uses the locale's collation without case, on precomputed sort keys; the stable sort
    // keeps the ID, rowid order for equal texts.
    if (orderAt > 0) {
        QCollator coll{QLocale()};
        coll.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, qint64>> keys;
        keys.reserve(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            keys.emplace_back(coll.sortKey(orderTexts[i]), ids[i]);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = keys[i].second;
    }
    // The caller's vector changes only on success; any failed return above leaves its previous
    // list untouched.
    rowids.swap(ids);
    return true;
}

bool shownValues(Database &db, const std::vector<qint64> &rowids, std::vector<GaugeListRow> &out, QString *error)
{
    out.clear();
    // In groups, well below the engine's limit on bound values in one statement.
    constexpr size_t kGroup = 200;
    // Each group of at most 200 rowids is one statement; a rowid no longer in the table yields no
    // row, so `out` can be shorter than `rowids`.
    for (size_t from = 0; from < rowids.size(); from += kGroup) {
        const size_t n = qMin(kGroup, rowids.size() - from);
        QStringList marks;
        for (size_t i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        if (!q.prepare(db.sql(QStringLiteral("SELECT rowid, [NumerF], [Numer], [Producent], [Zakres], [DzialkaE], [Skok] "
                                             "FROM [Baza] WHERE rowid IN (%1)")
                                  .arg(marks.join(QLatin1Char(','))))))
            return fail(db, q, error);
        for (size_t i = 0; i < n; ++i)
            q.addBindValue(rowids[from + i]);
        if (!q.exec())
            return fail(db, q, error);
        while (q.next()) {
            GaugeListRow r;
            r.rowid = q.value(0).toLongLong();
            r.NumerF = q.value(1).toString();
            r.Numer = q.value(2).toString();
            r.Producent = q.value(3).toString();
            const QVariant z = db.stored(q, 4), d = db.stored(q, 5), s = q.value(6);
            // A Null number becomes kNull; Skok carries a separate flag and reads 0 when Null.
            r.Zakres = z.isNull() ? kNull : z.toDouble();
            r.DzialkaE = d.isNull() ? kNull : d.toDouble();
            r.skokNull = s.isNull();
            r.Skok = r.skokNull ? 0 : s.toLongLong();
            out.push_back(std::move(r));
        }
        if (q.lastError().isValid())
            return fail(db, q, error);
    }
    return true;
}

bool textColumn(Database &db, const QString &field, const std::vector<qint64> &rowids, std::vector<QString> &out,
                QString *error)
{
    const QString column = textColumnName(field);
    // Every position starts as an empty text, so an unknown field name returns true with all texts
    // empty.
    out.assign(rowids.size(), QString());
    if (column.isEmpty())
        return true;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // The whole column is read in one pass and matched by rowid through a hash instead of binding
    // every rowid.
    if (!q.exec(db.sql(QStringLiteral("SELECT rowid, [%1] FROM [Baza]").arg(column))))
        return fail(db, q, error);
    QHash<qint64, QString> byRow;
    byRow.reserve(static_cast<qsizetype>(rowids.size()));
    while (q.next())
        byRow.insert(q.value(0).toLongLong(), q.value(1).toString());
    if (q.lastError().isValid())
        return fail(db, q, error);
    // A rowid missing from the table gets an empty text at its position.
    for (size_t i = 0; i < rowids.size(); ++i)
        out[i] = byRow.value(rowids[i]);
    return true;
}

std::optional<Record> byRowId(Database &db, qint64 rowid, QString *error)
{
    const QVector<Record> rows = db.select(QStringLiteral("SELECT * FROM [Baza] WHERE rowid = ?"), {rowid}, error);
    // An empty result, whether no such row or a failed read, gives nullopt.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool insert(Database &db, const Record &gauge, QString *error)
{
    return db.insert(QStringLiteral("Baza"), gauge, error);
}

bool updateRow(Database &db, qint64 rowid, const Record &values, QString *error)
{
    history::WriteScope scope(db);
    if (!scope.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // Locking first also returns the rows as they were, so the history compares against the values
    // this update actually replaced.
    const auto before = db.lockRows(QStringLiteral("Baza"), QStringLiteral("rowid"), rowid, error);
    if (!before)
        return false;
    // The message is returned when the row has vanished since it was shown.
    if (!db.updateRow(QStringLiteral("Baza"), values, rowid, QStringLiteral("Czujnik nie istnieje już w bazie danych."),
                      error))
        return false;
    QVector<history::Entry> entries;
    for (const Record &r : *before)
        history::addFieldChanges(entries, history::gaugeIdentity(r), r, values);
    return history::append(db, entries, error) && scope.commit(error);
}

WriteOutcome correctRow(Database &db, qint64 rowid, const Record &asRead, const Record &values, QString *error)
{
    QVector<Record> before;
    // The row is written only if it still equals `asRead`; the history callback reads `before` by
    // reference, so it uses whatever updateIfUnchanged has put there by the time it runs.
    const WriteOutcome o = db.updateIfUnchanged(
        QStringLiteral("Baza"), QStringLiteral("rowid"), rowid, asRead, values, error,
        [&] {
            QVector<history::Entry> entries;
            for (const Record &r : before)
                history::addFieldChanges(entries, history::gaugeIdentity(r), r, values);
            return history::append(db, entries, error) ? WriteOutcome::Written : WriteOutcome::Failed;
        },
        &before);
    // A gauge removed meanwhile is reported in Polish; the other outcomes keep whatever error
    // updateIfUnchanged set.
    if (o == WriteOutcome::Deleted && error)
        *error = QStringLiteral("Czujnik nie istnieje już w bazie danych.");
    return o;
}

bool removeRow(Database &db, qint64 rowid, QString *error)
{
    Transaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // The gauge is locked first: a check stored for it at another station at the same time comes
    // before the deletion (and goes with it) or finds the gauge gone.
    const auto locked = db.lockRows(QStringLiteral("Baza"), QStringLiteral("rowid"), rowid, error);
    if (!locked)
        return false;
    // Reads the gauge's ID and how many gauges share it (itself included); an empty record means
    // the row is gone.
    const auto gauge = db.selectOne(QStringLiteral("SELECT g.[ID] AS id, (SELECT count(*) FROM [Baza] o WHERE o.[ID] = "
                                                   "g.[ID]) AS sharing FROM [Baza] g WHERE g.rowid = ?"),
                                    {rowid}, error);
    if (!gauge)
        return false;
    if (gauge->isEmpty()) {
        if (error)
            *error = QStringLiteral("Czujnik nie istnieje już w bazie danych.");
        return false;
    }
    // Everything that belongs to the gauge goes before the gauge itself; the history names each
    // check that goes with it, then the gauge.
    QVector<history::Entry> entries;
    // Checks and measurements are keyed by ID only, so they are deleted just when this gauge is
    // the only one with that ID: with two gauges sharing ID 17, `sharing` is 2 and the checks
    // stay.
    const bool withChecks = !gauge->isNull(QStringLiteral("id")) && gauge->integer(QStringLiteral("sharing")) == 1;
    // A lock that returned no row leaves an empty record; the history entry for the gauge is then
    // built from it.
    const Record gaugeRecord = locked->isEmpty() ? Record() : locked->first();
    if (withChecks) {
        QString readError;
        const QVector<Record> checks = db.select(QStringLiteral("SELECT * FROM [Sprawdzenia] WHERE [ID] = ? ORDER BY rowid"),
                                                 {gauge->value(QStringLiteral("id"))}, &readError);
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return false;
        }
        history::Entry identity = history::gaugeIdentity(gaugeRecord);
        identity.table = QStringLiteral("Sprawdzenia");
        for (const Record &c : checks) {
            history::Entry e = identity;
            e.checkId = c.value(QStringLiteral("IDid"));
            e.numerS = c.value(QStringLiteral("NumerS"));
            entries << history::deletion(e, c, checkDeletionFields());
        }
        // Measurements, checks and extra measurements go before the gauge row, all in the same
        // transaction.
        for (const char *table : {"Pomiary", "Sprawdzenia", "InnePomiary"})
            if (!db.UsunRekordy(QLatin1String(table), QStringLiteral("ID"), gauge->value(QStringLiteral("id")), error))
                return false;
    }
    if (!db.exec(QStringLiteral("DELETE FROM [Baza] WHERE rowid = ?"), {rowid}, error))
        return false;
    entries << history::deletion(history::gaugeIdentity(gaugeRecord), gaugeRecord,
                                 {QStringLiteral("ID"), QStringLiteral("NumerF"), QStringLiteral("Numer"),
                                  QStringLiteral("Producent"), QStringLiteral("Zakres"), QStringLiteral("DzialkaE")});
    // The history is appended before the commit, so the deletion and its record stand or fall
    // together.
    if (!history::append(db, entries, error))
        return false;
    return tx.commit(error);
}

} // namespace gauges

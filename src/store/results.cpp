/*
 * Serves the results view. It reads a gauge's checks from Sprawdzenia and filters them in C++
 * after the query, loads the P and D readings of one series from Pomiary, and writes either a
 * series' results into a check or one corrected reading into a Pomiary row. Each write passes
 * mayWrite, opens a history write scope or transaction, reads the old values, runs an UPDATE whose
 * affected-row count reveals rows deleted elsewhere, and appends history before committing. Values
 * are stored rounded to 32-bit floats, and comparisons with stored values round the same way.
 */
#include "store/results.h"

#include "store/history.h"
#include "store/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace results {

namespace {

const QString kChecks = QStringLiteral("Sprawdzenia");

// The ORDER BY list from field names of the table; names outside the schema are left out.
QString orderList(const QString &table, const QString &order)
{
    QStringList parts;
    for (const QString &p : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Each part is trimmed and resolved through the schema, which also supplies the schema's
        // spelling, so only schema names reach the SQL text; e.g. " data , Bogus" gives "[Data]".
        const FieldDef *f = fieldDef(table, p.trimmed());
        if (f)
            parts << quoted(f->name);
    }
    return parts.join(QStringLiteral(", "));
}

// True when both sides are Null, or both are numbers equal once rounded to float; e.g. a stored
// 0.1f read back as 0.10000000149 equals a computed 0.1.
bool sameStored(const QVariant &stored, double value)
{
    const bool storedNull = !stored.isValid() || stored.isNull();
    if (storedNull || isNull(value))
        return storedNull && isNull(value);
    bool ok = false;
    const double s = stored.toDouble(&ok);
    return ok && static_cast<float>(s) == static_cast<float>(value);
}

} // namespace

QVector<Record> checksOfGauge(Database &db, const QVariant &gaugeId, const QString &filterField,
                              const QString &filterText, const QString &order, QString *error)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE [ID] = ?").arg(quoted(kChecks));
    QString orderBy = orderList(kChecks, order);
    // Rows that tie keep the order they were stored in.
    orderBy = orderBy.isEmpty() ? QStringLiteral("rowid") : orderBy + QStringLiteral(", rowid");
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    QVector<Record> rows = db.select(sql, {gaugeId}, error);
    // The filter compares here rather than in SQL, so that both engines fold letters alike (Polish
    // ones included) and every typed character stands for itself.
    const FieldDef *f = filterField.trimmed().isEmpty() ? nullptr : fieldDef(kChecks, filterField.trimmed());
    // An unknown or empty filter field leaves the rows unfiltered rather than empty.
    if (f)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Record &r) {
                                      // A Null value fails the filter even when filterText is
                                      // empty, though an empty text is contained in every non-null
                                      // text.
                                      return r.isNull(f->name)
                                             || !r.text(f->name).contains(filterText, Qt::CaseInsensitive);
                                  }),
                   rows.end());
    return rows;
}

int findPrefix(const QVector<Record> &checks, const QString &field, const QString &text)
{
    for (int i = 0; i < checks.size(); ++i) {
        // Null fields are skipped, so an empty text matches the first check whose field is not
        // Null.
        if (checks[i].isNull(field))
            continue;
        if (checks[i].text(field).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool loadSeries(Database &db, const QVariant &gaugeId, const QVariant &checkId, int series, StoredSeries &out,
                QString *error)
{
    out.rows.clear();
    out.rowIds.clear();
    // Forward-only, because the rows are read once, in order, by column position.
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // Columns by position: rowid, P0..P9, D0..D9.
    QString cols = QStringLiteral("rowid");
    for (int j = 0; j < 10; ++j)
        cols += QStringLiteral(", [P%1]").arg(j);
    for (int j = 0; j < 10; ++j)
        cols += QStringLiteral(", [D%1]").arg(j);
    // Rows of the series come in IDP order; rowid breaks ties, so rows with equal IDP keep the
    // order they were stored in.
    const QString sql = QStringLiteral("SELECT %1 FROM [Pomiary] WHERE [ID] = ? AND [IDid] = ? AND [NrSpr] = ? "
                                       "ORDER BY [IDP], rowid")
                            .arg(cols);
    if (!q.prepare(db.sql(sql)))
        return db.failed(q.lastError(), error);
    q.addBindValue(gaugeId);
    q.addBindValue(checkId);
    q.addBindValue(series);
    if (!q.exec())
        return db.failed(q.lastError(), error);
    while (q.next()) {
        SeriesRow r;
        for (int j = 0; j < 10; ++j) {
            // Column 0 is rowid, 1 to 10 are P0 to P9 and 11 to 20 are D0 to D9; e.g. D3 is column
            // 11 + 3 = 14.
            const QVariant p = db.stored(q, 1 + j), d = db.stored(q, 11 + j);
            // A Null cell becomes kNull, so an empty reading stays distinct from 0.
            r.P[std::size_t(j)] = p.isNull() ? kNull : p.toDouble();
            r.D[std::size_t(j)] = d.isNull() ? kNull : d.toDouble();
        }
        out.rows.push_back(r);
        out.rowIds.push_back(q.value(0).toLongLong());
    }
    // An error after some rows clears the partial output, so a caller never receives half a
    // series.
    if (q.lastError().isValid()) {
        out.rows.clear();
        out.rowIds.clear();
        return db.failed(q.lastError(), error);
    }
    return true;
}

QString resultField(int resultIndex, int series)
{
    const QString name = QLatin1String(ErrorResults::name(resultIndex));
    // Series 2 prefixes "2" to the name; any other series number gives the series 1 name.
    return series == 2 ? QStringLiteral("2") + name : name;
}

namespace {
// The double is rounded to float and widened back, so the value equals what a 32-bit field holds;
// kNull becomes Null.
QVariant storedResult(double v) { return isNull(v) ? QVariant() : QVariant(static_cast<double>(static_cast<float>(v))); }
} // namespace

void putStoredResults(Record &check, int series, const ErrorResults &r)
{
    for (int i = 0; i < ErrorResults::Count; ++i)
        check.set(resultField(i, series), storedResult(r[i]));
}

StoreOutcome storeResults(Database &db, Record &check, int series, const ErrorResults &r, QString *error)
{
    bool changed = false;
    // The loop stops at the first differing result; when all match, nothing is written and no
    // history is added.
    for (int i = 0; i < ErrorResults::Count && !changed; ++i)
        changed = !sameStored(check.value(resultField(i, series)), r[i]);
    if (!changed)
        return StoreOutcome::Unchanged;

    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < ErrorResults::Count; ++i) {
        sets << quoted(resultField(i, series)) + QStringLiteral(" = ?");
        binds << storedResult(r[i]);
    }
    // mayWrite is checked before the scope opens, so a refused write never starts one.
    if (!db.mayWrite(error))
        return StoreOutcome::Failed;
    history::WriteScope scope(db);
    if (!scope.active()) {
        if (error)
            *error = db.lastError();
        return StoreOutcome::Failed;
    }
    // The results as stored before, for the history of changes.
    QString readError;
    // IS makes a Null key match a Null column, where = would match nothing; the old row is read
    // inside the scope for the history.
    const QVector<Record> before =
        db.select(QStringLiteral("SELECT * FROM [Sprawdzenia] WHERE [ID] IS ? AND [IDid] IS ?"),
                  {check.value(QStringLiteral("ID")), check.value(QStringLiteral("IDid"))}, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return StoreOutcome::Failed;
    }
    QSqlQuery q(db.connection());
    const QString sql = QStringLiteral("UPDATE [Sprawdzenia] SET %1 WHERE [ID] IS ? AND [IDid] IS ?")
                            .arg(sets.join(QStringLiteral(", ")));
    // The key values go after the SET values, matching the order of the placeholders.
    binds << check.value(QStringLiteral("ID")) << check.value(QStringLiteral("IDid"));
    bool ok = q.prepare(db.sql(sql));
    if (ok) {
        for (const QVariant &b : binds)
            q.addBindValue(b);
        ok = q.exec();
    }
    if (!ok) {
        db.failed(q.lastError(), error);
        return StoreOutcome::Failed;
    }
    // No row affected means the check has gone from the database; the scope is left uncommitted.
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("Sprawdzenie nie istnieje już w bazie danych.");
        return StoreOutcome::Failed;
    }
    Record changes;
    // changes holds the new results in stored form, so the history compares the same 32-bit values
    // the row now holds.
    putStoredResults(changes, series, r);
    QVector<history::Entry> entries;
    for (const Record &b : before)
        history::addFieldChanges(entries, history::checkIdentity(db, b), b, changes);
    if (!history::append(db, entries, error) || !scope.commit(error))
        return StoreOutcome::Failed;
    // The caller's record is updated only after the commit, so on any failure it still matches the
    // database as last read.
    putStoredResults(check, series, r);
    return StoreOutcome::Written;
}

namespace {

// The history entry of a reading changed in the row (`before` holds its ID, IDid, NrSpr and the old
// value as v): the point is named by the row's place in its series (pairs of rows, up then down).
bool recordReading(Database &db, qint64 rowId, int column, const Record &before, double value, QString *error)
{
    // Both values are turned into the history's text for a P0 reading, and equal texts add no
    // entry.
    const QVariant oldText = history::valueText(QStringLiteral("Pomiary"), QStringLiteral("P0"), before.value(QStringLiteral("v")));
    const QVariant newText = history::valueText(QStringLiteral("Pomiary"), QStringLiteral("P0"), value);
    if (oldText == newText)
        return true;
    // The row's place is found by reading its series in the same IDP, rowid order that loadSeries
    // uses.
    const QVector<Record> rows = db.select(QStringLiteral("SELECT rowid AS r FROM [Pomiary] WHERE [ID] IS ? AND [IDid] IS ? "
                                                          "AND [NrSpr] IS ? ORDER BY [IDP], rowid"),
                                           {before.value(QStringLiteral("ID")), before.value(QStringLiteral("IDid")),
                                            before.value(QStringLiteral("NrSpr"))},
                                           error);
    int place = -1;
    // If the row is not found, place stays -1 and the entry names only the series.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].integer(QStringLiteral("r")) == rowId)
            place = i;
    Record check;
    // Without a matching check, ID and IDid are taken from the reading row so checkIdentity still
    // has a key.
    const auto stored = db.selectOne(QStringLiteral("SELECT [ID], [IDid], [NumerS] FROM [Sprawdzenia] WHERE [IDid] IS ?"),
                                     {before.value(QStringLiteral("IDid"))});
    if (stored && !stored->isEmpty())
        check = *stored;
    else
        check.set(QStringLiteral("ID"), before.value(QStringLiteral("ID")))
            .set(QStringLiteral("IDid"), before.value(QStringLiteral("IDid")));
    history::Entry e = history::checkIdentity(db, check);
    e.table = QStringLiteral("Pomiary");
    e.field = QStringLiteral("P%1").arg(column);
    const QString series = QStringLiteral("seria %1").arg(before.integer(QStringLiteral("NrSpr"), 1));
    // Example: place 5 and column 3 give point 10 * (5 / 2) + 3 = 23, downward since 5 is odd;
    // rows 2k and 2k+1 hold the up and down readings of points 10k to 10k+9.
    e.row = place < 0 ? series
                      : QStringLiteral("%1, punkt %2, %3")
                            .arg(series)
                            .arg(10 * (place / 2) + column)
                            .arg(place % 2 == 0 ? QStringLiteral("w górę") : QStringLiteral("w dół"));
    e.oldValue = oldText;
    e.newValue = newText;
    return history::append(db, {e}, error);
}

// Stores the reading; with a `previous` value only when the row still holds it.
WriteOutcome writeReading(Database &db, qint64 rowId, int column, const std::optional<double> &previous, double value,
                          QString *error)
{
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return WriteOutcome::Failed;
    };
    // Columns outside 0 to 9 and NaN or infinite values are refused before any database work.
    if (column < 0 || column > 9 || !std::isfinite(value))
        return refuse(QStringLiteral("Nieprawidłowa wartość pomiaru."));
    // The limit sits just below the float maximum of about 3.40282e38, so rounding the value to
    // float cannot overflow.
    if (std::fabs(value) > 3.4e38)
        return refuse(QStringLiteral("Liczba jest za duża."));
    if (!db.mayWrite(error))
        return WriteOutcome::Failed;
    Transaction t(db);
    if (!t.active())
        return refuse(db.lastError());
    // The row as it was, for the history of changes.
    QString readError;
    // The old value is read inside the transaction, before the update, under the alias v that
    // recordReading reads.
    const auto before = db.selectOne(QStringLiteral("SELECT [ID], [IDid], [NrSpr], [P%1] AS v FROM [Pomiary] WHERE rowid = ?")
                                         .arg(column),
                                     {rowId}, &readError);
    if (!before)
        return refuse(readError);
    QString sql = QStringLiteral("UPDATE [Pomiary] SET [P%1] = ? WHERE rowid = ?").arg(column);
    // The reading is stored rounded to float, like the results.
    QVariantList binds{static_cast<double>(static_cast<float>(value)), rowId};
    if (previous) {
        // IS treats Null as equal to Null, so correcting an empty cell succeeds only while the
        // cell is still empty.
        sql += QStringLiteral(" AND [P%1] IS ?").arg(column);
        // previous is rounded the same way as the stored value, so a value the user saw compares
        // equal to what the row holds.
        binds << (isNull(*previous) ? QVariant() : QVariant(static_cast<double>(static_cast<float>(*previous))));
    }
    QSqlQuery q(db.connection());
    bool ok = q.prepare(db.sql(sql));
    if (ok) {
        for (const QVariant &b : binds)
            q.addBindValue(b);
        ok = q.exec();
    }
    if (!ok) {
        db.failed(q.lastError(), error);
        return WriteOutcome::Failed;
    }
    // Without previous, no updated row means the row is gone; with previous, a count separates a
    // row changed by another station from one deleted.
    if (q.numRowsAffected() != 1) {
        if (!previous)
            return refuse(QStringLiteral("Wiersz pomiarów nie istnieje już w bazie danych."));
        const auto there = db.selectOne(QStringLiteral("SELECT count(*) AS n FROM [Pomiary] WHERE rowid = ?"), {rowId});
        return there && there->integer(QStringLiteral("n")) > 0 ? WriteOutcome::ChangedElsewhere
                                                                 : WriteOutcome::Deleted;
    }
    // The history entry is written in the same transaction, so it is committed only together with
    // the reading.
    if (!recordReading(db, rowId, column, *before, value, error))
        return WriteOutcome::Failed;
    return t.commit(error) ? WriteOutcome::Written : WriteOutcome::Failed;
}

} // namespace

bool storeReading(Database &db, qint64 rowId, int column, double value, QString *error)
{
    // Without previous, writeReading returns only Written or Failed, so false means the write
    // failed.
    return writeReading(db, rowId, column, std::nullopt, value, error) == WriteOutcome::Written;
}

WriteOutcome correctReading(Database &db, qint64 rowId, int column, double previous, double value, QString *error)
{
    return writeReading(db, rowId, column, previous, value, error);
}

} // namespace results

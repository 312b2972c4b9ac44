#include "store/copy.h"

#include "store/database.h"
#include "store/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace copying {

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool queryFailed(const QSqlQuery &q, QString *error, const QString &what)
{
    return fail(error, what + QStringLiteral(" (") + q.lastError().text().trimmed() + QLatin1Char(')'));
}

// The fields of the table that the source holds and the schema knows, in the schema's spelling
// and in the source's order; the others are named in *leftOut.
std::vector<const FieldDef *> fieldsToCopy(Database &from, const TableDef &t, QStringList *leftOut)
{
    std::vector<const FieldDef *> out;
    for (const QString &c : from.columns(t.name)) {
        if (const FieldDef *f = fieldDef(t.name, c))
            out.push_back(f);
        else
            *leftOut << t.name + QLatin1Char('.') + c;
    }
    return out;
}

QString columnList(const std::vector<const FieldDef *> &fields)
{
    QStringList cols;
    for (const FieldDef *f : fields)
        cols << quoted(f->name);
    return cols.join(QStringLiteral(", "));
}

// The same value as the source's, for the field's type: 32-bit numbers as 32-bit numbers.
bool sameValue(const FieldDef &f, const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    switch (f.type) {
    case FieldType::Single: {
        const float x = static_cast<float>(a.toDouble()), y = static_cast<float>(b.toDouble());
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case FieldType::Text:
    case FieldType::Memo: return a.toString() == b.toString();
    default: return a.toLongLong() == b.toLongLong();
    }
}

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
    if (fields.empty())
        return true;
    const int n = static_cast<int>(fields.size());
    const QString cols = columnList(fields);
    QSqlQuery src(from.connection());
    src.setForwardOnly(true);
    if (!src.exec(from.sql(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols, quoted(t.name)))))
        return queryFailed(src, error, QStringLiteral("Nie można odczytać tablicy %1.").arg(t.name));

    // Well below the server's limit of bound values in one statement.
    const int perStatement = qMax(1, 8000 / n);
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    const QString oneRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto statement = [&](int rows) {
        QStringList all;
        for (int r = 0; r < rows; ++r)
            all << oneRow;
        return to.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(quoted(t.name), cols, all.join(QStringLiteral(", "))));
    };
    QSqlQuery full(to.connection());
    if (!full.prepare(statement(perStatement)))
        return queryFailed(full, error, QStringLiteral("Nie można zapisać tablicy %1.").arg(t.name));
    QVariantList pending;
    pending.reserve(perStatement * n);
    auto flush = [&](QSqlQuery &q, int rows) {
        for (int i = 0; i < rows * n; ++i)
            q.bindValue(i, pending[i]);
        if (!q.exec())
            return queryFailed(q, error, QStringLiteral("Nie można zapisać wiersza tablicy %1.").arg(t.name));
        *copied += rows;
        pending.clear();
        return true;
    };
    int rows = 0;
    while (src.next()) {
        for (int i = 0; i < n; ++i)
            pending << from.stored(src, i);
        if (++rows == perStatement) {
            if (!flush(full, rows))
                return false;
            rows = 0;
        }
    }
    if (src.lastError().isValid())
        return queryFailed(src, error, QStringLiteral("Nie można odczytać tablicy %1.").arg(t.name));
    if (rows > 0) {
        QSqlQuery last(to.connection());
        if (!last.prepare(statement(rows)))
            return queryFailed(last, error, QStringLiteral("Nie można zapisać tablicy %1.").arg(t.name));
        return flush(last, rows);
    }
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
    const int part = 20000;
    QSqlQuery a(from.connection()), b(to.connection());
    a.setForwardOnly(true);
    b.setForwardOnly(true);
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
            const bool moreA = a.next(), moreB = b.next();
            if (moreA != moreB)
                return fail(error, QStringLiteral("Tablica %1 na serwerze ma inną liczbę wierszy niż w pliku.").arg(t.name));
            if (!moreA)
                break;
            ++read;
            ++row;
            lastA = a.value(0).toLongLong();
            lastB = b.value(0).toLongLong();
            for (int i = 0; i < n; ++i)
                if (!sameValue(*fields[size_t(i)], from.stored(a, i + 1), to.stored(b, i + 1)))
                    return fail(error, QStringLiteral("Wartość pola %1 w wierszu %2 tablicy %3 różni się od zapisanej w pliku.")
                                           .arg(fields[size_t(i)]->name)
                                           .arg(row)
                                           .arg(t.name));
        }
        if (read < part)
            return true;
    }
}

} // namespace

std::optional<bool> holdsData(Database &db, QString *which, QString *error)
{
    for (const TableDef &t : schemaTables()) {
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
    for (const QString &table : from.tables())
        if (!tableDef(table))
            r.leftOut << table;

    Transaction tx(to);
    if (!tx.active())
        return fail(error, to.lastError());
    // The schema steps inside the copy's transaction: a copy that fails leaves not even the tables.
    if (!to.SprawdzenieTablic(error) || !to.SprawdzeniePol(error))
        return false;
    for (const TableDef &t : schemaTables()) {
        CopiedTable done{t.name, 0};
        if (from.JestTabela(t.name)) {
            const auto fields = fieldsToCopy(from, t, &r.leftOut);
            if (!copyRows(from, to, t, fields, &done.rows, error))
                return false;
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
    to.ensureIndexes();
    // New identities go on after the copied ones.
    if (!to.alignServerSequences(error))
        return false;
    if (!tx.commit(error))
        return false;
    to.refreshStatistics();
    if (report)
        *report = r;
    return true;
}

} // namespace copying

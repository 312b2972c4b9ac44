#include "store/gauges.h"

#include "ui/numbers.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace gauges {

QString registerQuery()
{
    // Only the shown columns: the register can hold thousands of gauges and is rebuilt at every
    // activation of the main window. The full record of the selected one is read by its rowid.
    return QStringLiteral("SELECT rowid, [NumerF], [Numer], [Producent], [Zakres], [DzialkaE], [Skok] "
                          "FROM [Baza] ORDER BY [ID], rowid");
}

namespace {

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

const QString &fieldOf(const GaugeListRow &r, const QString &field)
{
    return field.compare(QLatin1String("Numer"), Qt::CaseInsensitive) == 0 ? r.Numer : r.NumerF;
}

bool isTextColumn(const QString &name)
{
    return name.compare(QLatin1String("NumerF"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("Numer"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool startsWithText(const QString &value, const QString &typed)
{
    return !value.isNull() && value.startsWith(typed, Qt::CaseInsensitive);
}

bool containsText(const QString &value, const QString &typed)
{
    return !value.isNull() && value.contains(typed, Qt::CaseInsensitive);
}

int findPrefix(const std::vector<GaugeListRow> &rows, const QString &field, const QString &typed)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (startsWithText(fieldOf(rows[i], field), typed))
            return static_cast<int>(i);
    return -1;
}

bool list(Database &db, const QString &filterField, const QString &filterText, const QString &order,
          std::vector<GaugeListRow> &out, QString *error)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(registerQuery())) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const bool filtered = isTextColumn(filterField);
    std::vector<GaugeListRow> rows;
    rows.reserve(1024);
    while (q.next()) {
        GaugeListRow r;
        r.rowid = q.value(0).toLongLong();
        r.NumerF = textOf(q.value(1));
        r.Numer = textOf(q.value(2));
        if (filtered && !containsText(fieldOf(r, filterField), filterText))
            continue;
        r.Producent = textOf(q.value(3));
        const QVariant z = q.value(4), d = q.value(5), s = q.value(6);
        r.Zakres = z.isNull() ? kNull : z.toDouble();
        r.DzialkaE = d.isNull() ? kNull : d.toDouble();
        r.skokNull = s.isNull();
        r.Skok = r.skokNull ? 0 : s.toLongLong();
        rows.push_back(std::move(r));
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }

    if (isTextColumn(order)) {
        // The database was made with the Polish sort order: letters without regard to case, "ł"
        // after "l"; empty numbers first. Rows that compare equal stay in order of ID.
        QCollator coll{QLocale()};
        coll.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, size_t>> keys;
        keys.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            keys.emplace_back(coll.sortKey(fieldOf(rows[i], order)), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        std::vector<GaugeListRow> sorted;
        sorted.reserve(rows.size());
        for (const auto &k : keys)
            sorted.push_back(std::move(rows[k.second]));
        rows.swap(sorted);
    }
    out.swap(rows);
    return true;
}

std::optional<Record> byRowId(Database &db, qint64 rowid, QString *error)
{
    const QVector<Record> rows = db.select(QStringLiteral("SELECT * FROM [Baza] WHERE rowid = ?"), {rowid}, error);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool insert(Database &db, const Record &gauge, QString *error)
{
    return db.insert(QStringLiteral("Baza"), gauge, error);
}

bool update(Database &db, qint64 id, const Record &values, QString *error)
{
    return db.update(QStringLiteral("Baza"), values, QStringLiteral("ID"), id, error);
}

bool remove(Database &db, qint64 id, QString *error)
{
    Transaction tx(db);
    if (!tx.active()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // Everything that belongs to the gauge goes before the gauge itself.
    for (const char *table : {"Pomiary", "Sprawdzenia", "InnePomiary", "Baza"})
        if (!db.UsunRekordy(QLatin1String(table), QStringLiteral("ID"), id, error))
            return false;
    return tx.commit(error);
}

} // namespace gauges

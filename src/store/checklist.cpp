/*
 * Builds one query over Sprawdzenia from the filled fields of a Selection and maps each returned
 * row to an Entry. Every filled field appends an AND clause and binds its value in the order its
 * placeholders appear.
 */
#include "store/checklist.h"

namespace checklist {

std::optional<QVector<Entry>> select(Database &db, const Selection &s, QString *error)
{
    // WHERE 1 = 1 lets every filter below begin with AND. Each subquery takes the gauge row with
    // the lowest rowid for that ID.
    QString sql = QStringLiteral(
        "SELECT s.[IDid] AS idid, s.[NumerS] AS nr, s.[Data] AS dt, s.[Nazwisko] AS person, "
        "(SELECT b.[NumerF] FROM [Baza] b WHERE b.[ID] = s.[ID] ORDER BY b.rowid LIMIT 1) AS nf, "
        "(SELECT b.[Numer] FROM [Baza] b WHERE b.[ID] = s.[ID] ORDER BY b.rowid LIMIT 1) AS ne "
        "FROM [Sprawdzenia] s WHERE 1 = 1");
    QVariantList binds;
    if (!s.ids.isEmpty()) {
        QStringList marks;
        for (qint64 id : s.ids) {
            marks << QStringLiteral("?");
            binds << id;
        }
        // There is one placeholder per id, so ids {4, 9} give "IN (?,?)" with binds 4 and 9.
        sql += QStringLiteral(" AND s.[IDid] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (!s.number.isEmpty()) {
        sql += QStringLiteral(" AND s.[NumerS] = ?");
        binds << s.number;
    }
    if (!s.from.isEmpty()) {
        sql += QStringLiteral(" AND s.[Data] >= ?");
        binds << s.from;
    }
    if (!s.to.isEmpty()) {
        sql += QStringLiteral(" AND s.[Data] <= ?");
        binds << s.to;
    }
    if (!s.gauge.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM [Baza] b WHERE b.[ID] = s.[ID] AND (b.[NumerF] = ? OR b.[Numer] = ?))");
        // The gauge text is bound twice, once for each placeholder, matching NumerF or Numer.
        binds << s.gauge << s.gauge;
    }
    sql += QStringLiteral(" ORDER BY s.[Data], s.[IDid]");
    QString err;
    const QVector<Record> rows = db.select(sql, binds, &err);
    // A non-empty error tells a refused query apart from a query that matched nothing.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    QVector<Entry> out;
    out.reserve(rows.size());
    for (const Record &r : rows) {
        Entry e;
        e.idid = r.integer(QStringLiteral("idid"));
        e.number = r.text(QStringLiteral("nr"));
        e.date = r.text(QStringLiteral("dt"));
        e.person = r.text(QStringLiteral("person"));
        e.gaugeNumberF = r.text(QStringLiteral("nf"));
        e.gaugeNumber = r.text(QStringLiteral("ne"));
        out.append(e);
    }
    return out;
}

} // namespace checklist

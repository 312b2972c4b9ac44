/*
 * Keeps the Odchylki table through Database, naming each row by its rowid: load reads every row
 * ordered by dimension, add inserts one and returns its rowid, change confirms the row still
 * exists before updating it, and remove deletes by rowid. values() builds the two-field record
 * that add and change share.
 */
#include "store/deviations.h"

#include "store/database.h"

namespace deviations {

namespace {
const QString kTable = QStringLiteral("Odchylki");

Record values(double wymiar, double odchylka)
{
    Record r;
    r.set(QStringLiteral("Wymiar"), wymiar).set(QStringLiteral("Odchylka"), odchylka);
    return r;
}
} // namespace

std::vector<Row> load(Database &db, QString *error)
{
    std::vector<Row> rows;
    // Sorting by rowid after Wymiar gives rows with the same dimension a fixed order between
    // loads.
    const QVector<Record> found = db.select(
        QStringLiteral("SELECT rowid AS r, [Wymiar], [Odchylka] FROM [Odchylki] ORDER BY [Wymiar], rowid"), {}, error);
    for (const Record &r : found)
        rows.push_back({r.integer(QStringLiteral("r")), r.num(QStringLiteral("Wymiar")), r.num(QStringLiteral("Odchylka"))});
    return rows;
}

std::optional<qint64> add(Database &db, double wymiar, double odchylka, QString *error)
{
    qint64 rowid = 0;
    if (!db.insert(kTable, values(wymiar, odchylka), error, &rowid))
        return std::nullopt;
    return rowid;
}

bool change(Database &db, qint64 rowId, double wymiar, double odchylka, QString *error)
{
    // Counting first lets a row deleted meanwhile be reported as gone, with its own message,
    // instead of being left to update().
    const std::optional<Record> there =
        db.selectOne(QStringLiteral("SELECT count(*) AS n FROM [Odchylki] WHERE rowid = ?"), {rowId}, error);
    if (!there)
        return false;
    if (there->integer(QStringLiteral("n")) == 0) {
        if (error)
            *error = QStringLiteral("Wiersz tablicy odchyłek już nie istnieje.");
        return false;
    }
    return db.update(kTable, values(wymiar, odchylka), QStringLiteral("rowid"), rowId, error);
}

bool remove(Database &db, qint64 rowId, QString *error)
{
    return db.exec(QStringLiteral("DELETE FROM [Odchylki] WHERE rowid = ?"), {rowId}, error);
}

} // namespace deviations

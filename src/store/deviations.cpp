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
    const QVector<Record> found = db.select(
        QStringLiteral("SELECT rowid AS r, [Wymiar], [Odchylka] FROM [Odchylki] ORDER BY [Wymiar], rowid"), {}, error);
    for (const Record &r : found)
        rows.push_back({r.integer(QStringLiteral("r")), r.num(QStringLiteral("Wymiar")), r.num(QStringLiteral("Odchylka"))});
    return rows;
}

std::optional<qint64> add(Database &db, double wymiar, double odchylka, QString *error)
{
    Transaction t(db);
    if (!db.insert(kTable, values(wymiar, odchylka), error))
        return std::nullopt;
    const std::optional<Record> id = db.selectOne(QStringLiteral("SELECT last_insert_rowid() AS r"), {}, error);
    if (!id || !t.commit(error))
        return std::nullopt;
    return id->integer(QStringLiteral("r"));
}

bool change(Database &db, qint64 rowId, double wymiar, double odchylka, QString *error)
{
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

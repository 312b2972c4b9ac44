#include "store/printqueries.h"

namespace printqueries {

std::optional<Record> gaugeById(Database &db, const QVariant &gaugeId, QString *error)
{
    auto r = db.selectOne(QStringLiteral("SELECT * FROM [Baza] WHERE [ID] = ? ORDER BY rowid"), {gaugeId}, error);
    if (!r || r->isEmpty())
        return std::nullopt;
    return r;
}

QVector<Record> extraRows(Database &db, const QVariant &gaugeId, const QVariant &checkId, int kat, QString *error)
{
    return db.select(QStringLiteral("SELECT * FROM [InnePomiary] WHERE [ID] = ? AND [IDid] = ? AND [Kat] = ? "
                                    "ORDER BY [P1], rowid"),
                     {gaugeId, checkId, kat}, error);
}

bool hasExtraRows(Database &db, const QVariant &gaugeId, const QVariant &checkId)
{
    auto r = db.selectOne(QStringLiteral("SELECT COUNT(*) AS n FROM [InnePomiary] WHERE [ID] = ? AND [IDid] = ?"),
                          {gaugeId, checkId});
    return r && r->integer(QStringLiteral("n")) > 0;
}

} // namespace printqueries

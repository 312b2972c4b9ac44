/*
 * Looks up the gauge of a check in Baza by its ID; when several rows share that ID, the earliest
 * stored row wins.
 */
#include "store/printqueries.h"

namespace printqueries {

std::optional<Record> gaugeById(Database &db, const QVariant &gaugeId, QString *error)
{
    auto r = db.selectOne(QStringLiteral("SELECT * FROM [Baza] WHERE [ID] = ? ORDER BY rowid"), {gaugeId}, error);
    if (!r || r->isEmpty())
        return std::nullopt;
    return r;
}

} // namespace printqueries

/*
 * Reads and writes the settings record, the Glowica row with the smallest rowid, so read and write
 * always address the same row.
 */
#include "store/settings.h"

#include "store/database.h"

namespace settingsrecord {

std::optional<Record> read(Database &db, QString *error)
{
    return db.selectOne(QStringLiteral("SELECT * FROM [Glowica] ORDER BY rowid LIMIT 1"), {}, error);
}

bool write(Database &db, const Record &values, QString *error)
{
    auto row = db.selectOne(QStringLiteral("SELECT min(rowid) AS r FROM [Glowica]"), {}, error);
    if (!row)
        return false;
    // An empty table still yields one row from min(), with r null.
    if (row->isNull(QStringLiteral("r"))) {
        if (error)
            *error = QStringLiteral("Brak rekordu ustawień w bazie danych.");
        return false;
    }
    return db.update(QStringLiteral("Glowica"), values, QStringLiteral("rowid"), row->value(QStringLiteral("r")),
                     error);
}

} // namespace settingsrecord

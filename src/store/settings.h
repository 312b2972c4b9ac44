#pragma once
// The settings record: the first row of `Glowica`.
#include "store/record.h"

#include <QString>
#include <optional>

class Database;

namespace settingsrecord {

// The settings record, or nothing with the reason in *error.
std::optional<Record> read(Database &db, QString *error = nullptr);
// Writes the given fields of the settings record; false with the reason when there is no record or the
// database refuses.
bool write(Database &db, const Record &values, QString *error = nullptr);

} // namespace settingsrecord

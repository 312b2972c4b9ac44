#pragma once
// What the printouts read besides the shown check: the gauge of a check.
#include "store/database.h"
#include "store/record.h"

#include <optional>

namespace printqueries {

// The gauge whose ID the check carries (the first such row); nullopt when there is none.
std::optional<Record> gaugeById(Database &db, const QVariant &gaugeId, QString *error = nullptr);

} // namespace printqueries

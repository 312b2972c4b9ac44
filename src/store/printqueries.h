#pragma once
// What the printouts read besides the shown check: the gauge of a check, and its additional
// measurements by kind.
#include "store/database.h"
#include "store/record.h"

#include <QVector>
#include <optional>

namespace printqueries {

// The gauge whose ID the check carries (the first such row); nullopt when there is none.
std::optional<Record> gaugeById(Database &db, const QVariant &gaugeId, QString *error = nullptr);

// The check's InnePomiary rows of one kind (Kat), in order of P1.
QVector<Record> extraRows(Database &db, const QVariant &gaugeId, const QVariant &checkId, int kat,
                          QString *error = nullptr);

// Whether the check has any InnePomiary row.
bool hasExtraRows(Database &db, const QVariant &gaugeId, const QVariant &checkId);

} // namespace printqueries

#pragma once
// The statements of the requirement sets (table Wymagania), one set per graduation. The table
// has no identity of its own (its ID is never filled), so a set is addressed by its rowid.
#include "store/database.h"
#include "store/record.h"

#include <QStringList>
#include <QVector>
#include <optional>

struct RequirementSet {
    qint64 rowid = 0;
    Record values;       // every field of the set
};

namespace requirementsets {

// The thirteen limits a set holds besides its graduation and the evaluation switch, in the
// order the requirement window lists its boxes.
const QStringList &limitFields();
// The fourteen fields a new gauge copies from the set of its graduation.
const QStringList &copiedFields();

// All sets in table order; false (with the engine's words) when the query failed.
bool list(Database &db, QVector<RequirementSet> &out, QString *error = nullptr);
// The first set (in table order) whose graduation equals the value as a 32-bit number.
std::optional<RequirementSet> findByGraduation(Database &db, double graduation, QString *error = nullptr);
// Reads one set again; nullopt when it is gone.
std::optional<RequirementSet> byRowId(Database &db, qint64 rowid, QString *error = nullptr);

// Adds a set; its rowid in *rowid. Values are converted to the field types; a value that does not
// fit refuses the whole set.
bool insert(Database &db, const Record &values, qint64 *rowid, QString *error = nullptr);
bool update(Database &db, qint64 rowid, const Record &values, QString *error = nullptr);
bool remove(Database &db, qint64 rowid, QString *error = nullptr);

} // namespace requirementsets

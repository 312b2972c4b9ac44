#pragma once
// The statements of the gauge register: the register list, the full record of one gauge, and
// adding, correcting and deleting a gauge. Values reach SQL only as bound parameters; searching
// and filtering compare in C++ so that letters fold without regard to case, Polish ones included,
// and nothing typed by the user is ever read as a pattern.
#include "store/database.h"
#include "store/record.h"

#include <QString>
#include <optional>
#include <vector>

// One row of the register as the grid shows it: the row's storage identity and the six shown values.
struct GaugeListRow {
    qint64 rowid = 0;          // the row's place in the table; reads its full record exactly
    QString NumerF;            // null QString for Null
    QString Numer;
    QString Producent;
    double Zakres = 0;         // kNull for Null
    double DzialkaE = 0;
    qint64 Skok = 0;
    bool skokNull = true;
};

namespace gauges {

// The columns of the register query, in the order GaugeListRow holds them.
QString registerQuery();

// The register in GaugeOrder ("ID", "NumerF" or "Numer"; anything else counts as "ID"), restricted
// by the filter when filterField ("NumerF" or "Numer") is given: rows whose field contains
// filterText, letters compared without regard to case.
// Text columns are sorted in the program's locale (the Polish order), ties in order of ID.
// False (with the engine's words) when the query failed; `out` is then untouched.
bool list(Database &db, const QString &filterField, const QString &filterText, const QString &order, std::vector<GaugeListRow> &out,
          QString *error = nullptr);

// True when `value` (not Null) begins with / contains `typed`, letters compared without regard to
// case (Polish letters included). Every character typed counts literally.
bool startsWithText(const QString &value, const QString &typed);
bool containsText(const QString &value, const QString &typed);

// Index of the first row whose field ("NumerF" or "Numer") begins with the typed text; -1 if none.
int findPrefix(const std::vector<GaugeListRow> &rows, const QString &field, const QString &typed);

// The full record of the row (every field of Baza); nullopt when the row is gone or on error.
std::optional<Record> byRowId(Database &db, qint64 rowid, QString *error = nullptr);

// Adds a gauge. The values are converted to the field types first; a value that does not fit
// refuses the whole record.
bool insert(Database &db, const Record &gauge, QString *error = nullptr);
// Sets the given fields of the gauge with this ID.
bool update(Database &db, qint64 id, const Record &values, QString *error = nullptr);
// Deletes the gauge with its readings, checks and additional measurements, all or nothing.
bool remove(Database &db, qint64 id, QString *error = nullptr);

} // namespace gauges

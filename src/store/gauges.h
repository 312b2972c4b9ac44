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

// The shown values of one gauge of the register.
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

// The register query of the plain list (all gauges in order of ID): the rows' identities only. The
// shown values are read for the rows the grid draws (shownValues), so that rebuilding a register
// of thousands of gauges costs little more than the engine's own walk over the table.
QString registerQuery();

// The register in GaugeOrder ("ID", "NumerF" or "Numer"; anything else counts as "ID"), restricted
// by the filter when filterField ("NumerF" or "Numer") is given: rows whose field contains
// filterText, letters compared without regard to case. Text columns are sorted in the program's
// locale (the Polish order: letters without regard to case, "ł" after "l"), ties in order of ID.
// Gives the rows' identities in that order; false (with the engine's words) when the query failed.
bool list(Database &db, const QString &filterField, const QString &filterText, const QString &order,
          std::vector<qint64> &rowids, QString *error = nullptr);

// The shown values of the given rows (in any order); rows that are gone are left out.
bool shownValues(Database &db, const std::vector<qint64> &rowids, std::vector<GaugeListRow> &out,
                 QString *error = nullptr);

// The text field ("NumerF" or "Numer") of the given rows, in their order (null for Null or a row
// that is gone).
bool textColumn(Database &db, const QString &field, const std::vector<qint64> &rowids, std::vector<QString> &out,
                QString *error = nullptr);

// True when `value` (not Null) begins with / contains `typed`, letters compared without regard to
// case (Polish letters included). Every character typed counts literally.
bool startsWithText(const QString &value, const QString &typed);
bool containsText(const QString &value, const QString &typed);

// Index of the first text that begins with the typed one; -1 if none.
int findPrefix(const std::vector<QString> &texts, const QString &typed);

// The full record of the row (every field of Baza); nullopt when the row is gone or on error.
std::optional<Record> byRowId(Database &db, qint64 rowid, QString *error = nullptr);

// Adds a gauge. The values are converted to the field types first; a value that does not fit
// refuses the whole record.
bool insert(Database &db, const Record &gauge, QString *error = nullptr);
// Sets the given fields of exactly the gauge of this row (whatever its ID: Null or shared with
// another gauge). A row that is gone is a failure ("Czujnik nie istnieje już w bazie danych.").
bool updateRow(Database &db, qint64 rowid, const Record &values, QString *error = nullptr);
// Deletes exactly the gauge of this row with its readings, checks and additional measurements,
// all or nothing. Those are found by the gauge's ID, so they go only when no other gauge has
// that ID too (a gauge without an ID has none); a row that is gone is a failure.
bool removeRow(Database &db, qint64 rowid, QString *error = nullptr);
// A correction of exactly the gauge of this row, which the user saw as `asRead` (its full record):
// `values` are set unless another station changed the gauge since (ChangedElsewhere) or deleted it
// (Deleted, with "Czujnik nie istnieje już w bazie danych." in *error).
WriteOutcome correctRow(Database &db, qint64 rowid, const Record &asRead, const Record &values,
                        QString *error = nullptr);

} // namespace gauges

#pragma once
// Queries of the results view: the checks of a gauge, the stored rows of a check's series, the
// results of a check and the correction of one stored reading.
#include "core/resulttypes.h"
#include "store/database.h"
#include "store/record.h"

#include <QString>
#include <QVector>
#include <vector>

namespace results {

// The checks of the gauge. A non-empty filterField keeps the checks whose field contains
// filterText (letters compared without regard to case, every character taken literally); order
// is a comma-separated list of field names of Sprawdzenia (an unknown name is left out).
QVector<Record> checksOfGauge(Database &db, const QVariant &gaugeId, const QString &filterField,
                              const QString &filterText, const QString &order, QString *error = nullptr);

// Index of the first check whose field begins with the text (letters compared without regard to
// case, every character taken literally); -1 when none does.
int findPrefix(const QVector<Record> &checks, const QString &field, const QString &text);

// The stored rows of one series of a check, in IDP order, with the row identities that a later
// correction of a reading addresses.
struct StoredSeries {
    std::vector<SeriesRow> rows;
    std::vector<qint64> rowIds;
};
bool loadSeries(Database &db, const QVariant &gaugeId, const QVariant &checkId, int series, StoredSeries &out,
                QString *error = nullptr);

// The field names of the sixteen results of a series: "Histereza", "BladPg", ... for series 1,
// "2Histereza", "2BladPg", ... for series 2.
QString resultField(int resultIndex, int series);

// Sets the results into the check's fields of the series as the database holds them (32-bit values,
// Null where a result is none).
void putStoredResults(Record &check, int series, const ErrorResults &r);

enum class StoreOutcome { Unchanged, Written, Failed };
// Stores the results into the check's fields of the series, unless the check (its record as last
// read) already holds them as stored 32-bit values. On success the record is brought up to date.
StoreOutcome storeResults(Database &db, Record &check, int series, const ErrorResults &r, QString *error = nullptr);

// Stores one reading (P0..P9 by column) into the stored row, in a transaction; false with the
// reason when the row is gone or the database refuses the write.
bool storeReading(Database &db, qint64 rowId, int column, double value, QString *error = nullptr);
// The correction of one reading that the user saw as `previous` (kNull for an empty cell): stored only
// when the row still holds that value, so that another station's correction is never overwritten.
WriteOutcome correctReading(Database &db, qint64 rowId, int column, double previous, double value,
                            QString *error = nullptr);

} // namespace results

#pragma once
// Storage of checks: the check record in Sprawdzenia, the reading rows of its series in Pomiary and
// its additional measurements in InnePomiary. Every command that writes several rows does it in one
// transaction, so a check is either stored whole or not at all.
#include "store/database.h"
#include "store/extrameasurements.h"
#include "store/record.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ErrorResults;

// The reading rows of one series as pairs of ten points in writing order: for pair k (k = 0 ..
// N/10) first the upward row with P0..P9 = up(10k .. 10k+9), then the downward row with down(..);
// both carry D0..D9 = the device deviations of the same points. Fields after point N are left out
// (Null). Each row holds ID, NrSpr and IDid; IDP is given when the rows are stored.
std::vector<Record> seriesRows(qint64 gaugeId, qint64 checkId, int series, const std::vector<double> &up,
                               const std::vector<double> &down, const std::vector<double> &deviations, int N);

// Sets the sixteen results in the record under their field names, prefixed ("2" for the second series).
void putResults(Record &r, const ErrorResults &results, const QString &prefix = QString());

// The check record with the given IDid; nullopt when there is none (or on an error, in *error).
std::optional<Record> readCheck(Database &db, qint64 checkId, QString *error = nullptr);

// Adds the check record, the rows of its first series (each row gets its own IDP from NoweID, in
// order) and the additional measurements its ">>" windows saved (`extra`, when given) in one
// transaction. Refused when its gauge is gone (deleted at another station).
bool storeNewCheck(Database &db, const Record &check, const std::vector<Record> &rows, QString *error = nullptr,
                   const ExtraDraft *extra = nullptr);

// Sets `changes` in the check record and adds the rows of its second series, in one transaction.
// Refused, with nothing written, when the check is gone or meanwhile holds a second series (stored
// at another station).
bool storeSecondSeries(Database &db, qint64 checkId, const Record &changes, const std::vector<Record> &rows,
                       QString *error = nullptr);

// Sets `changes` in the check record.
bool storeCheckCorrection(Database &db, qint64 checkId, const Record &changes, QString *error = nullptr);
// The correction command: sets `changes` in the check that the user saw as `asRead` (its full
// record) and stores the additional measurements its ">>" windows saved (`extra`, when given), in
// one transaction, unless another station changed or deleted the check, or changed those
// measurements, since: then nothing is written.
WriteOutcome correctCheck(Database &db, const Record &asRead, const Record &changes, QString *error = nullptr,
                          const ExtraDraft *extra = nullptr);

// The fields of a check that its deletion records in the history.
const QStringList &checkDeletionFields();

// Deletes the check's rows in Pomiary, Sprawdzenia and InnePomiary, in one transaction: Written, or
// Deleted when there was no such check any more (deleted at another station), or Failed.
WriteOutcome deleteCheck(Database &db, qint64 checkId, QString *error = nullptr);

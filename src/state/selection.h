#pragma once
// The selected gauge and check, with the per-point arrays of the series shown and the results of its
// last evaluation.
#include "core/evaluation.h"
#include "core/numbers.h"
#include "store/record.h"

#include <QString>
#include <optional>
#include <vector>

struct Selection {
    std::optional<Record> currentGauge;   // the selected gauge (full record), none for an empty register
    qint64 currentGaugeRow = 0;           // its row in the store: writes reach exactly this gauge
    std::optional<Record> currentCheck;   // the selected check
    int CurrentSeries = 1;
    int LastPointIndex = 0;
    QString ValueFormat = QStringLiteral("0");
    qint64 CurrentCheckId = 0;

    // Per-point arrays 0..LastPointIndex; Null is kNull.
    std::vector<double> UpErrors;
    std::vector<double> DownErrors;
    std::vector<double> DevicePointDeviations;
    std::vector<double> PointDeviations;
    ::ErrorResults ErrorResults;
    double MaxAbsError = 0;

    // Why the selected gauge's checks cannot be evaluated (its range or step); empty when they can.
    // Its checks are then shown as stored: nothing is evaluated or written, nothing measured.
    QString GaugeDataFault;
    // Set when the gauge's stored number of decimals was clipped to what the program shows.
    QString ValueFormatNote;

    // Resets the per-point arrays to N+1 cleared elements.
    void resetPointArrays(int N);
    // Makes the gauge (none for an empty register) the selected one, with what its record gives:
    // LastPointIndex, ValueFormat, cleared per-point arrays, GaugeDataFault and ValueFormatNote.
    void setSelectedGauge(std::optional<Record> gauge, qint64 row);
    // Evaluation parameters of the selected gauge and the settings record.
    EvalParams evalParams(const Record &settings) const;
};

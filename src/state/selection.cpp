/*
 * Keeps the selected gauge's derived state in step with its record. setSelectedGauge reads the
 * range and step to set LastPointIndex and any fault, and the decimals to set ValueFormat. It then
 * sizes the per-point arrays to match. evalParams reads the same gauge fields back, with the
 * settings flag, for an evaluation.
 */
#include "state/selection.h"

#include "state/gaugedata.h"

void Selection::resetPointArrays(int N)
{
    // There are N+1 elements for points 0..N, so N = 0 still gives one element.
    const size_t n = static_cast<size_t>(qMax(0, N) + 1);
    UpErrors.assign(n, kNull);
    DownErrors.assign(n, kNull);
    DevicePointDeviations.assign(n, 0.0);
    PointDeviations.assign(n, kNull);
}

void Selection::setSelectedGauge(std::optional<Record> gauge, qint64 row)
{
    currentGauge = std::move(gauge);
    // The row is kept only with a gauge, so an empty register leaves it 0.
    currentGaugeRow = currentGauge ? row : 0;
    GaugeDataFault.clear();
    ValueFormatNote.clear();
    if (!currentGauge)
        return;
    const Record &g = *currentGauge;
    const std::optional<int> N = computeLastPointIndex(g.num(QStringLiteral("Zakres")), g.num(QStringLiteral("Skok")));
    LastPointIndex = N.value_or(0);
    // With no computable index, LastPointIndex falls back to 0 and GaugeDataFault holds the
    // reason.
    if (!N)
        GaugeDataFault = gaugePointsFault(g);
    ValueFormat = FormatLiczby(QString::number(shownDecimals(g, &ValueFormatNote)));
    resetPointArrays(LastPointIndex);
}

EvalParams Selection::evalParams(const Record &settings) const
{
    EvalParams p;
    p.N = LastPointIndex;
    if (currentGauge) {
        p.Skok = currentGauge->num(QStringLiteral("Skok"));
        p.Zakres = currentGauge->num(QStringLiteral("Zakres"));
        p.byRevolutions = currentGauge->integer(QStringLiteral("CzyO")) == 1;
        p.SnaO = currentGauge->num(QStringLiteral("SnaO"));
    }
    p.halve = settings.flag(QStringLiteral("CzyPrzez2"));
    return p;
}

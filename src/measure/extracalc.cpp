/*
 * Pure arithmetic over doubles for the additional measurements, with kNull marking a value that is
 * not a number. The results of forceAverages for every point feed forceResults.
 */
#include "measure/extracalc.h"

#include "core/numbers.h"
#include "ui/inputops.h"

#include <cmath>

double typedValue(const QString &text)
{
    return isSingleNumber(text) ? double(NaLiczbe(text)) : kNull;
}

std::optional<ForceAverages> forceAverages(const ForceReadings &r, const QString &format)
{
    for (double v : r)
        if (isNull(v))
            return std::nullopt;
    // Readings 0, 2 and 4 are the increasing series and 1, 3 and 5 the decreasing. Each mean is
    // rounded through shownValue, so later results start from the shown figures.
    return ForceAverages{shownValue((r[0] + r[2] + r[4]) / 3, format), shownValue((r[1] + r[3] + r[5]) / 3, format)};
}

std::optional<ForceResults> forceResults(const std::vector<ForceAverages> &averages)
{
    if (averages.empty())
        return std::nullopt;
    double fmax = averages.front().up, fmin = fmax, h = 0;
    for (const ForceAverages &a : averages) {
        fmax = Wiekszy(Wiekszy(fmax, a.up), a.down);
        fmin = Mniejszy(Mniejszy(fmin, a.up), a.down);
        h = Wiekszy(h, std::fabs(a.up - a.down));
    }
    return ForceResults{newtonsFromGrams(fmax), newtonsFromGrams(fmax - fmin), newtonsFromGrams(h)};
}

double sideForceChange(double wmin, double wmax)
{
    // Both values pass through float first, so the difference is taken between 32-bit values.
    return double(float(wmax)) - double(float(wmin));
}

double largestForce(double f1, double f2, double f3)
{
    double m = f2;
    for (double f : {f1, f3})
        if (!isNull(f))
            m = Wiekszy(m, f);
    return m;
}

double readingSpread(const std::vector<double> &readings)
{
    // Both ends start at 0. Readings {2, 5} give 5 − 0 = 5, and {−1, −3} give 0 − (−3) = 3.
    double largest = 0, smallest = 0;
    for (double v : readings) {
        largest = Wiekszy(largest, v);
        smallest = Mniejszy(smallest, v);
    }
    return largest - smallest;
}

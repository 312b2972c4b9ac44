#pragma once
// The arithmetic of the additional measurements, without windows: measuring-force averages and
// results, the change of indication under a side force, the largest angular force and the spread
// of repeated readings. A value that is not a number is kNull.
#include "core/units.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// A typed number as a 32-bit value; kNull when the text is not a number a Single field can hold.
double typedValue(const QString &text);

// One point of the measuring-force table: the six balance readings in grams in the order series 1
// increasing, 1 decreasing, 2 increasing, 2 decreasing, 3 increasing, 3 decreasing.
using ForceReadings = std::array<double, 6>;

// The two averages of a point (increasing, decreasing) as shown with the format; none unless all six
// readings are numbers.
struct ForceAverages {
    double up = 0;
    double down = 0;
};
std::optional<ForceAverages> forceAverages(const ForceReadings &readings, const QString &format);

// The three force results in newtons (grams · g_n, newtonsFromGrams) from the averages of every
// point: the largest average, the spread (largest minus smallest average) and the hysteresis
// (largest difference between the two averages of a point).
struct ForceResults {
    double maximum = 0;
    double spread = 0;
    double hysteresis = 0;
};
std::optional<ForceResults> forceResults(const std::vector<ForceAverages> &averages);

// Change of indication under a side force: Wmax - Wmin, both read as 32-bit values.
double sideForceChange(double wmin, double wmax);

// The largest of the forces that are numbers, F2 first; with none a Null. A Null start compares as
// 0 (so a single negative force gives 0), as the window has always computed it.
double largestForce(double f1, double f2, double f3);

// Spread of repeated readings: largest minus smallest, with 0 taking part.
double readingSpread(const std::vector<double> &readings);

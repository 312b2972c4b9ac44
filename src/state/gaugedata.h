#pragma once
// What a gauge record gives for presenting and evaluating its checks: the measuring points and the
// number of decimals shown. Values come from the database as they are stored, so each is bounded
// to what the program can handle, and what it cannot use is said, never worked on.
#include "store/record.h"

#include <QString>
#include <optional>

// Points are counted in 16 bits: a gauge has at most this LastPointIndex.
constexpr int kMaxLastPointIndex = 32767;
// The gauge editor offers 0, 1 or 2 decimals for the presentation of readings.
constexpr int kMaxShownDecimals = 2;

// LastPointIndex of a gauge: range [mm] x 1000 / step [µm], rounded to the nearest integer, halves
// to the even neighbour. The range is a 32-bit value and its product with 1000 is taken at that
// precision, so 0,35 mm over 100 µm gives 3,5 -> 4. None when the range or the step is not a
// positive number, or when the gauge would have more points than kMaxLastPointIndex.
std::optional<int> computeLastPointIndex(double zakres, double skok);

// Why the checks of this gauge cannot be evaluated (the notice shown when it is selected); empty
// when its range and step give its measuring points.
QString gaugePointsFault(const Record &gauge);

// The number of decimals shown for the gauge's readings: its FormatDanych held to 0 ..
// kMaxShownDecimals (Null shows whole numbers, as a new gauge does by default). *note tells, when
// the stored value had to be clipped, what was stored and what is shown; else it is emptied.
int shownDecimals(const Record &gauge, QString *note = nullptr);

#pragma once
// Indication-error evaluation of one measuring series, the device deviation per measuring point and the
// loading of a stored series. Pure computation: no window, no database; callers pass the gauge's and the
// settings record's fields in and store the results themselves.
//
// Null readings (kNull, NaN) take no part in any maximum or minimum: a pair with a Null side adds nothing to
// the hysteresis, a Null reading adds nothing to the whole-range extremes, and a window's extremes are taken
// over its non-Null readings only (a window without any reading cannot beat the best span, which starts at 0).
// Series written by the program are always complete; this rule only decides how a damaged one is evaluated.
#include "core/numbers.h"
#include "core/resulttypes.h"

#include <QString>
#include <array>
#include <utility>
#include <vector>

// Length in intervals of window k (0: 20 % / 2 revolutions, 1: 10 % / 1, 2: 5 % / 0.5, 3: 1 % / 0.1).
// By revolutions it may be fractional. A window shorter than 1, or one whose length is not a finite number
// (a step of 0), is not evaluated.
double windowLength(int k, const EvalParams &p);

// Evaluates the series up/down (points 0..N; entries missing from a shorter array count as Null).
// The sliding windows run in time linear in N.
ErrorResults ObliczBledy(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p);
// The same evaluation by looking at every point of every window, O(N·w); the reference for the fast one.
ErrorResults ObliczBledyDirect(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p);

// Device deviation [µm] at every point 0..N from the device's deviation table (rows Wymiar [mm],
// Odchylka [µm] in ascending Wymiar). Rows whose Wymiar or Odchylka is Null are passed over; table points
// that fall outside 0..N are ignored. Empty for N < 0.
std::vector<double> WypOd(const std::vector<std::pair<double, double>> &table, int N, double Skok, double Zakres);

// Loads a series stored as row pairs (up, down, up, down, ... in IDP order). The three arrays are resized
// to N+1 and cleared to Null first, so points the rows do not hold read as Null rather than keeping values
// of an earlier series. Both directions are corrected by the upward row's D value when `apply` is set and
// that value is not Null.
void WczytajSerie(const std::vector<SeriesRow> &rows, int N, bool apply,
                  std::vector<double> &pointDeviations, std::vector<double> &up, std::vector<double> &down);

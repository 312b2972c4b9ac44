#pragma once
// Forces: the balance reads grams (of mass); a force in newtons is that mass times the standard
// acceleration of gravity g_n = 9,80665 m/s² (so 120 g is 1,18 N, not 1,20 N).
constexpr double kStandardGravity = 9.80665;   // m/s²

inline double newtonsFromGrams(double grams) { return grams * kStandardGravity / 1000.0; }

// Forces in newtons are shown, printed and handed on with two decimals, whatever the gauge's
// ValueFormat.
constexpr const char *kForceFormat = "0.00";

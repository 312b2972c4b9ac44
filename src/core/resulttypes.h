#pragma once
// Result types shared by the evaluation, the store and the windows: the sixteen results of one series,
// the parameters they are computed with, and one stored row of readings.
#include "core/numbers.h"

#include <QString>
#include <array>

// The sixteen results, named like the check fields (the second series prefixes them with "2").
struct ErrorResults {
    enum Index {
        Histereza,
        BladPg, Blad2g, Blad1g, Blad05g, Blad01g,
        BladPd, Blad2d, Blad1d, Blad05d, Blad01d,
        BladP, Blad2, Blad1, Blad05, Blad01,
        Count
    };

    std::array<double, Count> v; // kNull = not computed

    ErrorResults() { v.fill(kNull); }

    static const char *name(int i);             // "Histereza", "BladPg", ...; nullptr outside 0..15
    static int indexOf(const QString &name);    // -1 for an unknown name
    double get(const QString &name) const;      // kNull for an unknown name
    double operator[](int i) const { return v[i]; }

    // Equal when every result is either Null on both sides or the same number.
    bool operator==(const ErrorResults &o) const;
    bool operator!=(const ErrorResults &o) const { return !(*this == o); }
};

struct EvalParams {
    int N = 0;                  // LastPointIndex; arrays hold points 0..N
    double Skok = 0;            // µm between points
    double Zakres = 0;          // mm
    bool byRevolutions = false; // gauge CzyO == 1
    double SnaO = 100;          // µm per revolution
    bool halve = false;         // settings CzyPrzez2
};

// One stored row of Pomiary: P0..P9 and D0..D9, kNull for Null.
struct SeriesRow {
    std::array<double, 10> P;
    std::array<double, 10> D;
    SeriesRow() { P.fill(kNull); D.fill(kNull); }
};

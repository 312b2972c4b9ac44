#include "core/evaluation.h"

#include <algorithm>
#include <cmath>

namespace {

// Result indices of the four windows: upward, downward, both directions.
const int kWindowResults[4][3] = {
    {ErrorResults::Blad2g, ErrorResults::Blad2d, ErrorResults::Blad2},
    {ErrorResults::Blad1g, ErrorResults::Blad1d, ErrorResults::Blad1},
    {ErrorResults::Blad05g, ErrorResults::Blad05d, ErrorResults::Blad05},
    {ErrorResults::Blad01g, ErrorResults::Blad01d, ErrorResults::Blad01},
};

const double kRangeFactor[4] = {0.2, 0.1, 0.05, 0.01};
const double kRevolutionFactor[4] = {2.0, 1.0, 0.5, 0.1};

// Reading at point i; points beyond the array count as Null.
inline double at(const std::vector<double> &a, int i)
{
    return i >= 0 && std::size_t(i) < a.size() ? a[std::size_t(i)] : kNull;
}

// Hysteresis and whole-range errors, shared by both methods.
void evaluateWholeRange(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p,
                        ErrorResults &r)
{
    // The extremes start at 0: the gauge is zeroed at point 0, so 0 always takes part.
    double hyst = 0, maxU = 0, minU = 0, maxD = 0, minD = 0;
    for (int i = 0; i <= p.N; ++i) {
        const double u = at(up, i), d = at(down, i);
        if (!isNull(u)) {
            maxU = std::max(maxU, u);
            minU = std::min(minU, u);
        }
        if (!isNull(d)) {
            maxD = std::max(maxD, d);
            minD = std::min(minD, d);
        }
        if (!isNull(u) && !isNull(d))
            hyst = std::max(hyst, std::fabs(u - d));
    }
    r.v[ErrorResults::Histereza] = hyst; // never halved
    r.v[ErrorResults::BladPg] = maxU - minU;
    r.v[ErrorResults::BladPd] = maxD - minD;
    r.v[ErrorResults::BladP] = std::max(r.v[ErrorResults::BladPg], r.v[ErrorResults::BladPd]);
    if (p.halve) {
        r.v[ErrorResults::BladPg] /= 2;
        r.v[ErrorResults::BladPd] /= 2;
        r.v[ErrorResults::BladP] /= 2;
    }
}

// Window starts s = 0, 1, ... while s <= N - w; each window holds floor(w) + 1 points.
struct WindowShape {
    int points = 0;
    int starts = 0;
};

WindowShape shapeOf(double w, int N)
{
    WindowShape sh;
    const double room = double(N) - w;
    if (!(room >= 0))
        return sh; // no start fits (w is finite here, so w <= N below)
    sh.points = int(std::floor(w)) + 1;
    sh.starts = int(std::floor(room)) + 1;
    return sh;
}

// Largest span (max - min) over all windows, at least 0; only a strictly greater span replaces the best,
// so the earliest of equal windows is the one kept.
double bestSpanDirect(const std::vector<double> &a, const WindowShape &sh)
{
    double best = 0;
    for (int s = 0; s < sh.starts; ++s) {
        bool any = false;
        double hi = 0, lo = 0;
        for (int i = s; i < s + sh.points; ++i) {
            const double x = at(a, i);
            if (isNull(x))
                continue;
            if (!any) {
                hi = lo = x;
                any = true;
            } else {
                hi = std::max(hi, x);
                lo = std::min(lo, x);
            }
        }
        if (any && hi - lo > best)
            best = hi - lo;
    }
    return best;
}

// The same with monotonic queues of point indices: linear in the number of points.
double bestSpanFast(const std::vector<double> &a, const WindowShape &sh, std::vector<int> &qMax,
                    std::vector<int> &qMin)
{
    double best = 0;
    if (sh.starts <= 0)
        return best;
    const int last = sh.starts - 1 + sh.points - 1; // last point of the last window
    qMax.resize(std::size_t(last) + 1);
    qMin.resize(std::size_t(last) + 1);
    const double *x = a.data();
    const int stored = int(std::min(a.size(), std::size_t(last) + 1)); // later points count as Null
    int *qx = qMax.data(), *qn = qMin.data();
    int hMax = 0, tMax = 0, hMin = 0, tMin = 0; // heads and tails; every index enters once
    for (int i = 0; i <= last; ++i) {
        if (i < stored && !isNull(x[i])) {
            const double xi = x[i];
            while (tMax > hMax && x[qx[tMax - 1]] <= xi)
                --tMax;
            qx[tMax++] = i;
            while (tMin > hMin && x[qn[tMin - 1]] >= xi)
                --tMin;
            qn[tMin++] = i;
        }
        const int s = i - sh.points + 1;
        if (s < 0)
            continue;
        if (hMax < tMax && qx[hMax] < s)
            ++hMax; // one index leaves per step
        if (hMin < tMin && qn[hMin] < s)
            ++hMin;
        if (hMax < tMax) {
            const double span = x[qx[hMax]] - x[qn[hMin]];
            if (span > best)
                best = span;
        }
    }
    return best;
}

template <typename BestSpan>
ErrorResults evaluate(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p,
                      BestSpan bestSpan)
{
    ErrorResults r;
    evaluateWholeRange(up, down, p, r);
    for (int k = 0; k < 4; ++k) {
        const double w = windowLength(k, p);
        if (!std::isfinite(w) || w < 1)
            continue; // its three results stay Null
        const WindowShape sh = shapeOf(w, p.N);
        double g = bestSpan(up, sh);
        double d = bestSpan(down, sh);
        double both = std::max(g, d);
        if (p.halve) {
            g /= 2;
            d /= 2;
            both /= 2;
        }
        r.v[kWindowResults[k][0]] = g;
        r.v[kWindowResults[k][1]] = d;
        r.v[kWindowResults[k][2]] = both;
    }
    return r;
}

} // namespace

double windowLength(int k, const EvalParams &p)
{
    if (k < 0 || k > 3)
        return kNull;
    if (p.byRevolutions)
        return kRevolutionFactor[k] * p.SnaO / p.Skok;
    return std::floor(kRangeFactor[k] * p.N);
}

ErrorResults ObliczBledy(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p)
{
    std::vector<int> qMax, qMin;
    return evaluate(up, down, p, [&](const std::vector<double> &a, const WindowShape &sh) {
        return bestSpanFast(a, sh, qMax, qMin);
    });
}

ErrorResults ObliczBledyDirect(const std::vector<double> &up, const std::vector<double> &down, const EvalParams &p)
{
    return evaluate(up, down, p, bestSpanDirect);
}

std::vector<double> WypOd(const std::vector<std::pair<double, double>> &table, int N, double Skok, double Zakres)
{
    std::vector<double> dev(std::size_t(std::max(N + 1, 0)), 0.0);
    if (N < 0 || table.size() < 6 || !(Skok > 0) || !std::isfinite(Skok))
        return dev;

    for (const auto &[wymiar, odchylka] : table) {
        if (wymiar > Zakres)
            break;
        if (isNull(wymiar) || isNull(odchylka))
            continue;
        // Ties go to the even point, as the step division has always been rounded.
        const double index = std::nearbyint(wymiar * 1000.0 / Skok);
        if (!(index >= 0 && index <= N))
            continue; // a table point outside the gauge's points
        dev[std::size_t(index)] = odchylka;
    }

    // Straight lines between the given points, from 0 at point 0; a 0 counts as not given, and the points
    // after the last given one stay 0 (no extrapolation).
    int a = 0;
    double va = 0;
    for (int i = 1; i <= N; ++i) {
        const double vi = dev[std::size_t(i)];
        if (vi == 0)
            continue;
        for (int m = a; m < i; ++m)
            dev[std::size_t(m)] = va + (m - a) * (vi - va) / (i - a);
        a = i;
        va = vi;
    }
    return dev;
}

void WczytajSerie(const std::vector<SeriesRow> &rows, int N, bool apply,
                  std::vector<double> &pointDeviations, std::vector<double> &up, std::vector<double> &down)
{
    const std::size_t size = std::size_t(std::max(N + 1, 0));
    pointDeviations.assign(size, kNull);
    up.assign(size, kNull);
    down.assign(size, kNull);
    if (N < 0)
        return;

    std::size_t row = 0;
    int cu = 0, cd = 0;
    for (int k = 0; k <= N / 10 + 1; ++k) {
        if (row >= rows.size())
            break;
        const SeriesRow &upRow = rows[row++];
        for (int j = 0; j < 10 && cu <= N; ++j, ++cu) {
            const std::size_t pnt = std::size_t(10 * k + j);
            pointDeviations[pnt] = upRow.D[std::size_t(j)];
            up[pnt] = upRow.P[std::size_t(j)];
            if (apply && !isNull(pointDeviations[pnt]))
                up[pnt] -= pointDeviations[pnt];
        }

        if (row >= rows.size())
            break;
        // The downward row is corrected by the deviations of its upward row; its own D values are not read.
        const SeriesRow &downRow = rows[row++];
        for (int j = 0; j < 10 && cd <= N; ++j, ++cd) {
            const std::size_t pnt = std::size_t(10 * k + j);
            down[pnt] = downRow.P[std::size_t(j)];
            if (apply && !isNull(pointDeviations[pnt]))
                down[pnt] -= pointDeviations[pnt];
        }
    }
}

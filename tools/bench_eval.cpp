// Times the indication-error evaluation on a long series: a 10 mm gauge checked every micrometre
// (Skok 1 µm, Zakres 10 mm, N = 10 000), windows by range. Compares the direct method with the linear one
// and prints the ratio direct/fast. Exit status 1 when the two disagree.
#include "core/evaluation.h"

#include <algorithm>
#include "benchtiming.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

std::vector<double> randomSeries(std::mt19937 &rng, int N)
{
    // A drifting error curve with noise, like a worn gauge: the windows have real work to do.
    std::normal_distribution<double> step(0.0, 0.05), noise(0.0, 0.3);
    std::vector<double> s(std::size_t(N) + 1);
    double drift = 0;
    for (int i = 0; i <= N; ++i) {
        drift += step(rng);
        s[std::size_t(i)] = i == 0 ? 0.0 : std::round((drift + noise(rng)) * 10) / 10;
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    EvalParams p;
    p.Skok = 1;
    p.Zakres = 10;
    p.N = int(std::lround(p.Zakres * 1000 / p.Skok));

    std::mt19937 rng(12345);
    const std::vector<double> up = randomSeries(rng, p.N), down = randomSeries(rng, p.N);

    ErrorResults direct, fast;
    const double tDirect = medianMs(runs, [&] { direct = ObliczBledyDirect(up, down, p); });
    const double tFast = medianMs(runs, [&] { fast = ObliczBledy(up, down, p); });

    std::printf("N = %d (Skok %g um, Zakres %g mm), windows by range: %g, %g, %g, %g intervals\n", p.N, p.Skok,
                p.Zakres, windowLength(0, p), windowLength(1, p), windowLength(2, p), windowLength(3, p));
    std::printf("ObliczBledyDirect: median %.3f ms of %d runs\n", tDirect, runs);
    std::printf("ObliczBledy:       median %.3f ms of %d runs\n", tFast, runs);
    std::printf("ratio direct/fast: %.1f\n", tFast > 0 ? tDirect / tFast : 0.0);
    std::printf("results: BladP %.1f Blad2 %.1f Blad1 %.1f Blad05 %.1f Blad01 %.1f Histereza %.1f\n",
                fast.get("BladP"), fast.get("Blad2"), fast.get("Blad1"), fast.get("Blad05"), fast.get("Blad01"),
                fast.get("Histereza"));
    if (fast != direct) {
        std::printf("MISMATCH between the two methods\n");
        return 1;
    }
    return 0;
}

#pragma once
// Timing shared by the benchmarks: the median of several runs, in milliseconds.
#include <algorithm>
#include <chrono>
#include <vector>

template <typename F>
double medianMs(int runs, F f)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

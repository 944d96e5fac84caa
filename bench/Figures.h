// The figures every timing benchmark prints of its samples.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

struct Figures {
    double Median, P99, Max; // microseconds
};

// Median, 99th percentile (nearest rank) and maximum of the samples.
inline Figures Summarize(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const std::size_t n = us.size();
    const double median = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
    const std::size_t p99 = (n * 99 + 99) / 100 - 1;
    return {median, us[p99], us.back()};
}

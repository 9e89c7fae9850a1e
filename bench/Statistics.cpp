/*
 * PerRound pulls one number from each round through the caller's function, and Quantile reads a
 * quantile from a sorted copy of those numbers.
 */
#include "bench/Statistics.h"
#include <algorithm>

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    // Example: with five values and q 0.9, pos is 3.6, so the result is values[3] + 0.6 *
    // (values[4] - values[3]). With q 1, i + 1 reaches size and the last value is returned.
    const double pos = q * static_cast<double>(values.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    if (i + 1 >= values.size())
        return values.back();
    return values[i] + (values[i + 1] - values[i]) * (pos - static_cast<double>(i));
}

std::vector<double> PerRound(const std::vector<CRoundTimes>& rounds,
                             const std::function<double(const CRoundTimes&)>& of)
{
    std::vector<double> values;
    for (const CRoundTimes& t : rounds)
        values.push_back(of(t));
    return values;
}

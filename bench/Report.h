#pragma once
#include "bench/Statistics.h"
#include <vector>

// Prints every time's median and quartiles, each per-round ratio's median and
// interquartile range, the working set's growth, and last the SUMMARY line.
void PrintResults(const std::vector<CRoundTimes>& rounds, const std::vector<double>& setGrowth);

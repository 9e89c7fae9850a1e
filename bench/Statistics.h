#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// Times of one round, by item name.
typedef std::map<std::string, double> CRoundTimes;

// The q-quantile with linear interpolation between neighbours.
double Quantile(std::vector<double> values, double q);
// One value per round.
std::vector<double> PerRound(const std::vector<CRoundTimes>& rounds,
                             const std::function<double(const CRoundTimes&)>& of);

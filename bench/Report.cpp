/*
 * Prints the benchmark's results from the per-round time maps. Each CRatio computes one value per
 * round through its function, and the median and quartiles are taken over those per-round values.
 * Ratios therefore pair times from the same round instead of dividing medians. Ratios that have a
 * key also go into the single SUMMARY line, which is printed last. Every key a ratio reads must be
 * present in every round.
 */
#include "bench/Report.h"
#include "bench/Rounds.h"
#include "framework/String.h"
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct CRatio
{
    // A null key keeps the ratio out of the SUMMARY line but still prints it.
    const char* pszKey; // name in the SUMMARY line, or null
    const char* pszWhat;
    std::function<double(const CRoundTimes&)> of;
    // Printed as it stands; empty when the ratio has no goal.
    const char* pszGoal;
};

// Time the dialog adds on top of the engine, relative to the DX 9 baseline. For a window time of
// 0.30 s, an engine time of 0.20 s and a baseline of 0.25 s, the result is 0.4.
double Dx9Window(const CRoundTimes& t, const char* pszKind)
{
    return (t.at(std::string("window9_") + pszKind) - t.at(std::string("engine9_") + pszKind)) / t.at("baseline9");
}

double Dx10Window(const CRoundTimes& t, const char* pszKind)
{
    // Also divided by the DX 9 baseline, so both window ratios share one denominator.
    return (t.at(std::string("window10_") + pszKind) - t.at(std::string("engine10_") + pszKind)) /
           t.at("baseline9");
}

} // namespace

void PrintResults(const std::vector<CRoundTimes>& rounds, const std::vector<double>& setGrowth)
{
    // Builds a per-round ratio of two named times; the lambda keeps the pointers to the string
    // literals.
    auto r = [](const char* a, const char* b) {
        return [a, b](const CRoundTimes& t) { return t.at(a) / t.at(b); };
    };
    // The probe, the engine and the dialog of a ratio ran side by side in the same folder and round.
    const std::vector<CRatio> ratios = {
        {"dx9_switch_vs_floor", "DX 9 switch (dialog, click to box asked) / DX 9 floor probe, bare",
         r("window9_bare", "probe9_bare"), "<= 1.25"},
        {"dx10_switch_vs_floor", "DX 10 restore (dialog, click to box asked) / DX 10 floor probe, bare",
         r("window10_bare", "probe10_bare"), "<= 1.5"},
        {"dx9_vs_floor", "DX 9 engine alone / DX 9 floor probe, 2000 files", r("engine9_crowded", "probe9_crowded"),
         "<= 1.15"},
        {"dx10_vs_floor", "DX 10 engine alone / DX 10 floor probe, 2000 files",
         r("engine10_crowded", "probe10_crowded"), "<= 1.15"},
        {"window_vs_dx9_baseline", "DX 9 window work (dialog - engine), bare / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx9Window(t, "bare"); }, "<= 0.6"},
        {"startup_vs_minimal", "start-up to main dialog visible / minimal dialog", r("startup", "startup_minimal"),
         "<= 1.3"},
        {nullptr, "DX 9 engine alone / DX 9 floor probe, bare", r("engine9_bare", "probe9_bare"), ""},
        {nullptr, "DX 10 engine alone / DX 10 floor probe, bare", r("engine10_bare", "probe10_bare"), ""},
        {nullptr, "DX 10 window work (dialog - engine), bare / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx10Window(t, "bare"); }, ""},
        {nullptr, "DX 9 switch (dialog), bare / DX 9 baseline (goal retired)", r("window9_bare", "baseline9"), ""},
        {nullptr, "DX 10 restore (dialog), bare / DX 10 baseline", r("window10_bare", "baseline10"), ""},
        {nullptr, "DX 9 floor probe, bare / DX 9 baseline", r("probe9_bare", "baseline9"), ""},
        {nullptr, "DX 9 floor probe, 2000 files / DX 9 baseline", r("probe9_crowded", "baseline9"), ""},
        {nullptr, "DX 10 floor probe, bare / DX 10 baseline", r("probe10_bare", "baseline10"), ""},
        {nullptr, "DX 9 switch (dialog), 2000 files / DX 9 floor probe, 2000 files",
         r("window9_crowded", "probe9_crowded"), ""},
        {nullptr, "DX 10 restore (dialog), 2000 files / DX 10 floor probe, 2000 files",
         r("window10_crowded", "probe10_crowded"), ""},
        {nullptr, "DX 9 window work, 2000 files / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx9Window(t, "crowded"); }, ""},
    };

    std::printf("\nmedian times of %d rounds (ms; quartiles in brackets):\n", static_cast<int>(rounds.size()));
    // The rows follow the keys of the first round, so rounds must not be empty. Times are in
    // seconds and are printed as milliseconds.
    for (const auto& item : rounds.front()) {
        const std::vector<double> v = PerRound(rounds, [&item](const CRoundTimes& t) { return t.at(item.first); });
        std::printf("  %-20s %8.1f  [%.1f .. %.1f]\n", item.first.c_str(), Quantile(v, 0.5) * 1e3,
                    Quantile(v, 0.25) * 1e3, Quantile(v, 0.75) * 1e3);
    }
    std::printf("\nper-round ratios: median, interquartile range [Q1 .. Q3], goal:\n");
    CString strSummary = "SUMMARY";
    for (const CRatio& ratio : ratios) {
        const std::vector<double> v = PerRound(rounds, ratio.of);
        const double dMedian = Quantile(v, 0.5);
        std::printf("  %-70s %5.2f  [%.2f .. %.2f]  %s\n", ratio.pszWhat, dMedian, Quantile(v, 0.25),
                    Quantile(v, 0.75), ratio.pszGoal);
        if (ratio.pszKey) {
            CString strPart;
            // Each keyed ratio adds " key=median" to the SUMMARY line, with two decimals.
            strPart.Format(" %s=%.2f", ratio.pszKey, dMedian);
            strSummary += strPart;
        }
    }
    // setGrowth must hold at least one value for max_element to be dereferenced. Bytes are divided
    // by 1024 to give KB.
    std::printf("\nworking set during a DX 9 switch (dialog, bare), above its size at the click: median %.0f KB, "
                "largest %.0f KB (goal <= 1024 KB)\n",
                Quantile(setGrowth, 0.5) / 1024.0, *std::max_element(setGrowth.begin(), setGrowth.end()) / 1024.0);
    std::printf("\n%s\n", strSummary.GetString());
}

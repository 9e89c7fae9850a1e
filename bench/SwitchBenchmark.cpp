// Times the two texture switches against what they cannot do without:
//  - the baseline: the entries read, inflated in memory with one call and
//    written with one WriteFile each into an empty folder;
//  - the floor probes: no window, the same on-disk states per texture as the
//    switch, in the same order, each reached with the cheapest calls that
//    give the same answers (attribute queries, one directory read, one open
//    archive, 64 KB writes);
//  - the switch's engine alone (CTextureSwitcher, no window) and the whole
//    switch through the main dialog, click to result box asked for;
//  - start-up of the program against a minimal dialog program.
// Every item runs once per round, in an order that rotates from round to
// round; ratios are taken between items of the same round, and their median
// and interquartile range are printed. Everything runs in a bare Texture
// folder and in one that holds 2,000 other files. After every round the
// probe's folders are compared with the switch's, names and bytes.
// Run under Wine with a display; the last line is the SUMMARY.
#include "bench/BenchSupport.h"
#include "bench/DialogTiming.h"
#include "bench/Report.h"
#include "bench/Rounds.h"
#include "framework/Framework.h"
#include <cstdio>
#include <vector>

namespace {
CWinApp theBenchApp;
} // namespace

int main(int argc, char** argv)
{
    const CString strExe = argc > 1 ? CString(argv[1]) : CString(DRZ_VARNELIX_EXE);
    const CString strMinimalExe = argc > 2 ? CString(argv[2]) : CString(DRZ_MINIMAL_EXE);

    std::fprintf(stderr, "setting up\n");
    CBench bench = SetUpBench(strExe, strMinimalExe);
    std::fprintf(stderr, "set up\n");
    HookWindowCreation();

    std::vector<double> setGrowth;
    const std::vector<CRoundTimes> rounds = RunRounds(bench, setGrowth);

    UnhookWindowCreation();
    CheckOtherFiles(bench.strSim[1] + "Texture\\", bench.others);
    RemoveTree(bench.strRoot);

    PrintResults(rounds, setGrowth);
    return 0;
}

/*
 * Sets up the benchmark's folders and runs its rounds. SetUpBench loads the archive directory and
 * the texture sets, then builds a fresh temporary root holding bare, crowded and start-up
 * simulator folders and two baseline folders. RunRounds builds the items once; their lambdas hold
 * references to bench, states and setGrowth, so these must outlive the loop. Each round runs every
 * item once in a rotated order, and the three ways of each switch run side by side. After each way
 * its folder is snapshotted, and CheckRoundStates then compares the snapshots. The simulator's
 * registry value points at the start-up folder for all rounds.
 */
#include "bench/Rounds.h"
#include "bench/BenchSupport.h"
#include "bench/DialogTiming.h"
#include "bench/EngineTiming.h"
#include "bench/FloorProbes.h"
#include "bench/SimRegistryValue.h"
#include "bench/StartupTiming.h"
#include "res/resource.h"
#include <cstdio>
#include <functional>

namespace {

// Window captions that TimeStartup is given for the real program and for the minimal dialog.
const char kMainCaption[] = "Drizzlex for Flight Simulator X ";
const char kMinimalCaption[] = "Minimal Dialog";

// One item of a round: it runs once and enters its time or times.
struct CItem
{
    std::string name;
    // Receives the round number, which RunSideBySide uses to pick its order.
    std::function<void(int nRound, CRoundTimes& times)> run;
};

// The three ways to one switch's result, in one folder: the floor probe, the
// engine alone and the whole switch through the dialog. Each starts from the
// other set and leaves its folder's state for the check.
struct CWay
{
    const char* pszName;
    std::function<double()> run;
};

void RunSideBySide(const std::vector<CWay>& ways, int nRound, CRoundTimes& times, const std::string& suffix,
                   const CString& strTextures, const CBench& bench, std::map<std::string, CFolderState>& states)
{
    // Each round starts with another of them, forwards in one cycle and
    // backwards in the next: none always runs first or after the same one.
    const size_t n = ways.size();
    // With three ways, round 4 gives nFirst 1 and, since 4 / 3 is odd, a backward pass: ways 1, 0,
    // 2. Round 1 runs forward: 1, 2, 0.
    const size_t nFirst = static_cast<size_t>(nRound) % n;
    const bool bBackwards = (static_cast<size_t>(nRound) / n) % 2 != 0;
    for (size_t j = 0; j < n; ++j) {
        const size_t i = bBackwards ? (nFirst + n - j) % n : (nFirst + j) % n;
        const std::string name = ways[i].pszName + suffix;
        std::fprintf(stderr, "%s\n", name.c_str());
        // The snapshot is taken right after each way, before the next way resets the folder.
        times[name] = ways[i].run();
        states[name] = Snapshot(strTextures, bench.otherNames);
    }
}

std::vector<CItem> MakeItems(CBench& bench, std::map<std::string, CFolderState>& states,
                             std::vector<double>& setGrowth)
{
    std::vector<CItem> items;
    items.push_back({"baseline9", [&bench](int, CRoundTimes& times) {
                         // Emptied first, so every baseline writes into an empty folder.
                         EmptyFolder(bench.strBase9);
                         times["baseline9"] = TimeBaseline(bench.strExe, bench.sets.dx9Entries, bench.strBase9);
                     }});
    items.push_back({"baseline10", [&bench](int, CRoundTimes& times) {
                         EmptyFolder(bench.strBase10);
                         times["baseline10"] = TimeBaseline(bench.strExe, bench.sets.dx10Entries, bench.strBase10);
                     }});
    // k = 0 is the bare folder and k = 1 the crowded one. Within each, the DX 9 triple is added
    // before the DX 10 triple.
    for (int k = 0; k < 2; ++k) {
        const std::string kind = k == 0 ? "bare" : "crowded";
        // Copied by value into the lambdas, because these loop locals are gone when the items run.
        const CString strSim = bench.strSim[k];
        const CString strTex = strSim + "Texture\\";
        for (int nDx9 = 1; nDx9 >= 0; --nDx9) {
            const bool bDx9 = nDx9 != 0;
            const std::string suffix = (bDx9 ? "9_" : "10_") + kind;
            const std::vector<CWay> ways = {
                {"probe", [&bench, strTex, bDx9]() {
                     // The folder is reset before each way and outside the timed call.
                     ResetTextures(strTex, bench.sets, bDx9);
                     return bDx9 ? TimeDx9Probe(bench.strExe, bench.sets, strTex)
                                 : TimeDx10Probe(bench.strExe, bench.sets, strTex);
                 }},
                {"engine", [&bench, strTex, bDx9]() {
                     ResetTextures(strTex, bench.sets, bDx9);
                     return TimeEngine(bench.strExe, strTex, bDx9);
                 }},
                {"window", [&bench, &setGrowth, strSim, strTex, bDx9, k]() {
                     ResetTextures(strTex, bench.sets, bDx9);
                     const CSwitchTime t =
                         bDx9 ? TimeSwitch(bench.strExe, strSim, IDC_DX9,
                                           "All VC rain textures successfully formatted to DX 9")
                              : TimeSwitch(bench.strExe, strSim, IDC_DX10,
                                           "All VC rain textures successfully formatted to DX 10");
                     // Growth is kept only for DX 9 dialog runs in the bare folder, one value per
                     // round.
                     if (bDx9 && k == 0)
                         setGrowth.push_back(t.dSetGrowth);
                     return t.dWork;
                 }},
            };
            // The ways are copied into the item, so each triple keeps its own lambdas.
            items.push_back({suffix, [&bench, &states, ways, suffix, strTex](int nRound, CRoundTimes& times) {
                                 RunSideBySide(ways, nRound, times, suffix, strTex, bench, states);
                             }});
        }
    }
    items.push_back({"startup", [&bench](int, CRoundTimes& times) {
                         times["startup"] = TimeStartup(bench.strExe, kMainCaption);
                     }});
    items.push_back({"startup_minimal", [&bench](int, CRoundTimes& times) {
                         times["startup_minimal"] = TimeStartup(bench.strMinimalExe, kMinimalCaption);
                     }});
    return items;
}

// The probe and the switch (dialog and engine alike) must leave the same folder.
void CheckRoundStates(const std::map<std::string, CFolderState>& states)
{
    // The window and the engine are both compared with the probe, for each folder kind and each
    // direction.
    for (const char* pszKind : {"bare", "crowded"}) {
        for (const char* pszDir : {"9_", "10_"}) {
            const std::string probe = std::string("probe") + pszDir + pszKind;
            for (const char* pszSide : {"window", "engine"}) {
                const std::string side = std::string(pszSide) + pszDir + pszKind;
                if (!(states.at(probe) == states.at(side)))
                    Fail("the probe and the switch left different folders:", (probe + " / " + side).c_str());
            }
        }
    }
}

} // namespace

CBench SetUpBench(const CString& strExe, const CString& strMinimalExe)
{
    CBench bench;
    bench.strExe = strExe;
    bench.strMinimalExe = strMinimalExe;
    // The sets point into bench.entries, so entries must stay unchanged while the sets are in use.
    bench.entries = LoadDirectory(strExe);
    bench.sets = InflateSets(strExe, bench.entries);
    bench.others = OtherFiles();
    for (const COtherFile& file : bench.others)
        bench.otherNames.insert(file.strName.GetString());

    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // A run that was stopped leaves its folder behind, and process ids come again.
    for (int nTry = 0;; ++nTry) {
        // The name is built from the temp path, the process id and a try number, for example
        // drz_bench_4120_0 and then drz_bench_4120_1. An existing folder moves on to the next try;
        // any other error ends the benchmark.
        bench.strRoot.Format("%sdrz_bench_%lu_%d", szTemp, ::GetCurrentProcessId(), nTry);
        if (::CreateDirectoryA(bench.strRoot, nullptr))
            break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot create folder", bench.strRoot);
    }
    const std::vector<COtherFile> none;
    // Only the crowded folder gets the other files; the bare and start-up folders get none.
    for (int k = 0; k < 2; ++k)
        bench.strSim[k] = MakeSimFolder(bench.strRoot + (k ? "\\crowded" : "\\bare"), bench.sets, k ? bench.others : none);
    bench.strStartupSim = MakeSimFolder(bench.strRoot + "\\startup", bench.sets, none);
    // The trailing backslash is needed, because TimeBaseline appends entry names directly.
    bench.strBase9 = bench.strRoot + "\\base9\\";
    bench.strBase10 = bench.strRoot + "\\base10\\";
    MakeFolder(bench.strBase9);
    MakeFolder(bench.strBase10);
    return bench;
}

std::vector<CRoundTimes> RunRounds(CBench& bench, std::vector<double>& setGrowth)
{
    std::map<std::string, CFolderState> states;
    const std::vector<CItem> items = MakeItems(bench, states, setGrowth);
    std::vector<CRoundTimes> rounds;
    // Points the simulator's value at the start-up folder until RunRounds returns, when the
    // destructor restores it.
    const CSimRegistryValue simValue(bench.strStartupSim);
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        CRoundTimes times;
        // Cleared each round, so the check compares only this round's snapshots.
        states.clear();
        // Each round starts one item further on, so no item always follows the same one.
        for (size_t j = 0; j < items.size(); ++j) {
            // With eight items, round 3 starts at item 3 and wraps round to item 2.
            const CItem& item = items[(j + static_cast<size_t>(nRound)) % items.size()];
            std::fprintf(stderr, "%s\n", item.name.c_str());
            item.run(nRound, times);
        }
        CheckRoundStates(states);
        std::printf("round %2d:", nRound + 1);
        for (const auto& t : times)
            std::printf(" %s=%.1f", t.first.c_str(), t.second * 1e3);
        std::printf(" ms\n");
        // Flushed so that each round's line appears as it ends.
        std::fflush(stdout);
        rounds.push_back(times);
    }
    return rounds;
}

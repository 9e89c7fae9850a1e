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

const char kMainCaption[] = "Drizzlex for Flight Simulator X ";
const char kMinimalCaption[] = "Minimal Dialog";

struct CItem
{
    std::string name;
    std::function<double()> run;
};

std::vector<CItem> MakeItems(CBench& bench, std::map<std::string, CFolderState>& states,
                             std::vector<double>& setGrowth)
{
    std::vector<CItem> items;
    items.push_back({"baseline9", [&bench]() {
                         EmptyFolder(bench.strBase9);
                         return TimeBaseline(bench.strExe, bench.sets.dx9Entries, bench.strBase9);
                     }});
    items.push_back({"baseline10", [&bench]() {
                         EmptyFolder(bench.strBase10);
                         return TimeBaseline(bench.strExe, bench.sets.dx10Entries, bench.strBase10);
                     }});
    for (int k = 0; k < 2; ++k) {
        const std::string kind = k == 0 ? "bare" : "crowded";
        const CString strSwitchTex = bench.strSwitchSim[k] + "Texture\\";
        const CString strProbeTex = bench.strProbeSim[k] + "Texture\\";
        for (int nDx9 = 1; nDx9 >= 0; --nDx9) {
            const std::string dir = nDx9 ? "9_" : "10_";
            // Each item starts from the other set and leaves its folder's state for the check.
            auto finish = [&bench, &states](const std::string& name, const CString& strTex) {
                states[name] = Snapshot(strTex, bench.otherNames);
            };
            items.push_back({"window" + dir + kind, [&, k, nDx9, strSwitchTex, dir, kind, finish]() {
                                 ResetTextures(strSwitchTex, bench.sets, nDx9 != 0);
                                 const CSwitchTime t =
                                     nDx9 ? TimeSwitch(bench.strExe, bench.strSwitchSim[k], IDC_DX9,
                                                       "All VC rain textures successfully formatted to DX 9")
                                          : TimeSwitch(bench.strExe, bench.strSwitchSim[k], IDC_DX10,
                                                       "All VC rain textures successfully formatted to DX 10");
                                 if (nDx9 && k == 0)
                                     setGrowth.push_back(t.dSetGrowth);
                                 finish("window" + dir + kind, strSwitchTex);
                                 return t.dWork;
                             }});
            items.push_back({"engine" + dir + kind, [&, nDx9, strSwitchTex, dir, kind, finish]() {
                                 ResetTextures(strSwitchTex, bench.sets, nDx9 != 0);
                                 const double d = TimeEngine(bench.strExe, strSwitchTex, nDx9 != 0);
                                 finish("engine" + dir + kind, strSwitchTex);
                                 return d;
                             }});
            items.push_back({"probe" + dir + kind, [&, nDx9, strProbeTex, dir, kind, finish]() {
                                 ResetTextures(strProbeTex, bench.sets, nDx9 != 0);
                                 const double d = nDx9 ? TimeDx9Probe(bench.strExe, bench.sets, strProbeTex)
                                                       : TimeDx10Probe(bench.strExe, bench.sets, strProbeTex);
                                 finish("probe" + dir + kind, strProbeTex);
                                 return d;
                             }});
        }
    }
    items.push_back({"startup", [&bench]() { return TimeStartup(bench.strExe, kMainCaption); }});
    items.push_back({"startup_minimal", [&bench]() { return TimeStartup(bench.strMinimalExe, kMinimalCaption); }});
    return items;
}

// The probe and the switch (dialog and engine alike) must leave the same folder.
void CheckRoundStates(const std::map<std::string, CFolderState>& states)
{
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
    bench.entries = LoadDirectory(strExe);
    bench.sets = InflateSets(strExe, bench.entries);
    bench.others = OtherFiles();
    for (const COtherFile& file : bench.others)
        bench.otherNames.insert(file.strName.GetString());

    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // A run that was stopped leaves its folder behind, and process ids come again.
    for (int nTry = 0;; ++nTry) {
        bench.strRoot.Format("%sdrz_bench_%lu_%d", szTemp, ::GetCurrentProcessId(), nTry);
        if (::CreateDirectoryA(bench.strRoot, nullptr))
            break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot create folder", bench.strRoot);
    }
    const std::vector<COtherFile> none;
    for (int k = 0; k < 2; ++k) {
        const std::vector<COtherFile>& others = k == 0 ? none : bench.others;
        bench.strSwitchSim[k] = MakeSimFolder(bench.strRoot + (k ? "\\switch_crowded" : "\\switch_bare"), bench.sets,
                                              others);
        bench.strProbeSim[k] =
            MakeSimFolder(bench.strRoot + (k ? "\\probe_crowded" : "\\probe_bare"), bench.sets, others);
    }
    bench.strStartupSim = MakeSimFolder(bench.strRoot + "\\startup", bench.sets, none);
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
    const CSimRegistryValue simValue(bench.strStartupSim);
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        CRoundTimes times;
        states.clear();
        // Each round starts one item further on, so no item always follows the same one.
        for (size_t j = 0; j < items.size(); ++j) {
            const CItem& item = items[(j + static_cast<size_t>(nRound)) % items.size()];
            std::fprintf(stderr, "%s\n", item.name.c_str());
            times[item.name] = item.run();
        }
        CheckRoundStates(states);
        std::printf("round %2d:", nRound + 1);
        for (const auto& t : times)
            std::printf(" %s=%.1f", t.first.c_str(), t.second * 1e3);
        std::printf(" ms\n");
        std::fflush(stdout);
        rounds.push_back(times);
    }
    return rounds;
}

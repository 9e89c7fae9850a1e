#pragma once
#include "bench/BenchFolders.h"
#include "bench/Statistics.h"
#include "bench/TextureSets.h"

// The benchmark's folders and the rounds run in them: every item once per
// round, in an order that rotates from round to round. The three ways to a
// switch's result (floor probe, engine alone, dialog) run side by side in
// the same folder, so each ratio between them compares like with like.

// A multiple of the eight items and of the triples' six orders: each item
// runs in every place of a round, and each triple in each of its orders,
// equally often. With 15 rounds the median of one ratio differed by more
// than 0.3 between runs; the median of more rounds spreads less.
const int kRounds = 24;

struct CBench
{
    CString strExe;
    CString strMinimalExe;
    CString strRoot;
    std::vector<CEntryInfo> entries; // the sets point into it
    CSets sets;
    std::vector<COtherFile> others;
    std::set<std::string> otherNames;
    // The simulator folder of each kind: [0] bare, [1] crowded.
    CString strSim[2];
    CString strStartupSim;
    CString strBase9, strBase10;
};

CBench SetUpBench(const CString& strExe, const CString& strMinimalExe);
// The times of every round; setGrowth gets the working set's growth of each DX 9 switch in the dialog.
std::vector<CRoundTimes> RunRounds(CBench& bench, std::vector<double>& setGrowth);

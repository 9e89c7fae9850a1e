#pragma once
#include "bench/TextureSets.h"
#include <map>
#include <set>
#include <string>
#include <vector>

// The simulator folders the switches run in, and what they hold after a run.

// 2,000 files of the kinds a simulator's texture folder holds: aircraft,
// scenery and effect textures, .dds and .bmp, a few KB to a few hundred KB
// (log-uniform, 2 KB to 256 KB, about 100 MB together). The same names and
// bytes every time, so two such folders can be compared byte for byte.
struct COtherFile
{
    CString strName;
    DWORD nSize;
    UINT32 nSeed;
};

std::vector<COtherFile> OtherFiles();

// A simulator folder: the marker file, a Texture folder with the DX 10 set
// and, when crowded, the 2,000 other files.
CString MakeSimFolder(const CString& strPath, const CSets& sets, const std::vector<COtherFile>& others);

// What a folder holds after a run: every name and size, and the bytes of
// every file but the 2,000 others (checked once, byte for byte, at the end).
struct CFolderState
{
    std::map<std::string, std::string> files; // name -> bytes, or "#size" for the others

    bool operator==(const CFolderState& other) const { return files == other.files; }
};

CFolderState Snapshot(const CString& strFolder, const std::set<std::string>& others);
// The 2,000 other files byte for byte.
void CheckOtherFiles(const CString& strFolder, const std::vector<COtherFile>& others);

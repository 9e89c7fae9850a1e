#pragma once
#include "framework/String.h"
#include <vector>

// The archive's entries and the two texture sets as the folders hold them.

struct CEntryInfo
{
    CString strName;
    UINT32 nOffset;
    UINT32 nCompressed;
    UINT32 nSize;
};

std::vector<CEntryInfo> LoadDirectory(const CString& strExe);
// One entry's stream read with one call and inflated with one call.
void InflateEntry(HANDLE hExe, const CEntryInfo& entry, std::vector<BYTE>& input, std::vector<BYTE>& output);

// The texture sets as the folders hold them, and the entries the switches extract.
struct CSets
{
    std::vector<CString> order;
    std::vector<const CEntryInfo*> dx9Entries;  // "DX9" + b + ".bmp", switch order
    std::vector<const CEntryInfo*> dx10Entries; // b + ".bmp", switch order
    std::vector<std::vector<BYTE>> dx9Bytes;
    std::vector<std::vector<BYTE>> dx10Bytes;
};

CSets InflateSets(const CString& strExe, const std::vector<CEntryInfo>& entries);
// Puts the 32 textures of one set in place and removes what a switch may leave.
void ResetTextures(const CString& strTextures, const CSets& sets, bool bDx10);

/*
 * Reads the program's installer archive directory and inflates two .bmp entries for each texture
 * base name into memory: the "DX9" one and the plain one. Benchmark rounds can then reset a
 * Texture folder to either set with plain writes. LoadDirectory copies the entries' names, offsets
 * and sizes. CSets keeps pointers into that vector, so the vector must outlive the sets.
 */
#include "bench/TextureSets.h"
#include "archive/InstallerArchive.h"
#include "bench/BenchSupport.h"
#include "textures/TexturePaths.h"
#include <zlib.h>
#include <memory>

namespace {

const CEntryInfo& FindEntry(const std::vector<CEntryInfo>& entries, const CString& strName)
{
    // This is a linear search that returns the first exact name match; a missing entry goes to
    // Fail.
    for (const CEntryInfo& e : entries) {
        if (e.strName == strName)
            return e;
    }
    Fail("no entry", strName);
}

// The 32 texture base names in the order both switches take them.
std::vector<CString> TextureOrder()
{
    std::vector<CString> names;
    // Moving and stopped names alternate pair by pair, which gives the order both switches use.
    for (int i = 0; i < kTexturePairs; ++i) {
        names.push_back(g_strMoving[i]);
        names.push_back(g_strStopped[i]);
    }
    return names;
}

} // namespace

std::vector<CEntryInfo> LoadDirectory(const CString& strExe)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    if (pArchive->ReadDirectory(strExe) != ARC_OK)
        Fail("no archive in", strExe);
    std::vector<CEntryInfo> entries;
    for (int i = 0; i < pArchive->GetEntryCount(); ++i) {
        const CArchiveEntry& e = pArchive->GetEntry(i);
        entries.push_back({e.GetName(), e.GetDataOffset(), e.GetCompressedSize(), e.GetUncompressedSize()});
    }
    return entries;
}

void InflateEntry(HANDLE hExe, const CEntryInfo& entry, std::vector<BYTE>& input, std::vector<BYTE>& output)
{
    input.resize(entry.nCompressed);
    // The output is one byte larger than the expected size, so a stream that inflates to more than
    // nSize fails the size check instead of passing silently.
    output.resize(entry.nSize + 1);
    DWORD nRead = 0;
    ::SetFilePointer(hExe, static_cast<LONG>(entry.nOffset), nullptr, FILE_BEGIN);
    if (!::ReadFile(hExe, input.data(), entry.nCompressed, &nRead, nullptr) || nRead != entry.nCompressed)
        Fail("cannot read", entry.strName);
    uLongf nOut = static_cast<uLongf>(output.size());
    if (uncompress(output.data(), &nOut, input.data(), nRead) != Z_OK || nOut != entry.nSize)
        Fail("cannot inflate", entry.strName);
    output.resize(nOut);
}

CSets InflateSets(const CString& strExe, const std::vector<CEntryInfo>& entries)
{
    CSets sets;
    sets.order = TextureOrder();
    HANDLE hExe = OpenProgram(strExe);
    // One input buffer is reused for every entry; InflateEntry resizes it to each compressed size.
    std::vector<BYTE> input;
    for (const CString& strBase : sets.order) {
        sets.dx9Entries.push_back(&FindEntry(entries, "DX9" + strBase + ".bmp"));
        sets.dx10Entries.push_back(&FindEntry(entries, strBase + ".bmp"));
        sets.dx9Bytes.emplace_back();
        sets.dx10Bytes.emplace_back();
        InflateEntry(hExe, *sets.dx9Entries.back(), input, sets.dx9Bytes.back());
        InflateEntry(hExe, *sets.dx10Entries.back(), input, sets.dx10Bytes.back());
    }
    ::CloseHandle(hExe);
    return sets;
}

void ResetTextures(const CString& strTextures, const CSets& sets, bool bDx10)
{
    for (size_t i = 0; i < sets.order.size(); ++i) {
        const std::vector<BYTE>& bytes = bDx10 ? sets.dx10Bytes[i] : sets.dx9Bytes[i];
        // The plain name always gets the chosen set's bytes. Deleting the .bak file and the DX9
        // copy then leaves one file per base name, whatever a switch left behind.
        WriteWholeFile(strTextures + sets.order[i] + ".bmp", bytes.data(), static_cast<DWORD>(bytes.size()));
        ::DeleteFileA(strTextures + sets.order[i] + ".bak");
        ::DeleteFileA(strTextures + "DX9" + sets.order[i] + ".bmp");
    }
}

/*
 * Times the least disk work a switch needs, as a floor for the engine and the dialog. TimeBaseline
 * inflates each entry and writes it whole into a folder. TimeProbe reads the archive's directory
 * and opens the program inside the timed span, then calls a per-texture step in the sets' order.
 * The step reuses one input buffer and one output buffer across all textures. The DX 9 and DX 10
 * steps write through WriteThroughPartial in 64 KB pieces. Any failed file step ends the
 * benchmark.
 */
#include "bench/FloorProbes.h"
#include "archive/InstallerArchive.h"
#include "bench/BenchSupport.h"
#include <algorithm>
#include <memory>

namespace {

// 65536 bytes per WriteFile.
const DWORD kWriteStep = 65536; // the switch's inflate-and-write step

// An entry written as the switch writes it: the partial file created, filled
// in 64 KB steps, closed, and moved over the entry's name.
void WriteThroughPartial(const CString& strPath, const std::vector<BYTE>& bytes)
{
    const CString strPartial = CInstallerArchive::PartialPathOf(strPath);
    HANDLE h = ::CreateFileA(strPartial, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("probe: cannot create", strPartial);
    for (DWORD nDone = 0; nDone < bytes.size();) {
        // The last piece is whatever remains. For 150000 bytes the pieces are 65536, 65536 and
        // 18928.
        const DWORD nStep = std::min<DWORD>(kWriteStep, static_cast<DWORD>(bytes.size()) - nDone);
        DWORD nWritten = 0;
        if (!::WriteFile(h, bytes.data() + nDone, nStep, &nWritten, nullptr) || nWritten != nStep)
            Fail("probe: cannot write", strPartial);
        nDone += nStep;
    }
    // The handle is closed before the move, so the partial file can take the entry's name; an
    // existing file there is replaced.
    if (!::CloseHandle(h) || !::MoveFileExA(strPartial, strPath, MOVEFILE_REPLACE_EXISTING))
        Fail("probe: cannot move", strPartial);
}

// As the switch does, a probe reads the archive's directory once and opens
// the program once, then goes through the textures in the switch's order.
template <typename FTexture>
double TimeProbe(const CString& strExe, const CSets& sets, FTexture eachTexture)
{
    // Built empty; its directory is read inside the timed span, just below.
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    if (pArchive->ReadDirectory(strExe) != ARC_OK)
        Fail("no archive in", strExe);
    HANDLE hExe = OpenProgram(strExe);
    for (size_t i = 0; i < sets.order.size(); ++i)
        eachTexture(i, hExe, input, output);
    ::CloseHandle(hExe);
    return Now() - t0;
}

} // namespace

double TimeBaseline(const CString& strExe, const std::vector<const CEntryInfo*>& entries, const CString& strFolder)
{
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    HANDLE hExe = OpenProgram(strExe);
    for (const CEntryInfo* pEntry : entries) {
        InflateEntry(hExe, *pEntry, input, output);
        WriteWholeFile(strFolder + pEntry->strName, output.data(), static_cast<DWORD>(output.size()));
    }
    ::CloseHandle(hExe);
    return Now() - t0;
}

double TimeDx9Probe(const CString& strExe, const CSets& sets, const CString& strTextures)
{
    return TimeProbe(strExe, sets, [&](size_t i, HANDLE hExe, std::vector<BYTE>& input, std::vector<BYTE>& output) {
        const CString strTexture = strTextures + sets.order[i] + ".bmp";
        const CString strBackup = strTextures + sets.order[i] + ".bak";
        const CString strExtracted = strTextures + sets.dx9Entries[i]->strName;
        // The move is checked from both sides: the backup must exist and the texture must be gone.
        if (!IsThere(strTexture) || !::MoveFileA(strTexture, strBackup) || !IsThere(strBackup) ||
            IsThere(strTexture))
            Fail("probe: no backup for", strTexture);
        InflateEntry(hExe, *sets.dx9Entries[i], input, output);
        WriteThroughPartial(strExtracted, output);
        // The entry lands under its DX 9 entry name and is then renamed to the texture's name;
        // only after that is the backup deleted.
        if (!::MoveFileA(strExtracted, strTexture) || !IsThere(strTexture) || !::DeleteFileA(strBackup))
            Fail("probe: no texture", strTexture);
    });
}

double TimeDx10Probe(const CString& strExe, const CSets& sets, const CString& strTextures)
{
    return TimeProbe(strExe, sets, [&](size_t i, HANDLE hExe, std::vector<BYTE>& input, std::vector<BYTE>& output) {
        // No backup and no rename: the entry goes through its partial file straight to its own
        // name in the texture folder.
        InflateEntry(hExe, *sets.dx10Entries[i], input, output);
        WriteThroughPartial(strTextures + sets.dx10Entries[i]->strName, output);
    });
}

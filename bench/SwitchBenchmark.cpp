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
#include "archive/InstallerArchive.h"
#include "textures/OutcomeTexts.h"
#include "textures/SwitchObserver.h"
#include "textures/TexturePaths.h"
#include "textures/TextureSwitcher.h"
#include "ui/SwitcherDlg.h"
#include <psapi.h>
#include <zlib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

CWinApp theBenchApp;

const int kRounds = 15;
const int kOtherFiles = 2000;
const DWORD kWriteStep = 65536; // the switch's inflate-and-write step
const char kResultCaption[] = "RE Dovu Vovuzuri";
const char kMainCaption[] = "Drizzlex for Flight Simulator X ";
const char kMinimalCaption[] = "Minimal Dialog";
const char kSimKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";

// ---------------------------------------------------------------- basics

double Now()
{
    static LARGE_INTEGER s_frequency = {};
    if (s_frequency.QuadPart == 0)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

// The q-quantile with linear interpolation between neighbours.
double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double pos = q * static_cast<double>(values.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    if (i + 1 >= values.size())
        return values.back();
    return values[i] + (values[i + 1] - values[i]) * (pos - static_cast<double>(i));
}

[[noreturn]] void Fail(const char* pszWhat, const char* pszDetail = "")
{
    std::fprintf(stderr, "switch_benchmark: %s %s (error %lu)\n", pszWhat, pszDetail, ::GetLastError());
    std::exit(1);
}

std::vector<CString> ListFolder(const CString& strFolder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        const CString strName(data.cFileName);
        if (strName != "." && strName != "..")
            names.push_back(strName);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

void RemoveTree(const CString& strFolder)
{
    for (const CString& strName : ListFolder(strFolder + "\\")) {
        const CString strChild = strFolder + "\\" + strName;
        if (::GetFileAttributesA(strChild) & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(strChild);
        else
            ::DeleteFileA(strChild);
    }
    ::RemoveDirectoryA(strFolder);
}

void WriteWholeFile(const CString& strPath, const void* pData, DWORD nSize)
{
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("cannot create", strPath);
    DWORD nWritten = 0;
    const BOOL bOk = nSize == 0 || ::WriteFile(h, pData, nSize, &nWritten, nullptr);
    ::CloseHandle(h);
    if (!bOk || nWritten != nSize)
        Fail("cannot write", strPath);
}

std::string ReadWholeFile(const CString& strPath)
{
    HANDLE h = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("cannot open", strPath);
    std::string bytes(::GetFileSize(h, nullptr), '\0');
    DWORD nRead = 0;
    const BOOL bOk = bytes.empty() || ::ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &nRead, nullptr);
    ::CloseHandle(h);
    if (!bOk || nRead != bytes.size())
        Fail("cannot read", strPath);
    return bytes;
}

void MakeFolder(const CString& strPath)
{
    if (!::CreateDirectoryA(strPath, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        Fail("cannot create folder", strPath);
}

HANDLE OpenProgram(const CString& strExe)
{
    HANDLE hExe = ::CreateFileA(strExe, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hExe == INVALID_HANDLE_VALUE)
        Fail("cannot open", strExe);
    return hExe;
}

// ---------------------------------------------------------------- the archive's entries

struct CEntryInfo
{
    CString strName;
    UINT32 nOffset;
    UINT32 nCompressed;
    UINT32 nSize;
};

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

const CEntryInfo& FindEntry(const std::vector<CEntryInfo>& entries, const CString& strName)
{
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
    for (int i = 0; i < kTexturePairs; ++i) {
        names.push_back(g_strMoving[i]);
        names.push_back(g_strStopped[i]);
    }
    return names;
}

// One entry's stream read with one call and inflated with one call.
void InflateEntry(HANDLE hExe, const CEntryInfo& entry, std::vector<BYTE>& input, std::vector<BYTE>& output)
{
    input.resize(entry.nCompressed);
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

// The texture sets as the folders hold them, and the entries the switches extract.
struct CSets
{
    std::vector<CString> order;
    std::vector<const CEntryInfo*> dx9Entries;  // "DX9" + b + ".bmp", switch order
    std::vector<const CEntryInfo*> dx10Entries; // b + ".bmp", switch order
    std::vector<std::vector<BYTE>> dx9Bytes;
    std::vector<std::vector<BYTE>> dx10Bytes;
};

CSets InflateSets(const CString& strExe, const std::vector<CEntryInfo>& entries)
{
    CSets sets;
    sets.order = TextureOrder();
    HANDLE hExe = OpenProgram(strExe);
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

// Puts the 32 textures of one set in place and removes what a switch may leave.
void ResetTextures(const CString& strTextures, const CSets& sets, bool bDx10)
{
    for (size_t i = 0; i < sets.order.size(); ++i) {
        const std::vector<BYTE>& bytes = bDx10 ? sets.dx10Bytes[i] : sets.dx9Bytes[i];
        WriteWholeFile(strTextures + sets.order[i] + ".bmp", bytes.data(), static_cast<DWORD>(bytes.size()));
        ::DeleteFileA(strTextures + sets.order[i] + ".bak");
        ::DeleteFileA(strTextures + "DX9" + sets.order[i] + ".bmp");
    }
}

// ---------------------------------------------------------------- the folders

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

std::vector<COtherFile> OtherFiles()
{
    static const char* const kStems[] = {"a321",  "b737",   "c172",    "dhc2",   "ec135",  "fx_rain", "fx_smoke",
                                         "cloud", "water",  "land_gr", "runway", "taxi",   "vc_glass", "panel",
                                         "prop",  "beacon", "sky",     "snow",   "forest", "city"};
    std::vector<COtherFile> files;
    UINT32 nState = 12345;
    auto next = [&nState]() {
        nState = nState * 1103515245u + 12345u;
        return nState >> 8;
    };
    for (int i = 0; i < kOtherFiles; ++i) {
        const char* pszStem = kStems[next() % (sizeof(kStems) / sizeof(kStems[0]))];
        CString strName;
        strName.Format("%s_Tex%04d.%s", pszStem, i, next() % 3 == 0 ? "bmp" : "dds");
        const double dFraction = static_cast<double>(next() % 10000) / 10000.0;
        const DWORD nSize = static_cast<DWORD>(2048.0 * std::pow(128.0, dFraction));
        files.push_back({strName, nSize, next()});
    }
    return files;
}

std::vector<BYTE> OtherFileBytes(const COtherFile& file)
{
    std::vector<BYTE> bytes(file.nSize);
    UINT32 nState = file.nSeed;
    for (BYTE& b : bytes) {
        nState = nState * 1664525u + 1013904223u;
        b = static_cast<BYTE>(nState >> 24);
    }
    return bytes;
}

// A simulator folder: the marker file, a Texture folder with the DX 10 set
// and, when crowded, the 2,000 other files.
CString MakeSimFolder(const CString& strPath, const CSets& sets, const std::vector<COtherFile>& others)
{
    MakeFolder(strPath);
    WriteWholeFile(strPath + "\\controls.dll", "MZ", 2);
    const CString strTextures = strPath + "\\Texture\\";
    MakeFolder(strTextures.Left(strTextures.GetLength() - 1));
    for (const COtherFile& file : others) {
        const std::vector<BYTE> bytes = OtherFileBytes(file);
        WriteWholeFile(strTextures + file.strName, bytes.data(), file.nSize);
    }
    ResetTextures(strTextures, sets, true);
    return strPath + "\\";
}

// What a folder holds after a run: every name and size, and the bytes of
// every file but the 2,000 others (checked once, byte for byte, at the end).
struct CFolderState
{
    std::map<std::string, std::string> files; // name -> bytes, or "#size" for the others

    bool operator==(const CFolderState& other) const { return files == other.files; }
};

CFolderState Snapshot(const CString& strFolder, const std::set<std::string>& others)
{
    CFolderState state;
    for (const CString& strName : ListFolder(strFolder)) {
        const std::string name = strName.GetString();
        if (others.count(name)) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (!::GetFileAttributesExA(strFolder + strName, GetFileExInfoStandard, &data))
                Fail("cannot look at", strFolder + strName);
            state.files[name] = "#" + std::to_string(data.nFileSizeLow);
        } else {
            state.files[name] = ReadWholeFile(strFolder + strName);
        }
    }
    return state;
}

void CheckOtherFiles(const CString& strFolder, const std::vector<COtherFile>& others)
{
    for (const COtherFile& file : others) {
        const std::vector<BYTE> expected = OtherFileBytes(file);
        if (ReadWholeFile(strFolder + file.strName) != std::string(expected.begin(), expected.end()))
            Fail("a file that is not a texture changed:", strFolder + file.strName);
    }
}

// ---------------------------------------------------------------- baseline and floor probes

// The least any switch must do: each entry's stream read and inflated with
// one call each, written with one WriteFile into an empty folder.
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

bool IsThere(const CString& strPath)
{
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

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
        const DWORD nStep = std::min<DWORD>(kWriteStep, static_cast<DWORD>(bytes.size()) - nDone);
        DWORD nWritten = 0;
        if (!::WriteFile(h, bytes.data() + nDone, nStep, &nWritten, nullptr) || nWritten != nStep)
            Fail("probe: cannot write", strPartial);
        nDone += nStep;
    }
    if (!::CloseHandle(h) || !::MoveFileExA(strPartial, strPath, MOVEFILE_REPLACE_EXISTING))
        Fail("probe: cannot move", strPartial);
}

// The DX 9 install's on-disk states per texture, in its order: the texture
// looked at, moved to its backup, both looked at; the entry written through
// its partial file under the DX9 name, renamed to the texture, the texture
// looked at, the backup deleted. The directory is read once, the archive
// opened once.
double TimeDx9Probe(const CString& strExe, const CSets& sets, const CString& strTextures)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    if (pArchive->ReadDirectory(strExe) != ARC_OK)
        Fail("no archive in", strExe);
    HANDLE hExe = OpenProgram(strExe);
    for (size_t i = 0; i < sets.order.size(); ++i) {
        const CString strTexture = strTextures + sets.order[i] + ".bmp";
        const CString strBackup = strTextures + sets.order[i] + ".bak";
        const CString strExtracted = strTextures + sets.dx9Entries[i]->strName;
        if (!IsThere(strTexture) || !::MoveFileA(strTexture, strBackup) || !IsThere(strBackup) ||
            IsThere(strTexture))
            Fail("probe: no backup for", strTexture);
        InflateEntry(hExe, *sets.dx9Entries[i], input, output);
        WriteThroughPartial(strExtracted, output);
        if (!::MoveFileA(strExtracted, strTexture) || !IsThere(strTexture) || !::DeleteFileA(strBackup))
            Fail("probe: no texture", strTexture);
    }
    ::CloseHandle(hExe);
    return Now() - t0;
}

// The DX 10 restore's on-disk states per texture: its own entry written
// through its partial file over the texture. Directory read once, archive
// opened once.
double TimeDx10Probe(const CString& strExe, const CSets& sets, const CString& strTextures)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    if (pArchive->ReadDirectory(strExe) != ARC_OK)
        Fail("no archive in", strExe);
    HANDLE hExe = OpenProgram(strExe);
    for (size_t i = 0; i < sets.order.size(); ++i) {
        InflateEntry(hExe, *sets.dx10Entries[i], input, output);
        WriteThroughPartial(strTextures + sets.dx10Entries[i]->strName, output);
    }
    ::CloseHandle(hExe);
    return Now() - t0;
}

// ---------------------------------------------------------------- the engine alone

double TimeEngine(const CString& strExe, const CString& strTextures, bool bDx9)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    pArchive->SetArchivePath(strExe);
    CSwitchObserver observer; // nothing is shown
    CTextureSwitcher switcher(*pArchive, strTextures, observer);
    const double t0 = Now();
    const SSwitchOutcome outcome = bDx9 ? switcher.InstallDx9() : switcher.RestoreDx10();
    const double dTime = Now() - t0;
    if (!outcome.bSucceeded)
        Fail("the engine did not succeed:", OutcomeTexts(outcome.failure).strLog);
    return dTime;
}

// ---------------------------------------------------------------- the whole switch through the dialog

SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)))
        Fail("cannot read the working set");
    return counters.WorkingSetSize;
}

bool IsResultBox(HWND hWnd)
{
    char szClass[16] = {0};
    char szCaption[64] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    return lstrcmpA(szClass, "#32770") == 0 && lstrcmpA(szCaption, kResultCaption) == 0;
}

// One modal run of the main dialog, driven from a thread timer: the stage
// ticks are sent at once instead of a second apart, the button is clicked
// once the scan has spoken, and the result box is dismissed.
struct CRun
{
    CSwitcherDlg* pDlg = nullptr;
    int nButton = 0;
    bool bClicked = false;
    bool bTimedOut = false;
    bool bBoxAsked = false;
    double dClicked = 0;
    double dBoxAsked = 0;
    CString strBoxText;
    HWND hBox = nullptr;
    DWORD dwDeadline = 0;
    SIZE_T nSetAtClick = 0;
    SIZE_T nSetMax = 0;
};
HHOOK s_hHook = nullptr;
CRun* s_pRun = nullptr;

void SampleWorkingSet(CRun& run)
{
    if (run.bClicked && !run.bBoxAsked)
        run.nSetMax = std::max(run.nSetMax, WorkingSet());
}

// Stamps the moment the result box is asked for: the switch's work is done.
// A switch that succeeds creates no other dialog box before it.
LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
{
    CRun* pRun = s_pRun;
    if (pRun && pRun->bClicked && nCode == HCBT_CREATEWND && !pRun->bBoxAsked) {
        const CBT_CREATEWNDA* pCreate = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        const char* pszClass = pCreate->lpcs->lpszClass;
        if (pszClass == MAKEINTATOM(32770) ||
            (HIWORD(reinterpret_cast<UINT_PTR>(pszClass)) != 0 && lstrcmpA(pszClass, "#32770") == 0)) {
            pRun->dBoxAsked = Now();
            SampleWorkingSet(*pRun);
            pRun->bBoxAsked = true;
        }
    }
    if (pRun && nCode == HCBT_ACTIVATE && !pRun->hBox && IsResultBox(reinterpret_cast<HWND>(wParam)))
        pRun->hBox = reinterpret_cast<HWND>(wParam);
    return ::CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

BOOL CALLBACK CloseDialogs(HWND hWnd, LPARAM)
{
    char szClass[16] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "#32770") == 0)
        ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CRun* pRun = s_pRun;
    if (!pRun || !pRun->pDlg->m_hWnd)
        return;
    SampleWorkingSet(*pRun);
    if (static_cast<LONG>(::GetTickCount() - pRun->dwDeadline) > 0) {
        pRun->bTimedOut = true;
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseDialogs, 0);
        ::PostMessageA(pRun->pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (pRun->hBox && pRun->strBoxText.IsEmpty() && ::IsWindowVisible(pRun->hBox)) {
        char szText[256] = {0};
        ::GetDlgItemTextA(pRun->hBox, 0xFFFF, szText, sizeof(szText));
        pRun->strBoxText = szText;
        ::PostMessageA(pRun->hBox, WM_COMMAND, IDOK, 0);
    }
    if (pRun->bClicked)
        return;
    char szStatus[256] = {0};
    ::GetDlgItemTextA(pRun->pDlg->m_hWnd, IDC_STATUS, szStatus, sizeof(szStatus));
    if (std::string(szStatus).find("Current VC Rain files are") != 0) {
        // The dialog's own ticks come a second apart; the stages need only the message.
        ::PostMessageA(pRun->pDlg->m_hWnd, WM_TIMER, 1, 0);
        return;
    }
    pRun->bClicked = true;
    pRun->nSetAtClick = WorkingSet();
    pRun->nSetMax = pRun->nSetAtClick;
    pRun->dClicked = Now();
    ::PostMessageA(::GetDlgItem(pRun->pDlg->m_hWnd, pRun->nButton), BM_CLICK, 0, 0);
}

struct CSwitchTime
{
    double dWork;       // from the click until the result box is asked for
    double dSetGrowth;  // working set during the switch above its size at the click, bytes
};

CSwitchTime TimeSwitch(const CString& strExe, const CString& strSim, int nButton, const char* pszExpected)
{
    std::unique_ptr<CSwitcherDlg> pDlg(new CSwitcherDlg);
    pDlg->SetSimFolder(strSim);
    pDlg->m_strItemName = kResultCaption;
    pDlg->GetArchive().SetArchivePath(strExe);
    CRun run;
    run.pDlg = pDlg.get();
    run.nButton = nButton;
    run.dwDeadline = ::GetTickCount() + 120000;
    s_pRun = &run;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, &OnTick);
    const INT_PTR nResult = pDlg->DoModal();
    ::KillTimer(nullptr, nTimer);
    s_pRun = nullptr;
    if (run.bTimedOut || nResult != IDOK || run.strBoxText != pszExpected || !run.bBoxAsked)
        Fail("the switch did not succeed:", run.strBoxText);
    return {run.dBoxAsked - run.dClicked,
            static_cast<double>(run.nSetMax) - static_cast<double>(run.nSetAtClick)};
}

// ---------------------------------------------------------------- start-up

// From the process's creation until a visible top-level dialog with the
// caption exists; the program is then closed as a user would close it.
double TimeStartup(const CString& strExe, const char* pszCaption)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    CString strCommand = "\"" + strExe + "\"";
    std::vector<char> command(strCommand.GetString(), strCommand.GetString() + strCommand.GetLength() + 1);
    const double t0 = Now();
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        Fail("cannot start", strExe);
    HWND hDialog = nullptr;
    const DWORD dwDeadline = ::GetTickCount() + 120000;
    while (!hDialog || !::IsWindowVisible(hDialog)) {
        if (static_cast<LONG>(::GetTickCount() - dwDeadline) > 0) {
            ::TerminateProcess(pi.hProcess, 1);
            Fail("no dialog from", strExe);
        }
        ::Sleep(1);
        hDialog = ::FindWindowA("#32770", pszCaption);
    }
    const double dTime = Now() - t0;
    ::PostMessageA(hDialog, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 1);
        Fail("did not end when closed:", strExe);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return dTime;
}

// The program finds its simulator through this value; the old one is put back.
class CSimRegistryValue
{
public:
    explicit CSimRegistryValue(const CString& strSim)
    {
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSimKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey,
                              nullptr) != ERROR_SUCCESS)
            Fail("cannot open the simulator's key");
        char szOld[MAX_PATH] = {0};
        DWORD nSize = sizeof(szOld) - 1;
        DWORD dwType = 0;
        m_bHadOld = ::RegQueryValueExA(m_hKey, "SetupPath", nullptr, &dwType, reinterpret_cast<BYTE*>(szOld),
                                       &nSize) == ERROR_SUCCESS;
        m_strOld = szOld;
        Set(strSim);
    }
    ~CSimRegistryValue()
    {
        if (m_bHadOld)
            Set(m_strOld);
        else
            ::RegDeleteValueA(m_hKey, "SetupPath");
        ::RegCloseKey(m_hKey);
    }
    CSimRegistryValue(const CSimRegistryValue&) = delete;
    CSimRegistryValue& operator=(const CSimRegistryValue&) = delete;

private:
    void Set(const CString& strValue)
    {
        if (::RegSetValueExA(m_hKey, "SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.GetString()),
                             static_cast<DWORD>(strValue.GetLength() + 1)) != ERROR_SUCCESS)
            Fail("cannot set the simulator's folder");
    }

    HKEY m_hKey = nullptr;
    bool m_bHadOld = false;
    CString m_strOld;
};

// ---------------------------------------------------------------- the rounds

struct CBench
{
    CString strExe;
    CString strMinimalExe;
    CString strRoot;
    std::vector<CEntryInfo> entries; // the sets point into it
    CSets sets;
    std::vector<COtherFile> others;
    std::set<std::string> otherNames;
    // Switch side and probe side of each kind of folder: [0] bare, [1] crowded.
    CString strSwitchSim[2];
    CString strProbeSim[2];
    CString strStartupSim;
    CString strBase9, strBase10;
};

const char* const kKinds[2] = {"bare", "2000 files"};

// Times of one round, by item name.
typedef std::map<std::string, double> CRoundTimes;

struct CItem
{
    std::string name;
    std::function<double()> run;
};

void EmptyFolder(const CString& strFolder)
{
    for (const CString& strName : ListFolder(strFolder))
        ::DeleteFileA(strFolder + strName);
}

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

// ---------------------------------------------------------------- results

struct CRatio
{
    const char* pszKey; // name in the SUMMARY line, or null
    const char* pszWhat;
    std::function<double(const CRoundTimes&)> of;
    const char* pszGoal;
};

double Dx9Window(const CRoundTimes& t, const char* pszKind)
{
    return (t.at(std::string("window9_") + pszKind) - t.at(std::string("engine9_") + pszKind)) / t.at("baseline9");
}

double Dx10Window(const CRoundTimes& t, const char* pszKind)
{
    return (t.at(std::string("window10_") + pszKind) - t.at(std::string("engine10_") + pszKind)) /
           t.at("baseline9");
}

std::vector<double> PerRound(const std::vector<CRoundTimes>& rounds, const std::function<double(const CRoundTimes&)>& of)
{
    std::vector<double> values;
    for (const CRoundTimes& t : rounds)
        values.push_back(of(t));
    return values;
}

void PrintResults(const std::vector<CRoundTimes>& rounds, const std::vector<double>& setGrowth)
{
    auto r = [](const char* a, const char* b) {
        return [a, b](const CRoundTimes& t) { return t.at(a) / t.at(b); };
    };
    const std::vector<CRatio> ratios = {
        {"dx9_vs_baseline", "DX 9 switch (dialog, click to box asked), bare / DX 9 baseline", r("window9_bare", "baseline9"), "<= 2.5"},
        {"dx9_vs_floor", "DX 9 engine alone / DX 9 floor probe, 2000 files", r("engine9_crowded", "probe9_crowded"), "<= 1.15"},
        {"dx10_vs_floor", "DX 10 engine alone / DX 10 floor probe, 2000 files", r("engine10_crowded", "probe10_crowded"), "<= 1.15"},
        {"window_vs_dx9_baseline", "DX 9 window work (dialog - engine), bare / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx9Window(t, "bare"); }, "<= 0.6"},
        {"startup_vs_minimal", "start-up to main dialog visible / minimal dialog", r("startup", "startup_minimal"), "<= 1.3"},
        {nullptr, "DX 9 engine alone / DX 9 floor probe, bare", r("engine9_bare", "probe9_bare"), ""},
        {nullptr, "DX 10 engine alone / DX 10 floor probe, bare", r("engine10_bare", "probe10_bare"), ""},
        {nullptr, "DX 10 window work (dialog - engine), bare / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx10Window(t, "bare"); }, "<= 0.6"},
        {nullptr, "DX 10 restore (dialog), bare / DX 10 baseline", r("window10_bare", "baseline10"), ""},
        {nullptr, "DX 9 floor probe, bare / DX 9 baseline", r("probe9_bare", "baseline9"), ""},
        {nullptr, "DX 9 floor probe, 2000 files / DX 9 baseline", r("probe9_crowded", "baseline9"), ""},
        {nullptr, "DX 10 floor probe, bare / DX 10 baseline", r("probe10_bare", "baseline10"), ""},
        {nullptr, "DX 9 switch (dialog), 2000 files / DX 9 baseline", r("window9_crowded", "baseline9"), ""},
        {nullptr, "DX 9 window work, 2000 files / DX 9 baseline",
         [](const CRoundTimes& t) { return Dx9Window(t, "crowded"); }, ""},
    };

    std::printf("\nmedian times of %d rounds (ms; quartiles in brackets):\n", kRounds);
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
        std::printf("  %-62s %5.2f  [%.2f .. %.2f]  %s\n", ratio.pszWhat, dMedian, Quantile(v, 0.25),
                    Quantile(v, 0.75), ratio.pszGoal);
        if (ratio.pszKey) {
            CString strPart;
            strPart.Format(" %s=%.2f", ratio.pszKey, dMedian);
            strSummary += strPart;
        }
    }
    std::printf("\nworking set during a DX 9 switch (dialog, bare), above its size at the click: median %.0f KB, "
                "largest %.0f KB (goal <= 1024 KB)\n",
                Quantile(setGrowth, 0.5) / 1024.0, *std::max_element(setGrowth.begin(), setGrowth.end()) / 1024.0);
    std::printf("\n%s\n", strSummary.GetString());
}

} // namespace

int main(int argc, char** argv)
{
    const CString strExe = argc > 1 ? CString(argv[1]) : CString(DRZ_VARNELIX_EXE);
    const CString strMinimalExe = argc > 2 ? CString(argv[2]) : CString(DRZ_MINIMAL_EXE);

    std::fprintf(stderr, "setting up\n");
    CBench bench = SetUpBench(strExe, strMinimalExe);
    std::fprintf(stderr, "set up\n");
    s_hHook = ::SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, ::GetCurrentThreadId());
    if (!s_hHook)
        Fail("cannot hook window creation");

    std::vector<double> setGrowth;
    const std::vector<CRoundTimes> rounds = RunRounds(bench, setGrowth);

    ::UnhookWindowsHookEx(s_hHook);
    CheckOtherFiles(bench.strSwitchSim[1] + "Texture\\", bench.others);
    CheckOtherFiles(bench.strProbeSim[1] + "Texture\\", bench.others);
    RemoveTree(bench.strRoot);

    PrintResults(rounds, setGrowth);
    return 0;
}

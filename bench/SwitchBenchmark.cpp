// Times the two texture switches through the program's own dialog against a
// plain inflate-and-write of the same archive entries (the baseline), and
// against a floor: the baseline plus the file operations each switch must
// make whatever its code (searches, renames, deletions, directory re-reads).
// Run under Wine with a display; prints medians and ratios.
#include "textures/TexturePaths.h"
#include "ui/SwitcherDlg.h"
#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

CWinApp theBenchApp;

const int kRounds = 9;
const int kDirectoryReads = 200;
const int kBreakdownRounds = 3;
const char kResultCaption[] = "RE Dovu Vovuzuri";

double Now()
{
    static LARGE_INTEGER s_frequency = {};
    if (s_frequency.QuadPart == 0)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Fail(const char* pszWhat, const char* pszDetail = "")
{
    std::fprintf(stderr, "switch_benchmark: %s %s (error %lu)\n", pszWhat, pszDetail, ::GetLastError());
    std::exit(1);
}

void RemoveTree(const CString& strFolder)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "\\*", &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const CString strName(data.cFileName);
            if (strName == "." || strName == "..")
                continue;
            const CString strChild = strFolder + "\\" + strName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strChild);
            else
                ::DeleteFileA(strChild);
        } while (::FindNextFileA(hFind, &data));
        ::FindClose(hFind);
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

void MakeFolder(const CString& strPath)
{
    if (!::CreateDirectoryA(strPath, nullptr))
        Fail("cannot create folder", strPath);
}

// The archive's directory, read once through the program's own reader.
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

void InflateEntryInto(HANDLE hExe, const CEntryInfo& entry, std::vector<BYTE>& input, std::vector<BYTE>& output,
                      const CString& strPath)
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
    WriteWholeFile(strPath, output.data(), static_cast<DWORD>(nOut));
}

HANDLE OpenProgram(const CString& strExe)
{
    HANDLE hExe = ::CreateFileA(strExe, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hExe == INVALID_HANDLE_VALUE)
        Fail("cannot open", strExe);
    return hExe;
}

// The least any switch must do: read each entry's stream, inflate it in
// memory with one call and write the result with one WriteFile.
double TimeBaseline(const CString& strExe, const std::vector<const CEntryInfo*>& entries, const CString& strFolder)
{
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    HANDLE hExe = OpenProgram(strExe);
    for (const CEntryInfo* pEntry : entries)
        InflateEntryInto(hExe, *pEntry, input, output, strFolder + pEntry->strName);
    ::CloseHandle(hExe);
    return Now() - t0;
}

// A file search for one path, as the switch's existence checks make it.
bool FoundBySearch(const CString& strPath)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(hFind);
    return true;
}

// The least a DX 9 switch that keeps the program's file protocol must do,
// with no window at all: the baseline's inflate-and-write of each entry,
// plus, per texture, the existence checks (file searches), the rename to
// the backup, the rename into place and the backup's deletion.
double TimeDx9Floor(const CString& strExe, const std::vector<const CEntryInfo*>& entries,
                    const std::vector<CString>& order, const CString& strTextures)
{
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    HANDLE hExe = OpenProgram(strExe);
    for (size_t i = 0; i < order.size(); ++i) {
        const CString strTexture = strTextures + order[i] + ".bmp";
        const CString strBackup = strTextures + order[i] + ".bak";
        const CString strExtracted = strTextures + entries[i]->strName;
        if (!FoundBySearch(strTexture) || !::MoveFileA(strTexture, strBackup) || !FoundBySearch(strBackup) ||
            FoundBySearch(strTexture))
            Fail("floor: no backup for", strTexture);
        InflateEntryInto(hExe, *entries[i], input, output, strExtracted);
        if (!::MoveFileA(strExtracted, strTexture) || !FoundBySearch(strTexture) || !::DeleteFileA(strBackup))
            Fail("floor: no texture", strTexture);
    }
    ::CloseHandle(hExe);
    return Now() - t0;
}

// The least a DX 10 restore must do, with no window: per texture the
// directory read again and the archive opened and closed (every extraction
// call does both), then the baseline's inflate-and-write of its two entries.
double TimeDx10Floor(const CString& strExe, const std::vector<const CEntryInfo*>& entries, const CString& strTextures)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        if (pArchive->ReadDirectory(strExe) != ARC_OK)
            Fail("no archive in", strExe);
        HANDLE hExe = OpenProgram(strExe);
        InflateEntryInto(hExe, *entries[i], input, output, strTextures + entries[i]->strName);
        InflateEntryInto(hExe, *entries[i + 1], input, output, strTextures + entries[i + 1]->strName);
        ::CloseHandle(hExe);
    }
    return Now() - t0;
}

// The cost of one call of each kind the file protocol makes, on small files
// in a folder of the same file system: the average of 64 calls each.
struct CCallCosts
{
    double dSearchFound = 0;
    double dSearchMissing = 0;
    double dRename = 0;
    double dDelete = 0;
    double dOpenClose = 0;
};

CCallCosts TimeCalls(const CString& strFolder)
{
    const int kCalls = 64;
    MakeFolder(strFolder);
    std::vector<CString> names, renamed;
    for (int i = 0; i < kCalls; ++i) {
        CString strName;
        strName.Format("%s\\f%02d.bmp", strFolder.GetString(), i);
        names.push_back(strName);
        renamed.push_back(strName.Left(strName.GetLength() - 3) + "bak");
        WriteWholeFile(strName, "BM", 2);
    }
    CCallCosts costs;
    auto average = [&](const std::function<bool(int)>& call) {
        const double t0 = Now();
        for (int i = 0; i < kCalls; ++i) {
            if (!call(i))
                Fail("a timed call failed in", strFolder);
        }
        return (Now() - t0) / kCalls;
    };
    costs.dSearchFound = average([&](int i) { return FoundBySearch(names[i]); });
    costs.dSearchMissing = average([&](int i) { return !FoundBySearch(renamed[i]); });
    costs.dOpenClose = average([&](int i) {
        HANDLE h = ::CreateFileA(names[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        return h != INVALID_HANDLE_VALUE && ::CloseHandle(h);
    });
    costs.dRename = average([&](int i) { return ::MoveFileA(names[i], renamed[i]) != FALSE; });
    costs.dDelete = average([&](int i) { return ::DeleteFileA(renamed[i]) != FALSE; });
    return costs;
}

bool IsResultBox(HWND hWnd)
{
    char szClass[16] = {0};
    char szCaption[64] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    return lstrcmpA(szClass, "#32770") == 0 && lstrcmpA(szCaption, kResultCaption) == 0;
}

// Stamps the moment the result box is asked for (the switch's work is done)
// and the moment it comes up. The caption is set while the box initialises,
// so creation cannot tell the result box by its caption; activation can. A
// switch that succeeds creates no other dialog box before its result box.
HHOOK s_hHook = nullptr;
double s_dBoxRequested = 0;
double s_dBoxShown = 0;
HWND s_hBox = nullptr;

LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && s_dBoxRequested == 0) {
        const CBT_CREATEWNDA* pCreate = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (pCreate->lpcs->lpszClass == MAKEINTATOM(32770) ||
            (HIWORD(reinterpret_cast<UINT_PTR>(pCreate->lpcs->lpszClass)) != 0 &&
             lstrcmpA(pCreate->lpcs->lpszClass, "#32770") == 0))
            s_dBoxRequested = Now();
    }
    if (nCode == HCBT_ACTIVATE && !s_hBox && IsResultBox(reinterpret_cast<HWND>(wParam))) {
        s_dBoxShown = Now();
        s_hBox = reinterpret_cast<HWND>(wParam);
    }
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

// One modal run of the main dialog on the simulator folder: waits for the
// scan, clicks the button and dismisses the result box.
struct CRun
{
    CSwitcherDlg* pDlg = nullptr;
    int nButton = 0;
    double dClicked = 0;
    bool bClicked = false;
    bool bTimedOut = false;
    CString strBoxText;
    DWORD dwDeadline = 0;
    // Runs in place of the click, inside the dialog, once the scan is done.
    std::function<void()> action;
    bool bInAction = false;
};
CRun* s_pRun = nullptr;

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CRun* pRun = s_pRun;
    if (!pRun || !pRun->pDlg->m_hWnd)
        return;
    if (static_cast<LONG>(::GetTickCount() - pRun->dwDeadline) > 0) {
        // Give up without hanging: close every box, then the dialog.
        pRun->bTimedOut = true;
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseDialogs, 0);
        ::PostMessageA(pRun->pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (s_hBox && pRun->strBoxText.IsEmpty() && ::IsWindowVisible(s_hBox)) {
        char szText[256] = {0};
        ::GetDlgItemTextA(s_hBox, 0xFFFF, szText, sizeof(szText));
        pRun->strBoxText = szText;
        ::PostMessageA(s_hBox, WM_COMMAND, IDOK, 0);
    }
    if (pRun->bInAction)
        return;
    if (!pRun->bClicked) {
        char szStatus[256] = {0};
        ::GetDlgItemTextA(pRun->pDlg->m_hWnd, IDC_STATUS, szStatus, sizeof(szStatus));
        if (std::string(szStatus).find("Current VC Rain files are") != 0)
            return;
        pRun->bClicked = true;
        if (pRun->action) {
            pRun->bInAction = true;
            pRun->action();
            pRun->bInAction = false;
            ::PostMessageA(pRun->pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        s_dBoxRequested = 0;
        pRun->dClicked = Now();
        ::PostMessageA(::GetDlgItem(pRun->pDlg->m_hWnd, pRun->nButton), BM_CLICK, 0, 0);
        return;
    }
}

struct CSwitchTime
{
    double dWorkDone; // from the click until the result box is asked for
    double dBoxShown; // from the click until the result box is up
};

CSwitchTime TimeSwitch(const CString& strExe, const CString& strSim, int nButton, const char* pszExpected)
{
    CSwitcherDlg dlg;
    dlg.SetSimFolder(strSim);
    dlg.m_strItemName = kResultCaption;
    dlg.GetArchive().SetArchivePath(strExe);
    CRun run;
    run.pDlg = &dlg;
    run.nButton = nButton;
    run.dwDeadline = ::GetTickCount() + 120000;
    s_pRun = &run;
    s_dBoxShown = 0;
    s_hBox = nullptr;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, &OnTick);
    const INT_PTR nResult = dlg.DoModal();
    ::KillTimer(nullptr, nTimer);
    s_pRun = nullptr;
    if (run.bTimedOut || nResult != IDOK || run.strBoxText != pszExpected || s_dBoxShown == 0 ||
        s_dBoxRequested < run.dClicked)
        Fail("the switch did not succeed:", run.strBoxText);
    return {s_dBoxRequested - run.dClicked, s_dBoxShown - run.dClicked};
}

void PumpOnly(int, void*, UINT_PTR)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Where a switch's time goes: its parts, each run inside a live dialog.
struct CBreakdown
{
    double dExtract9Plain = 0;  // 32 DX 9 entries, no notifications
    double dExtract9Notify = 0; // the same with the dialog's notification handler
    double dExtract9Pump = 0;   // the same with a handler that only pumps messages
    double dFormat9 = 0;        // FormatTextureToDx9 for the 32 textures
    double dExtract10Plain = 0; // the restore's 32 patterns (64 files), no notifications
    double dExtract10Notify = 0;
    double dStatus32 = 0;       // the handler's status-line change for 32 entries, nothing extracted
    double dPump = 0;           // one pump of an empty message queue
    double dShowTexts = 0;      // the dialog's texts hidden, set and shown again once
    double dSteps = 0;          // the progress bar's 16 steps, each followed by a pump
    double dBox = 0;            // a result box, from the call until it is active
};

CBreakdown TimeBreakdown(const CString& strExe, const CString& strSim, const CString& strScratch)
{
    CSwitcherDlg dlg;
    dlg.SetSimFolder(strSim);
    dlg.m_strItemName = kResultCaption;
    dlg.GetArchive().SetArchivePath(strExe);
    CBreakdown result;
    const std::vector<CString> order = TextureOrder();
    const UINT_PTR nDlg = reinterpret_cast<UINT_PTR>(&dlg);
    auto extractAll = [&](const char* pszFolder, const char* pszPrefix, ArchiveCallback pfn) {
        const CString strFolder = strScratch + pszFolder;
        MakeFolder(strFolder);
        const double t0 = Now();
        for (const CString& strBase : order) {
            if (dlg.GetArchive().ExtractMatching(strFolder, pszPrefix + strBase + ".bmp", pfn, nDlg) != ARC_OK)
                Fail("extraction failed for", strBase);
        }
        return Now() - t0;
    };
    CRun run;
    run.pDlg = &dlg;
    run.dwDeadline = ::GetTickCount() + 120000;
    run.action = [&]() {
        // First, on the folder as the scan left it, like a real switch.
        double t0 = Now();
        for (const CString& strBase : order) {
            if (!dlg.FormatTextureToDx9(strBase, "DX9"))
                Fail("FormatTextureToDx9 failed for", strBase);
        }
        result.dFormat9 = Now() - t0;
        result.dExtract9Plain = extractAll("x9plain", "DX9", nullptr);
        result.dExtract9Notify = extractAll("x9notify", "DX9", &CSwitcherDlg::OnExtractProgress);
        result.dExtract9Pump = extractAll("x9pump", "DX9", &PumpOnly);
        result.dExtract10Plain = extractAll("x10plain", "", nullptr);
        result.dExtract10Notify = extractAll("x10notify", "", &CSwitcherDlg::OnExtractProgress);
        CInstallerArchive& archive = dlg.GetArchive();
        if (archive.ReadDirectory(strExe) != ARC_OK)
            Fail("no archive in", strExe);
        t0 = Now();
        for (int i = 0; i < 32; ++i)
            CSwitcherDlg::OnExtractProgress(ARCEVT_FILE_BEGIN, const_cast<CArchiveEntry*>(&archive.GetEntry(i)), nDlg);
        result.dStatus32 = Now() - t0;
        const int kPumps = 1000;
        t0 = Now();
        for (int i = 0; i < kPumps; ++i)
            PumpOnly(ARCEVT_PROGRESS, nullptr, 0);
        result.dPump = (Now() - t0) / kPumps;
        t0 = Now();
        dlg.ShowTexts();
        PumpOnly(ARCEVT_PROGRESS, nullptr, 0);
        result.dShowTexts = Now() - t0;
        dlg.GetProgress().ShowWindow(SW_SHOW);
        dlg.GetProgress().SetRange(0, kTexturePairs);
        dlg.GetProgress().SetPos(0);
        dlg.GetProgress().SetStep(1);
        t0 = Now();
        for (int i = 0; i < kTexturePairs; ++i) {
            dlg.GetProgress().StepIt();
            PumpOnly(ARCEVT_PROGRESS, nullptr, 0);
        }
        result.dSteps = Now() - t0;
        s_hBox = nullptr;
        s_dBoxShown = 0;
        t0 = Now();
        ::MessageBoxA(dlg.m_hWnd, "All VC rain textures successfully formatted to DX 9", kResultCaption,
                      MB_OK | MB_ICONINFORMATION);
        result.dBox = s_dBoxShown - t0;
    };
    s_pRun = &run;
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, &OnTick);
    dlg.DoModal();
    ::KillTimer(nullptr, nTimer);
    s_pRun = nullptr;
    if (run.bTimedOut || result.dFormat9 == 0)
        Fail("the breakdown did not run");
    return result;
}

// Every texture of the folder must hold exactly the given entry's bytes.
void CheckTextures(const CString& strTextures, const std::vector<CEntryInfo>& entries, const char* pszPrefix)
{
    for (const CString& strBase : TextureOrder()) {
        const CEntryInfo& e = FindEntry(entries, CString(pszPrefix) + strBase + ".bmp");
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExA(strTextures + strBase + ".bmp", GetFileExInfoStandard, &data) ||
            data.nFileSizeLow != e.nSize)
            Fail("wrong texture after the switch:", strBase);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const CString strExe = argc > 1 ? CString(argv[1]) : CString(DRZ_VARNELIX_EXE);
    const std::vector<CEntryInfo> entries = LoadDirectory(strExe);

    std::vector<const CEntryInfo*> dx9Entries;
    std::vector<const CEntryInfo*> dx10Entries;
    std::vector<const CEntryInfo*> restoreEntries;
    for (const CString& strBase : TextureOrder()) {
        dx9Entries.push_back(&FindEntry(entries, "DX9" + strBase + ".bmp"));
        dx10Entries.push_back(&FindEntry(entries, strBase + ".bmp"));
        // The restore writes the texture's own entry, then the DX9-named one.
        restoreEntries.push_back(dx10Entries.back());
        restoreEntries.push_back(dx9Entries.back());
    }

    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // A run that was stopped leaves its folder behind, and process ids come again.
    CString strRoot;
    for (int nTry = 0;; ++nTry) {
        strRoot.Format("%sdrz_bench_%lu_%d", szTemp, ::GetCurrentProcessId(), nTry);
        if (::CreateDirectoryA(strRoot, nullptr))
            break;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot create folder", strRoot);
    }

    // The DX 10 textures the switch starts from, inflated once.
    std::vector<std::string> dx10Bytes;
    {
        HANDLE hExe = OpenProgram(strExe);
        for (const CEntryInfo* pEntry : dx10Entries) {
            std::string in(pEntry->nCompressed, '\0');
            std::string out(pEntry->nSize, '\0');
            DWORD nRead = 0;
            ::SetFilePointer(hExe, static_cast<LONG>(pEntry->nOffset), nullptr, FILE_BEGIN);
            ::ReadFile(hExe, &in[0], pEntry->nCompressed, &nRead, nullptr);
            uLongf nOut = pEntry->nSize;
            if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &nOut, reinterpret_cast<const Bytef*>(in.data()),
                           nRead) != Z_OK)
                Fail("cannot inflate", pEntry->strName);
            dx10Bytes.push_back(out);
        }
        ::CloseHandle(hExe);
    }
    const std::vector<CString> order = TextureOrder();

    s_hHook = ::SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, ::GetCurrentThreadId());
    if (!s_hHook)
        Fail("cannot hook window creation");

    std::vector<double> dx9Switch, dx10Switch, dx9Work, dx10Work, dx9Baseline, dx10Baseline, dx9Floor, dx10Floor;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        // The switch and its floor each start from a folder holding the DX 10
        // set; each restore runs on the folder its DX 9 run left.
        CString strSim, strFloor;
        strSim.Format("%s\\sim%d\\", strRoot.GetString(), nRound);
        strFloor.Format("%s\\floor%d\\", strRoot.GetString(), nRound);
        for (const CString& strFolder : {strSim, strFloor}) {
            MakeFolder(strFolder.Left(strFolder.GetLength() - 1));
            MakeFolder(strFolder + "Texture");
            for (size_t i = 0; i < order.size(); ++i)
                WriteWholeFile(strFolder + "Texture\\" + order[i] + ".bmp", dx10Bytes[i].data(),
                               static_cast<DWORD>(dx10Bytes[i].size()));
        }
        const CString strTextures = strSim + "Texture\\";
        const CString strFloorTextures = strFloor + "Texture\\";

        const CSwitchTime dx9 =
            TimeSwitch(strExe, strSim, IDC_DX9, "All VC rain textures successfully formatted to DX 9");
        CheckTextures(strTextures, entries, "DX9");
        const CSwitchTime dx10 =
            TimeSwitch(strExe, strSim, IDC_DX10, "All VC rain textures successfully formatted to DX 10");
        CheckTextures(strTextures, entries, "");
        dx9Switch.push_back(dx9.dBoxShown);
        dx9Work.push_back(dx9.dWorkDone);
        dx10Switch.push_back(dx10.dBoxShown);
        dx10Work.push_back(dx10.dWorkDone);

        dx9Floor.push_back(TimeDx9Floor(strExe, dx9Entries, order, strFloorTextures));
        CheckTextures(strFloorTextures, entries, "DX9");
        dx10Floor.push_back(TimeDx10Floor(strExe, restoreEntries, strFloorTextures));
        CheckTextures(strFloorTextures, entries, "");

        CString strBase9, strBase10;
        strBase9.Format("%s\\base9_%d\\", strRoot.GetString(), nRound);
        strBase10.Format("%s\\base10_%d\\", strRoot.GetString(), nRound);
        MakeFolder(strBase9.Left(strBase9.GetLength() - 1));
        MakeFolder(strBase10.Left(strBase10.GetLength() - 1));
        dx9Baseline.push_back(TimeBaseline(strExe, dx9Entries, strBase9));
        dx10Baseline.push_back(TimeBaseline(strExe, restoreEntries, strBase10));
        std::printf("round %d: DX 9 switch %.1f ms (work done %.1f, floor %.1f, baseline %.1f), "
                    "DX 10 restore %.1f ms (work done %.1f, floor %.1f, baseline %.1f)\n",
                    nRound + 1, dx9.dBoxShown * 1e3, dx9.dWorkDone * 1e3, dx9Floor.back() * 1e3,
                    dx9Baseline.back() * 1e3, dx10.dBoxShown * 1e3, dx10.dWorkDone * 1e3, dx10Floor.back() * 1e3,
                    dx10Baseline.back() * 1e3);
        std::fflush(stdout);
    }

    std::vector<double> searchFound, searchMissing, rename, remove, openClose;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        CString strFolder;
        strFolder.Format("%s\\calls%d", strRoot.GetString(), nRound);
        const CCallCosts costs = TimeCalls(strFolder);
        searchFound.push_back(costs.dSearchFound);
        searchMissing.push_back(costs.dSearchMissing);
        rename.push_back(costs.dRename);
        remove.push_back(costs.dDelete);
        openClose.push_back(costs.dOpenClose);
    }

    std::vector<double> reads;
    {
        std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive);
        for (int i = 0; i < kDirectoryReads; ++i) {
            const double t0 = Now();
            const int nResult = pArchive->ReadDirectory(strExe);
            reads.push_back(Now() - t0);
            if (nResult != ARC_OK)
                Fail("ReadDirectory failed on", strExe);
        }
    }

    std::vector<double> x9Plain, x9Notify, x9Pump, format9, x10Plain, x10Notify, status32, pump, texts, steps, box;
    for (int nRound = 0; nRound < kBreakdownRounds; ++nRound) {
        CString strSim;
        strSim.Format("%s\\part%d\\", strRoot.GetString(), nRound);
        MakeFolder(strSim.Left(strSim.GetLength() - 1));
        MakeFolder(strSim + "Texture");
        for (size_t i = 0; i < order.size(); ++i)
            WriteWholeFile(strSim + "Texture\\" + order[i] + ".bmp", dx10Bytes[i].data(),
                           static_cast<DWORD>(dx10Bytes[i].size()));
        const CBreakdown part = TimeBreakdown(strExe, strSim, strSim);
        x9Plain.push_back(part.dExtract9Plain);
        x9Notify.push_back(part.dExtract9Notify);
        x9Pump.push_back(part.dExtract9Pump);
        status32.push_back(part.dStatus32);
        pump.push_back(part.dPump);
        texts.push_back(part.dShowTexts);
        steps.push_back(part.dSteps);
        box.push_back(part.dBox);
        format9.push_back(part.dFormat9);
        x10Plain.push_back(part.dExtract10Plain);
        x10Notify.push_back(part.dExtract10Notify);
    }
    ::UnhookWindowsHookEx(s_hHook);
    RemoveTree(strRoot);

    const double b9 = Median(dx9Baseline), b10 = Median(dx10Baseline);
    auto line = [](const char* pszWhat, const std::vector<double>& times, double dBaseline) {
        const double d = Median(times);
        std::printf("  %-44s %8.1f ms   ratio %.2f\n", pszWhat, d * 1e3, d / dBaseline);
    };
    std::printf("\nmedians of %d rounds (ratio = time / its baseline; goal 1.50 for both switches):\n", kRounds);
    std::printf("  %-44s %8.1f ms\n", "DX 9 baseline (32 files)", b9 * 1e3);
    line("DX 9 switch, click to result box up", dx9Switch, b9);
    line("DX 9 switch, click to result box asked for", dx9Work, b9);
    line("DX 9 floor: baseline + the file protocol", dx9Floor, b9);
    std::printf("  %-44s %8.1f ms\n", "DX 10 baseline (64 files)", b10 * 1e3);
    line("DX 10 restore, click to result box up", dx10Switch, b10);
    line("DX 10 restore, click to result box asked for", dx10Work, b10);
    line("DX 10 floor: baseline + re-reads and reopens", dx10Floor, b10);
    std::printf("  ReadDirectory  %8.3f ms   (median of %d on %s)\n", Median(reads) * 1e3, kDirectoryReads,
                strExe.GetString());
    struct SRow
    {
        const char* pszWhat;
        const std::vector<double>* pTimes;
        bool bMicroseconds;
    };
    auto rows = [](const SRow* pRows, size_t nRows, int nDecimals) {
        for (size_t i = 0; i < nRows; ++i) {
            const double d = Median(*pRows[i].pTimes) * (pRows[i].bMicroseconds ? 1e6 : 1e3);
            std::printf("  %-52s %8.*f %s\n", pRows[i].pszWhat, nDecimals, d, pRows[i].bMicroseconds ? "us" : "ms");
        }
    };
    const SRow calls[] = {
        {"file search (FindFirstFile + FindClose), found", &searchFound, false},
        {"file search, not found", &searchMissing, false},
        {"rename (MoveFile)", &rename, false},
        {"deletion (DeleteFile)", &remove, false},
        {"open and close (CreateFile + CloseHandle)", &openClose, false},
    };
    std::printf("\none call on a small file (medians of %d averages of 64 calls):\n", kRounds);
    rows(calls, sizeof(calls) / sizeof(calls[0]), 3);
    const SRow parts[] = {
        {"32 DX 9 entries extracted, no notifications", &x9Plain, false},
        {"the same with the dialog's notification handler", &x9Notify, false},
        {"the same with a handler that only pumps messages", &x9Pump, false},
        {"FormatTextureToDx9 for the 32 textures", &format9, false},
        {"the handler's status-line change for 32 entries", &status32, false},
        {"one pump of an empty message queue", &pump, true},
        {"the dialog's texts redrawn once (UpdateTexts)", &texts, false},
        {"16 progress-bar steps", &steps, false},
        {"a result box, from the call until it is active", &box, false},
        {"restore's 32 patterns (64 files), no notifications", &x10Plain, false},
        {"the same with the dialog's notification handler", &x10Notify, false},
    };
    std::printf("\nwhere the time goes (medians of %d runs inside the dialog):\n", kBreakdownRounds);
    rows(parts, sizeof(parts) / sizeof(parts[0]), 1);
    return 0;
}

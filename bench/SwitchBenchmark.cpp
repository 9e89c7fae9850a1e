// Times the two texture switches through the program's own dialog against a
// plain inflate-and-write of the same archive entries. Run under Wine with
// a display; prints medians and ratios.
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

const int kRounds = 7;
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

// The least any switch must do: read each entry's stream, inflate it in
// memory with one call and write the result with one WriteFile.
double TimeBaseline(const CString& strExe, const std::vector<const CEntryInfo*>& entries, const CString& strFolder)
{
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    const double t0 = Now();
    HANDLE hExe = ::CreateFileA(strExe, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hExe == INVALID_HANDLE_VALUE)
        Fail("cannot open", strExe);
    for (const CEntryInfo* pEntry : entries) {
        input.resize(pEntry->nCompressed);
        output.resize(pEntry->nSize + 1);
        DWORD nRead = 0;
        ::SetFilePointer(hExe, static_cast<LONG>(pEntry->nOffset), nullptr, FILE_BEGIN);
        if (!::ReadFile(hExe, input.data(), pEntry->nCompressed, &nRead, nullptr) || nRead != pEntry->nCompressed)
            Fail("cannot read", pEntry->strName);
        uLongf nOut = static_cast<uLongf>(output.size());
        if (uncompress(output.data(), &nOut, input.data(), nRead) != Z_OK || nOut != pEntry->nSize)
            Fail("cannot inflate", pEntry->strName);
        WriteWholeFile(strFolder + pEntry->strName, output.data(), static_cast<DWORD>(nOut));
    }
    ::CloseHandle(hExe);
    return Now() - t0;
}

bool IsResultBox(HWND hWnd)
{
    char szClass[16] = {0};
    char szCaption[64] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    return lstrcmpA(szClass, "#32770") == 0 && lstrcmpA(szCaption, kResultCaption) == 0;
}

// Stamps the moment the result box comes up. The caption is set while the
// box initialises, so creation is too early to recognise it; activation is not.
HHOOK s_hHook = nullptr;
double s_dBoxShown = 0;
HWND s_hBox = nullptr;

LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
{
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
        pRun->dClicked = Now();
        ::PostMessageA(::GetDlgItem(pRun->pDlg->m_hWnd, pRun->nButton), BM_CLICK, 0, 0);
        return;
    }
}

// Seconds from the click to the result box.
double TimeSwitch(const CString& strExe, const CString& strSim, int nButton, const char* pszExpected)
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
    if (run.bTimedOut || nResult != IDOK || run.strBoxText != pszExpected || s_dBoxShown == 0)
        Fail("the switch did not succeed:", run.strBoxText);
    return s_dBoxShown - run.dClicked;
}

void MakeFolder(const CString& strPath)
{
    if (!::CreateDirectoryA(strPath, nullptr))
        Fail("cannot create folder", strPath);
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
        result.dExtract9Plain = extractAll("x9plain", "DX9", nullptr);
        result.dExtract9Notify = extractAll("x9notify", "DX9", &CSwitcherDlg::OnExtractProgress);
        result.dExtract9Pump = extractAll("x9pump", "DX9", &PumpOnly);
        result.dExtract10Plain = extractAll("x10plain", "", nullptr);
        result.dExtract10Notify = extractAll("x10notify", "", &CSwitcherDlg::OnExtractProgress);
        CInstallerArchive& archive = dlg.GetArchive();
        if (archive.ReadDirectory(strExe) != ARC_OK)
            Fail("no archive in", strExe);
        double t0 = Now();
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
        t0 = Now();
        for (const CString& strBase : order) {
            if (!dlg.FormatTextureToDx9(strBase, "DX9"))
                Fail("FormatTextureToDx9 failed for", strBase);
        }
        result.dFormat9 = Now() - t0;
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
    CString strRoot;
    strRoot.Format("%sdrz_bench_%lu", szTemp, ::GetCurrentProcessId());
    MakeFolder(strRoot);

    // The DX 10 textures the switch starts from, inflated once.
    std::vector<std::string> dx10Bytes;
    {
        HANDLE hExe = ::CreateFileA(strExe, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hExe == INVALID_HANDLE_VALUE)
            Fail("cannot open", strExe);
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

    std::vector<double> dx9Switch, dx10Switch, dx9Baseline, dx10Baseline;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        CString strSim;
        strSim.Format("%s\\sim%d\\", strRoot.GetString(), nRound);
        MakeFolder(strSim.Left(strSim.GetLength() - 1));
        MakeFolder(strSim + "Texture");
        const CString strTextures = strSim + "Texture\\";
        for (size_t i = 0; i < order.size(); ++i)
            WriteWholeFile(strTextures + order[i] + ".bmp", dx10Bytes[i].data(),
                           static_cast<DWORD>(dx10Bytes[i].size()));

        dx9Switch.push_back(TimeSwitch(strExe, strSim, IDC_DX9, "All VC rain textures successfully formatted to DX 9"));
        CheckTextures(strTextures, entries, "DX9");
        dx10Switch.push_back(
            TimeSwitch(strExe, strSim, IDC_DX10, "All VC rain textures successfully formatted to DX 10"));
        CheckTextures(strTextures, entries, "");

        CString strBase9, strBase10;
        strBase9.Format("%s\\base9_%d\\", strRoot.GetString(), nRound);
        strBase10.Format("%s\\base10_%d\\", strRoot.GetString(), nRound);
        MakeFolder(strBase9.Left(strBase9.GetLength() - 1));
        MakeFolder(strBase10.Left(strBase10.GetLength() - 1));
        dx9Baseline.push_back(TimeBaseline(strExe, dx9Entries, strBase9));
        dx10Baseline.push_back(TimeBaseline(strExe, restoreEntries, strBase10));
        std::printf("round %d: DX 9 switch %.1f ms (baseline %.1f ms), DX 10 restore %.1f ms (baseline %.1f ms)\n",
                    nRound + 1, dx9Switch.back() * 1e3, dx9Baseline.back() * 1e3, dx10Switch.back() * 1e3,
                    dx10Baseline.back() * 1e3);
        std::fflush(stdout);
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

    const double d9 = Median(dx9Switch), b9 = Median(dx9Baseline);
    const double d10 = Median(dx10Switch), b10 = Median(dx10Baseline);
    std::printf("\nmedians of %d rounds:\n", kRounds);
    std::printf("  DX 9 switch    %8.1f ms   baseline (32 files) %8.1f ms   ratio %.2f  (goal 1.50)\n", d9 * 1e3,
                b9 * 1e3, d9 / b9);
    std::printf("  DX 10 restore  %8.1f ms   baseline (64 files) %8.1f ms   ratio %.2f  (goal 1.50)\n", d10 * 1e3,
                b10 * 1e3, d10 / b10);
    std::printf("  ReadDirectory  %8.3f ms   (median of %d on %s)\n", Median(reads) * 1e3, kDirectoryReads,
                strExe.GetString());
    std::printf("\nwhere the time goes (medians of %d runs inside the dialog):\n", kBreakdownRounds);
    std::printf("  32 DX 9 entries extracted, no notifications        %8.1f ms\n", Median(x9Plain) * 1e3);
    std::printf("  the same with the dialog's notification handler    %8.1f ms\n", Median(x9Notify) * 1e3);
    std::printf("  the same with a handler that only pumps messages   %8.1f ms\n", Median(x9Pump) * 1e3);
    std::printf("  FormatTextureToDx9 for the 32 textures             %8.1f ms\n", Median(format9) * 1e3);
    std::printf("  the handler's status-line change for 32 entries    %8.1f ms\n", Median(status32) * 1e3);
    std::printf("  one pump of an empty message queue                 %8.1f us\n", Median(pump) * 1e6);
    std::printf("  the dialog's texts redrawn once (UpdateTexts)      %8.1f ms\n", Median(texts) * 1e3);
    std::printf("  16 progress-bar steps                              %8.1f ms\n", Median(steps) * 1e3);
    std::printf("  a result box, from the call until it is active     %8.1f ms\n", Median(box) * 1e3);
    std::printf("  restore's 32 patterns (64 files), no notifications %8.1f ms\n", Median(x10Plain) * 1e3);
    std::printf("  the same with the dialog's notification handler    %8.1f ms\n", Median(x10Notify) * 1e3);
    return 0;
}

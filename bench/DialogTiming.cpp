/*
 * Times a whole switch through the main dialog. TimeSwitch runs the dialog modally while a 10 ms
 * thread timer drives it: OnTick posts the dialog's stage ticks until the status line shows the
 * scan's result, then records the time and working set and clicks the chosen button. The CBT hook
 * OnCbt stamps the first dialog-class window created after the click as the end of the work, and
 * it catches the result box when that box is activated. OnTick then reads the box's text and
 * dismisses it. s_pRun is set only while DoModal runs, and HookWindowCreation must be called on
 * the same thread before any TimeSwitch, or bBoxAsked stays false and the run fails.
 */
#include "bench/DialogTiming.h"
#include "bench/BenchSupport.h"
#include "ui/SwitcherDlg.h"
#include <psapi.h>
#include <algorithm>
#include <memory>
#include <string>

namespace {

// Set as the dialog's m_strItemName in TimeSwitch and compared with window captions in
// IsResultBox; a box is taken as the result box only if it carries this caption.
const char kResultCaption[] = "RE Dovu Vovuzuri";

// Working set of this process in bytes; any read failure ends the benchmark.
SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)))
        Fail("cannot read the working set");
    return counters.WorkingSetSize;
}

// Longer class names and captions are cut to the buffer size. They then fail the comparison, while
// "#32770", the standard dialog class, fits.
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
    // Control id of the button clicked once the scan has finished.
    int nButton = 0;
    bool bClicked = false;
    bool bTimedOut = false;
    bool bBoxAsked = false;
    double dClicked = 0;
    double dBoxAsked = 0;
    CString strBoxText;
    HWND hBox = nullptr;
    // GetTickCount value after which the run is abandoned.
    DWORD dwDeadline = 0;
    SIZE_T nSetAtClick = 0;
    // Largest working set sampled between the click and the moment the box is asked for.
    SIZE_T nSetMax = 0;
};
HHOOK s_hHook = nullptr;
CRun* s_pRun = nullptr;

void SampleWorkingSet(CRun& run)
{
    // Samples only between the click and the box request, so the growth covers the switch's work
    // alone.
    if (run.bClicked && !run.bBoxAsked)
        run.nSetMax = std::max(run.nSetMax, WorkingSet());
}

// Stamps the moment the result box is asked for: the switch's work is done.
// A switch that succeeds creates no other dialog box before it.
LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
{
    CRun* pRun = s_pRun;
    // Only the first dialog-class creation after the click is stamped; bBoxAsked is set
    // afterwards, so later dialogs are ignored.
    if (pRun && pRun->bClicked && nCode == HCBT_CREATEWND && !pRun->bBoxAsked) {
        const CBT_CREATEWNDA* pCreate = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        const char* pszClass = pCreate->lpcs->lpszClass;
        // lpszClass is either an atom, whose high word is zero, or a string pointer. The HIWORD
        // test keeps lstrcmpA away from an atom value.
        if (pszClass == MAKEINTATOM(32770) ||
            (HIWORD(reinterpret_cast<UINT_PTR>(pszClass)) != 0 && lstrcmpA(pszClass, "#32770") == 0)) {
            pRun->dBoxAsked = Now();
            SampleWorkingSet(*pRun);
            pRun->bBoxAsked = true;
        }
    }
    // hBox is caught on activation whether or not the click has happened, and only the first
    // matching window is kept.
    if (pRun && nCode == HCBT_ACTIVATE && !pRun->hBox && IsResultBox(reinterpret_cast<HWND>(wParam)))
        pRun->hBox = reinterpret_cast<HWND>(wParam);
    return ::CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

// Posts IDOK to every dialog-class window of the thread; returning TRUE keeps the enumeration
// going.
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
    // The timer can fire before DoModal has created the window, or after it is gone; m_hWnd is
    // null then.
    if (!pRun || !pRun->pDlg->m_hWnd)
        return;
    SampleWorkingSet(*pRun);
    // The signed difference survives GetTickCount wrapping around. For a deadline of 0x100 and a
    // current count of 0xFFFFFF00, the difference is 0xFFFFFE00, which is negative as a LONG, so
    // the run has not timed out.
    if (static_cast<LONG>(::GetTickCount() - pRun->dwDeadline) > 0) {
        pRun->bTimedOut = true;
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseDialogs, 0);
        ::PostMessageA(pRun->pDlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The text is read once, only after the box is visible, and then the box is closed with IDOK.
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
    // find returns something other than 0 while the status does not yet start with the scan's
    // sentence.
    if (std::string(szStatus).find("Current VC Rain files are") != 0) {
        // The dialog's own ticks come a second apart; the stages need only the message.
        ::PostMessageA(pRun->pDlg->m_hWnd, WM_TIMER, 1, 0);
        return;
    }
    pRun->bClicked = true;
    pRun->nSetAtClick = WorkingSet();
    // The maximum starts at the size at the click, so the growth reported is never negative.
    pRun->nSetMax = pRun->nSetAtClick;
    pRun->dClicked = Now();
    ::PostMessageA(::GetDlgItem(pRun->pDlg->m_hWnd, pRun->nButton), BM_CLICK, 0, 0);
}

} // namespace

CSwitchTime TimeSwitch(const CString& strExe, const CString& strSim, int nButton, const char* pszExpected)
{
    std::unique_ptr<CSwitcherDlg> pDlg(new CSwitcherDlg(strExe));
    pDlg->SetSimFolder(strSim);
    pDlg->m_strItemName = kResultCaption;
    CRun run;
    run.pDlg = pDlg.get();
    run.nButton = nButton;
    // 120000 ms is two minutes from the start of this run.
    run.dwDeadline = ::GetTickCount() + 120000;
    s_pRun = &run;
    // A thread timer with no window; DoModal's message loop dispatches it every 10 ms.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, &OnTick);
    const INT_PTR nResult = pDlg->DoModal();
    ::KillTimer(nullptr, nTimer);
    // Cleared so that the hook, which stays installed, ignores windows created after this run.
    s_pRun = nullptr;
    // A timeout, a result other than IDOK, unexpected box text or a missing box request all end
    // the benchmark.
    if (run.bTimedOut || nResult != IDOK || run.strBoxText != pszExpected || !run.bBoxAsked)
        Fail("the switch did not succeed:", run.strBoxText);
    return {run.dBoxAsked - run.dClicked,
            static_cast<double>(run.nSetMax) - static_cast<double>(run.nSetAtClick)};
}

void HookWindowCreation()
{
    // The hook covers only the calling thread, which is the thread that must run the dialogs.
    s_hHook = ::SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, ::GetCurrentThreadId());
    if (!s_hHook)
        Fail("cannot hook window creation");
}

void UnhookWindowCreation()
{
    ::UnhookWindowsHookEx(s_hHook);
}

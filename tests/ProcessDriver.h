#pragma once
#include "framework/Framework.h"
#include "tests/TestSupport.h"
#include <functional>
#include <vector>

// Starts a program and works its windows from outside, as a user would:
// finds its top-level windows, reads control texts, presses buttons and
// waits for it to end.
class CProcessDriver
{
public:
    CProcessDriver() = default;
    ~CProcessDriver();
    CProcessDriver(const CProcessDriver&) = delete;
    CProcessDriver& operator=(const CProcessDriver&) = delete;

    bool Start(const CString& strExe, const CString& strArguments = CString());
    // True when the program ended within the time; its exit code in *pCode.
    bool WaitForExit(DWORD timeoutMs = kPatientWaitMs, DWORD* pCode = nullptr);
    bool HasExited() const;

    // Visible top-level windows of the program.
    std::vector<HWND> TopWindows() const;
    // The first visible dialog ("#32770") whose caption is the text given,
    // waiting up to the time given; null when none came.
    HWND WaitForDialog(const char* pszCaption, DWORD timeoutMs = kPatientWaitMs) const;
    // Waits until the condition holds; false on time-out.
    static bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kPatientWaitMs);

    static CString ItemText(HWND hDlg, int nID);
    static bool IsItemVisible(HWND hDlg, int nID);
    // Sends a window of the program WM_TIMER ticks of the timer given and
    // returns once it has handled them; false when it did not answer.
    static bool SendTimerTicks(HWND hWnd, UINT_PTR nTimerId, int nCount);
    // Presses a button the way a click does (posted, so the caller never blocks).
    static void Click(HWND hDlg, int nID);
    // Selects a folder in the shell's folder browser of the program.
    bool SelectBrowserFolder(HWND hBrowser, const CString& strFolder) const;

    DWORD ProcessId() const { return m_pi.dwProcessId; }

private:
    PROCESS_INFORMATION m_pi = {};
};

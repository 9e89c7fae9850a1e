#pragma once
#include "framework/Framework.h"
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
    bool WaitForExit(DWORD timeoutMs, DWORD* pCode = nullptr);
    bool HasExited() const;

    // Visible top-level windows of the program.
    std::vector<HWND> TopWindows() const;
    // The first visible dialog ("#32770") whose caption is the text given,
    // waiting up to the time given; null when none came.
    HWND WaitForDialog(const char* pszCaption, DWORD timeoutMs = 20000) const;
    // Waits until the condition holds; false on time-out.
    static bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

    static CString ItemText(HWND hDlg, int nID);
    static bool IsItemVisible(HWND hDlg, int nID);
    // Presses a button the way a click does (posted, so the caller never blocks).
    static void Click(HWND hDlg, int nID);
    // Selects a folder in the shell's folder browser of the program.
    bool SelectBrowserFolder(HWND hBrowser, const CString& strFolder) const;

    DWORD ProcessId() const { return m_pi.dwProcessId; }

private:
    PROCESS_INFORMATION m_pi = {};
};

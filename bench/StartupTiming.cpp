/*
 * Measures a program's start-up by launching it with CreateProcessA and polling every millisecond,
 * for up to two minutes, for a visible window of the dialog class "#32770" with the given caption.
 * It then posts WM_CLOSE and waits up to a minute for the process to end. The returned time stops
 * as soon as the dialog is found.
 */
#include "bench/StartupTiming.h"
#include "bench/BenchSupport.h"
#include <vector>

double TimeStartup(const CString& strExe, const char* pszCaption)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    CString strCommand = "\"" + strExe + "\"";
    // CreateProcessA may write into its command line, so the quoted path is copied into a
    // writable, null-terminated buffer.
    std::vector<char> command(strCommand.GetString(), strCommand.GetString() + strCommand.GetLength() + 1);
    const double t0 = Now();
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        Fail("cannot start", strExe);
    HWND hDialog = nullptr;
    const DWORD dwDeadline = ::GetTickCount() + 120000;
    while (!hDialog || !::IsWindowVisible(hDialog)) {
        // The signed difference keeps the deadline test right even when GetTickCount wraps past
        // zero.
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

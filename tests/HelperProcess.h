#pragma once
#include "framework/Framework.h"
#include "tests/TestSupport.h"
#include <vector>

// This test program started again in another of its modes (a switch and
// its arguments; see CChildMode), for what only another process can do:
// hold a file open, hold a lock, die. Two event names follow the arguments
// on the child's command line: the child sets the first when it is ready
// (ReadyThenWait) and waits for the second, which Release sets.
class CHelperProcess
{
public:
    CHelperProcess(const char* pszSwitch, const std::vector<CString>& args);
    // Lets the child go and waits for its end; kills it if it does not end.
    ~CHelperProcess();
    CHelperProcess(const CHelperProcess&) = delete;
    CHelperProcess& operator=(const CHelperProcess&) = delete;

    // True once the child is ready; false when it ended first or never started.
    bool WaitUntilReady(DWORD timeoutMs = kPatientWaitMs);
    void Release();
    void Kill();
    // The child's exit code once it has ended; -1 when it did not end in time.
    int WaitForExit(DWORD timeoutMs = kPatientWaitMs);

    // The child's side, with the two event names of its command line: says
    // it is ready, then waits to be let go. True when it was let go.
    static bool ReadyThenWait(const char* pszReady, const char* pszRelease, DWORD limitMs = kPatientWaitMs);

private:
    HANDLE m_hReady = nullptr;
    HANDLE m_hRelease = nullptr;
    HANDLE m_hProcess = nullptr;
};

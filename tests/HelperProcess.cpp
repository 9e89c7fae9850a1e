/*
 * Starts this same executable again as a child in a chosen mode, paired with two named
 * manual-reset events: the child sets one when it is ready, and the parent sets the other to let
 * it go. The constructor builds the events and the command line. WaitUntilReady, Release, Kill and
 * WaitForExit then act on the child from the parent's side. The destructor releases the child,
 * waits for it, terminates it if it is still running and closes the handles. ReadyThenWait is the
 * child's half and opens the same events by the names on its command line.
 */
#include "tests/HelperProcess.h"
#include <string>

namespace {

// A command-line argument in quotes; backslashes before the closing quote
// are doubled, or the quote would be read as text.
std::wstring Quoted(const CString& strArgument)
{
    std::wstring quoted = L"\"" + Utf8ToWide(strArgument);
    for (size_t n = quoted.size(); n > 1 && quoted[n - 1] == L'\\'; --n)
        quoted += L'\\';
    return quoted + L"\"";
}

} // namespace

CHelperProcess::CHelperProcess(const char* pszSwitch, const std::vector<CString>& args)
{
    // The process id keeps the names apart between test processes, and the counter keeps them
    // apart between helpers of one process. For example, the second helper of process 1234 uses
    // the names ending in _1234_2.
    static int s_counter = 0;
    CString strReady, strRelease;
    strReady.Format("drz_helper_ready_%lu_%d", ::GetCurrentProcessId(), ++s_counter);
    strRelease.Format("drz_helper_release_%lu_%d", ::GetCurrentProcessId(), s_counter);
    // Manual-reset and initially unset: once set, an event stays set, so the child still sees a
    // release that came before it began to wait.
    m_hReady = ::CreateEventW(nullptr, TRUE, FALSE, Utf8ToWide(strReady).c_str());
    m_hRelease = ::CreateEventW(nullptr, TRUE, FALSE, Utf8ToWide(strRelease).c_str());
    // On any failure m_hProcess stays null, so WaitUntilReady answers false, WaitForExit answers
    // -1, and Kill does nothing.
    if (!m_hReady || !m_hRelease)
        return;

    wchar_t szSelf[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    // Order on the command line: the quoted executable path, the switch, each argument quoted,
    // then the ready and release names without quotes, since they hold no spaces.
    std::wstring command = Quoted(WideToUtf8(szSelf)) + L" " + Utf8ToWide(pszSwitch);
    for (const CString& arg : args)
        command += L" " + Quoted(arg);
    command += L" " + Utf8ToWide(strReady) + L" " + Utf8ToWide(strRelease);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets a writable, null-terminated copy.
    std::vector<wchar_t> buffer(command.begin(), command.end());
    buffer.push_back(L'\0');
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
}

CHelperProcess::~CHelperProcess()
{
    // Release comes first, so a waiting child can end on its own within the wait. Only a child
    // still running after that is terminated, with exit code 1.
    if (m_hRelease)
        ::SetEvent(m_hRelease);
    if (m_hProcess) {
        if (::WaitForSingleObject(m_hProcess, kPatientWaitMs) != WAIT_OBJECT_0)
            ::TerminateProcess(m_hProcess, 1);
        ::CloseHandle(m_hProcess);
    }
    if (m_hReady)
        ::CloseHandle(m_hReady);
    if (m_hRelease)
        ::CloseHandle(m_hRelease);
}

bool CHelperProcess::WaitUntilReady(DWORD timeoutMs)
{
    if (!m_hProcess)
        return false;
    // The ready event is at index 0, so only readiness gives WAIT_OBJECT_0. The child's end gives
    // WAIT_OBJECT_0 + 1, and both that and a timeout yield false. When both objects are signalled
    // the lower index is reported, so ready wins.
    const HANDLE waits[] = {m_hReady, m_hProcess};
    return ::WaitForMultipleObjects(2, waits, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

void CHelperProcess::Release()
{
    if (m_hRelease)
        ::SetEvent(m_hRelease);
}

void CHelperProcess::Kill()
{
    // WaitForExit then reports exit code 99.
    if (m_hProcess)
        ::TerminateProcess(m_hProcess, 99);
}

int CHelperProcess::WaitForExit(DWORD timeoutMs)
{
    DWORD dwCode = 0;
    if (!m_hProcess || ::WaitForSingleObject(m_hProcess, timeoutMs) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(m_hProcess, &dwCode))
        return -1;
    return static_cast<int>(dwCode);
}

bool CHelperProcess::ReadyThenWait(const char* pszReady, const char* pszRelease, DWORD limitMs)
{
    // Each event is opened with only the access its use needs: state change to set ready,
    // synchronize to wait for the release.
    HANDLE hReady = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Utf8ToWide(pszReady).c_str());
    HANDLE hRelease = ::OpenEventW(SYNCHRONIZE, FALSE, Utf8ToWide(pszRelease).c_str());
    bool bReleased = false;
    if (hReady && hRelease) {
        ::SetEvent(hReady);
        bReleased = ::WaitForSingleObject(hRelease, limitMs) == WAIT_OBJECT_0;
    }
    if (hReady)
        ::CloseHandle(hReady);
    if (hRelease)
        ::CloseHandle(hRelease);
    return bReleased;
}

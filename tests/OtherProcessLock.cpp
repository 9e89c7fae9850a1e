#include "tests/OtherProcessLock.h"
#include <vector>

namespace {

const DWORD kStartTimeoutMs = 60000;
const DWORD kHoldLimitMs = 300000;

} // namespace

COtherProcessLock::COtherProcessLock(const CString& strPath)
{
    static int s_counter = 0;
    CString strReady, strRelease;
    strReady.Format("drz_hold_ready_%lu_%d", ::GetCurrentProcessId(), ++s_counter);
    strRelease.Format("drz_hold_release_%lu_%d", ::GetCurrentProcessId(), s_counter);
    m_hReady = ::CreateEventA(nullptr, TRUE, FALSE, strReady);
    m_hRelease = ::CreateEventA(nullptr, TRUE, FALSE, strRelease);
    if (!m_hReady || !m_hRelease)
        return;

    char szSelf[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    CString strCommand;
    strCommand.Format("\"%s\" --hold-file \"%s\" %s %s", szSelf, strPath.GetString(), strReady.GetString(),
                      strRelease.GetString());
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> command(strCommand.GetString(), strCommand.GetString() + strCommand.GetLength() + 1);
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;

    // Either the file is held, or the holder gave up and ended.
    const HANDLE waits[] = {m_hReady, m_hProcess};
    m_bHeld = ::WaitForMultipleObjects(2, waits, FALSE, kStartTimeoutMs) == WAIT_OBJECT_0;
}

COtherProcessLock::~COtherProcessLock()
{
    if (m_hRelease)
        ::SetEvent(m_hRelease);
    if (m_hProcess) {
        if (::WaitForSingleObject(m_hProcess, kStartTimeoutMs) != WAIT_OBJECT_0)
            ::TerminateProcess(m_hProcess, 1);
        ::CloseHandle(m_hProcess);
    }
    if (m_hReady)
        ::CloseHandle(m_hReady);
    if (m_hRelease)
        ::CloseHandle(m_hRelease);
}

int COtherProcessLock::RunHolder(const char* pszPath, const char* pszReady, const char* pszRelease)
{
    HANDLE hReady = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, pszReady);
    HANDLE hRelease = ::OpenEventA(SYNCHRONIZE, FALSE, pszRelease);
    HANDLE hFile = ::CreateFileA(pszPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    int nExit = 2;
    if (hReady && hRelease && hFile != INVALID_HANDLE_VALUE) {
        ::SetEvent(hReady);
        nExit = ::WaitForSingleObject(hRelease, kHoldLimitMs) == WAIT_OBJECT_0 ? 0 : 3;
    }
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    if (hReady)
        ::CloseHandle(hReady);
    if (hRelease)
        ::CloseHandle(hRelease);
    return nExit;
}

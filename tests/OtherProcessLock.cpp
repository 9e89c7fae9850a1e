/*
 * Keeps a file open in a helper process: the constructor starts the helper with --hold-file and
 * the path, and records whether it got ready within 60000 ms. RunHolder is the code the helper
 * runs.
 */
#include "tests/OtherProcessLock.h"

namespace {

const DWORD kStartTimeoutMs = 60000;
const DWORD kHoldLimitMs = 300000;

} // namespace

COtherProcessLock::COtherProcessLock(const CString& strPath) : m_holder("--hold-file", {strPath})
{
    // Either the file is held, or the holder gave up and ended.
    m_bHeld = m_holder.WaitUntilReady(kStartTimeoutMs);
}

int COtherProcessLock::RunHolder(const char* pszPath, const char* pszReady, const char* pszRelease)
{
    // Share mode 0 refuses any other open of the file while the handle lives. Exit codes: 2 if the
    // open fails, 3 if no release comes within kHoldLimitMs, 0 after a release.
    HANDLE hFile = ::CreateFileW(Utf8ToWide(pszPath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 2;
    const int nExit = CHelperProcess::ReadyThenWait(pszReady, pszRelease, kHoldLimitMs) ? 0 : 3;
    ::CloseHandle(hFile);
    return nExit;
}

/*
 * Drives a separate process from outside. Start launches it and keeps its process and thread
 * handles; the other members use them to wait on it, to find its visible top-level windows by
 * process id and to poll for a dialog by class and caption. Control texts are read, and clicks
 * posted, through plain window messages.
 */
#include "tests/ProcessDriver.h"
#include <shlobj.h>

CProcessDriver::~CProcessDriver()
{
    // m_pi stays zeroed when Start failed or never ran, so nothing is closed then; a child still
    // running is ended with code 99 and waited on for up to five seconds.
    if (m_pi.hProcess) {
        if (!HasExited()) {
            ::TerminateProcess(m_pi.hProcess, 99);
            ::WaitForSingleObject(m_pi.hProcess, 5000);
        }
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
}

bool CProcessDriver::Start(const CString& strExe, const CString& strArguments)
{
    // The executable is quoted as the first token so that a path with spaces stays one argument:
    // "C:\My Dir\a.exe" with "-x" gives "\"C:\My Dir\a.exe\" -x".
    CString cmdLine = "\"" + strExe + "\"";
    if (!strArguments.IsEmpty())
        cmdLine += " " + strArguments;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    // CreateProcessW may write into the command-line buffer, so it gets a modifiable wide string.
    std::wstring wideCmdLine = Utf8ToWide(cmdLine);
    BOOL ok = ::CreateProcessW(Utf8ToWide(strExe).c_str(), &wideCmdLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &m_pi);
    return ok != FALSE;
}

bool CProcessDriver::WaitForExit(DWORD timeoutMs, DWORD* pCode)
{
    if (::WaitForSingleObject(m_pi.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (pCode)
        ::GetExitCodeProcess(m_pi.hProcess, pCode);
    return true;
}

bool CProcessDriver::HasExited() const
{
    return m_pi.hProcess && ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0;
}

namespace {
struct EnumData
{
    DWORD pid;
    std::vector<HWND>* out;
};

BOOL CALLBACK CollectWindows(HWND hWnd, LPARAM lParam)
{
    auto* data = reinterpret_cast<EnumData*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == data->pid && ::IsWindowVisible(hWnd))
        data->out->push_back(hWnd);
    return TRUE;
}
} // namespace

std::vector<HWND> CProcessDriver::TopWindows() const
{
    std::vector<HWND> windows;
    EnumData data = {m_pi.dwProcessId, &windows};
    ::EnumWindows(CollectWindows, reinterpret_cast<LPARAM>(&data));
    return windows;
}

bool CProcessDriver::WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD end = ::GetTickCount() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        // The signed difference keeps the deadline working when the tick count wraps past zero.
        if (static_cast<LONG>(::GetTickCount() - end) > 0)
            return false;
        ::Sleep(20);
    }
}

HWND CProcessDriver::WaitForDialog(const char* pszCaption, DWORD timeoutMs) const
{
    HWND found = nullptr;
    WaitUntil(
        [&]() {
            for (HWND h : TopWindows()) {
                // A class name longer than 15 characters is cut short, and so it can never equal
                // "#32770".
                char cls[16] = {0};
                ::GetClassNameA(h, cls, sizeof(cls));
                if (lstrcmpA(cls, "#32770") == 0 && WindowText(h) == pszCaption) {
                    found = h;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

CString CProcessDriver::ItemText(HWND hDlg, int nID)
{
    wchar_t buf[4096] = {0};
    ::GetDlgItemTextW(hDlg, nID, buf, 4096);
    return WideToUtf8(buf);
}

bool CProcessDriver::IsItemVisible(HWND hDlg, int nID)
{
    HWND h = ::GetDlgItem(hDlg, nID);
    return h && (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
}

bool CProcessDriver::SendTimerTicks(HWND hWnd, UINT_PTR nTimerId, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(hWnd, WM_TIMER, nTimerId, 0, SMTO_NORMAL, kPatientWaitMs, &result))
            return false;
    }
    return true;
}

void CProcessDriver::Click(HWND hDlg, int nID)
{
    ::PostMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0);
}

bool CProcessDriver::SelectBrowserFolder(HWND hBrowser, const CString& strFolder) const
{
    // The browser reads the path from its own address space, in UTF-16.
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, m_pi.dwProcessId);
    if (!process)
        return false;
    const std::wstring folder = Utf8ToWide(strFolder);
    SIZE_T size = (folder.size() + 1) * sizeof(wchar_t);
    // A pointer from this process would mean nothing in the child, so the path is copied into
    // memory allocated there; the send blocks until the browser has handled it, and only then is
    // the block freed.
    void* remote = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    bool ok = remote && ::WriteProcessMemory(process, remote, folder.c_str(), size, nullptr);
    if (ok)
        ::SendMessageW(hBrowser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote));
    if (remote)
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    ::CloseHandle(process);
    return ok;
}

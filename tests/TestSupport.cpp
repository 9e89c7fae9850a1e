#include "tests/TestSupport.h"
#include "tests/OtherProcessLock.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {
CWinApp theTestApp;

struct SChildMode
{
    const char* pszSwitch;
    int (*pfnRun)(int, char**);
};
std::vector<SChildMode>& ChildModes()
{
    static std::vector<SChildMode> s_modes;
    return s_modes;
}
} // namespace

CChildMode::CChildMode(const char* pszSwitch, int (*pfnRun)(int argc, char** argv))
{
    ChildModes().push_back({pszSwitch, pfnRun});
}

int main(int argc, char** argv)
{
    // Started again by a test to hold a file from another process.
    if (argc == 5 && std::strcmp(argv[1], "--hold-file") == 0)
        return COtherProcessLock::RunHolder(argv[2], argv[3], argv[4]);
    for (const SChildMode& mode : ChildModes())
        if (argc >= 2 && std::strcmp(argv[1], mode.pszSwitch) == 0)
            return mode.pfnRun(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

CTempFolder::CTempFolder()
{
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    static int s_counter = 0;
    CString path;
    path.Format("%sdrz_%lu_%d_%lu\\", base, ::GetCurrentProcessId(), ++s_counter, ::GetTickCount());
    ::CreateDirectoryA(path.Left(path.GetLength() - 1), nullptr);
    m_strPath = path;
}

CTempFolder::~CTempFolder()
{
    RemoveTree(m_strPath.Left(m_strPath.GetLength() - 1));
}

void RemoveTree(const char* pszPath)
{
    CFolderEnumerator files(CString(pszPath) + "\\*");
    while (files.Next()) {
        CString child = CString(pszPath) + "\\" + files.GetFileName();
        ::SetFileAttributesW(Utf8ToWide(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (files.IsDirectory())
            RemoveTree(child);
        else
            ::DeleteFileW(Utf8ToWide(child).c_str());
    }
    ::RemoveDirectoryW(Utf8ToWide(pszPath).c_str());
}

bool CreateFolder(const char* pszPath)
{
    return ::CreateDirectoryW(Utf8ToWide(pszPath).c_str(), nullptr) != FALSE;
}

void WriteBytes(const char* pszPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(Utf8ToWide(pszPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << pszPath;
    DWORD written = 0;
    if (!bytes.empty())
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
}

std::string ReadBytes(const char* pszPath)
{
    HANDLE h = ::CreateFileW(Utf8ToWide(pszPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string out;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        out.append(buf, n);
    ::CloseHandle(h);
    return out;
}

long long FileSizeOf(const char* pszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Utf8ToWide(pszPath).c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

const std::string& PayloadBytes(const std::string& name)
{
    // Read once: the tests fill many folders with them.
    static std::map<std::string, std::string> s_files;
    auto it = s_files.find(name);
    if (it == s_files.end())
        it = s_files.emplace(name, ReadBytes(CString(DRZ_PAYLOAD_DIR) + "\\" + name.c_str())).first;
    return it->second;
}

bool PathIsFile(const char* pszPath)
{
    DWORD attr = ::GetFileAttributesW(Utf8ToWide(pszPath).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The drivers alive on this thread, to find a tick's driver by its timer.
std::vector<CModalDriver*>& LiveDrivers()
{
    static std::vector<CModalDriver*> s_drivers;
    return s_drivers;
}

bool IsDialogWindow(HWND hWnd)
{
    char szClass[16] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    return lstrcmpA(szClass, "#32770") == 0;
}

BOOL CALLBACK CheckMessageBoxControl(HWND hChild, LPARAM lParam)
{
    // Its buttons (IDOK to IDCONTINUE, Help among them), its text and its icon.
    const int nID = ::GetDlgCtrlID(hChild);
    if (!(nID >= IDOK && nID <= IDCONTINUE) && nID != 0xFFFF && nID != 0x440)
        *reinterpret_cast<bool*>(lParam) = false;
    return TRUE;
}

// A dialog with nothing but what a message box has: a dialog template's
// statics without an id share the text's 0xFFFF, so that alone does not tell.
bool IsMessageBox(HWND hWnd)
{
    if (!IsDialogWindow(hWnd) || !::GetDlgItem(hWnd, 0xFFFF))
        return false;
    bool bOnlyBoxControls = true;
    ::EnumChildWindows(hWnd, &CheckMessageBoxControl, reinterpret_cast<LPARAM>(&bOnlyBoxControls));
    return bOnlyBoxControls;
}

BOOL CALLBACK CollectThreadWindow(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) || IsDialogWindow(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// This thread's top-level windows, the top of the Z order (the one opened
// last) first: every visible one, and the dialogs also while hidden (one
// still in its initialisation, or ended but waiting for a loop above it).
std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// What a window is, for a failure message.
std::string DescribeWindow(HWND hWnd)
{
    std::ostringstream text;
    if (IsMessageBox(hWnd))
        text << "message box \"" << WindowText(hWnd).GetString() << "\": \"" << MessageBoxText(hWnd).GetString()
             << '"';
    else if (IsDialogWindow(hWnd))
        text << "dialog \"" << WindowText(hWnd).GetString() << '"';
    else {
        char szClass[64] = {0};
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        text << "window \"" << WindowText(hWnd).GetString() << "\" of class " << szClass;
    }
    if (!::IsWindowVisible(hWnd))
        text << " (hidden)";
    return text.str();
}

// Asks every dialog and message box of the windows given to close, in
// their order (innermost first): at first with IDCANCEL, as Escape or a Cancel button does (a
// message box and the shell's browser answer only that); a window still
// there at the next call is ended as it stands, as a dialog that refuses
// Cancel must be, then closed, then destroyed. requests counts the asks
// per window from call to call. Returns how many were open.
size_t CloseThreadDialogs(const std::vector<HWND>& windows, std::map<HWND, int>& requests)
{
    std::map<HWND, int> stillOpen;
    for (HWND hWnd : windows) {
        if (!IsDialogWindow(hWnd))
            continue;
        const int nAsked = requests.count(hWnd) ? requests[hWnd] : 0;
        stillOpen[hWnd] = nAsked + 1;
        if (nAsked == 0)
            ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        else if (nAsked == 1)
            ::EndDialog(hWnd, IDCANCEL);
        else if (nAsked == 2)
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        else
            ::DestroyWindow(hWnd);
    }
    requests.swap(stillOpen);
    return requests.size();
}

} // namespace

CModalDriver::CModalDriver(std::function<bool()> step, DWORD timeoutMs, const char* pszFile, int nLine)
    : CModalDriver(std::vector<SStep>{{"", std::move(step)}}, timeoutMs, pszFile, nLine)
{
}

CModalDriver::CModalDriver(std::vector<SStep> steps, DWORD timeoutMs, const char* pszFile, int nLine)
    : m_steps(std::move(steps)), m_dwTimeoutMs(timeoutMs), m_clock([]() { return ::GetTickCount(); }),
      m_dwStart(m_clock()), m_pszFile(pszFile), m_nLine(nLine), m_bFinished(m_steps.empty())
{
    LiveDrivers().push_back(this);
    m_nTimer = ::SetTimer(nullptr, 0, 15, &CModalDriver::OnTick);
}

CModalDriver::~CModalDriver()
{
    if (m_nTimer)
        ::KillTimer(nullptr, m_nTimer);
    std::vector<CModalDriver*>& drivers = LiveDrivers();
    drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
    if (m_bTimedOut)
        ADD_FAILURE_AT(m_pszFile, m_nLine) << m_strFailure;
}

void CModalDriver::SetClock(std::function<DWORD()> clock)
{
    m_clock = std::move(clock);
    m_dwStart = m_clock();
}

void CALLBACK CModalDriver::OnTick(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
    for (CModalDriver* pDriver : LiveDrivers()) {
        if (pDriver->m_nTimer == nIDEvent) {
            pDriver->Tick();
            return;
        }
    }
}

void CModalDriver::Tick()
{
    if (m_bFinished)
        return;
    NoteWindows();
    if (m_bTimedOut) {
        // Until every loop the test started has returned.
        CloseThreadDialogs(InnermostFirst(), m_closeRequests);
        return;
    }
    if (m_clock() - m_dwStart > m_dwTimeoutMs) {
        GiveUp();
        return;
    }
    // A step that waits in a modal loop of its own is not run again inside it.
    if (m_bInStep)
        return;
    m_bInStep = true;
    const bool bDone = m_steps[m_nStep].run();
    m_bInStep = false;
    if (bDone && !m_bTimedOut && ++m_nStep == m_steps.size())
        m_bFinished = true;
}

void CModalDriver::GiveUp()
{
    m_bTimedOut = true;
    std::ostringstream text;
    text << "The deadline of " << m_dwTimeoutMs << " ms passed at step " << m_nStep + 1 << " of " << m_steps.size();
    if (m_steps[m_nStep].pszName && *m_steps[m_nStep].pszName)
        text << " (" << m_steps[m_nStep].pszName << ")";
    if (m_bInStep)
        text << ", inside a modal loop the step itself opened";
    text << ". Windows up, innermost first:";
    const std::vector<HWND> windows = InnermostFirst();
    for (HWND hWnd : windows)
        text << "\n  " << DescribeWindow(hWnd);
    if (windows.empty())
        text << " none";
    m_strFailure = text.str();
    CloseThreadDialogs(windows, m_closeRequests);
}

void CModalDriver::NoteWindows()
{
    ++m_nTicks;
    std::map<HWND, unsigned> seen;
    for (HWND hWnd : ThreadWindows()) {
        const auto it = m_firstSeen.find(hWnd);
        seen[hWnd] = it != m_firstSeen.end() ? it->second : m_nTicks;
    }
    // A handle gone from the thread may come back as another window.
    m_firstSeen.swap(seen);
}

std::vector<HWND> CModalDriver::InnermostFirst()
{
    NoteWindows();
    std::vector<HWND> windows = ThreadWindows();
    const auto ownerDepth = [](HWND hWnd) {
        int nDepth = 0;
        while ((hWnd = ::GetWindow(hWnd, GW_OWNER)) != nullptr)
            ++nDepth;
        return nDepth;
    };
    std::stable_sort(windows.begin(), windows.end(), [&](HWND a, HWND b) {
        if (m_firstSeen[a] != m_firstSeen[b])
            return m_firstSeen[a] > m_firstSeen[b];
        return ownerDepth(a) > ownerDepth(b);
    });
    return windows;
}

namespace {
struct FindData
{
    const char* caption;
    HWND found;
};

BOOL CALLBACK FindDialogProc(HWND hWnd, LPARAM lParam)
{
    auto* fd = reinterpret_cast<FindData*>(lParam);
    char cls[16] = {0};
    ::GetClassNameA(hWnd, cls, sizeof(cls));
    if (lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    if (fd->caption && WindowText(hWnd) != fd->caption)
        return TRUE;
    fd->found = hWnd;
    return FALSE;
}
} // namespace

HWND FindThreadDialog(const char* pszCaption)
{
    FindData fd = {pszCaption, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&fd));
    return fd.found;
}

CString WindowText(HWND hWnd)
{
    wchar_t buf[2048] = {0};
    ::GetWindowTextW(hWnd, buf, 2048);
    return WideToUtf8(buf);
}

CString Upper(const CString& str)
{
    std::wstring wide = Utf8ToWide(str);
    if (!wide.empty())
        ::CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return WideToUtf8(wide);
}

CString MessageBoxText(HWND hBox)
{
    return WindowText(::GetDlgItem(hBox, 0xFFFF));
}

std::string MessageBoxIcon(HWND hBox)
{
    HWND hIcon = ::GetDlgItem(hBox, 0x440);
    if (!hIcon)
        return "none";
    // The system hands every box the same shared icon of each kind.
    const HICON icon = reinterpret_cast<HICON>(::SendMessageA(hIcon, STM_GETICON, 0, 0));
    const struct
    {
        const char* pszId;
        const char* pszKind;
    } kinds[] = {{IDI_INFORMATION, "information"},
                 {IDI_EXCLAMATION, "exclamation"},
                 {IDI_HAND, "stop"},
                 {IDI_QUESTION, "question"}};
    for (const auto& kind : kinds) {
        if (icon && icon == ::LoadIconA(nullptr, kind.pszId))
            return kind.pszKind;
    }
    return "other";
}

void PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& condition, HWND hOnlyFor, DWORD timeoutMs)
{
    const DWORD dwDeadline = ::GetTickCount() + timeoutMs;
    MSG msg;
    while (!condition()) {
        if (static_cast<LONG>(::GetTickCount() - dwDeadline) > 0)
            return false;
        // A condition that itself makes messages must not keep this loop
        // from its deadline.
        while (!condition() && static_cast<LONG>(::GetTickCount() - dwDeadline) <= 0 &&
               ::PeekMessageA(&msg, hOnlyFor, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

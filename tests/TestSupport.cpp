#include "tests/TestSupport.h"
#include "tests/OtherProcessLock.h"
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {
CWinApp theTestApp;
CModalDriver* s_pDriver = nullptr;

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
    CString pattern = CString(pszPath) + "\\*";
    WIN32_FIND_DATAW data;
    HANDLE h = ::FindFirstFileW(Utf8ToWide(pattern).c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            CString name = WideToUtf8(data.cFileName);
            if (name == "." || name == "..")
                continue;
            CString child = CString(pszPath) + "\\" + name;
            ::SetFileAttributesW(Utf8ToWide(child).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                ::DeleteFileW(Utf8ToWide(child).c_str());
        } while (::FindNextFileW(h, &data));
        ::FindClose(h);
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

CModalDriver::CModalDriver(std::function<bool()> step, DWORD timeoutMs)
    : m_step(std::move(step)), m_dwDeadline(::GetTickCount() + timeoutMs)
{
    s_pDriver = this;
    m_nTimer = ::SetTimer(nullptr, 0, 15, &CModalDriver::OnTick);
}

CModalDriver::~CModalDriver()
{
    if (m_nTimer)
        ::KillTimer(nullptr, m_nTimer);
    if (s_pDriver == this)
        s_pDriver = nullptr;
}

void CALLBACK CModalDriver::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CModalDriver* d = s_pDriver;
    if (!d || d->m_bFinished || d->m_bTimedOut)
        return;
    if (static_cast<LONG>(::GetTickCount() - d->m_dwDeadline) > 0) {
        d->m_bTimedOut = true;
        // Unblock whatever modal loop is running so the test can fail cleanly.
        if (HWND h = FindThreadDialog())
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    static bool s_inStep = false;
    if (s_inStep)
        return;
    s_inStep = true;
    if (d->m_step())
        d->m_bFinished = true;
    s_inStep = false;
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
        while (!condition() && ::PeekMessageA(&msg, hOnlyFor, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

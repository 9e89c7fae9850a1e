#include "platform/FolderLock.h"
#include "framework/Utf8.h"
#include "platform/Sha256.h"
#include <string>
#include <vector>

namespace {

// A path of any length. The long name walks the folders on the disk, so
// the call is made once where the path fits the usual size, and only a
// longer one is asked again at the size the first call answers.
template <typename GetPath>
std::wstring CallForPath(const std::wstring& strIn, GetPath getPath)
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD n = getPath(strIn.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = getPath(strIn.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (n == 0 || n >= buffer.size())
        return std::wstring();
    return std::wstring(buffer.data(), n);
}

} // namespace

CFolderLock::CFolderLock(const CString& strScope) : m_strScope(strScope) {}

CFolderLock::~CFolderLock()
{
    Release();
}

CString CFolderLock::NormalFolder(const CString& strFolder)
{
    std::wstring path = CallForPath(Utf8ToWide(strFolder), [](const wchar_t* pszIn, wchar_t* pszOut, DWORD n) {
        return ::GetFullPathNameW(pszIn, n, pszOut, nullptr);
    });
    if (path.empty())
        path = Utf8ToWide(strFolder);
    // Short (8.3) parts become their long names where the folder exists.
    const std::wstring longPath = CallForPath(path, [](const wchar_t* pszIn, wchar_t* pszOut, DWORD n) {
        return ::GetLongPathNameW(pszIn, pszOut, n);
    });
    if (!longPath.empty())
        path = longPath;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    if (path.empty())
        return CString();
    // File names compare without regard to case, beyond ASCII too.
    std::vector<wchar_t> upper(path.size() + 1);
    const int n = ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.c_str(), static_cast<int>(path.size()),
                                 upper.data(), static_cast<int>(upper.size()));
    if (n > 0)
        path.assign(upper.data(), static_cast<size_t>(n));
    return WideToUtf8(path);
}

CString CFolderLock::LockName(const CString& strScope, const CString& strFolder)
{
    if (strScope.IsEmpty() || strScope.Find('\\') >= 0)
        return CString();
    // Hashed, the name never holds a backslash and stays far below the
    // system's limit whatever the length of the path.
    const std::wstring folder = Utf8ToWide(NormalFolder(strFolder));
    const CString hex = CSha256::HexOf(folder.data(), folder.size() * sizeof(wchar_t));
    // Machine-wide: another user's session works on the same files.
    return "Global\\" + strScope + ".Folder." + hex;
}

CFolderLock::EResult CFolderLock::Take(const CString& strFolder)
{
    Release();
    const CString strName = LockName(m_strScope, strFolder);
    if (strName.IsEmpty())
        return LOCK_UNAVAILABLE;
    HANDLE hMutex = ::CreateMutexW(nullptr, TRUE, Utf8ToWide(strName).c_str());
    if (!hMutex) {
        // The object is there but made by someone this process may not open.
        return ::GetLastError() == ERROR_ACCESS_DENIED ? LOCK_HELD_ELSEWHERE : LOCK_UNAVAILABLE;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Someone else made it. It is ours only if nobody holds it: its
        // holder died (abandoned), or a refused start still had it open.
        const DWORD dwWait = ::WaitForSingleObject(hMutex, 0);
        if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED) {
            ::CloseHandle(hMutex);
            return LOCK_HELD_ELSEWHERE;
        }
    }
    m_hMutex = hMutex;
    return LOCK_TAKEN;
}

void CFolderLock::Release()
{
    if (!m_hMutex)
        return;
    ::ReleaseMutex(m_hMutex);
    ::CloseHandle(m_hMutex);
    m_hMutex = nullptr;
}

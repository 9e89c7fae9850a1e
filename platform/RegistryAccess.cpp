#include "platform/RegistryAccess.h"
#include "framework/Utf8.h"
#include <cstring>

const char* const kNoStringFound = "No string found";

namespace {

// Closes the key on every path.
class CRegKey
{
public:
    ~CRegKey()
    {
        if (m_hKey)
            ::RegCloseKey(m_hKey);
    }
    HKEY m_hKey = nullptr;
};

// Characters of a string value that a read returns whole, its NUL included.
const DWORD kValueChars = 256;

bool IsStringType(DWORD dwType)
{
    return dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_MULTI_SZ;
}

// The value's text up to its first NUL. Strings come as UTF-16 from the
// system whatever the code page; a value of another type is taken as the
// bytes it holds, at most 256 of them.
CString QueryString(HKEY hKey, const CString& strValueName)
{
    wchar_t buffer[kValueChars];
    DWORD dwType = REG_NONE;
    DWORD size = sizeof(buffer);
    if (::RegQueryValueExW(hKey, Utf8ToWide(strValueName).c_str(), nullptr, &dwType, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS)
        return kNoStringFound;
    if (size > sizeof(buffer))
        size = sizeof(buffer);

    if (!IsStringType(dwType)) {
        if (size > kValueChars)
            return kNoStringFound;
        const char* bytes = reinterpret_cast<const char*>(buffer);
        // A value that fills the buffer carries no terminator: never read past what was returned.
        const void* nul = std::memchr(bytes, '\0', size);
        return CString(bytes, nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : static_cast<int>(size));
    }
    const int nChars = static_cast<int>(size / sizeof(wchar_t));
    int length = 0;
    while (length < nChars && buffer[length] != L'\0')
        ++length;
    return WideToUtf8(buffer, length);
}

} // namespace

CString CRegistryAccess::GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const
{
    CRegKey key;
    if (::RegCreateKeyExW(hRoot, Utf8ToWide(strSubKey).c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key.m_hKey,
                          nullptr) != ERROR_SUCCESS)
        return kNoStringFound;
    return QueryString(key.m_hKey, strValueName);
}

CString CRegistryAccess::ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                         REGSAM samView) const
{
    CRegKey key;
    if (::RegOpenKeyExW(hRoot, Utf8ToWide(strSubKey).c_str(), 0, KEY_READ | samView, &key.m_hKey) != ERROR_SUCCESS)
        return kNoStringFound;
    return QueryString(key.m_hKey, strValueName);
}

BOOL CRegistryAccess::SetDWordValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                    DWORD dwValue) const
{
    CRegKey key;
    if (::RegCreateKeyExW(hRoot, Utf8ToWide(strSubKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.m_hKey,
                          nullptr) != ERROR_SUCCESS)
        return FALSE;
    return ::RegSetValueExW(key.m_hKey, Utf8ToWide(strValueName).c_str(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue)) == ERROR_SUCCESS;
}

BOOL CRegistryAccess::SetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                     const CString& strValue) const
{
    CRegKey key;
    if (::RegCreateKeyExW(hRoot, Utf8ToWide(strSubKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key.m_hKey,
                          nullptr) != ERROR_SUCCESS)
        return FALSE;
    const std::wstring value = Utf8ToWide(strValue);
    const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.m_hKey, Utf8ToWide(strValueName).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(value.c_str()), size) == ERROR_SUCCESS;
}

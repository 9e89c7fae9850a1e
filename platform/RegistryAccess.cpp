#include "platform/RegistryAccess.h"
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

const DWORD kValueBufferSize = 256;

} // namespace

CString CRegistryAccess::GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const
{
    CRegKey key;
    if (::RegCreateKeyExA(hRoot, strSubKey, 0, nullptr, 0, KEY_READ, nullptr, &key.m_hKey, nullptr) != ERROR_SUCCESS)
        return kNoStringFound;

    char buffer[kValueBufferSize];
    DWORD size = kValueBufferSize;
    if (::RegQueryValueExA(key.m_hKey, strValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return kNoStringFound;

    // A value of exactly 256 bytes carries no terminator: never read past what was returned.
    DWORD limit = size < kValueBufferSize ? size : kValueBufferSize;
    const void* nul = std::memchr(buffer, '\0', limit);
    int length = nul ? static_cast<int>(static_cast<const char*>(nul) - buffer) : static_cast<int>(limit);
    return CString(buffer, length);
}

BOOL CRegistryAccess::SetDWordValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                    DWORD dwValue) const
{
    CRegKey key;
    if (::RegCreateKeyExA(hRoot, strSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.m_hKey, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    return ::RegSetValueExA(key.m_hKey, strValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                            sizeof(dwValue)) == ERROR_SUCCESS;
}

#pragma once
#include "framework/String.h"

// Registry reads and writes. Stateless: any instance serves. Failures are answered in-band, never reported.
class CRegistryAccess
{
public:
    // The value's text, or "No string found" when the key cannot be opened
    // or the value cannot be read into 256 characters. The key is created
    // when it is missing and the caller may create it.
    CString GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const;
    // As GetStringValue, but the key is only opened, for reading, in the
    // registry view given (0 for the program's own, KEY_WOW64_32KEY or
    // KEY_WOW64_64KEY): a missing key is never created.
    CString ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                            REGSAM samView = 0) const;
    // TRUE when the DWORD was written; the key is created when missing.
    BOOL SetDWordValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName, DWORD dwValue) const;
    // TRUE when the string was written as REG_SZ; the key is created when missing.
    BOOL SetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                        const CString& strValue) const;
};

// The exact text that registry and simulator look-ups answer when they find nothing.
extern const char* const kNoStringFound;

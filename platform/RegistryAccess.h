#pragma once
#include "framework/String.h"

// Registry reads and writes. Stateless: any instance serves. Failures are answered in-band, never reported.
class CRegistryAccess
{
public:
    // The value's text, or "No string found" when the key cannot be opened
    // or the value cannot be read into 256 bytes. The key is created when
    // it is missing and the caller may create it.
    CString GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const;
    // TRUE when the DWORD was written; the key is created when missing.
    BOOL SetDWordValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName, DWORD dwValue) const;
};

// The exact text that registry and simulator look-ups answer when they find nothing.
extern const char* const kNoStringFound;

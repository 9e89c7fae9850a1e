#pragma once
#include "framework/String.h"

// Reads string values of the registry. Start-up looks for the simulator
// through this interface, so that a test can answer from a table of its own
// instead of the machine's registry.
class CRegistryReader
{
public:
    virtual ~CRegistryReader() = default;

    // As CRegistryAccess::GetStringValue: the key is created when it is missing.
    virtual CString GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const = 0;
    // As CRegistryAccess::ReadStringValue: the key is only opened, for
    // reading, in the view given (0, KEY_WOW64_32KEY or KEY_WOW64_64KEY).
    virtual CString ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                    REGSAM samView) const = 0;
};

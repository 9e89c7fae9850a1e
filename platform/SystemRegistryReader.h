/*
 * Adapts the stateless CRegistryAccess to the CRegistryReader interface, so code written against
 * that interface can read the real registry through this object.
 */
#pragma once
#include "platform/RegistryAccess.h"
#include "platform/RegistryReader.h"

// The machine's registry.
class CSystemRegistryReader : public CRegistryReader
{
public:
    CString GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const override;
    CString ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                            REGSAM samView) const override;

private:
    CRegistryAccess m_registry;
};

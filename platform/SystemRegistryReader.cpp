/*
 * Each look-up of the reader interface goes unchanged to the one CRegistryAccess member, so the
 * machine's registry answers under that class's rules, such as GetStringValue creating a missing
 * key.
 */
#include "platform/SystemRegistryReader.h"

CString CSystemRegistryReader::GetStringValue(HKEY hRoot, const CString& strSubKey,
                                              const CString& strValueName) const
{
    return m_registry.GetStringValue(hRoot, strSubKey, strValueName);
}

CString CSystemRegistryReader::ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                                               REGSAM samView) const
{
    return m_registry.ReadStringValue(hRoot, strSubKey, strValueName, samView);
}

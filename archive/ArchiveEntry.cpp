/*
 * Stores and clears one directory record; Clear leaves the compressed size and offset untouched.
 */
#include "archive/ArchiveEntry.h"

void CArchiveEntry::Set(const CString& strName, UINT32 nUncompressedSize, UINT32 nCompressedSize, UINT32 nDataOffset)
{
    m_strName = strName;
    m_nUncompressedSize = nUncompressedSize;
    m_nCompressedSize = nCompressedSize;
    m_nDataOffset = nDataOffset;
}

void CArchiveEntry::Clear()
{
    m_strName.Empty();
    m_nUncompressedSize = 0;
}

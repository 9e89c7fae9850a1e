/*
 * Copies bytes from memory at an offset, cut off at the end.
 */
#include "archive/MemoryByteSource.h"
#include <algorithm>
#include <cstring>

UINT CMemoryByteSource::ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount)
{
    if (nOffset >= m_nSize)
        return 0;
    // Reading 100 bytes at offset 90 of 120 copies 30.
    const UINT nRead = static_cast<UINT>(std::min<ULONGLONG>(nCount, m_nSize - nOffset));
    std::memcpy(pBuffer, m_pData + nOffset, nRead);
    return nRead;
}

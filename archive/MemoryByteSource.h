#pragma once
#include "archive/ByteSource.h"

// Bytes in memory read as an archive, as stb_image reads an image from
// memory: tests hand the reader crafted and damaged archives this way. The
// bytes are not copied; the caller keeps them alive while the source lives.
class CMemoryByteSource : public CByteSource
{
public:
    CMemoryByteSource(const void* pData, size_t nSize) : m_pData(static_cast<const BYTE*>(pData)), m_nSize(nSize) {}

    ULONGLONG GetSize() override { return m_nSize; }
    UINT ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount) override;

private:
    const BYTE* m_pData;
    size_t m_nSize;
};

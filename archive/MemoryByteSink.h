#pragma once
#include "archive/ByteSink.h"
#include <vector>

// Appends to a vector its owner keeps: an entry inflated into memory.
class CMemoryByteSink : public CByteSink
{
public:
    explicit CMemoryByteSink(std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    void Write(const BYTE* pData, UINT nCount) override { m_bytes.insert(m_bytes.end(), pData, pData + nCount); }

private:
    std::vector<BYTE>& m_bytes;
};

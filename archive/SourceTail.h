#pragma once
#include "archive/ByteSource.h"
#include <vector>

// The last bytes of a source, read in one go and extended towards the start
// when a walk backwards reaches further: a directory read from its end costs
// a few reads whatever its length.
class CSourceTail
{
public:
    explicit CSourceTail(CByteSource& source);
    CSourceTail(const CSourceTail&) = delete;
    CSourceTail& operator=(const CSourceTail&) = delete;

    ULONGLONG GetSize() const { return m_nSize; }
    // nCount bytes starting nBack bytes before the end, or null when they
    // would begin before the start. Valid until the next call.
    const BYTE* At(ULONGLONG nBack, UINT nCount);

private:
    bool Extend(ULONGLONG nBack);

    CByteSource& m_source;
    ULONGLONG m_nSize;
    std::vector<BYTE> m_bytes; // the last m_bytes.size() bytes of the source
};

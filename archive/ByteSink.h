#pragma once
#include <windows.h>

// Where an entry's inflated bytes go: its partial file, or memory. In the
// manner of 7-Zip's ISequentialOutStream, bytes are handed on in order.
class CByteSink
{
public:
    virtual ~CByteSink() = default;

    // Takes all nCount bytes; a failure raises CFileException.
    virtual void Write(const BYTE* pData, UINT nCount) = 0;
};

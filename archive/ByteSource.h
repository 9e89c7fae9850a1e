#pragma once
#include "framework/String.h"
#include <functional>
#include <memory>

// Where an archive's bytes are read from: its file, or memory in tests. The
// reader asks for bytes at an offset, as with 7-Zip's IInStream, so a
// source keeps no position a caller must know about.
class CByteSource
{
public:
    virtual ~CByteSource() = default;

    // Read errors raise CFileException, naming the source's file.
    virtual ULONGLONG GetSize() = 0;
    // Reads up to nCount bytes from nOffset on; returns how many (0 at the end).
    virtual UINT ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount) = 0;
};

// Opens the archive named by a path for reading, as minizip's open function
// of its I/O callbacks does: null, with the system's code, when it will not
// open. The program opens files (CFileByteSource::Open); a test may hand in
// memory, or a source that fails where the test says.
using ByteSourceOpener = std::function<std::unique_ptr<CByteSource>(const CString& strPath, DWORD& dwError)>;

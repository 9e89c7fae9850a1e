#pragma once
#include "framework/String.h"

// One directory record of the appended archive.
class CArchiveEntry
{
public:
    CString GetName() const { return m_strName; }
    UINT32 GetUncompressedSize() const { return m_nUncompressedSize; }
    UINT32 GetCompressedSize() const { return m_nCompressedSize; }
    // Absolute position of the entry's zlib stream in the archive file.
    UINT32 GetDataOffset() const { return m_nDataOffset; }

    void Set(const CString& strName, UINT32 nUncompressedSize, UINT32 nCompressedSize, UINT32 nDataOffset);
    // Empties the name and uncompressed size; the stream's place stays as it was.
    void Clear();

private:
    CString m_strName;
    UINT32 m_nUncompressedSize = 0;
    UINT32 m_nCompressedSize = 0;
    UINT32 m_nDataOffset = 0;
};

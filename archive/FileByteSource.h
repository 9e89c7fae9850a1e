#pragma once
#include "archive/ByteSource.h"
#include "framework/File.h"

// An archive file, opened for reading while others may read and write it.
// Reading a stream block by block costs one read call per block: the file
// is only moved to an offset that is not where the last read ended.
class CFileByteSource : public CByteSource
{
public:
    // The opener of the program's archives (a ByteSourceOpener).
    static std::unique_ptr<CByteSource> Open(const CString& strPath, DWORD& dwError);

    ULONGLONG GetSize() override;
    UINT ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount) override;

private:
    static constexpr ULONGLONG kUnknownPosition = ~0ULL;

    CFileByteSource() = default;

    CFile m_file; // closed quietly with the source: it is only read
    ULONGLONG m_nPosition = 0;
};

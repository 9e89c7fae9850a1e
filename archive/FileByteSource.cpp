/*
 * Opens an archive file for shared reading and reads it at offsets. It remembers where the last
 * read ended so that it can skip needless seeks.
 */
#include "archive/FileByteSource.h"

std::unique_ptr<CByteSource> CFileByteSource::Open(const CString& strPath, DWORD& dwError)
{
    std::unique_ptr<CFileByteSource> pSource(new CFileByteSource);
    CFileException error;
    if (!pSource->m_file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        // On failure the system's error from the exception record is handed back, and no source is
        // returned.
        dwError = static_cast<DWORD>(error.m_lOsError);
        return nullptr;
    }
    dwError = ERROR_SUCCESS;
    return pSource;
}

ULONGLONG CFileByteSource::GetSize()
{
    return m_file.GetLength();
}

UINT CFileByteSource::ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount)
{
    // A call that raises leaves the file's position unknown.
    const ULONGLONG nFrom = m_nPosition;
    m_nPosition = kUnknownPosition;
    // Consecutive reads, such as 4096 bytes at 0 and then 4096 at 4096, skip the seek.
    if (nOffset != nFrom)
        m_file.Seek(static_cast<LONGLONG>(nOffset), CFile::begin);
    const UINT nRead = m_file.Read(pBuffer, nCount);
    m_nPosition = nOffset + nRead;
    return nRead;
}

/*
 * Opens the redirect's path when one is set, else the path the reader asks for.
 */
#include "tests/ArchiveRedirect.h"
#include "archive/FileByteSource.h"

ByteSourceOpener CArchiveRedirect::Opener()
{
    return [this](const CString& strPath, DWORD& dwError) {
        return CFileByteSource::Open(m_strInstead.IsEmpty() ? strPath : m_strInstead, dwError);
    };
}

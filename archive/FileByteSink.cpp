/*
 * Writes bytes to the file once the raising "write" check on its path passes.
 */
#include "archive/FileByteSink.h"
#include "platform/FileOpSeam.h"

void CFileByteSink::Write(const BYTE* pData, UINT nCount)
{
    BeforeFileOpOrRaise("write", m_file.GetFilePath());
    m_file.Write(pData, nCount);
}

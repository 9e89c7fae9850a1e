#include "archive/PartialFileWriter.h"
#include "framework/Utf8.h"
#include "platform/FileOpSeam.h"

CPartialFileWriter::CPartialFileWriter(const CString& strDestFolder, const CString& strName)
    : m_strDestFolder(strDestFolder), m_strName(strName), m_strPath(strDestFolder + strName),
      m_strPartial(PartialPathOf(m_strPath)), m_sink(m_file)
{
}

CPartialFileWriter::~CPartialFileWriter()
{
    if (!m_bBegun || m_bCommitted)
        return;
    // Never throws: it may run while an exception unwinds. The handle goes
    // first, or the file could not be removed.
    try {
        m_file.Close();
    } catch (const CFileException&) {
    }
    ::DeleteFileW(Utf8ToWide(m_strPartial).c_str());
}

bool CPartialFileWriter::Begin()
{
    m_bBegun = true;
    return Open(m_strPartial);
}

void CPartialFileWriter::Close()
{
    BeforeFileOpOrRaise("close", m_strPartial);
    m_file.Close();
}

bool CPartialFileWriter::Commit()
{
    // One step from the old file to the complete new one; a folder, a
    // read-only file or a file held open in the way keeps its place, and is
    // the file the failure names.
    DWORD dwError = BeforeFileOp("replace", m_strPath);
    if (dwError == ERROR_SUCCESS &&
        !::MoveFileExW(Utf8ToWide(m_strPartial).c_str(), Utf8ToWide(m_strPath).c_str(), MOVEFILE_REPLACE_EXISTING))
        dwError = ::GetLastError();
    if (dwError != ERROR_SUCCESS)
        return Failed(m_strPath, dwError);
    m_bCommitted = true;
    return true;
}

bool CPartialFileWriter::WriteEmpty()
{
    if (!Open(m_strPath))
        return false;
    BeforeFileOpOrRaise("close", m_strPath);
    m_file.Close();
    return true;
}

bool CPartialFileWriter::Open(const CString& strPath)
{
    if (const DWORD dwError = BeforeFileOp("create", strPath))
        return Failed(strPath, dwError);
    const UINT nFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone;
    // One level of the entry's folders is made per failed attempt.
    int nSeparator = 0;
    CFileException error;
    while (!m_file.Open(strPath, nFlags, &error)) {
        nSeparator = m_strName.Find('\\', nSeparator + 1);
        if (nSeparator < 0)
            return Failed(strPath, static_cast<DWORD>(error.m_lOsError));
        ::CreateDirectoryW(Utf8ToWide(m_strDestFolder + m_strName.Left(nSeparator)).c_str(), nullptr);
    }
    return true;
}

bool CPartialFileWriter::Failed(const CString& strFile, DWORD dwCode)
{
    m_strFailedFile = strFile;
    m_dwFailureCode = dwCode;
    return false;
}

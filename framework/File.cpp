/*
 * Implements CFile over Win32 handles, converting UTF-8 names to UTF-16 for the wide calls. Open
 * maps its flags onto access, sharing and creation disposition. Failed reads, writes, seeks, size
 * queries, closes, renames and removals throw CFileException with the OS error and a file name.
 * Text mode affects only Write, which puts a CR before each LF. m_hFile is INVALID_HANDLE_VALUE
 * whenever no file is open.
 */
#include "framework/File.h"
#include "framework/Utf8.h"
#include <vector>

CFile::CFile(const char* pszFileName, UINT nOpenFlags)
{
    // Open fills the error and the constructor throws it, so a constructed CFile always holds an
    // open handle.
    CFileException error;
    if (!Open(pszFileName, nOpenFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
}

BOOL CFile::Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening closes the old handle first, and that Close throws if CloseHandle fails.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Close();
    m_strFileName = pszFileName;
    m_bText = (nOpenFlags & typeText) != 0;

    DWORD access = GENERIC_READ;
    // The low two bits choose the access: 0 is read, 1 is write, 2 is both, and 3 falls back to
    // read.
    if ((nOpenFlags & 3) == modeWrite)
        access = GENERIC_WRITE;
    else if ((nOpenFlags & 3) == modeReadWrite)
        access = GENERIC_READ | GENERIC_WRITE;

    // Without shareDenyNone the file is opened exclusively, with no sharing at all.
    DWORD share = 0;
    if (nOpenFlags & shareDenyNone)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;

    DWORD disposition = OPEN_EXISTING;
    // modeCreate alone truncates or creates the file; adding modeNoTruncate keeps existing
    // content. Without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    m_hFile = ::CreateFileW(Utf8ToWide(pszFileName).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        if (pError) {
            LONG err = static_cast<LONG>(::GetLastError());
            *pError = CFileException(CFileException::OsErrorToException(err), err, pszFileName);
        }
        return FALSE;
    }
    return TRUE;
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const char* data = static_cast<const char*>(lpBuf);
    std::vector<char> converted;
    if (m_bText) {
        // This reserves room for one inserted CR per eight bytes; more newlines simply grow the
        // vector. Example: "a\nb" (3 bytes) becomes "a\r\nb", and nCount becomes 4.
        converted.reserve(nCount + nCount / 8);
        for (UINT i = 0; i < nCount; ++i) {
            if (data[i] == '\n')
                converted.push_back('\r');
            converted.push_back(data[i]);
        }
        data = converted.data();
        nCount = static_cast<UINT>(converted.size());
    }
    DWORD written = 0;
    if (!::WriteFile(m_hFile, data, nCount, &written, nullptr))
        ThrowLastError();
    // A short write is reported as disk full. written counts converted bytes, so it is compared
    // against the converted count.
    if (written != nCount)
        throw CFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER distance, position;
    distance.QuadPart = lOff;
    // Any nFrom other than begin or current counts from the end.
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    if (!::SetFilePointerEx(m_hFile, distance, &position, method))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    HANDLE h = m_hFile;
    // The handle is marked closed before CloseHandle, so a throw cannot leave the destructor to
    // close it again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h))
        ThrowLastError();
}

void CFile::Rename(const char* pszOldName, const char* pszNewName)
{
    if (::MoveFileW(Utf8ToWide(pszOldName).c_str(), Utf8ToWide(pszNewName).c_str()))
        return;
    const LONG lError = static_cast<LONG>(::GetLastError());
    // A taken new name is the file in the way, the one to look at.
    const bool bNewNameTaken = lError == ERROR_ALREADY_EXISTS || lError == ERROR_FILE_EXISTS;
    CFileException::ThrowOsError(lError, bNewNameTaken ? pszNewName : pszOldName);
}

void CFile::Remove(const char* pszFileName)
{
    if (!::DeleteFileW(Utf8ToWide(pszFileName).c_str()))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), pszFileName);
}

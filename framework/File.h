#pragma once
#include "framework/FileException.h"

// A file handle with the open modes the program uses. Every failure raises
// CFileException carrying the file's name; the destructor closes quietly.
class CFile
{
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040, // other openers may read and write meanwhile
        modeCreate = 0x1000,    // create, or truncate an existing file...
        modeNoTruncate = 0x2000, // ...unless this is given too
        typeText = 0x4000,      // writes store "\n" as CR LF
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const char* pszFileName, UINT nOpenFlags); // throws on failure
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *pError when one is given.
    BOOL Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    UINT Read(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nCount);
    // Returns the new position from the start of the file.
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetLength() const;
    void Close();
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    const CString& GetFilePath() const { return m_strFileName; }

    // A failure names the old name, or the new one when that is taken.
    static void Rename(const char* pszOldName, const char* pszNewName);
    static void Remove(const char* pszFileName);

private:
    [[noreturn]] void ThrowLastError() const;

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strFileName;
    bool m_bText = false;
};

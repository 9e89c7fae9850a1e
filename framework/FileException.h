#pragma once
#include "framework/String.h"

// A failed file operation: a cause code (0 to 15), the system error code
// behind it and, where the operation was given one, the file's name.
// Thrown by value; catch by const reference.
class CFileException
{
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
        fileExists = 15, // the name a file was to be created or moved under is taken
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* pszFileName = nullptr);

    // Classifies a system error code; codes that fit no cause are genericException.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, const char* pszFileName = nullptr);

    // What the cause is, in one sentence ("The disk is full."); a value
    // outside the causes gives genericException's.
    static CString CauseDescription(int cause);
    // The standard text a box shows for the cause, with the file's name in
    // place of %1 ("%1 was not found."); an empty name reads "an unnamed file".
    static CString MessageFor(int cause, const CString& strFileName);
    // MessageFor of this error's cause and file.
    CString GetErrorMessage() const;
    // Shows that text in the framework message box.
    int ReportError(UINT nType = MB_ICONSTOP) const;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

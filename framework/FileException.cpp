/*
 * Turns Windows system error codes into one of sixteen file-error causes, and turns a cause into
 * text. OsErrorToException classifies a code. ThrowOsError throws an exception that carries both
 * the cause and the raw code. The text methods look up the cause's row in kCauseTexts and fall
 * back to genericException's row for values outside 0 to 15. GetErrorMessage and ReportError both
 * go through MessageFor, so the text in the box comes from the same table.
 */
#include "framework/FileException.h"
#include "framework/WinApp.h"

namespace {

// Each cause's two texts side by side: the sentence the error log gives and
// the message a box shows, with %1 for the file's name.
const struct
{
    const char* pszDescription;
    const char* pszMessage;
} kCauseTexts[] = {
    {"No error occurred.", "No error occurred while accessing %1."},
    {"An unspecified error occurred.", "An unexpected error occurred while accessing %1."},
    {"The file could not be located.", "%1 was not found."},
    {"All or part of the path is invalid.", "%1 contains an invalid path."},
    {"The permitted number of open files was exceeded.",
     "%1 could not be opened because there are too many open files."},
    {"The file could not be accessed.", "Access to %1 was denied."},
    {"There was an attempt to use an invalid file handle.", "An invalid file handle was used with %1."},
    {"The current working directory cannot be removed.",
     "%1 could not be removed because it is the current directory."},
    {"There are no more directory entries.", "%1 could not be created because the directory is full."},
    {"There was an error trying to set the file pointer.", "Seek failed on %1."},
    {"There was a hardware error.", "A hardware I/O error was reported while accessing %1."},
    {"SHARE.EXE was not loaded, or a shared region was locked.", "A sharing violation occurred while accessing %1."},
    {"There was an attempt to lock a region that was already locked.",
     "A locking violation occurred while accessing %1."},
    {"The disk is full.", "The disk is full while accessing %1."},
    {"The end of file was reached.", "An attempt was made to access %1 past its end."},
    {"The file already exists.", "%1 already exists."},
};
// Rows are read by cause number, so row N must describe cause N; the assert catches a row count
// that differs from fileExists + 1, not a row out of order.
static_assert(sizeof(kCauseTexts) / sizeof(kCauseTexts[0]) == CFileException::fileExists + 1, "one row per cause");

// Clamps a cause to a table row: 15 stays 15, while 16 or -1 become genericException (1), so
// callers can index kCauseTexts directly.
int KnownCause(int cause)
{
    return (cause >= CFileException::none && cause <= CFileException::fileExists) ? cause
                                                                                 : CFileException::genericException;
}

} // namespace

// Stores the cause unchecked; the text lookups clamp it later. A null name gives an empty
// m_strFileName, because CString's constructor takes null as empty.
CFileException::CFileException(int cause, LONG lOsError, const char* pszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(pszFileName)
{
}

// Several system codes share one cause: ERROR_WRITE_PROTECT and ERROR_ACCESS_DENIED both give
// accessDenied (5).
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_NO_MORE_FILES:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return badSeek;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_IO_DEVICE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return fileExists;
    // Any code not listed above, known or not, becomes genericException (1).
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, const char* pszFileName)
{
    // The raw code is kept in m_lOsError, so a handler can still tell apart codes that map to the
    // same cause.
    throw CFileException(OsErrorToException(lOsError), lOsError, pszFileName);
}

CString CFileException::CauseDescription(int cause)
{
    // Goes through KnownCause, so an out-of-range cause such as 42 gives "An unspecified error
    // occurred.".
    return kCauseTexts[KnownCause(cause)].pszDescription;
}

CString CFileException::MessageFor(int cause, const CString& strFileName)
{
    // The table holds const char*; copying it into a CString lets Replace edit the text in place.
    CString text = kCauseTexts[KnownCause(cause)].pszMessage;
    // An unnamed file still reads as a sentence.
    text.Replace("%1", strFileName.IsEmpty() ? "an unnamed file" : strFileName.GetString());
    // Every %1 is replaced: fileNotFound with "a.txt" gives "a.txt was not found.".
    return text;
}

CString CFileException::GetErrorMessage() const
{
    return MessageFor(m_cause, m_strFileName);
}

int CFileException::ReportError(UINT nType) const
{
    // Passes nType through, so the header's default shows a stop icon; the return value is
    // whatever AfxMessageBox returns.
    return AfxMessageBox(GetErrorMessage(), nType);
}

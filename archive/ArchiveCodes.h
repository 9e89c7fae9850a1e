#pragma once
#include <windows.h>

// Results of CInstallerArchive operations.
const int ARC_OPEN_ERROR = -1000;   // the archive file cannot be opened
const int ARC_BAD_TRAILER = 1001;   // no usable trailer or directory
const int ARC_OK = 1002;
const int ARC_NO_ENTRIES = 1004;    // the directory's count is 0
const int ARC_WRITE_ERROR = 1005;   // an entry could not be written in full
const int ARC_REOPEN_ERROR = 1006;  // the directory was read, but the file then would not open

// Events passed to an ArchiveCallback.
const int ARCEVT_FILE_BEGIN = 1000; // data: the CArchiveEntry about to be extracted
const int ARCEVT_FILE_DONE = 1001;  // data: the CArchiveEntry just extracted in full
const int ARCEVT_PROGRESS = 1002;   // data: an int, percent of the entry's stream consumed

// Notification target of an extraction; see the ARCEVT_ codes. nUserData is
// the caller's value, handed back unchanged.
typedef void (*ArchiveCallback)(int nEvent, void* pData, UINT_PTR nUserData);

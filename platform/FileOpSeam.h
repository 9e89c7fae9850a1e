#pragma once
#include <windows.h>

// A seam for tests: the extraction and the texture switch call
// BeforeFileOp just before each file operation that changes what is on
// disk (a file created, a block written, a file closed, moved, replaced or
// deleted). The program sets no hook, and then the call does nothing. A
// test counts the calls to stop a child process at an exact point of a
// switch, throws from the hook, or fails the operation: a hook that returns
// a system error code makes the operation fail with that code, as if the
// system had answered it, without trying it (ERROR_DISK_FULL is a full disk).
typedef DWORD (*FileOpHook)(const char* pszOperation, const char* pszPath);

// Sets the hook (null removes it); returns the one it replaces.
FileOpHook SetFileOpHook(FileOpHook pfnHook);
// ERROR_SUCCESS: go on with the operation; anything else: fail it with that code.
DWORD BeforeFileOp(const char* pszOperation, const char* pszPath);
// For an operation that raises its failures (a write, a close, a rename, a
// deletion): a code from the hook is raised as the file error the
// operation would raise for it, naming pszPath.
void BeforeFileOpOrRaise(const char* pszOperation, const char* pszPath);

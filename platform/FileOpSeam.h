#pragma once

// A seam for tests: the extraction and the texture switch call
// BeforeFileOp just before each file operation that changes what is on
// disk (a file created, a block written, a file closed, moved, replaced or
// deleted). The program sets no hook, and then the call does nothing. A
// test counts the calls to stop a child process at an exact point of a
// switch, or throws a CFileException from the hook to fail that operation.
typedef void (*FileOpHook)(const char* pszOperation, const char* pszPath);

// Sets the hook (null removes it); returns the one it replaces.
FileOpHook SetFileOpHook(FileOpHook pfnHook);
void BeforeFileOp(const char* pszOperation, const char* pszPath);

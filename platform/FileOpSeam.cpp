/*
 * Holds the one test hook in a file-wide pointer; BeforeFileOp asks it, and BeforeFileOpOrRaise
 * throws any nonzero code it returns as a file error.
 */
#include "platform/FileOpSeam.h"
#include "framework/FileException.h"

namespace {
FileOpHook s_pfnHook = nullptr;
} // namespace

FileOpHook SetFileOpHook(FileOpHook pfnHook)
{
    const FileOpHook pfnOld = s_pfnHook;
    s_pfnHook = pfnHook;
    return pfnOld;
}

DWORD BeforeFileOp(const char* pszOperation, const char* pszPath)
{
    return s_pfnHook ? s_pfnHook(pszOperation, pszPath) : ERROR_SUCCESS;
}

void BeforeFileOpOrRaise(const char* pszOperation, const char* pszPath)
{
    if (const DWORD dwError = BeforeFileOp(pszOperation, pszPath))
        CFileException::ThrowOsError(static_cast<LONG>(dwError), pszPath);
}

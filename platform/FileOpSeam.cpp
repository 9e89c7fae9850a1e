#include "platform/FileOpSeam.h"

namespace {
FileOpHook s_pfnHook = nullptr;
} // namespace

FileOpHook SetFileOpHook(FileOpHook pfnHook)
{
    const FileOpHook pfnOld = s_pfnHook;
    s_pfnHook = pfnHook;
    return pfnOld;
}

void BeforeFileOp(const char* pszOperation, const char* pszPath)
{
    if (s_pfnHook)
        s_pfnHook(pszOperation, pszPath);
}

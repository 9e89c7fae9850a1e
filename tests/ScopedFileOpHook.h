#pragma once
#include "platform/FileOpSeam.h"
#include <functional>

// Sets the file-operation hook for one scope and puts back the one it
// replaced when it goes, also when a failed assertion or an exception
// leaves the scope. The hook may keep state (a lambda that captures);
// scopes nest, the inner one answering while it lasts.
class CScopedFileOpHook
{
public:
    using Function = std::function<DWORD(const char* pszOperation, const char* pszPath)>;

    explicit CScopedFileOpHook(Function onFileOp);
    ~CScopedFileOpHook();
    CScopedFileOpHook(const CScopedFileOpHook&) = delete;
    CScopedFileOpHook& operator=(const CScopedFileOpHook&) = delete;

private:
    // The hook the seam calls: it hands the operation to the innermost scope.
    static DWORD CallInnermost(const char* pszOperation, const char* pszPath);

    Function m_onFileOp;
    FileOpHook m_pfnOld;
    CScopedFileOpHook* m_pOuter;
};

/*
 * Scopes stack through s_pInnermost: each constructor installs CallInnermost and pushes itself,
 * and each destructor pops itself and restores the saved hook, so scopes must end innermost first.
 */
#include "tests/ScopedFileOpHook.h"

namespace {
CScopedFileOpHook* s_pInnermost = nullptr;
} // namespace

CScopedFileOpHook::CScopedFileOpHook(Function onFileOp)
    : m_onFileOp(std::move(onFileOp)), m_pfnOld(SetFileOpHook(&CScopedFileOpHook::CallInnermost)),
      m_pOuter(s_pInnermost)
{
    s_pInnermost = this;
}

CScopedFileOpHook::~CScopedFileOpHook()
{
    s_pInnermost = m_pOuter;
    SetFileOpHook(m_pfnOld);
}

DWORD CScopedFileOpHook::CallInnermost(const char* pszOperation, const char* pszPath)
{
    const CScopedFileOpHook* pScope = s_pInnermost;
    // With no live scope, or a scope holding an empty function, every operation succeeds.
    return pScope && pScope->m_onFileOp ? pScope->m_onFileOp(pszOperation, pszPath) : ERROR_SUCCESS;
}

#pragma once
#include "framework/Framework.h"
#include "tests/HelperProcess.h"

// Holds a file open in another process, with no sharing at all, for as long
// as the object lives: the way a running simulator or a virus scanner holds
// a texture. The other process is this test program started again with
// --hold-file (see RunHolder).
class COtherProcessLock
{
public:
    explicit COtherProcessLock(const CString& strPath);
    COtherProcessLock(const COtherProcessLock&) = delete;
    COtherProcessLock& operator=(const COtherProcessLock&) = delete;

    // True once the other process has the file open.
    bool IsHeld() const { return m_bHeld; }

    // The other process's side: opens the file without sharing, says it is
    // ready, waits to be let go. Returns the exit code.
    static int RunHolder(const char* pszPath, const char* pszReady, const char* pszRelease);

private:
    CHelperProcess m_holder;
    bool m_bHeld = false;
};

#pragma once
#include "framework/Framework.h"

// Holds a file open in another process, with no sharing at all, for as long
// as the object lives: the way a running simulator or a virus scanner holds
// a texture. The other process is this test program started again with
// --hold-file (see RunHolder).
class COtherProcessLock
{
public:
    explicit COtherProcessLock(const CString& strPath);
    ~COtherProcessLock();
    COtherProcessLock(const COtherProcessLock&) = delete;
    COtherProcessLock& operator=(const COtherProcessLock&) = delete;

    // True once the other process has the file open.
    bool IsHeld() const { return m_bHeld; }

    // The other process's side: opens the file without sharing, signals the
    // ready event, waits for the release event. Returns the exit code.
    static int RunHolder(const char* pszPath, const char* pszReady, const char* pszRelease);

private:
    HANDLE m_hReady = nullptr;
    HANDLE m_hRelease = nullptr;
    HANDLE m_hProcess = nullptr;
    bool m_bHeld = false;
};

#pragma once
#include "framework/String.h"
#include <windows.h>

// A lock on one folder that every process of the machine sees: while one
// process holds it, another that asks for the same folder under the same
// scope is refused. It is held until Release or until the object goes, and
// the system drops it when the holding process ends in any way, a kill
// included, so a holder that died never keeps the next one out. The same
// folder named differently (letter case, a trailing backslash, a relative
// or short name) is the same lock. The lock belongs to the thread that took
// it: take and release it on one thread, which a second object on that same
// thread does not find refused.
class CFolderLock
{
public:
    enum EResult {
        LOCK_TAKEN,
        LOCK_HELD_ELSEWHERE, // another process holds it
        LOCK_UNAVAILABLE,    // the system made no lock; nothing is held
    };

    // What the lock guards, as a name without backslashes (the program's
    // name): locks of other scopes on the same folder do not meet.
    explicit CFolderLock(const CString& strScope);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Lets go of any folder held before.
    EResult Take(const CString& strFolder);
    void Release();
    bool IsHeld() const { return m_hMutex != nullptr; }

    // The folder as the lock knows it: its full long path without a
    // trailing backslash, in upper case.
    static CString NormalFolder(const CString& strFolder);
    // The system's name of the lock: the scope and a SHA-256 of the normal
    // folder, in the machine-wide namespace; empty when it cannot be formed.
    static CString LockName(const CString& strScope, const CString& strFolder);

private:
    CString m_strScope;
    HANDLE m_hMutex = nullptr; // owned by the thread that took the lock
};

#include "textures/BackupGuard.h"
#include "framework/Utf8.h"
#include <windows.h>

CBackupGuard::~CBackupGuard()
{
    if (!m_bArmed)
        return;
    // Never throws: it runs while a failure is already being handled. A
    // folder under the entry's name is not ours and stays; a backup that
    // cannot move stays on disk under its own name, for the next start's repair.
    if (m_files.Extracted() != m_files.Texture())
        ::DeleteFileW(Utf8ToWide(m_files.Extracted()).c_str());
    ::MoveFileW(Utf8ToWide(m_files.Backup()).c_str(), Utf8ToWide(m_files.Texture()).c_str());
}

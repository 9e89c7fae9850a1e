#include "textures/BackupGuard.h"
#include <windows.h>

CBackupGuard::~CBackupGuard()
{
    if (!m_bArmed)
        return;
    // Never throws: it runs while a failure is already being handled. A
    // folder under the entry's name is not ours and stays; a backup that
    // cannot move stays on disk under its own name, for the next start's repair.
    if (m_files.Extracted() != m_files.Texture())
        ::DeleteFileA(m_files.Extracted());
    ::MoveFileA(m_files.Backup(), m_files.Texture());
}

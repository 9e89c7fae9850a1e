#pragma once
#include "textures/TextureFiles.h"

// The undo of one texture of the DX 9 install. Made once the texture lives
// only in its backup; unless dismissed when the new texture stands in its
// place, it puts the texture back as it goes: it drops what the extraction
// left under the entry's name, then moves the backup home. So every way out
// of the texture's replacement (a failed check, a file error, any other
// exception) gives the texture back.
class CBackupGuard
{
public:
    explicit CBackupGuard(const CTextureFiles& files) : m_files(files) {}
    ~CBackupGuard();
    CBackupGuard(const CBackupGuard&) = delete;
    CBackupGuard& operator=(const CBackupGuard&) = delete;

    // The new texture stands: the backup is no longer the texture's only copy.
    void Dismiss() { m_bArmed = false; }

private:
    const CTextureFiles& m_files;
    bool m_bArmed = true;
};

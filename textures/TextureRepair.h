#pragma once
#include "archive/InstallerArchive.h"
#include "framework/String.h"
#include "textures/SwitchObserver.h"
#include <vector>

class CTextureFiles;

// Puts a texture folder right after a switch that did not finish (the
// process ended, the disk filled, a backup could not be deleted), before
// the scan looks at it. For each of the 32 textures:
//   - its backup exists and the texture does not: the backup moves back;
//   - both exist and the backup holds the bytes of the texture's DX 10 or
//     DX 9 entry: the archive can make it again, so it is deleted (a
//     read-only attribute is cleared first);
//   - both exist and the backup holds anything else: it may be the user's
//     own file and is left as it is (so is a folder of the backup's name);
// and every partial file of an extraction (CInstallerArchive::PartialPathOf)
// in the folder is deleted. Each repair, each kept backup and each repair
// that fails writes one line to the log (OnLogText). Never throws a file error.
class CTextureRepair
{
public:
    CTextureRepair(CInstallerArchive& archive, const CString& strTextureFolder, CSwitchObserver& observer);
    CTextureRepair(const CTextureRepair&) = delete;
    CTextureRepair& operator=(const CTextureRepair&) = delete;

    // Returns the number of files moved back or deleted.
    int Run();

private:
    int RepairTexture(const CString& strBaseName);
    int DeletePartialFiles();
    // "DX 10" or "DX 9" when the file holds that entry's bytes, else empty.
    CString ArchiveCopyOf(const CString& strPath, const CTextureFiles& files);
    void Log(const char* pszFormat, ...);

    CInstallerArchive& m_archive;
    CString m_strFolder;
    CSwitchObserver& m_observer;
};

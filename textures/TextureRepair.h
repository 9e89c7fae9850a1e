#pragma once
#include "archive/InstallerArchive.h"
#include "framework/String.h"
#include "textures/TextureOutcome.h"
#include <vector>

class CTextureFiles;

// What the start's repair did and what it had to leave, one step per file,
// in the order of the work.
struct SRepairOutcome
{
    int nRepaired = 0; // files moved back or deleted
    std::vector<STextureOutcome> steps;
};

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
// that fails is one step of the outcome. Never throws a file error.
class CTextureRepair
{
public:
    CTextureRepair(CInstallerArchive& archive, const CString& strTextureFolder);
    CTextureRepair(const CTextureRepair&) = delete;
    CTextureRepair& operator=(const CTextureRepair&) = delete;

    SRepairOutcome Run();

private:
    // Each returns the number of files moved back or deleted.
    int RepairTexture(const CString& strBaseName);
    int DeletePartialFiles();
    // DX10_BACKUP_DELETED or DX9_BACKUP_DELETED when the file holds that
    // set's entry's bytes, else DONE.
    STextureOutcome::EKind ArchiveCopyOf(const CString& strPath, const CTextureFiles& files);
    void Step(STextureOutcome::EKind kind, const CString& strTexture, const CString& strFile,
              DWORD dwOsError = ERROR_SUCCESS);

    CInstallerArchive& m_archive;
    CString m_strFolder;
    SRepairOutcome m_outcome;
};

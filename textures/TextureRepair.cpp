#include "textures/TextureRepair.h"
#include "framework/FolderEnumerator.h"
#include "framework/Utf8.h"
#include "textures/TextureFiles.h"
#include "textures/TexturePaths.h"

namespace {

// Far above any texture: a larger backup is nobody's copy of one.
const ULONGLONG kLargestTexture = 16 * 1024 * 1024;

// The whole file, or false when it cannot be read or is too large to be a texture.
bool ReadWholeFile(const CString& strPath, std::vector<BYTE>& bytes)
{
    bytes.clear();
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return false;
    try {
        const ULONGLONG nLength = file.GetLength();
        if (nLength > kLargestTexture)
            return false;
        bytes.resize(static_cast<size_t>(nLength));
        size_t nRead = 0;
        while (nRead < bytes.size()) {
            const UINT n = file.Read(bytes.data() + nRead, static_cast<UINT>(bytes.size() - nRead));
            if (n == 0)
                return false;
            nRead += n;
        }
        file.Close();
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

} // namespace

CTextureRepair::CTextureRepair(CInstallerArchive& archive, const CString& strTextureFolder)
    : m_archive(archive), m_strFolder(AddBackslash(strTextureFolder))
{
}

void CTextureRepair::Step(STextureOutcome::EKind kind, const CString& strTexture, const CString& strFile,
                          DWORD dwOsError)
{
    STextureOutcome step;
    step.kind = kind;
    step.strTexture = strTexture;
    step.strFile = strFile;
    step.dwOsError = dwOsError;
    m_outcome.steps.push_back(step);
}

SRepairOutcome CTextureRepair::Run()
{
    m_outcome = SRepairOutcome();
    int nRepaired = DeletePartialFiles();
    for (int i = 0; i < kTexturePairs; ++i) {
        nRepaired += RepairTexture(g_strMoving[i]);
        nRepaired += RepairTexture(g_strStopped[i]);
    }
    m_outcome.nRepaired = nRepaired;
    return m_outcome;
}

int CTextureRepair::DeletePartialFiles()
{
    const CString strSuffix = CInstallerArchive::PartialSuffix();
    std::vector<CString> names;
    CFolderEnumerator files(m_strFolder + "*" + strSuffix);
    while (files.Next()) {
        const CString strName = files.GetFileName();
        // Only names that really end so: the search also looks at short names.
        if (!files.IsDirectory() && strName.GetLength() > strSuffix.GetLength() &&
            strName.Right(strSuffix.GetLength()).CompareNoCase(strSuffix) == 0)
            names.push_back(strName);
    }

    int nDeleted = 0;
    for (const CString& strName : names) {
        if (::DeleteFileW(Utf8ToWide(m_strFolder + strName).c_str())) {
            ++nDeleted;
            Step(STextureOutcome::PARTIAL_DELETED, CString(), m_strFolder + strName);
        } else {
            Step(STextureOutcome::PARTIAL_NOT_DELETED, CString(), m_strFolder + strName, ::GetLastError());
        }
    }
    return nDeleted;
}

int CTextureRepair::RepairTexture(const CString& strBaseName)
{
    const CTextureFiles files(m_strFolder, strBaseName);
    if (!PathExists(files.Backup()))
        return 0;
    // A folder of that name was never a backup of ours: left alone (a DX 9
    // switch stops at it and names it).
    const std::wstring strBackup = Utf8ToWide(files.Backup());
    const DWORD dwBackup = ::GetFileAttributesW(strBackup.c_str());
    if (dwBackup != INVALID_FILE_ATTRIBUTES && (dwBackup & FILE_ATTRIBUTE_DIRECTORY))
        return 0;

    if (!PathExists(files.Texture())) {
        // The switch stopped while the texture lived only in its backup.
        if (::MoveFileW(strBackup.c_str(), Utf8ToWide(files.Texture()).c_str())) {
            Step(STextureOutcome::BACKUP_MOVED_BACK, strBaseName, files.Backup());
            return 1;
        }
        Step(STextureOutcome::BACKUP_NOT_MOVED_BACK, strBaseName, files.Backup(), ::GetLastError());
        return 0;
    }

    const STextureOutcome::EKind copy = ArchiveCopyOf(files.Backup(), files);
    if (copy == STextureOutcome::DONE) {
        Step(STextureOutcome::BACKUP_KEPT, strBaseName, files.Backup());
        return 0;
    }
    // A copy of what the archive carries: nothing is lost with it.
    const bool bReadOnly = dwBackup != INVALID_FILE_ATTRIBUTES && (dwBackup & FILE_ATTRIBUTE_READONLY);
    if (bReadOnly)
        ::SetFileAttributesW(strBackup.c_str(), dwBackup & ~FILE_ATTRIBUTE_READONLY);
    if (::DeleteFileW(strBackup.c_str())) {
        Step(copy, strBaseName, files.Backup());
        return 1;
    }
    const DWORD dwError = ::GetLastError();
    if (bReadOnly)
        ::SetFileAttributesW(strBackup.c_str(), dwBackup);
    Step(STextureOutcome::BACKUP_NOT_DELETED, strBaseName, files.Backup(), dwError);
    return 0;
}

STextureOutcome::EKind CTextureRepair::ArchiveCopyOf(const CString& strPath, const CTextureFiles& files)
{
    std::vector<BYTE> backup;
    if (!ReadWholeFile(strPath, backup))
        return STextureOutcome::DONE;
    const struct {
        CString strEntry;
        STextureOutcome::EKind deleted;
    } sets[] = {{files.Dx10Entry(), STextureOutcome::DX10_BACKUP_DELETED},
                {files.Dx9Entry(), STextureOutcome::DX9_BACKUP_DELETED}};
    std::vector<BYTE> entry;
    for (const auto& set : sets) {
        try {
            if (m_archive.InflateNamed(set.strEntry, entry) == ARC_OK && entry == backup)
                return set.deleted;
        } catch (const CFileException&) {
            // An archive that cannot be read proves nothing: the backup stays.
        }
    }
    return STextureOutcome::DONE;
}

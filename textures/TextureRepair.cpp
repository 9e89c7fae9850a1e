#include "textures/TextureRepair.h"
#include "framework/FolderEnumerator.h"
#include "framework/Utf8.h"
#include "textures/TextureFiles.h"
#include "textures/TexturePaths.h"
#include "textures/TextureSwitcher.h"
#include <cstdarg>

namespace {

// Far above any texture: a larger backup is nobody's copy of one.
const ULONGLONG kLargestTexture = 16 * 1024 * 1024;

CString SystemCauseText(DWORD dwError)
{
    return CTextureSwitcher::FileErrorCauseText(CFileException::OsErrorToException(static_cast<LONG>(dwError)));
}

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

CTextureRepair::CTextureRepair(CInstallerArchive& archive, const CString& strTextureFolder,
                               CSwitchObserver& observer)
    : m_archive(archive), m_strFolder(AddBackslash(strTextureFolder)), m_observer(observer)
{
}

void CTextureRepair::Log(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString strLine;
    strLine.FormatV(pszFormat, args);
    va_end(args);
    m_observer.OnLogText(strLine);
}

int CTextureRepair::Run()
{
    int nRepaired = DeletePartialFiles();
    for (int i = 0; i < kTexturePairs; ++i) {
        nRepaired += RepairTexture(g_strMoving[i]);
        nRepaired += RepairTexture(g_strStopped[i]);
    }
    return nRepaired;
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
            Log("Repair: deleted %s, an unfinished file of an interrupted switch.\n", strName.GetString());
        } else {
            Log("Repair: could not delete %s, an unfinished file of an interrupted switch: %s\n",
                strName.GetString(), SystemCauseText(::GetLastError()).GetString());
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
            Log("Repair: %s was missing; its backup %s was moved back to its name.\n",
                files.TextureName().GetString(), files.BackupName().GetString());
            return 1;
        }
        Log("Repair: %s is missing, and its backup %s could not be moved back: %s\n",
            files.TextureName().GetString(), files.BackupName().GetString(),
            SystemCauseText(::GetLastError()).GetString());
        return 0;
    }

    const CString strSet = ArchiveCopyOf(files.Backup(), files);
    if (strSet.IsEmpty()) {
        Log("Repair: %s was left as it is: it holds neither set's %s and may be your own file.\n",
            files.BackupName().GetString(), files.TextureName().GetString());
        return 0;
    }
    // A copy of what the archive carries: nothing is lost with it.
    const bool bReadOnly = dwBackup != INVALID_FILE_ATTRIBUTES && (dwBackup & FILE_ATTRIBUTE_READONLY);
    if (bReadOnly)
        ::SetFileAttributesW(strBackup.c_str(), dwBackup & ~FILE_ATTRIBUTE_READONLY);
    if (::DeleteFileW(strBackup.c_str())) {
        Log("Repair: deleted the leftover backup %s, a copy of the %s texture %s.\n",
            files.BackupName().GetString(), strSet.GetString(), files.TextureName().GetString());
        return 1;
    }
    const DWORD dwError = ::GetLastError();
    if (bReadOnly)
        ::SetFileAttributesW(strBackup.c_str(), dwBackup);
    Log("Repair: could not delete the leftover backup %s: %s\n", files.BackupName().GetString(),
        SystemCauseText(dwError).GetString());
    return 0;
}

CString CTextureRepair::ArchiveCopyOf(const CString& strPath, const CTextureFiles& files)
{
    std::vector<BYTE> backup;
    if (!ReadWholeFile(strPath, backup))
        return CString();
    const struct {
        CString strEntry;
        const char* pszSet;
    } sets[] = {{files.Dx10Entry(), "DX 10"}, {files.Dx9Entry(), "DX 9"}};
    std::vector<BYTE> entry;
    for (const auto& set : sets) {
        try {
            if (m_archive.InflateNamed(set.strEntry, entry) == ARC_OK && entry == backup)
                return set.pszSet;
        } catch (const CFileException&) {
            // An archive that cannot be read proves nothing: the backup stays.
        }
    }
    return CString();
}

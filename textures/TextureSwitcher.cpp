#include "textures/TextureSwitcher.h"
#include "archive/ArchiveSession.h"
#include "platform/FileOpSeam.h"
#include "textures/BackupGuard.h"
#include "textures/TextureFiles.h"
#include "textures/TexturePaths.h"

namespace {

// The system's code of a failure; a general failure when none was kept.
DWORD FailureCode(LONG lOsError)
{
    return lOsError > 0 ? static_cast<DWORD>(lOsError) : ERROR_GEN_FAILURE;
}

STextureOutcome Outcome(STextureOutcome::EKind kind, const CString& strTexture, const CString& strFile,
                        DWORD dwOsError = ERROR_SUCCESS)
{
    STextureOutcome outcome;
    outcome.kind = kind;
    outcome.strTexture = strTexture;
    outcome.strFile = strFile;
    outcome.dwOsError = dwOsError;
    return outcome;
}

// A file error as an outcome: its cause, its file, and the system's code
// behind it (a general failure when it carries none).
STextureOutcome FileErrorOutcome(STextureOutcome::EKind kind, const CString& strTexture, const CFileException& e)
{
    STextureOutcome outcome = Outcome(kind, strTexture, e.m_strFileName, FailureCode(e.m_lOsError));
    outcome.nCause = e.m_cause;
    return outcome;
}

} // namespace

CTextureSwitcher::CTextureSwitcher(CInstallerArchive& archive, const CString& strTextureFolder,
                                   CSwitchObserver& observer)
    : m_archive(archive), m_strFolder(AddBackslash(strTextureFolder)), m_observer(observer)
{
}

bool CTextureSwitcher::IsThere(const CString& strPath) const
{
    return PathExists(strPath);
}

void CTextureSwitcher::OnArchiveEvent(int nEvent, void* pData, UINT_PTR nUserData)
{
    // The archive's untyped notification becomes the observer's call for its kind here.
    reinterpret_cast<CTextureSwitcher*>(nUserData)->m_observer.OnArchiveEvent(nEvent, pData);
}

// ---------------------------------------------------------------- scan

CTextureSwitcher::ESizeClass CTextureSwitcher::ClassOfSize(ULONGLONG nLength)
{
    // An empty file is no texture of either set.
    if (nLength == 0)
        return SIZE_NEITHER;
    // Rounded to double through memory: the x87 unit's wider product would
    // put exactly 300000 bytes above 3000.0.
    volatile double dScaled = static_cast<double>(nLength) * 0.01;
    // DX 9 files are 349594 bytes, DX 10 files 154; sizes between count for neither.
    if (dScaled > 3000.0)
        return SIZE_DX9;
    if (dScaled < 2.0)
        return SIZE_DX10;
    return SIZE_NEITHER;
}

const char* CTextureSwitcher::VerdictText(ETextureSet set)
{
    switch (set) {
    case SET_DX10:
        return "Current VC Rain files are DX 10";
    case SET_DX9:
        return "Current VC Rain files are DX 9";
    default:
        // The mixed text is the program's established wording, kept as users know it.
        return "Current VC Rain files are mixed DX 10 and DX 10. Not formatted properly!";
    }
}

CTextureSwitcher::ETextureSet CTextureSwitcher::Scan()
{
    // A file that will not open raises a file error that ends the scan here.
    int nDx9 = 0;
    int nDx10 = 0;
    for (int i = 0; i < kTexturePairs; ++i) {
        for (const CString* pBase : {&g_strMoving[i], &g_strStopped[i]}) {
            CFile texture(m_strFolder + *pBase + ".bmp", CFile::modeRead | CFile::shareDenyNone);
            const ESizeClass size = ClassOfSize(texture.GetLength());
            if (size == SIZE_DX9)
                ++nDx9;
            else if (size == SIZE_DX10)
                ++nDx10;
            texture.Close();
        }
        m_observer.OnPairDone();
    }
    if (nDx10 == 2 * kTexturePairs)
        return SET_DX10;
    if (nDx9 == 2 * kTexturePairs)
        return SET_DX9;
    return SET_MIXED;
}

// ---------------------------------------------------------------- DX 9 install

SSwitchOutcome CTextureSwitcher::InstallDx9()
{
    // The directory read and the archive opened once for the 32 extractions.
    const CArchiveSession session(m_archive);
    SSwitchOutcome outcome;
    for (int i = 0; i < kTexturePairs; ++i) {
        for (const CString* pBase : {&g_strMoving[i], &g_strStopped[i]}) {
            outcome.failure = FormatTextureToDx9(*pBase, "DX9");
            if (!outcome.failure.IsDone())
                return outcome; // the failing pair is the caller's to count
            ++outcome.nTexturesDone;
        }
        m_observer.OnPairDone();
    }
    outcome.bSucceeded = true;
    return outcome;
}

STextureOutcome CTextureSwitcher::FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix)
{
    const CTextureFiles files(m_strFolder, strBaseName, strPrefix);
    try {
        if (!IsThere(files.Texture()))
            return Outcome(STextureOutcome::TEXTURE_MISSING, strBaseName, files.Texture());

        // A backup the start's repair kept (not a copy of either set) in the
        // way is what the file error names: the file the user has to look at.
        BeforeFileOpOrRaise("move", files.Texture());
        CFile::Rename(files.Texture(), files.Backup());
        if (!IsThere(files.Backup()) || IsThere(files.Texture()))
            return Outcome(STextureOutcome::BACKUP_NOT_MADE, strBaseName, files.Backup());
        // From here until the new texture stands, every way out moves the backup home.
        CBackupGuard undo(files);

        if (m_archive.ExtractMatching(m_strFolder, files.Entry(), &CTextureSwitcher::OnArchiveEvent,
                                      reinterpret_cast<UINT_PTR>(this)) != ARC_OK) {
            STextureOutcome outcome = Outcome(STextureOutcome::UNPACK_FAILED, strBaseName, m_archive.GetFailedFile(),
                                              FailureCode(static_cast<LONG>(m_archive.GetFailureCode())));
            outcome.strEntry = files.Entry();
            return outcome;
        }

        if (files.Extracted() != files.Texture()) {
            BeforeFileOpOrRaise("move", files.Extracted());
            CFile::Rename(files.Extracted(), files.Texture());
        }
        if (!IsThere(files.Texture()))
            return Outcome(STextureOutcome::RENAME_FAILED, strBaseName, files.Texture());
        undo.Dismiss();

        BeforeFileOpOrRaise("delete", files.Backup());
        CFile::Remove(files.Backup());
        return STextureOutcome();
    } catch (const CFileException& e) {
        // The guard has already put the texture back.
        return FileErrorOutcome(STextureOutcome::FILE_ERROR, strBaseName, e);
    }
}

// ---------------------------------------------------------------- DX 10 restore

SSwitchOutcome CTextureSwitcher::RestoreDx10()
{
    const CArchiveSession session(m_archive);
    SSwitchOutcome outcome;
    const CString* pCurrent = nullptr;
    try {
        for (int i = 0; i < kTexturePairs && outcome.failure.IsDone(); ++i) {
            for (const CString* pBase : {&g_strMoving[i], &g_strStopped[i]}) {
                pCurrent = pBase;
                outcome.failure = RestoreTexture(*pBase);
                if (!outcome.failure.IsDone())
                    break;
                ++outcome.nTexturesDone;
            }
            // The failing pair is the caller's to count.
            if (outcome.failure.IsDone())
                m_observer.OnPairDone();
        }
    } catch (const CFileException& e) {
        // Ends the run as a failed extraction does; the texture keeps what it held.
        outcome.failure = FileErrorOutcome(STextureOutcome::RESTORE_FILE_ERROR, pCurrent ? *pCurrent : CString(), e);
    }
    outcome.bSucceeded = outcome.failure.IsDone();
    return outcome;
}

STextureOutcome CTextureSwitcher::RestoreTexture(const CString& strBaseName)
{
    // Only the entry of exactly this name: the DX9-named entry that contains
    // it was never used and is not written.
    if (m_archive.ExtractNamed(m_strFolder, strBaseName + ".bmp", &CTextureSwitcher::OnArchiveEvent,
                               reinterpret_cast<UINT_PTR>(this)) == ARC_OK)
        return STextureOutcome();
    return Outcome(STextureOutcome::RESTORE_FAILED, strBaseName, m_archive.GetFailedFile(),
                   FailureCode(static_cast<LONG>(m_archive.GetFailureCode())));
}

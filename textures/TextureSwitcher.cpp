#include "textures/TextureSwitcher.h"
#include "framework/Utf8.h"
#include "archive/ArchiveSession.h"
#include "platform/FileOpSeam.h"
#include "platform/SystemErrorText.h"
#include "textures/BackupGuard.h"
#include "textures/TextureFiles.h"
#include "textures/TexturePaths.h"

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
    reinterpret_cast<CTextureSwitcher*>(nUserData)->m_observer.OnExtractEvent(nEvent, pData);
}

CString CTextureSwitcher::FileErrorCauseText(int nCause)
{
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached.",
        "The file already exists.",
    };
    const int nCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    if (nCause < 0 || nCause >= nCount)
        nCause = CFileException::genericException;
    return kTexts[nCause];
}

CString CTextureSwitcher::CauseText(const CString& strFile, DWORD dwOsError)
{
    CString text;
    text.Format("Cause: %s (%s)", SystemErrorLine(dwOsError).GetString(), strFile.GetString());
    return text;
}

bool CTextureSwitcher::Failed(const CString& strFile, LONG lOsError)
{
    m_strFailedFile = strFile;
    m_dwOsError = lOsError > 0 ? static_cast<DWORD>(lOsError) : ERROR_GEN_FAILURE;
    return false;
}

void CTextureSwitcher::TakeFailure(SSwitchOutcome& outcome)
{
    outcome.strFailedFile = m_strFailedFile;
    outcome.dwOsError = m_dwOsError;
    m_strFailedFile.Empty();
    m_dwOsError = ERROR_SUCCESS;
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
    bool bAllFormatted = true;
    for (int i = 0; i < kTexturePairs && bAllFormatted; ++i) {
        for (const CString* pBase : {&g_strMoving[i], &g_strStopped[i]}) {
            bAllFormatted = FormatTextureToDx9(*pBase, "DX9");
            if (!bAllFormatted) {
                outcome.strFailedTexture = *pBase;
                TakeFailure(outcome);
                break;
            }
            ++outcome.nTexturesDone;
        }
        m_observer.OnPairDone();
    }
    outcome.bSucceeded = bAllFormatted;
    return outcome;
}

bool CTextureSwitcher::FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix)
{
    const CTextureFiles files(m_strFolder, strBaseName, strPrefix);
    m_strFailedFile.Empty();
    m_dwOsError = ERROR_SUCCESS;
    CString strMessage;
    try {
        if (!IsThere(files.Texture())) {
            strMessage.Format("The file %s is not in the Flight Simulator X\\Texture folder.\n"
                              "Cannot format VC rain textures.",
                              files.TextureName().GetString());
            m_observer.OnLogText(strMessage);
            return false;
        }

        // A backup the start's repair kept (not a copy of either set) in the
        // way is what the file error names: the file the user has to look at.
        BeforeFileOpOrRaise("move", files.Texture());
        CFile::Rename(files.Texture(), files.Backup());
        if (!IsThere(files.Backup()) || IsThere(files.Texture())) {
            strMessage.Format("Could not create backup file for %s\n", files.TextureName().GetString());
            m_observer.OnLogText(strMessage);
            return false;
        }
        // From here until the new texture stands, every way out moves the backup home.
        CBackupGuard undo(files);

        if (m_archive.ExtractMatching(m_strFolder, files.Entry(), &CTextureSwitcher::OnArchiveEvent,
                                      reinterpret_cast<UINT_PTR>(this)) != ARC_OK) {
            // The line after it says why, as the system put it.
            Failed(m_archive.GetFailedFile(), static_cast<LONG>(m_archive.GetFailureCode()));
            strMessage.Format("Could not unpack %s\n%s\n", files.Entry().GetString(),
                              CauseText(m_strFailedFile, m_dwOsError).GetString());
            m_observer.OnLogText(strMessage);
            return false;
        }

        if (files.Extracted() != files.Texture()) {
            BeforeFileOpOrRaise("move", files.Extracted());
            CFile::Rename(files.Extracted(), files.Texture());
        }
        if (!IsThere(files.Texture())) {
            strMessage.Format("Could not rename %s \n", files.Texture().GetString());
            m_observer.OnLogText(strMessage);
            return false;
        }
        undo.Dismiss();

        BeforeFileOpOrRaise("delete", files.Backup());
        CFile::Remove(files.Backup());
        return true;
    } catch (const CFileException& e) {
        // The guard has already put the texture back.
        Failed(e.m_strFileName, e.m_lOsError);
        strMessage.Format("The operation could not occur due to a file error in %s due to error %s",
                          e.m_strFileName.GetString(), FileErrorCauseText(e.m_cause).GetString());
        m_observer.OnFileErrorText(strMessage);
        m_observer.OnLogText(strMessage);
        return false;
    }
}

// ---------------------------------------------------------------- DX 10 restore

SSwitchOutcome CTextureSwitcher::RestoreDx10()
{
    const CArchiveSession session(m_archive);
    SSwitchOutcome outcome;
    bool bAllRestored = true;
    const CString* pCurrent = nullptr;
    try {
        for (int i = 0; i < kTexturePairs && bAllRestored; ++i) {
            for (const CString* pBase : {&g_strMoving[i], &g_strStopped[i]}) {
                pCurrent = pBase;
                bAllRestored = RestoreTexture(*pBase);
                if (!bAllRestored) {
                    outcome.strFailedTexture = *pBase;
                    break;
                }
                ++outcome.nTexturesDone;
            }
            m_observer.OnPairDone();
        }
    } catch (const CFileException& e) {
        // Ends the run as a failed extraction does; the texture keeps what it held.
        bAllRestored = false;
        if (pCurrent)
            outcome.strFailedTexture = *pCurrent;
        Failed(e.m_strFileName, e.m_lOsError);
        m_observer.OnRestoreFileError(e);
    }
    if (!bAllRestored) {
        TakeFailure(outcome);
        CString strMessage;
        strMessage.Format("Could not restore %s.bmp. %s\n", outcome.strFailedTexture.GetString(),
                          CauseText(outcome.strFailedFile, outcome.dwOsError).GetString());
        m_observer.OnLogText(strMessage);
    }
    outcome.bSucceeded = bAllRestored;
    return outcome;
}

bool CTextureSwitcher::RestoreTexture(const CString& strBaseName)
{
    // Only the entry of exactly this name: the DX9-named entry that contains
    // it was never used and is not written.
    if (m_archive.ExtractNamed(m_strFolder, strBaseName + ".bmp", &CTextureSwitcher::OnArchiveEvent,
                               reinterpret_cast<UINT_PTR>(this)) == ARC_OK)
        return true;
    return Failed(m_archive.GetFailedFile(), static_cast<LONG>(m_archive.GetFailureCode()));
}

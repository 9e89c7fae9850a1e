#pragma once
#include "archive/InstallerArchive.h"
#include "framework/String.h"
#include "textures/SwitchObserver.h"
#include "textures/TextureOutcome.h"

class CTextureFiles;

// What a DX 9 install or a DX 10 restore came to.
struct SSwitchOutcome
{
    bool bSucceeded = false;
    int nTexturesDone = 0; // textures switched, in switch order (moving 0, stopped 0, moving 1, ...)
    // What ended the run, at which texture, on which file, with which system
    // code; DONE after a success.
    STextureOutcome failure;
};

// The texture switch without its window: the state scan, the DX 9 install and the
// DX 10 restore of the 32 textures in one texture folder, with the archive
// given. Progress goes to the observer; the result, a failure included,
// comes back as a value. One run at a time; user-interface thread only
// when the observer needs it.
class CTextureSwitcher
{
public:
    enum ETextureSet {
        SET_DX10,  // all 32 textures are DX 10
        SET_DX9,   // all 32 textures are DX 9
        SET_MIXED, // anything else
    };
    // One texture's size measured against the two sets' thresholds.
    enum ESizeClass {
        SIZE_DX10,    // fewer than 200 bytes, but not 0
        SIZE_DX9,     // more than 300000 bytes
        SIZE_NEITHER, // 0 bytes, or 200 to 300000 bytes
    };

    // strTextureFolder is the simulator's texture folder (TextureFolderOf).
    CTextureSwitcher(CInstallerArchive& archive, const CString& strTextureFolder, CSwitchObserver& observer);
    virtual ~CTextureSwitcher() = default;
    CTextureSwitcher(const CTextureSwitcher&) = delete;
    CTextureSwitcher& operator=(const CTextureSwitcher&) = delete;

    // Measures the 32 textures, pair by pair (one OnPairDone each). A texture
    // that will not open raises its CFileException, which the scan does not catch.
    ETextureSet Scan();
    static ESizeClass ClassOfSize(ULONGLONG nLength);
    static const char* VerdictText(ETextureSet set);

    // The 32 textures to DX 9 in switch order; the first failing texture ends
    // the run. One OnPairDone per pair switched: the pair a run fails in is
    // left for the caller to count once it has told the failure, so that a
    // box about it shows the bar as it stood when the texture failed.
    SSwitchOutcome InstallDx9();
    // One texture to DX 9: DONE when the new texture stands and its backup
    // is gone; a file error is caught and answered as FILE_ERROR. After a
    // failure the texture stands as before under its own name, or when only
    // the backup's deletion failed, as DX 9 beside it.
    STextureOutcome FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix);

    // The 32 DX 10 textures from their own entries (exact names), each
    // replacing the installed file in one step; the first texture not
    // written, or a file error, ends the run. DX9-named files and backups are
    // neither written nor touched. OnPairDone as for InstallDx9.
    SSwitchOutcome RestoreDx10();

protected:
    // Every existence check of a switch, in one place: PathExists.
    virtual bool IsThere(const CString& strPath) const;

private:
    static void OnArchiveEvent(int nEvent, void* pData, UINT_PTR nUserData);
    STextureOutcome RestoreTexture(const CString& strBaseName);

    CInstallerArchive& m_archive;
    CString m_strFolder;
    CSwitchObserver& m_observer;
};

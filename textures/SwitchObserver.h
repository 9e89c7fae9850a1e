#pragma once
#include "framework/FileException.h"
#include "framework/String.h"

// What the texture engine (CTextureSwitcher, CTextureRepair) tells the one
// who runs it. The main dialog turns it into its status line, progress bar,
// boxes and error log; a test records it. The engine knows nothing of
// windows: every call here is a report, none can stop the work.
class CSwitchObserver
{
public:
    virtual ~CSwitchObserver() = default;

    // An extraction notification, passed on as the archive gave it (the
    // event and data of an ArchiveCallback).
    virtual void OnExtractEvent(int nEvent, void* pData) = 0;
    // One pair of textures is done, whether or not it succeeded: the scan,
    // the DX 9 install and the DX 10 restore each make 16 of these in a full run.
    virtual void OnPairDone() = 0;
    // A text for the error log, to be written exactly as given.
    virtual void OnLogText(const CString& strText) = 0;
    // A file error caught by the DX 9 install, as text: the user is shown it
    // at once. The same text then goes to OnLogText.
    virtual void OnFileErrorText(const CString& strText) = 0;
    // A file error that ended the DX 10 restore; the restore then fails.
    virtual void OnRestoreFileError(const CFileException& error) = 0;
};

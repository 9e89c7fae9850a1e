#pragma once
#include "framework/Framework.h"
#include "platform/FolderLock.h"

class CSwitcherDlg;

// The application object: its InitInstance is the program's whole life.
// It finds the simulator (registry, else the user's choice), checks its
// Texture folder and runs the main dialog once.
class CSwitcherApp : public CWinApp
{
public:
    BOOL InitInstance() override;

    // The simulator folder with its trailing backslash, or "No string found".
    CString m_strFsxPath;

protected:
    // Asks the user for the folder when the registry gave none; false when
    // start-up must give up (the user was told and the log has the reason).
    virtual bool AskForSimFolder(CSwitcherDlg& dlg);
    // Runs the path dialog; IDOK with the chosen folder, anything else without.
    virtual INT_PTR RunPathDialog(CString& strChosen);
    virtual void ReportStartupFailure(CSwitcherDlg& dlg, const char* pszText);
    virtual INT_PTR RunMainDialog(CSwitcherDlg& dlg);

    // Takes the simulator folder's lock for the rest of the run; false when
    // another Drizzlex holds it, and then the user was told and nothing was
    // written. A lock the system cannot make does not stop the program.
    bool LockSimFolder();
    // Tells the user that Drizzlex runs for the folder already.
    virtual void ReportFolderInUse(const CString& strFolder);

private:
    // One program per simulator folder: two at once would switch the same
    // textures and reset each other's log.
    CFolderLock m_simFolderLock{"Drizzlex"};
};


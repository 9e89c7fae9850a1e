#pragma once
#include "framework/Framework.h"
#include "platform/FolderLock.h"
#include "platform/SystemRegistryReader.h"

class CSwitcherDlg;

// The application object: its InitInstance is the program's whole life.
// It finds the simulator (the places CSimFolderLocator looks, else the
// user's choice), checks its Texture folder and runs the main dialog once.
class CSwitcherApp : public CWinApp
{
public:
    BOOL InitInstance() override;

    // The simulator folder with its trailing backslash, or "No string found".
    CString m_strFsxPath;

protected:
    // Asks the user for the folder when no single one was found; with
    // several found, the one to offer. False when start-up must give up
    // (the user was told and the log has the reason).
    virtual bool AskForSimFolder(CSwitcherDlg& dlg, const CString& strOffered);
    // Runs the path dialog. strFolder: in, the folder to offer (empty for
    // none); out, with IDOK, the chosen folder. Anything else: nothing chosen.
    virtual INT_PTR RunPathDialog(CString& strFolder);
    virtual void ReportStartupFailure(CSwitcherDlg& dlg, const char* pszText);
    virtual INT_PTR RunMainDialog(CSwitcherDlg& dlg);
    // Where the simulator is looked for; tests answer from tables and folders of their own.
    virtual const CRegistryReader& SimRegistry() const { return m_simRegistry; }
    virtual CString ProgramFolder() const;
    // Keeps the folder the user chose for the next run, per user.
    virtual void RememberSimFolder(const CString& strFolder);

    // Takes the simulator folder's lock for the rest of the run; false when
    // another Drizzlex holds it, and then the user was told and nothing was
    // written. A lock the system cannot make does not stop the program.
    bool LockSimFolder();
    // Tells the user that Drizzlex runs for the folder already.
    virtual void ReportFolderInUse(const CString& strFolder);

private:
    CSystemRegistryReader m_simRegistry;
    // One program per simulator folder: two at once would switch the same
    // textures and reset each other's log.
    CFolderLock m_simFolderLock{"Drizzlex"};
};

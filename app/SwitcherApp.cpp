/*
 * Drives start-up: parses the command line, starts OLE, then settles on one simulator folder
 * before running the main dialog. A folder is taken as is only when the locator finds exactly one.
 * Otherwise the path dialog asks, offering the locator's preferred folder, and the choice must
 * contain a Texture folder. The folder is then locked against another instance, and only a folder
 * the user picked is stored in the per-user registry value. Returning FALSE after the main dialog,
 * or TRUE with no main window, ends the program either way.
 */
#include "app/SwitcherApp.h"
#include "app/SimPathDlg.h"
#include "framework/ProgramPath.h"
#include "platform/Paths.h"
#include "platform/RegistryAccess.h"
#include "textures/SimFolderLocator.h"
#include "textures/TexturePaths.h"
#include "ui/SplashPicture.h"
#include "ui/SwitcherDlg.h"

namespace {
const char kCannotProceed[] = "Drizzlex cannot proceed!";
const char kNoPathChosen[] = "The path to Microsoft Flight Simulator X could not be found.\n"
                             "No path was selected from the \"Browse\" menu!";
const char kNoTextureFolder[] = "The path selected does not contain a Texture folder for Flight Simulator X.\n\n"
                                "Reinstallation of FS X may be necessary.";
const char kAlreadyRunning[] = "Drizzlex is already running for the Flight Simulator X folder\n%s\n\n"
                               "Close that Drizzlex window, then start Drizzlex again.";
} // namespace

BOOL CSwitcherApp::InitInstance()
{
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    CSplashPicture::EnableSplashPicture(cmdInfo.m_bShowSplash);

    AfxEnableControlContainer();
    if (!AfxOleInit()) {
        AfxMessageBox("Unable to initialize OLE.\nTerminating application!");
        return FALSE;
    }

    CSwitcherDlg dlg;
    SetDialogBkColor(CSwitcherDlg::kDialogBkColour, CSwitcherDlg::kTextColour);

    CSimFolderLocator locator(SimRegistry(), ProgramFolder());
    locator.Search();
    bool bAsked = false;
    // A single folder found is used without asking and is never written to the registry.
    if (locator.GetFolders().size() == 1) {
        m_strFsxPath = locator.GetFolders().front();
    } else {
        // None, or several to choose from: the user decides.
        m_strFsxPath = kNoStringFound;
        // Until this call m_strFsxPath holds the placeholder; AskForSimFolder overwrites it with
        // the user's choice.
        if (!AskForSimFolder(dlg, locator.GetPreferredFolder()))
            return TRUE; // no main window: the program ends
        bAsked = true;
    }
    if (!LockSimFolder())
        return TRUE;
    // Our own per-user value, once the folder is this run's; the
    // simulator's keys are never written.
    if (bAsked)
        RememberSimFolder(m_strFsxPath);

    dlg.m_strItemName = CSwitcherDlg::kItemName;
    dlg.SetSimFolder(m_strFsxPath);
    // Set only for the modal run and cleared before dlg, a local, goes out of scope.
    m_pMainWnd = &dlg;
    RunMainDialog(dlg);
    m_pMainWnd = nullptr;
    // The main dialog has already run modally, so FALSE keeps the application's message loop from
    // starting.
    return FALSE;
}

bool CSwitcherApp::AskForSimFolder(CSwitcherDlg& dlg, const CString& strOffered)
{
    CString chosen = strOffered;
    if (RunPathDialog(chosen) != IDOK) {
        ReportStartupFailure(dlg, kNoPathChosen);
        return false;
    }
    // m_strFsxPath is set before the Texture check, so when the check fails it still holds the
    // rejected folder.
    m_strFsxPath = AddBackslash(chosen);
    if (!FolderExists(TextureFolderOf(m_strFsxPath))) {
        ReportStartupFailure(dlg, kNoTextureFolder);
        return false;
    }
    return true;
}

INT_PTR CSwitcherApp::RunPathDialog(CString& strFolder)
{
    CSimPathDlg pathDlg;
    if (!strFolder.IsEmpty())
        pathDlg.OfferFolder(strFolder);
    INT_PTR result = pathDlg.DoModal();
    if (result == IDOK)
        strFolder = pathDlg.GetChosenPath();
    return result;
}

void CSwitcherApp::ReportStartupFailure(CSwitcherDlg& dlg, const char* pszText)
{
    ::MessageBoxW(nullptr, Utf8ToWide(pszText).c_str(), Utf8ToWide(kCannotProceed).c_str(), MB_OK | MB_ICONSTOP);
    // The dialog has no simulator folder yet, so the entry goes beside the program.
    dlg.AppendErrorLog(pszText);
}

bool CSwitcherApp::LockSimFolder()
{
    // Any result other than LOCK_HELD_ELSEWHERE, including a lock that could not be made, lets
    // start-up go on.
    if (m_simFolderLock.Take(m_strFsxPath) != CFolderLock::LOCK_HELD_ELSEWHERE)
        return true;
    ReportFolderInUse(m_strFsxPath);
    return false;
}

void CSwitcherApp::ReportFolderInUse(const CString& strFolder)
{
    CString text;
    // kAlreadyRunning has one %s, filled with the folder path.
    text.Format(kAlreadyRunning, strFolder.GetString());
    // Nothing is logged: the log is the other program's.
    ::MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(kCannotProceed).c_str(), MB_OK | MB_ICONSTOP);
}

INT_PTR CSwitcherApp::RunMainDialog(CSwitcherDlg& dlg)
{
    return dlg.DoModal();
}

CString CSwitcherApp::ProgramFolder() const
{
    return GetProgramFolder();
}

void CSwitcherApp::RememberSimFolder(const CString& strFolder)
{
    // A value that cannot be written only means the user is asked again next time.
    CRegistryAccess().SetStringValue(HKEY_CURRENT_USER, CSimFolderLocator::kRememberedKey,
                                     CSimFolderLocator::kRememberedValue, strFolder);
}

#include "app/SwitcherApp.h"
#include "app/SimPathDlg.h"
#include "platform/Paths.h"
#include "platform/RegistryAccess.h"
#include "textures/TexturePaths.h"
#include "ui/SplashPicture.h"
#include "ui/SwitcherDlg.h"

namespace {
const char kFsxKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
const char kFsxPathValue[] = "SetupPath";
const char kCannotProceed[] = "Drizzlex cannot proceed!";
const char kNoPathChosen[] = "The path to Microsoft Flight Simulator X could not be found.\n"
                             "No path was selected from the \"Browse\" menu!";
const char kNoTextureFolder[] = "The path selected does not contain a Texture folder for Flight Simulator X.\n\n"
                                "Reinstallation of FS X may be necessary.";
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

    m_strFsxPath = dlg.FindSimFolder(kFsxKey, kFsxPathValue, CSwitcherDlg::FSX_VERSION);
    bool found = m_strFsxPath != kNoStringFound && FolderExists(TextureFolderOf(m_strFsxPath));
    if (!found && !AskForSimFolder(dlg))
        return TRUE; // no main window: the program ends

    dlg.m_strItemName = CSwitcherDlg::kItemName;
    dlg.SetSimFolder(m_strFsxPath);
    m_pMainWnd = &dlg;
    RunMainDialog(dlg);
    m_pMainWnd = nullptr;
    return FALSE;
}

bool CSwitcherApp::AskForSimFolder(CSwitcherDlg& dlg)
{
    CString chosen;
    if (RunPathDialog(chosen) != IDOK) {
        ReportStartupFailure(dlg, kNoPathChosen);
        return false;
    }
    // Used for this run only; nothing goes back to the registry.
    m_strFsxPath = AddBackslash(chosen);
    if (!FolderExists(TextureFolderOf(m_strFsxPath))) {
        ReportStartupFailure(dlg, kNoTextureFolder);
        return false;
    }
    return true;
}

INT_PTR CSwitcherApp::RunPathDialog(CString& strChosen)
{
    CSimPathDlg pathDlg;
    INT_PTR result = pathDlg.DoModal();
    if (result == IDOK)
        strChosen = pathDlg.GetChosenPath();
    return result;
}

void CSwitcherApp::ReportStartupFailure(CSwitcherDlg& dlg, const char* pszText)
{
    ::MessageBoxA(nullptr, pszText, kCannotProceed, MB_OK | MB_ICONSTOP);
    // The dialog has no simulator folder yet, so the entry goes beside the program.
    dlg.AppendErrorLog(pszText);
}

INT_PTR CSwitcherApp::RunMainDialog(CSwitcherDlg& dlg)
{
    return dlg.DoModal();
}

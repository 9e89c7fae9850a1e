/*
 * Drives the main dialog through its modal loop for tests. A CModalDriver polls until IsReady
 * holds, then runs the caller's action once. Clicks and cancels are posted rather than sent, so
 * the dialog handles them in its own loop and DoModal can return.
 */
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>

const char kTestItemName[] = "Drizzlex test item";

bool IsReady(CSwitcherDlg& dlg)
{
    // The handle is checked first because the driver can poll before the dialog window exists.
    return dlg.m_hWnd && dlg.IsLogHeaderWritten();
}

void Click(CSwitcherDlg& dlg, int nID)
{
    ::PostMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, nID)));
}

CString ControlText(CSwitcherDlg& dlg, int nID)
{
    return WindowText(::GetDlgItem(dlg.m_hWnd, nID));
}

bool ControlVisible(CSwitcherDlg& dlg, int nID)
{
    return ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, nID)) != FALSE;
}

void PrepareDialog(CSwitcherDlg& dlg, const CString& strSimFolder)
{
    dlg.SetSimFolder(strSimFolder);
    dlg.m_strItemName = kTestItemName;
}

INT_PTR RunReadyDialog(CSwitcherDlg& dlg, const std::function<void()>& act)
{
    CModalDriver driver([&]() {
        // Returning false keeps the driver polling on its next tick.
        if (!IsReady(dlg))
            return false;
        act();
        // Returning true ends the driver after this single step, so act runs only once.
        return true;
    });
    const INT_PTR nResult = dlg.DoModal();
    EXPECT_TRUE(driver.Finished());
    // A timeout also makes the driver close any windows still open.
    EXPECT_FALSE(driver.TimedOut());
    return nResult;
}

INT_PTR RunSwitch(CSwitcherDlg& dlg, int nButton)
{
    return RunReadyDialog(dlg, [&]() { Click(dlg, nButton); });
}

void WithReadyDialog(CSwitcherDlg& dlg, const std::function<void()>& body)
{
    EXPECT_EQ(RunReadyDialog(dlg,
                             [&]() {
                                 body();
                                 ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                             }),
              IDCANCEL);
}

SDialogRun RunDialog(const CString& strSimFolder, int nButton, const CString& strArchive)
{
    SDialogRun run;
    CSwitcherDlg dlg(strArchive);
    PrepareDialog(dlg, strSimFolder);
    // The closer lives for the whole run, so it closes and records every box raised during
    // start-up or the switch.
    CBoxCloser closer;
    run.nResult = RunReadyDialog(dlg, [&]() {
        run.bReady = true;
        // A button ID of 0 means cancel instead of click.
        if (nButton)
            Click(dlg, nButton);
        else
            ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    run.boxes = closer.boxes;
    return run;
}

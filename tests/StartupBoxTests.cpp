// Message boxes raised while the main dialog opens, with the splash picture up.
#include "tests/ScopedFileOpHook.h"
#include "tests/SimFolder.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "ui/SplashPicture.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>

namespace {

const UINT_PTR kSplashTimerId = 1;
bool s_bSplashActivated = false;

// The first file operation of the dialog's initialisation (the log's reset)
// makes the splash the active window, as Windows has it when the picture
// shows; Wine activates the dialog first.
DWORD ActivateTheSplash(const char*, const char*)
{
    if (CSplashPicture* pSplash = CSplashPicture::GetCurrent()) {
        ::SetActiveWindow(pSplash->m_hWnd);
        s_bSplashActivated = ::GetActiveWindow() == pSplash->m_hWnd;
    }
    return ERROR_SUCCESS;
}

} // namespace

TEST(StartupBoxTest, ABoxRaisedWhileTheMainDialogOpensStaysAfterTheSplashHasGone)
{
    CSimFolder sim;
    sim.FillDx10();
    // The log cannot be written (a folder has its name) and the repair has a
    // partial file to delete: its log line fails, and the log's box comes up
    // during the initialisation.
    ASSERT_TRUE(::CreateDirectoryA(sim.Log(), nullptr));
    WriteBytes(sim.Texture("VCRainMoving0000.bmp.drz-part"), "unfinished");

    CSwitcherDlg dlg(DRZ_VARNELIX_EXE);

    PrepareDialog(dlg, sim.Root());
    // As start-up has it: the dialog is the main window while it runs.
    CWinApp* app = AfxGetApp();
    CWnd* pOldMain = app->m_pMainWnd;
    app->m_pMainWnd = &dlg;
    CSplashPicture::EnableSplashPicture(TRUE);
    s_bSplashActivated = false;

    bool bBoxSeen = false, bSplashWasUp = false, bDialogVisible = true;
    bool bStayed = false, bInitialised = true;
    HWND hOwner = nullptr, hDialog = nullptr;
    CString strText;
    CModalDriver driver([&]() {
        if (!bBoxSeen) {
            HWND box = FindThreadDialog(app->m_pszAppName);
            if (!box)
                return false;
            bBoxSeen = true;
            hDialog = dlg.m_hWnd;
            hOwner = ::GetWindow(box, GW_OWNER);
            strText = MessageBoxText(box);
            bDialogVisible = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
            // The stage the initialisation ends with.
            bInitialised = dlg.GetStage() == CSwitcherDlg::STAGE_READY;
            if (CSplashPicture* pSplash = CSplashPicture::GetCurrent()) {
                bSplashWasUp = true;
                // The picture's own tick: it goes.
                ::SendMessageA(pSplash->m_hWnd, WM_TIMER, kSplashTimerId, 0);
            }
            bStayed = CSplashPicture::GetCurrent() == nullptr && ::IsWindow(box) && ::IsWindowVisible(box);
            if (::IsWindow(box))
                ::SendMessageA(box, WM_COMMAND, IDOK, 0);
            return false;
        }
        // Shown: the initialisation is over.
        if (!IsReady(dlg) || !::IsWindowVisible(dlg.m_hWnd))
            return false;
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    INT_PTR nResult = 0;
    {
        const CScopedFileOpHook hook(&ActivateTheSplash);
        nResult = dlg.DoModal();
    }
    CSplashPicture::EnableSplashPicture(FALSE);
    app->m_pMainWnd = pOldMain;

    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_TRUE(driver.Finished());
    ASSERT_TRUE(bBoxSeen) << "no box during the initialisation";
    EXPECT_EQ(strText.Left(18), "Failed with error ") << strText.GetString();
    EXPECT_FALSE(bDialogVisible) << "raised before the dialog shows";
    EXPECT_FALSE(bInitialised) << "raised inside the initialisation";
    EXPECT_TRUE(s_bSplashActivated) << "the splash was the active window as the initialisation ran";
    EXPECT_TRUE(bSplashWasUp);
    EXPECT_EQ(hOwner, hDialog) << "owned by the dialog, not by the splash";
    EXPECT_TRUE(bStayed) << "the box is still up after the splash has gone";
}

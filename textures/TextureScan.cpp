#include "textures/TexturePaths.h"
#include "textures/TextureSwitcher.h"
#include "ui/DialogSwitchObserver.h"
#include "ui/SwitcherDlg.h"

void CSwitcherDlg::ScanTextureState()
{
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    m_nStage = STAGE_IDLE;

    ReadyProgressBar();
    m_status.SetWindowText("Scanning Files...");

    // All 32 textures are measured, one bar step per pair. A file that will
    // not open raises a file error that ends the scan here; the window
    // procedure reports it, and the bar and status line stay as they are.
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, strFolder, observer);
    const CTextureSwitcher::ETextureSet set = switcher.Scan();

    m_progress.ShowWindow(SW_HIDE);
    m_status.SetWindowText("");
    m_status.ShowWindow(SW_HIDE);

    m_status.SetWindowText(CTextureSwitcher::VerdictText(set));
    m_status.ShowWindow(SW_SHOW);
    m_btnDx10.ShowWindow(SW_SHOW);
    m_btnDx9.ShowWindow(SW_SHOW);
}

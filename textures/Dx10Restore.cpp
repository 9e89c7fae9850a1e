#include "textures/TexturePaths.h"
#include "ui/SwitcherDlg.h"

void CSwitcherDlg::OnDx10()
{
    if (!CanStartSwitch())
        return;
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    BeginSwitch();
    UpdateTexts();
    m_nStage = STAGE_RESTORING;

    int nResult = ARC_OK;
    try {
        for (int i = 0; i < kTexturePairs && nResult == ARC_OK; ++i) {
            nResult = m_archive.ExtractMatching(strFolder, g_strMoving[i] + ".bmp", &CSwitcherDlg::OnExtractProgress,
                                                reinterpret_cast<UINT_PTR>(this));
            if (nResult == ARC_OK)
                nResult = m_archive.ExtractMatching(strFolder, g_strStopped[i] + ".bmp",
                                                    &CSwitcherDlg::OnExtractProgress, reinterpret_cast<UINT_PTR>(this));
            m_progress.StepIt();
        }
    } catch (const CFileException&) {
        // The window procedure reports the error; the run is over, so the
        // user must be able to close the dialog.
        m_bSwitchRunning = false;
        throw;
    }

    EndSwitch(nResult == ARC_OK, "All VC rain textures successfully formatted to DX 10",
              "Unable to format VC rain textures to DX 10");
}

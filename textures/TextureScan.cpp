#include "textures/TexturePaths.h"
#include "ui/SwitcherDlg.h"

void CSwitcherDlg::ScanTextureState()
{
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    m_nStage = STAGE_IDLE;

    ReadyProgressBar();
    m_status.SetWindowText("Scanning Files...");

    // Only the moving textures are measured. A file that will not open
    // raises a file error that ends the scan here; the window procedure
    // reports it, and the bar and status line stay as they are.
    int nDx9 = 0;
    int nDx10 = 0;
    for (int i = 0; i < kTexturePairs; ++i) {
        CFile texture(strFolder + g_strMoving[i] + ".bmp", CFile::modeRead | CFile::shareDenyNone);
        // Rounded to double through memory: the x87 unit's wider product would
        // put exactly 300000 bytes above 3000.0.
        volatile double dScaled = static_cast<double>(texture.GetLength()) * 0.01;
        // DX 9 files are 349594 bytes, DX 10 files 154; sizes between count for neither.
        if (dScaled > 3000.0)
            ++nDx9;
        else if (dScaled < 2.0)
            ++nDx10;
        texture.Close();
        m_progress.StepIt();
    }

    m_progress.ShowWindow(SW_HIDE);
    m_status.SetWindowText("");
    m_status.ShowWindow(SW_HIDE);

    // The mixed text is the program's established wording, kept as users know it.
    const char* pszOutcome = "Current VC Rain files are mixed DX 10 and DX 10. Not formatted properly!";
    if (nDx10 == kTexturePairs)
        pszOutcome = "Current VC Rain files are DX 10";
    else if (nDx9 == kTexturePairs)
        pszOutcome = "Current VC Rain files are DX 9";
    m_status.SetWindowText(pszOutcome);
    m_status.ShowWindow(SW_SHOW);
    m_btnDx10.ShowWindow(SW_SHOW);
    m_btnDx9.ShowWindow(SW_SHOW);
}

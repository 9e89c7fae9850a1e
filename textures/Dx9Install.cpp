#include "textures/TexturePaths.h"
#include "textures/TextureSwitcher.h"
#include "ui/DialogSwitchObserver.h"
#include "ui/RunningFlag.h"
#include "ui/SwitcherDlg.h"

namespace {

// Often enough for a smooth bar and a window that answers at once.
const DWORD kPumpIntervalMs = 15;

} // namespace

CString CSwitcherDlg::FileErrorCauseText(int nCause)
{
    return CTextureSwitcher::FileErrorCauseText(nCause);
}

void CSwitcherDlg::OnDx9()
{
    if (!CanStartSwitch())
        return;
    // Cleared on every way out, an exception included: the dialog must close.
    const CRunningFlag running(m_bSwitchRunning);
    BeginSwitch();
    HideUntilNextPaint(m_status);
    UpdateTexts();

    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, TextureFolder(), observer);
    const SSwitchOutcome outcome = switcher.InstallDx9();

    EndSwitch(outcome.bSucceeded, "All VC rain textures successfully formatted to DX 9",
              "Unable to format VC rain textures to DX 9");
}

bool CSwitcherDlg::FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix)
{
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, TextureFolder(), observer);
    return switcher.FormatTextureToDx9(strBaseName, strPrefix);
}

void CSwitcherDlg::OnExtractProgress(int nEvent, void* pData, UINT_PTR nUserData)
{
    // Keeps the dialog painted and the bar moving while files are written.
    // Events come every 64 KB inflated and every entry, far more often than a
    // screen can show, and each pass over the queue (and each repaint it
    // brings) costs a round trip to the system: the queue is emptied at most
    // every few milliseconds, which still answers the user at once.
    CSwitcherDlg* pDlg = reinterpret_cast<CSwitcherDlg*>(nUserData);
    const DWORD dwNow = pDlg ? pDlg->m_clock() : 0;
    if (!pDlg || dwNow - pDlg->m_dwLastPump >= kPumpIntervalMs) {
        if (pDlg) {
            pDlg->m_dwLastPump = dwNow;
            // One paint pass for everything marked since the last one: the
            // bar and the status strip together, before the queue is emptied.
            if (::IsWindow(pDlg->m_hWnd))
                pDlg->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (nEvent != ARCEVT_FILE_BEGIN)
        return;

    const CArchiveEntry* pEntry = static_cast<const CArchiveEntry*>(pData);
    if (!pDlg || !pEntry)
        return;
    const CString strName = pEntry->GetName();
    CString strText;
    if (strName != "VCRainError.txt")
        strText = "Installing " + (strName.GetLength() > 100 ? strName.Right(100) : strName);
    pDlg->ShowStatusText(strText);
}

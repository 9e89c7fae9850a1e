#include "ui/DialogSwitchObserver.h"
#include "ui/SwitcherDlg.h"

void CDialogSwitchObserver::OnExtractEvent(int nEvent, void* pData)
{
    CSwitcherDlg::OnExtractProgress(nEvent, pData, reinterpret_cast<UINT_PTR>(&m_dlg));
}

void CDialogSwitchObserver::OnPairDone()
{
    m_dlg.GetProgress().StepIt();
}

void CDialogSwitchObserver::OnLogText(const CString& strText)
{
    m_dlg.AppendErrorLog(strText);
}

void CDialogSwitchObserver::OnFileErrorText(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void CDialogSwitchObserver::OnRestoreFileError(const CFileException& error)
{
    // The box the window procedure showed when the error still escaped the
    // restore; the result box follows now.
    error.ReportError(MB_ICONSTOP);
}

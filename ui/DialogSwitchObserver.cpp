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

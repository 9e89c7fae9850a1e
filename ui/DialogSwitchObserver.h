#pragma once
#include "textures/SwitchObserver.h"

class CSwitcherDlg;

// The main dialog as the texture engine's observer: extraction
// notifications go to OnExtractProgress (status line and message pump),
// pairs to the progress bar.
class CDialogSwitchObserver : public CSwitchObserver
{
public:
    explicit CDialogSwitchObserver(CSwitcherDlg& dlg) : m_dlg(dlg) {}

    void OnExtractEvent(int nEvent, void* pData) override;
    void OnPairDone() override;

private:
    CSwitcherDlg& m_dlg;
};

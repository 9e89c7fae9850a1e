#pragma once
#include "textures/SwitchObserver.h"

class CSwitcherDlg;

// The main dialog as the texture engine's observer: extraction
// notifications go to OnExtractProgress (status line and message pump),
// pairs to the progress bar, log texts to the error log, a caught file error
// of the DX 9 install to the application's exclamation box, and a file
// error that ended the restore to the framework's stop box for its cause.
class CDialogSwitchObserver : public CSwitchObserver
{
public:
    explicit CDialogSwitchObserver(CSwitcherDlg& dlg) : m_dlg(dlg) {}

    void OnExtractEvent(int nEvent, void* pData) override;
    void OnPairDone() override;
    void OnLogText(const CString& strText) override;
    void OnFileErrorText(const CString& strText) override;
    void OnRestoreFileError(const CFileException& error) override;

private:
    CSwitcherDlg& m_dlg;
};

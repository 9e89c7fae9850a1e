#pragma once
#include "textures/SwitchObserver.h"

class CSwitcherDlg;

// The main dialog as the texture engine's observer: every extraction event
// lets waiting messages through (at most once per pump interval), an entry
// that begins is named on the status line, and each pair steps the
// progress bar.
class CDialogSwitchObserver : public CSwitchObserver
{
public:
    explicit CDialogSwitchObserver(CSwitcherDlg& dlg) : m_dlg(dlg) {}

    void OnEntryBegins(const CArchiveEntry& entry) override;
    void OnEntryDone(const CArchiveEntry& entry) override;
    void OnEntryProgress(int nPercent) override;
    void OnPairDone() override;

private:
    CSwitcherDlg& m_dlg;
};

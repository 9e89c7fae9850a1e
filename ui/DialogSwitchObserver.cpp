/*
 * Forwards extraction events to the switcher dialog: each entry event lets waiting messages
 * through, and each finished pair advances its progress bar.
 */
#include "ui/DialogSwitchObserver.h"
#include "ui/SwitcherDlg.h"

void CDialogSwitchObserver::OnEntryBegins(const CArchiveEntry& entry)
{
    m_dlg.LetMessagesThrough();
    m_dlg.ShowEntryName(entry.GetName());
}

void CDialogSwitchObserver::OnEntryDone(const CArchiveEntry& /*entry*/)
{
    m_dlg.LetMessagesThrough();
}

void CDialogSwitchObserver::OnEntryProgress(int /*nPercent*/)
{
    m_dlg.LetMessagesThrough();
}

void CDialogSwitchObserver::OnPairDone()
{
    // A finished pair pumps no messages here; only the entry events do.
    m_dlg.GetProgress().StepIt();
}

#include "textures/TexturePaths.h"
#include "textures/TextureSwitcher.h"
#include "ui/DialogSwitchObserver.h"
#include "ui/RunningFlag.h"
#include "ui/SwitcherDlg.h"

void CSwitcherDlg::OnDx10()
{
    if (!CanStartSwitch())
        return;
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    // Cleared on every way out, an exception included: the dialog must close.
    const CRunningFlag running(m_bSwitchRunning);
    BeginSwitch();
    UpdateTexts();
    m_nStage = STAGE_RESTORING;

    // A file error ends the run inside the engine, reported and then
    // answered by the result box like any failed extraction.
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, strFolder, observer);
    const SSwitchOutcome outcome = switcher.RestoreDx10();

    EndSwitch(outcome.bSucceeded, "All VC rain textures successfully formatted to DX 10",
              "Unable to format VC rain textures to DX 10");
}

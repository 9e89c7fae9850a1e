#pragma once
#include "framework/Framework.h"
#include "tests/BoxCloser.h"
#include <functional>
#include <vector>

class CSwitcherDlg;

// The item name the tests give the main dialog, for its texts: a test can
// tell them from the program's. The result boxes' caption stays the
// program's item name (CSwitcherDlg::kItemName) whatever the dialog names.
extern const char kTestItemName[];

// Whether the dialog's initialisation is over (it pumps messages while it
// resets the log; the flag is set as it returns).
bool IsReady(CSwitcherDlg& dlg);
// Posts a click of the dialog's button.
void Click(CSwitcherDlg& dlg, int nID);
CString ControlText(CSwitcherDlg& dlg, int nID);
bool ControlVisible(CSwitcherDlg& dlg, int nID);

// A main dialog (made over the test's archive) on the simulator folder, with the tests' item name.
void PrepareDialog(CSwitcherDlg& dlg, const CString& strSimFolder);

// Runs the dialog and calls act once, as soon as it is ready. Returns
// DoModal's result; fails the test if act was never reached.
INT_PTR RunReadyDialog(CSwitcherDlg& dlg, const std::function<void()>& act);
// Runs the dialog and presses the button once it is ready; the switch
// ends the dialog. Returns DoModal's result.
INT_PTR RunSwitch(CSwitcherDlg& dlg, int nButton);
// Runs the dialog, calls body once it is ready, then cancels it.
void WithReadyDialog(CSwitcherDlg& dlg, const std::function<void()>& body);

// What a run of a fresh main dialog gave.
struct SDialogRun
{
    INT_PTR nResult = 0;
    bool bReady = false; // the initialisation was over, the header flag set
    std::vector<CBoxCloser::SBox> boxes;
};
// Runs a fresh main dialog on the folder; once it is ready, presses the
// button given, or cancels when it is 0. Every box is closed and recorded.
SDialogRun RunDialog(const CString& strSimFolder, int nButton, const CString& strArchive);

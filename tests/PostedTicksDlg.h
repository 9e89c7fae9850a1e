#pragma once
#include "ui/SwitcherDlg.h"
#include <deque>
#include <functional>

// The main dialog with only the stage ticks the test gives it: the texts
// change when the test says so, and the scan never runs behind its back.
class CPostedTicksDlg : public CSwitcherDlg
{
public:
    // The id of the test's ticks; the real stage timer's are dropped.
    static const UINT_PTR kTestTick = 0x7E57;

    using CSwitcherDlg::CSwitcherDlg;

    // One tick of the stage timer, handled from the dialog's message loop.
    void PostTick();
    // One tick handled before the call returns.
    void SendTick();
    // Posts a call the dialog makes when the message reaches it: from its
    // own loop, or from a pump inside a handler, as the switch's extraction
    // empties the queue while the switch runs.
    void PostCall(std::function<void()> call);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const UINT kCallMessage = WM_APP + 0x7E5;
    std::deque<std::function<void()>> m_calls;
};

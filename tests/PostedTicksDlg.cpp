/*
 * Gives the dialog stage ticks and queued calls only through its own messages, and drops any other
 * timer's WM_TIMER before the base dialog can see it.
 */
#include "tests/PostedTicksDlg.h"

void CPostedTicksDlg::PostTick()
{
    ::PostMessageA(m_hWnd, WM_TIMER, kTestTick, 0);
}

void CPostedTicksDlg::SendTick()
{
    ::SendMessageA(m_hWnd, WM_TIMER, kTestTick, 0);
}

void CPostedTicksDlg::PostCall(std::function<void()> call)
{
    m_calls.push_back(std::move(call));
    ::PostMessageA(m_hWnd, kCallMessage, 0, 0);
}

LRESULT CPostedTicksDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam != kTestTick)
        return 0;
    if (message == kCallMessage) {
        if (!m_calls.empty()) {
            // The call is moved out and popped before it runs, so a call that posts another one
            // leaves the queue consistent.
            const std::function<void()> call = std::move(m_calls.front());
            m_calls.pop_front();
            call();
        }
        return 0;
    }
    return CSwitcherDlg::WindowProc(message, wParam, lParam);
}

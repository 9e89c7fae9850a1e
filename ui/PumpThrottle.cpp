#include "ui/PumpThrottle.h"

void CPumpThrottle::Pass(CWnd& wnd)
{
    // Everything marked, the window before its children, before the queue is emptied.
    Pass([&wnd]() {
        if (::IsWindow(wnd.m_hWnd))
            wnd.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
}

void CPumpThrottle::Pass(const std::function<void()>& paint)
{
    const DWORD dwNow = m_clock();
    if (dwNow - m_dwLastPass < kIntervalMs)
        return;
    m_dwLastPass = dwNow;
    paint();
    PumpWaitingMessages();
}

void CPumpThrottle::PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

#include "ui/PumpThrottle.h"

void CPumpThrottle::Pass(CWnd& wnd)
{
    const DWORD dwNow = m_clock();
    if (dwNow - m_dwLastPass < kIntervalMs)
        return;
    m_dwLastPass = dwNow;
    // The bar and the status strip together, before the queue is emptied.
    if (::IsWindow(wnd.m_hWnd))
        wnd.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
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

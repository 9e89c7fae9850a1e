/*
 * Runs a paint and then drains the thread's message queue, at most once per interval.
 */
#include "ui/PumpThrottle.h"

void CPumpThrottle::Pass(const std::function<void()>& paint)
{
    const DWORD dwNow = m_clock();
    // Unsigned difference: last 4294967290 and now 9 give 15, so a pass is made.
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

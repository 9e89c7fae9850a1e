#pragma once
#include "framework/Framework.h"
#include <functional>

// Keeps a window painted and answering while long work runs on its thread.
// The work reports far more often than a screen can show (every 64 KB
// inflated and every file), and each pass over the message queue, and each
// repaint it brings, costs a round trip to the system: a pass is made at
// most once per interval, which still answers the user at once.
class CPumpThrottle
{
public:
    // Often enough for a smooth bar and a window that answers at once.
    static const DWORD kIntervalMs = 15;

    // Where the time is read, in milliseconds: the system's tick count unless
    // a test hands in a clock of its own.
    void SetClock(std::function<DWORD()> clock) { m_clock = clock ? std::move(clock) : &CPumpThrottle::SystemTicks; }

    // Makes a pass when the last one is at least an interval ago (measured
    // across the tick count's wrap to zero): the window's paint (paint()),
    // then the queue emptied.
    void Pass(const std::function<void()>& paint);
    // Removes, translates and dispatches every message waiting for any window
    // of the thread. No message is filtered, WM_QUIT included.
    static void PumpWaitingMessages();

private:
    static DWORD SystemTicks() { return ::GetTickCount(); }

    std::function<DWORD()> m_clock = &CPumpThrottle::SystemTicks;
    DWORD m_dwLastPass = 0;
};

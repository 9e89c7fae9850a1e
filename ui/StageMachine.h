#pragma once
#include "ui/RunningFlag.h"

// Where the main dialog stands in its one run. The one-second stage timer
// walks it from the welcome texts (first tick) to the scan (second tick); a
// click starts the run's one switch, which ends the dialog. The stage value
// is the dialog's own (m_nStage), which its texts and its tests read.
class CStageMachine
{
public:
    enum {
        STAGE_IDLE = 0,
        STAGE_READY = 10,      // the next tick shows the welcome texts
        STAGE_SCAN = 548,      // the next tick runs the scan
        STAGE_SWITCHING = 1954,
        STAGE_RESTORING = 100, // set by the DX 10 switch, read by nothing
    };
    // What a tick of the stage timer is to do.
    enum ETick { TICK_NOTHING, TICK_WELCOME, TICK_SCAN };

    explicit CStageMachine(int& nStage) : m_nStage(nStage) {}
    CStageMachine(const CStageMachine&) = delete;
    CStageMachine& operator=(const CStageMachine&) = delete;

    ETick TickAction() const
    {
        if (m_nStage == STAGE_READY)
            return TICK_WELCOME;
        return m_nStage == STAGE_SCAN ? TICK_SCAN : TICK_NOTHING;
    }
    void Reset() { m_nStage = STAGE_IDLE; }
    void Ready() { m_nStage = STAGE_READY; }
    // The welcome texts are shown at the ready stage; the next tick scans.
    void WelcomeShown() { m_nStage = STAGE_SCAN; }
    // The scan runs once: the ticks after it do nothing.
    void ScanBegins() { m_nStage = STAGE_IDLE; }

    // A click that reaches a hidden button (the keyboard keeps the focus on
    // it) must not start a second switch inside the first, nor one after a
    // failed archive check.
    bool CanStartSwitch() const { return !m_bSwitchRunning && !m_bArchiveFailed; }
    bool IsSwitchRunning() const { return m_bSwitchRunning; }
    void ArchiveFailed() { m_bArchiveFailed = true; }
    // The switch's stage. The switch runs while the returned flag lives; it
    // clears on every way out, an exception included, so the dialog can close.
    [[nodiscard]] CRunningFlag BeginSwitch()
    {
        m_nStage = STAGE_SWITCHING;
        return CRunningFlag(m_bSwitchRunning);
    }
    void RestoreBegins() { m_nStage = STAGE_RESTORING; }

private:
    int& m_nStage;
    bool m_bSwitchRunning = false;
    bool m_bArchiveFailed = false;
};

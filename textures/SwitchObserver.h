#pragma once
#include "archive/ArchiveEntry.h"

// What the texture engine (CTextureSwitcher) tells the one who runs it while
// it works, one call per kind of event. The main dialog turns it into its
// status line, progress bar and message pump; a test records it. The engine
// knows nothing of windows: every call is a report, none can stop the work,
// and none is a failure: a failure comes back with the engine's result.
// Each call does nothing here: an observer takes the events it wants.
class CSwitchObserver
{
public:
    virtual ~CSwitchObserver() = default;

    // An archive entry is about to be extracted.
    virtual void OnEntryBegins(const CArchiveEntry& /*entry*/) {}
    // The entry has been written in full.
    virtual void OnEntryDone(const CArchiveEntry& /*entry*/) {}
    // Another step of the current entry's inflation: the share of its stream
    // consumed, in percent.
    virtual void OnEntryProgress(int /*nPercent*/) {}
    // One pair of textures is done, whether or not it succeeded: the scan,
    // the DX 9 install and the DX 10 restore each make 16 of these in a full run.
    virtual void OnPairDone() {}

    // An extraction notification as the archive gives it (an ArchiveCallback's
    // event and data), passed on as the call for its kind; an event without
    // its data, or of no kind known here, is dropped.
    void OnArchiveEvent(int nEvent, void* pData);
};

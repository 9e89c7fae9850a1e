#pragma once
#include "framework/String.h"

// What the texture engine (CTextureSwitcher) tells the one who runs it while
// it works. The main dialog turns it into its status line, progress bar and
// message pump; a test records it. The engine knows nothing of windows:
// every call here is a report, none can stop the work, and none is a
// failure: a failure comes back with the engine's result.
class CSwitchObserver
{
public:
    virtual ~CSwitchObserver() = default;

    // An extraction notification, passed on as the archive gave it (the
    // event and data of an ArchiveCallback).
    virtual void OnExtractEvent(int nEvent, void* pData) = 0;
    // One pair of textures is done, whether or not it succeeded: the scan,
    // the DX 9 install and the DX 10 restore each make 16 of these in a full run.
    virtual void OnPairDone() = 0;
};

/*
 * Routes the archive's untyped extraction notification to the observer's typed virtual call.
 */
#include "textures/SwitchObserver.h"
#include "archive/ArchiveCodes.h"

void CSwitchObserver::OnArchiveEvent(int nEvent, void* pData)
{
    // Dropped before any cast: no call may read through null data.
    if (!pData)
        return;
    switch (nEvent) {
    case ARCEVT_FILE_BEGIN:
        // The event code alone decides what pData points to.
        OnEntryBegins(*static_cast<const CArchiveEntry*>(pData));
        break;
    case ARCEVT_FILE_DONE:
        OnEntryDone(*static_cast<const CArchiveEntry*>(pData));
        break;
    case ARCEVT_PROGRESS:
        OnEntryProgress(*static_cast<const int*>(pData));
        break;
    default:
        break;
    }
}

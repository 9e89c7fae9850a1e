#pragma once
#include "framework/String.h"
#include "textures/TextureOutcome.h"

// What the user reads of an outcome: at most one box, shown first, and at
// most one text for the error log.
struct SOutcomeTexts
{
    enum EBox {
        BOX_NONE,
        BOX_EXCLAMATION, // the application's box: exclamation icon, its title as caption
        BOX_STOP,        // the framework's box for a file error: stop icon
    };

    EBox box = BOX_NONE;
    CString strBox;
    CString strLog; // written to the log exactly as it stands; empty: nothing is logged
};

// The one place where outcomes become words, the same for every caller.
SOutcomeTexts OutcomeTexts(const STextureOutcome& outcome);

// "Cause: " and the system's text for the code as one line, then the file in brackets.
CString CauseText(const CString& strFile, DWORD dwOsError);

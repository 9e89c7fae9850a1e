#pragma once
#include "framework/String.h"

// Reads the standard switches of the command line. "Embedding" and
// "Automation" (after "/" or "-", any letter case) mean the program was
// started by another program, so no splash picture is wanted.
class CCommandLineInfo
{
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument; bFlag when it began with "/" or "-" (already stripped).
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
};

/*
 * Keeps only the first non-flag argument as the file name. The Embedding or Automation flags set
 * their mode and turn the splash off.
 */
#include "framework/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    if (!bFlag) {
        if (m_strFileName.IsEmpty())
            m_strFileName = pszParam;
        return;
    }
    CString flag(pszParam);
    if (flag.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

/*
 * FindFile already stands on a first match, so Next hands that match out once before calling
 * FindNext, skipping "." and "..".
 */
#include "framework/FolderEnumerator.h"

CFolderEnumerator::CFolderEnumerator(const CString& strPattern)
    : m_bFoundAny(m_find.FindFile(strPattern) != FALSE), m_bFirstPending(m_bFoundAny)
{
}

bool CFolderEnumerator::Next()
{
    for (;;) {
        if (m_bFirstPending)
            m_bFirstPending = false;
        else if (!m_find.FindNext())
            return false;
        if (!m_find.IsDots())
            return true;
    }
}

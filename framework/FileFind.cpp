#include "framework/FileFind.h"

BOOL CFileFind::FindFile(const char* pszName)
{
    Close();
    WIN32_FIND_DATAA data;
    m_hFind = ::FindFirstFileA(pszName ? pszName : "*.*", &data);
    return m_hFind != INVALID_HANDLE_VALUE;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) {
        ::FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
}

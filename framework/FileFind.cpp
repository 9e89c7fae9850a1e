#include "framework/FileFind.h"
#include "framework/Utf8.h"

BOOL CFileFind::FindFile(const char* pszName)
{
    Close();
    WIN32_FIND_DATAW data;
    m_hFind = ::FindFirstFileW(Utf8ToWide(pszName ? pszName : "*.*").c_str(), &data);
    return m_hFind != INVALID_HANDLE_VALUE;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) {
        ::FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
}

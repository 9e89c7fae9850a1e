/*
 * Wraps the wide find-first and find-next calls. FindFile opens m_hFind and fills m_data with the
 * first match, FindNext refills it, and Close releases the handle, leaving INVALID_HANDLE_VALUE as
 * the closed state.
 */
#include "framework/FileFind.h"
#include "framework/Utf8.h"

BOOL CFileFind::FindFile(const char* pszName)
{
    // Closing first lets one object start a new search without leaking the old handle.
    Close();
    m_hFind = ::FindFirstFileW(Utf8ToWide(pszName ? pszName : "*.*").c_str(), &m_data);
    return m_hFind != INVALID_HANDLE_VALUE;
}

BOOL CFileFind::FindNext()
{
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    if (::FindNextFileW(m_hFind, &m_data))
        return TRUE;
    Close();
    return FALSE;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) {
        ::FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
}

CString CFileFind::GetFileName() const
{
    return WideToUtf8(m_data.cFileName);
}

BOOL CFileFind::IsDots() const
{
    const wchar_t* psz = m_data.cFileName;
    return psz[0] == L'.' && (psz[1] == L'\0' || (psz[1] == L'.' && psz[2] == L'\0'));
}

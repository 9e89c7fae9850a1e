/*
 * Implements CString over a std::string. Null char pointers are read as empty strings, and counts
 * or positions at or below zero give empty results rather than failing. Format measures its output
 * first and then writes it into a buffer of exactly that size. GetBuffer and ReleaseBuffer let a
 * Win32 call write into the string's own storage, and they are called in that order so the length
 * is set afterwards.
 */
#include "framework/String.h"
#include "framework/Utf8.h"
#include "framework/WinApp.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

CString::CString(const char* psz) : m_str(psz ? psz : "") {}

// A null pointer or a length of zero or less gives an empty string; otherwise exactly nLength
// bytes are copied.
CString::CString(const char* pch, int nLength)
    : m_str(pch && nLength > 0 ? std::string(pch, static_cast<size_t>(nLength)) : std::string())
{
}

// A repeat count of zero or less gives an empty string.
CString::CString(char ch, int nRepeat) : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}

CString& CString::operator=(const char* psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(const char* psz) const
{
    // strcmp guarantees only the sign of the result, so compare it against zero.
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(const char* psz) const
{
    const char* a = m_str.c_str();
    const char* b = psz ? psz : "";
    for (;; ++a, ++b) {
        // Only 'A' to 'Z' are folded; other bytes compare by their unsigned value, so "ABC"
        // against "abd" returns 'c' - 'd' = -1.
        int ca = (*a >= 'A' && *a <= 'Z') ? *a + ('a' - 'A') : static_cast<unsigned char>(*a);
        int cb = (*b >= 'A' && *b <= 'Z') ? *b + ('a' - 'A') : static_cast<unsigned char>(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int CString::Find(const char* pszSub, int nStart) const
{
    // A start equal to the length is allowed, where an empty needle matches; any start beyond it
    // returns -1.
    if (nStart < 0 || static_cast<size_t>(nStart) > m_str.size())
        return -1;
    size_t pos = m_str.find(pszSub ? pszSub : "", static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || static_cast<size_t>(nStart) > m_str.size())
        return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty or null old text would match everywhere, so it replaces nothing and returns 0.
    if (!pszOld || !*pszOld)
        return 0;
    const std::string from(pszOld), to(pszNew ? pszNew : "");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::string::npos) {
        m_str.replace(pos, from.size(), to);
        // The search resumes after the inserted text, so the new text is never searched again:
        // replacing "a" with "aa" in "aa" gives "aaaa" and returns 2.
        pos += to.size();
        ++count;
    }
    return count;
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // A count past the end gives the whole string.
    return CString(m_str.substr(0, static_cast<size_t>(nCount)).c_str());
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // A count at or past the length returns a copy of the whole string.
    if (static_cast<size_t>(nCount) >= m_str.size())
        return *this;
    CString r;
    r.m_str = m_str.substr(m_str.size() - static_cast<size_t>(nCount));
    return r;
}

CString CString::Mid(int nFirst) const
{
    // The remaining length is computed before Mid clamps the start, so Mid(-2) on "abc" asks for 5
    // characters from 0, which substr trims to "abc".
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    // A start at or past the end, or a count of zero or less, gives an empty string; a count
    // reaching past the end is trimmed by substr.
    if (nCount <= 0 || static_cast<size_t>(nFirst) >= m_str.size())
        return CString();
    CString r;
    r.m_str = m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount));
    return r;
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its va_list, so measuring works on a copy and the second call
    // still gets the original.
    va_copy(copy, args);
    // With a null buffer and size 0, vsnprintf returns the length the output would have; a
    // negative result means a formatting error and leaves the string empty.
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    // One byte more for the terminator that vsnprintf writes; assign then keeps just the n
    // characters.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    m_str.assign(buf.data(), static_cast<size_t>(n));
}

BOOL CString::LoadString(UINT nID)
{
    wchar_t buf[1024];
    // Reads at most 1023 wide characters plus a terminator; LoadStringW cuts longer entries.
    int n = ::LoadStringW(AfxGetResourceHandle(), nID, buf, 1024);
    if (n <= 0)
        return FALSE;
    *this = WideToUtf8(buf, n);
    return TRUE;
}

char* CString::GetBuffer(int nMinLength)
{
    // A negative minimum counts as 0. The string is only grown, with NULs, never shrunk, so
    // existing text stays in the buffer.
    size_t want = nMinLength > 0 ? static_cast<size_t>(nMinLength) : 0;
    if (m_str.size() < want)
        m_str.resize(want, '\0');
    // std::string keeps a terminator behind size(), so size()+1 bytes are writable.
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // -1 trims at the first NUL the caller left: a 260-byte buffer holding "C:\x" becomes length
    // 4. A length larger than the current size changes nothing.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else if (static_cast<size_t>(nNewLength) <= m_str.size())
        m_str.resize(static_cast<size_t>(nNewLength));
}

#pragma once
#include <windows.h>
#include <string>

// Byte-character string in the shape the program's code expects: value
// semantics, printf-style Format, and a writable buffer for Win32 calls.
class CString
{
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(char ch, int nRepeat = 1);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    char GetAt(int nIndex) const { return m_str.at(static_cast<size_t>(nIndex)); }

    CString& operator=(const char* psz);
    CString& operator+=(const CString& str) { m_str += str.m_str; return *this; }
    CString& operator+=(const char* psz);
    CString& operator+=(char ch) { m_str += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }

    // Exact byte comparison, and one that ignores ASCII letter case.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;

    // Index of the first match at or after nStart, -1 when there is none.
    int Find(const char* pszSub, int nStart = 0) const;
    int Find(char ch, int nStart = 0) const;
    // Replaces every occurrence; returns how many were replaced.
    int Replace(const char* pszOld, const char* pszNew);

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    // No length limit: the result is sized from the formatted output.
    void Format(const char* pszFormat, ...);
    void FormatV(const char* pszFormat, va_list args);
    // Loads a string-table entry of the program; FALSE when there is none.
    BOOL LoadString(UINT nID);

    // A buffer of at least nMinLength characters plus a terminator;
    // ReleaseBuffer(-1) keeps what stands before the first NUL.
    char* GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_str;
};

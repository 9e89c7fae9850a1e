/*
 * Converts between UTF-8 and UTF-16 in two Win32 calls: the first measures, the second writes into
 * a buffer of that size. Null or empty input and failed conversions give empty strings.
 */
#include "framework/Utf8.h"

std::wstring Utf8ToWide(const char* psz)
{
    if (!psz || !*psz)
        return std::wstring();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, nullptr, 0);
    // A count of 1 is only the terminator, so the result is empty.
    if (n <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, &wide[0], n);
    // With a length of -1 the count included the terminator, so it is dropped from the size.
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

CString WideToUtf8(const wchar_t* psz, int nLength)
{
    if (!psz || nLength == 0 || (nLength < 0 && !*psz))
        return CString();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, psz, nLength, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return CString();
    std::string utf8(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, psz, nLength, &utf8[0], n, nullptr, nullptr);
    // With nLength -1 the terminator was converted too.
    if (nLength < 0)
        utf8.resize(static_cast<size_t>(n - 1));
    return CString(utf8.c_str(), static_cast<int>(utf8.size()));
}

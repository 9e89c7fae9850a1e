/*
 * Turns a system error code into text. SystemErrorText asks the system to allocate and fill the
 * message, copies it to UTF-8 and frees the buffer. SystemErrorLine trims the line-break and blank
 * tail from that text, and falls back to the decimal code when nothing is left.
 */
#include "platform/SystemErrorText.h"
#include "framework/Utf8.h"

CString SystemErrorText(DWORD dwError)
{
    wchar_t* pszText = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&pszText), 0, nullptr);
    CString text;
    if (n != 0 && pszText)
        text = WideToUtf8(pszText, static_cast<int>(n));
    if (pszText)
        ::LocalFree(pszText);
    return text;
}

CString SystemErrorLine(DWORD dwError)
{
    CString text = SystemErrorText(dwError);
    int nLength = text.GetLength();
    // Trims only at the end: "Access is denied.\r\n" keeps its first 17 characters, and text made
    // only of blanks becomes the numbered fallback.
    while (nLength > 0 && (text.GetAt(nLength - 1) == '\r' || text.GetAt(nLength - 1) == '\n' ||
                           text.GetAt(nLength - 1) == ' '))
        --nLength;
    if (nLength == 0) {
        text.Format("System error %lu.", static_cast<unsigned long>(dwError));
        return text;
    }
    return text.Left(nLength);
}

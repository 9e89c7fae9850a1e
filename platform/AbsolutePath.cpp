#include "platform/AbsolutePath.h"

namespace {

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool IsAbsolutePath(const CString& strPath)
{
    const int length = strPath.GetLength();
    if (length >= 3 && IsDriveLetter(strPath.GetAt(0)) && strPath.GetAt(1) == ':' && strPath.GetAt(2) == '\\')
        return true;
    if (length < 2 || strPath.GetAt(0) != '\\' || strPath.GetAt(1) != '\\')
        return false;
    // "\\server\share": both names present and not empty.
    int i = 2;
    const int serverStart = i;
    while (i < length && strPath.GetAt(i) != '\\')
        ++i;
    if (i == serverStart || i == length)
        return false;
    ++i;
    return i < length && strPath.GetAt(i) != '\\';
}

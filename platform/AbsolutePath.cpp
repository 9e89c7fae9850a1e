/*
 * Judges a path by its characters alone, with no system call, so the answer is the same whether or
 * not the path exists.
 */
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
    // "\\server\share": neither name empty.
    int serverEnd = 2;
    while (serverEnd < length && strPath.GetAt(serverEnd) != '\\')
        ++serverEnd;
    // For example, "\\server" ends with serverEnd == length, and "\\\x" has an empty server with
    // serverEnd == 2.
    if (serverEnd == 2 || serverEnd + 1 >= length)
        return false;
    return strPath.GetAt(serverEnd + 1) != '\\';
}

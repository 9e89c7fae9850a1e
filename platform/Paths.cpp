#include "platform/Paths.h"
#include "framework/FileFind.h"
#include "framework/Utf8.h"
#include <cstring>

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
    if (serverEnd == 2 || serverEnd + 1 >= length)
        return false;
    return strPath.GetAt(serverEnd + 1) != '\\';
}

CString AddBackslash(const CString& strPath)
{
    if (!strPath.IsEmpty() && strPath.GetAt(strPath.GetLength() - 1) == '\\')
        return strPath;
    return strPath + "\\";
}

bool PathExists(const CString& strPath)
{
    // A name without wildcards gets the same answer from an attribute query:
    // one call to the system where a search and its close take four under
    // Wine. Only a search matches wildcards.
    if (!std::strpbrk(strPath.GetString(), "*?"))
        return ::GetFileAttributesW(Utf8ToWide(strPath).c_str()) != INVALID_FILE_ATTRIBUTES;
    CFileFind finder;
    const bool bFound = finder.FindFile(strPath) != FALSE;
    finder.Close();
    return bFound;
}

bool FolderExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesW(Utf8ToWide(strPath).c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSameFolder(const CString& strA, const CString& strB)
{
    // Letter case folded as the file system folds it, for every script.
    const std::wstring a = Utf8ToWide(AddBackslash(strA));
    const std::wstring b = Utf8ToWide(AddBackslash(strB));
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

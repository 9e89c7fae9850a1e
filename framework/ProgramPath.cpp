#include "framework/ProgramPath.h"
#include "framework/Utf8.h"

namespace {

// Index of the last folder separator, or -1.
int LastSeparator(const CString& strPath)
{
    int i = strPath.GetLength() - 1;
    while (i >= 0 && strPath.GetAt(i) != '\\' && strPath.GetAt(i) != '/')
        --i;
    return i;
}

} // namespace

CString GetProgramFilePath()
{
    wchar_t szPath[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    // A path cut at MAX_PATH is not terminated on every Windows version.
    return WideToUtf8(szPath, static_cast<int>(n < MAX_PATH ? n : MAX_PATH));
}

CString GetProgramFolder()
{
    const CString path = GetProgramFilePath();
    return path.Left(LastSeparator(path) + 1);
}

CString GetProgramTitle()
{
    const CString path = GetProgramFilePath();
    const CString name = path.Mid(LastSeparator(path) + 1);
    int dot = -1;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name.GetAt(i) == '.')
            dot = i;
    }
    return dot > 0 ? name.Left(dot) : name;
}

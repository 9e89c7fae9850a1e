#include "platform/ProgramPath.h"

CString GetProgramFilePath()
{
    char szPath[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    // A path cut at MAX_PATH is not terminated on every Windows version.
    return CString(szPath, static_cast<int>(n < MAX_PATH ? n : MAX_PATH));
}

CString GetProgramFolder()
{
    const CString path = GetProgramFilePath();
    int slash = path.GetLength() - 1;
    while (slash >= 0 && path.GetAt(slash) != '\\')
        --slash;
    return path.Left(slash + 1);
}

/*
 * Small Win32 helpers for the switch benchmark: a timer, exiting on failure, sorted folder
 * listings, recursive removal, and whole-file reads and writes. File reads, writes, opens and
 * folder creation end the program through Fail on error. The removal helpers ignore failures.
 */
#include "bench/BenchSupport.h"
#include "framework/FolderEnumerator.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

double Now()
{
    // The counter frequency is fixed while the system runs, so it is queried once and kept; Now
    // returns seconds as a double.
    static LARGE_INTEGER s_frequency = {};
    if (s_frequency.QuadPart == 0)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

[[noreturn]] void Fail(const char* pszWhat, const char* pszDetail)
{
    // The detail is printed with the system's last error code, then the process exits with status
    // 1.
    std::fprintf(stderr, "switch_benchmark: %s %s (error %lu)\n", pszWhat, pszDetail, ::GetLastError());
    std::exit(1);
}

std::vector<CString> ListFolder(const CString& strFolder)
{
    std::vector<CString> names;
    CFolderEnumerator files(strFolder + "*");
    while (files.Next())
        names.push_back(files.GetFileName());
    // Sorting makes the order independent of how the folder enumerates its entries.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

void RemoveTree(const CString& strFolder)
{
    // Children go first because a folder must be empty before RemoveDirectory can remove it;
    // strFolder is given without a trailing backslash.
    for (const CString& strName : ListFolder(strFolder + "\\")) {
        const CString strChild = strFolder + "\\" + strName;
        if (::GetFileAttributesA(strChild) & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(strChild);
        else
            ::DeleteFileA(strChild);
    }
    ::RemoveDirectoryA(strFolder);
}

void WriteWholeFile(const CString& strPath, const void* pData, DWORD nSize)
{
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("cannot create", strPath);
    DWORD nWritten = 0;
    // A zero size skips the write, and nWritten stays 0 to match it.
    const BOOL bOk = nSize == 0 || ::WriteFile(h, pData, nSize, &nWritten, nullptr);
    ::CloseHandle(h);
    if (!bOk || nWritten != nSize)
        Fail("cannot write", strPath);
}

std::string ReadWholeFile(const CString& strPath)
{
    HANDLE h = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail("cannot open", strPath);
    // Only the low 32 bits of the size are used; an empty file skips ReadFile.
    std::string bytes(::GetFileSize(h, nullptr), '\0');
    DWORD nRead = 0;
    const BOOL bOk = bytes.empty() || ::ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &nRead, nullptr);
    ::CloseHandle(h);
    if (!bOk || nRead != bytes.size())
        Fail("cannot read", strPath);
    return bytes;
}

void MakeFolder(const CString& strPath)
{
    // A folder that already exists counts as made.
    if (!::CreateDirectoryA(strPath, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        Fail("cannot create folder", strPath);
}

HANDLE OpenProgram(const CString& strExe)
{
    // Read and write sharing lets the file be opened while others hold it open for writing.
    HANDLE hExe = ::CreateFileA(strExe, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hExe == INVALID_HANDLE_VALUE)
        Fail("cannot open", strExe);
    return hExe;
}

void EmptyFolder(const CString& strFolder)
{
    // A subfolder, or a file that cannot be deleted, stays in place and no error is reported.
    for (const CString& strName : ListFolder(strFolder))
        ::DeleteFileA(strFolder + strName);
}

bool IsThere(const CString& strPath)
{
    // True for a file or a folder.
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
}

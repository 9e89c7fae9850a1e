#pragma once
#include "framework/String.h"

// The path with one backslash appended unless its last character already is
// one; an empty path gives "\".
CString AddBackslash(const CString& strPath);
// True when a file or a folder stands at the path; a path with * or ? in its
// last part is a pattern, true when anything matches it.
bool PathExists(const CString& strPath);
// True when a folder stands at the path.
bool FolderExists(const CString& strPath);

// True for a path that names the same place whatever the current drive and
// folder: a drive letter followed by ":\" ("C:\", "D:\FSX"), or a UNC path
// with a server and a share ("\\server\share", "\\server\share\FSX").
// "C:FSX", "\FSX", "FSX" and "\\server" alone are not.
bool IsAbsolutePath(const CString& strPath);

// True when both paths name the same folder as the file system reads them:
// a trailing backslash and the letter case (of any script) do not matter.
bool IsSameFolder(const CString& strA, const CString& strB);

#pragma once
#include "framework/String.h"

// True for a path that names the same place whatever the current drive and
// folder: a drive letter followed by ":\" ("C:\", "D:\FSX"), or a UNC path
// with a server and a share ("\\server\share", "\\server\share\FSX").
// "C:FSX", "\FSX", "FSX" and "\\server" alone are not.
bool IsAbsolutePath(const CString& strPath);

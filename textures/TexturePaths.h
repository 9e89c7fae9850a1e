#pragma once
#include "framework/String.h"

// The 32 rain textures: pair i is g_strMoving[i] and g_strStopped[i], base
// names without extension, always handled moving before stopped.
const int kTexturePairs = 16;
extern const CString g_strMoving[kTexturePairs];
extern const CString g_strStopped[kTexturePairs];

// The path with exactly one trailing backslash added unless it has one;
// an empty path gives "\".
CString AddBackslash(const CString& strPath);
// True when a find-first-file search for the path would find something: a
// file or a folder of that name, or for a pattern with wildcards a match.
bool FileExists(const CString& strPath);
// The simulator's texture folder: AddBackslash(folder) + "Texture\".
CString TextureFolderOf(const CString& strSimFolder);

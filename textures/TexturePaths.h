#pragma once
#include "framework/String.h"
#include "platform/Paths.h"

// The 32 rain textures: pair i is g_strMoving[i] and g_strStopped[i], base
// names without extension, always handled moving before stopped.
const int kTexturePairs = 16;
extern const CString g_strMoving[kTexturePairs];
extern const CString g_strStopped[kTexturePairs];

// The simulator's texture folder: AddBackslash(folder) + "Texture\".
CString TextureFolderOf(const CString& strSimFolder);

#pragma once
#include "framework/String.h"

// The switch's engine alone (CTextureSwitcher, no window), in seconds.
double TimeEngine(const CString& strExe, const CString& strTextures, bool bDx9);

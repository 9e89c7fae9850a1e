#pragma once
#include "framework/String.h"

// From the process's creation until a visible top-level dialog with the
// caption exists, in seconds; the program is then closed as a user would close it.
double TimeStartup(const CString& strExe, const char* pszCaption);

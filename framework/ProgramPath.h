#pragma once
#include "framework/String.h"

// The running program's own file, as GetModuleFileNameW gives it with a
// buffer of 260 characters (a cut path is terminated here), in UTF-8.
CString GetProgramFilePath();
// The folder of the running program, with its trailing backslash.
CString GetProgramFolder();
// The program's file name without its folder and its last extension
// ("Varnelix" for ...\Varnelix.exe).
CString GetProgramTitle();

#pragma once
#include "framework/String.h"
#include <string>

// Text is UTF-8 inside the program and UTF-16 at the system: every Win32
// call that takes or gives text or a path goes through its ...W form with
// these two conversions, so any folder name works whatever the code page.
std::wstring Utf8ToWide(const char* psz);
inline std::wstring Utf8ToWide(const CString& str) { return Utf8ToWide(str.GetString()); }
// nLength -1: up to the terminator.
CString WideToUtf8(const wchar_t* psz, int nLength = -1);
inline CString WideToUtf8(const std::wstring& str) { return WideToUtf8(str.c_str(), static_cast<int>(str.size())); }

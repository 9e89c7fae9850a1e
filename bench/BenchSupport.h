#pragma once
#include "framework/String.h"
#include <string>
#include <vector>

// What every part of the benchmark uses: the clock, the way out on a
// failure, and plain file and folder calls.

// Seconds from a fixed point, from the performance counter.
double Now();
// Prints what failed and the last system error, and ends the benchmark.
[[noreturn]] void Fail(const char* pszWhat, const char* pszDetail = "");

// The names in a folder (given with its backslash), sorted; "." and ".." left out.
std::vector<CString> ListFolder(const CString& strFolder);
void RemoveTree(const CString& strFolder);
// Deletes the files of a folder given with its backslash.
void EmptyFolder(const CString& strFolder);
void MakeFolder(const CString& strPath);
void WriteWholeFile(const CString& strPath, const void* pData, DWORD nSize);
std::string ReadWholeFile(const CString& strPath);
bool IsThere(const CString& strPath);
// The program's file, open for reading.
HANDLE OpenProgram(const CString& strExe);

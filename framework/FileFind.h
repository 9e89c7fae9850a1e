#pragma once
#include "framework/String.h"

// A find-first-file search; only whether something matched is kept.
class CFileFind
{
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when something matches the name (wildcards honoured).
    BOOL FindFile(const char* pszName);
    void Close();

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
};

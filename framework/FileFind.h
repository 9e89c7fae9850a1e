#pragma once
#include "framework/String.h"

// A find-first-file search that owns its handle. FindFile starts it and
// stands on the first match, FindNext moves on; names are UTF-8, the search
// runs on the wide calls. A folder's entries are read with CFolderEnumerator.
class CFileFind
{
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when something matches the name (wildcards honoured).
    BOOL FindFile(const char* pszName);
    // TRUE when the search stands on another match; FALSE after the last.
    BOOL FindNext();
    void Close();

    // The match the search stands on.
    CString GetFileName() const;
    BOOL IsDirectory() const { return (m_data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // "." or "..": the folder itself or its parent, which a "*" matches too.
    BOOL IsDots() const;

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW m_data = {};
};

#pragma once
#include "framework/FileFind.h"

// The entries of a folder that match a pattern, "." and ".." left out, in
// the order the system gives them; the find handle is closed when the
// enumerator goes, on every path:
//   CFolderEnumerator files(strFolder + "\\*");
//   while (files.Next())
//       Use(files.GetFileName(), files.IsDirectory());
class CFolderEnumerator
{
public:
    explicit CFolderEnumerator(const CString& strPattern);
    CFolderEnumerator(const CFolderEnumerator&) = delete;
    CFolderEnumerator& operator=(const CFolderEnumerator&) = delete;

    // False when the search found nothing at all: with a pattern "folder\*"
    // that means there is no such folder (a folder always holds ".").
    bool FoundAny() const { return m_bFoundAny; }
    // Moves to the next entry; false after the last.
    bool Next();

    CString GetFileName() const { return m_find.GetFileName(); }
    bool IsDirectory() const { return m_find.IsDirectory() != FALSE; }

private:
    CFileFind m_find;
    bool m_bFoundAny;
    bool m_bFirstPending; // the search stands on its first match, not yet given
};

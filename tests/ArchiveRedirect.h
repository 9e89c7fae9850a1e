#pragma once
#include "archive/ByteSource.h"

// Where a test's archive is opened from: the file at the archive's own path
// until the test points it at another file (a missing one, a pipe, a
// damaged copy), at any moment, even while a dialog over the archive runs.
// The archive's own path stays what it was: a failure to open names it.
class CArchiveRedirect
{
public:
    CArchiveRedirect() = default;
    CArchiveRedirect(const CArchiveRedirect&) = delete;
    CArchiveRedirect& operator=(const CArchiveRedirect&) = delete;

    // The archive's opener; it lives no longer than the redirect.
    ByteSourceOpener Opener();
    void PointAt(const CString& strPath) { m_strInstead = strPath; }
    // Back to the archive's own path.
    void Undo() { m_strInstead.Empty(); }

private:
    CString m_strInstead;
};

#pragma once
#include "archive/InstallerArchive.h"

// One run of extractions (a switch) over one reading of the archive's
// directory and one open archive file: begun when made, ended when it goes,
// also when an exception passes. See CInstallerArchive::BeginSession.
class CArchiveSession
{
public:
    explicit CArchiveSession(CInstallerArchive& archive);
    ~CArchiveSession();
    CArchiveSession(const CArchiveSession&) = delete;
    CArchiveSession& operator=(const CArchiveSession&) = delete;

    // What BeginSession answered; a session that did not start costs only
    // speed, never a result.
    int GetResult() const { return m_nResult; }

private:
    CInstallerArchive& m_archive;
    int m_nResult;
};

/*
 * Begins the archive session on construction and ends it on destruction.
 */
#include "archive/ArchiveSession.h"

CArchiveSession::CArchiveSession(CInstallerArchive& archive) : m_archive(archive), m_nResult(archive.BeginSession())
{
}

CArchiveSession::~CArchiveSession()
{
    m_archive.EndSession();
}

#include "archive/InstallerArchive.h"
#include "archive/FileByteSource.h"
#include "archive/MemoryByteSink.h"
#include "framework/ProgramPath.h"
#include "platform/Paths.h"

namespace {

// Empty, or nothing but dots and spaces: "..", and names Windows trims to it.
bool IsDotsOnly(const CString& str, int nFirst, int nEnd)
{
    for (int i = nFirst; i < nEnd; ++i) {
        if (str.GetAt(i) != '.' && str.GetAt(i) != ' ')
            return false;
    }
    return true;
}

} // namespace

CInstallerArchive::CInstallerArchive() : CInstallerArchive(GetProgramFilePath()) {}

CInstallerArchive::CInstallerArchive(const CString& strPath, ByteSourceOpener opener)
    : m_strArchivePath(strPath), m_opener(opener ? std::move(opener) : ByteSourceOpener(&CFileByteSource::Open))
{
}

CInstallerArchive::~CInstallerArchive() {}

int CInstallerArchive::ReadDirectory(const CString& strPath)
{
    DWORD dwError = ERROR_SUCCESS;
    const std::unique_ptr<CByteSource> pSource = m_opener(strPath, dwError);
    if (!pSource) {
        m_directory.Reset();
        Fail(strPath, dwError);
        return ARC_OPEN_ERROR;
    }
    const int nResult = m_directory.Read(*pSource);
    if (nResult != ARC_OK)
        Fail(strPath, ERROR_INVALID_DATA);
    return nResult;
}

bool CInstallerArchive::IsSafeEntryName(const CString& strName)
{
    // Win32 takes '/' for '\'; a colon names a drive or a stream; a NUL
    // would cut the path short of the stored name.
    const int nLength = strName.GetLength();
    int nLevel = 0;
    for (int i = 0; i <= nLength; ++i) {
        const char ch = i < nLength ? strName.GetAt(i) : '\\';
        if (ch == ':' || ch == '\0')
            return false;
        if (ch != '\\' && ch != '/')
            continue;
        // Also rejects an empty level: a leading or doubled separator.
        if (IsDotsOnly(strName, nLevel, i))
            return false;
        nLevel = i + 1;
    }
    return true;
}

int CInstallerArchive::BeginSession()
{
    EndSession();
    int nResult = ARC_OPEN_ERROR;
    try {
        nResult = ReadDirectory(GetArchivePath());
    } catch (const CFileException& e) {
        // Raised by the first call instead, where reading the file would have met it.
        ResetDirectory();
        m_sessionError = e;
        m_bSessionError = true;
        return ARC_OPEN_ERROR;
    }
    if (nResult != ARC_OK)
        return nResult;
    DWORD dwError = ERROR_SUCCESS;
    m_pSession = m_opener(GetArchivePath(), dwError);
    return m_pSession ? ARC_OK : ARC_REOPEN_ERROR;
}

void CInstallerArchive::EndSession()
{
    m_bSessionError = false;
    m_pSession.reset();
}

CByteSource* CInstallerArchive::OpenForCall(std::unique_ptr<CByteSource>& pOwn, int& nResult)
{
    nResult = ARC_OK;
    if (m_pSession)
        return m_pSession.get();
    if (m_bSessionError) {
        m_bSessionError = false;
        throw CFileException(m_sessionError);
    }
    nResult = ReadDirectory(GetArchivePath());
    if (nResult != ARC_OK)
        return nullptr;
    DWORD dwError = ERROR_SUCCESS;
    pOwn = m_opener(GetArchivePath(), dwError);
    if (!pOwn) {
        Fail(GetArchivePath(), dwError);
        nResult = ARC_REOPEN_ERROR;
        return nullptr;
    }
    return pOwn.get();
}

int CInstallerArchive::ExtractMatching(CString strDestFolder, CString strPattern, ArchiveCallback pfnCallback,
                                       UINT_PTR nUserData)
{
    int nWritten = 0;
    return Extract(strDestFolder, strPattern, false, pfnCallback, nUserData, nWritten);
}

int CInstallerArchive::ExtractNamed(CString strDestFolder, CString strName, ArchiveCallback pfnCallback,
                                    UINT_PTR nUserData)
{
    int nWritten = 0;
    const int nResult = Extract(strDestFolder, strName, true, pfnCallback, nUserData, nWritten);
    if (nResult == ARC_OK && nWritten == 0)
        return Fail(GetArchivePath(), ERROR_INVALID_DATA); // nothing of that name: nothing was written
    return nResult;
}

int CInstallerArchive::Extract(CString strDestFolder, const CString& strPattern, bool bExactName,
                               ArchiveCallback pfnCallback, UINT_PTR nUserData, int& nWritten)
{
    strDestFolder = AddBackslash(strDestFolder);
    nWritten = 0;
    ClearFailure();
    int nFailures = 0;
    int nOpened = ARC_OK;
    std::unique_ptr<CByteSource> pOwn;
    CByteSource* pSource = OpenForCall(pOwn, nOpened);
    if (!pSource)
        return nOpened;

    for (int i = m_directory.GetCount() - 1; i >= 0; --i) {
        const CArchiveEntry& entry = m_directory.GetEntry(i);
        const CString& strEntryName = entry.GetName();
        if (bExactName ? strEntryName != strPattern : strEntryName.Find(strPattern) < 0)
            continue;
        // The events' data pointer is untyped; callers only read the entry.
        void* pEntry = const_cast<CArchiveEntry*>(&entry);
        if (pfnCallback)
            pfnCallback(ARCEVT_FILE_BEGIN, pEntry, nUserData);
        if (ExtractEntry(*pSource, entry, strDestFolder, pfnCallback, nUserData) == ARC_OK) {
            ++nWritten;
            if (pfnCallback)
                pfnCallback(ARCEVT_FILE_DONE, pEntry, nUserData);
        } else {
            ++nFailures;
        }
    }
    return nFailures > 0 ? ARC_WRITE_ERROR : ARC_OK;
}

int CInstallerArchive::InflateNamed(const CString& strName, std::vector<BYTE>& bytes)
{
    bytes.clear();
    ClearFailure();
    int nOpened = ARC_OK;
    std::unique_ptr<CByteSource> pOwn;
    CByteSource* pSource = OpenForCall(pOwn, nOpened);
    if (!pSource)
        return nOpened;
    const int nIndex = m_directory.FindLast(strName);
    if (nIndex < 0)
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);

    const CArchiveEntry& entry = m_directory.GetEntry(nIndex);
    CMemoryByteSink memory(bytes);
    // No notifications: this is a look at the archive, not an extraction.
    const int nResult = m_inflater.Inflate(*pSource, entry, &memory, nullptr, 0);
    if (!m_inflater.IsComplete(nResult, entry)) {
        bytes.clear();
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);
    }
    return ARC_OK;
}

int CInstallerArchive::Fail(const CString& strFile, DWORD dwCode)
{
    if (m_dwFailureCode == ERROR_SUCCESS) {
        m_strFailedFile = strFile;
        // A call that failed without a code still failed.
        m_dwFailureCode = dwCode != ERROR_SUCCESS ? dwCode : ERROR_GEN_FAILURE;
    }
    return ARC_WRITE_ERROR;
}

void CInstallerArchive::ClearFailure()
{
    m_strFailedFile.Empty();
    m_dwFailureCode = ERROR_SUCCESS;
}

int CInstallerArchive::ExtractEntry(CByteSource& source, const CArchiveEntry& entry, const CString& strDestFolder,
                                    ArchiveCallback pfnCallback, UINT_PTR nUserData)
{
    const CString strName = entry.GetName();
    // A name that would leave the folder is damage, as a bad stream is.
    if (!IsSafeEntryName(strName))
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);

    CPartialFileWriter writer(strDestFolder, strName);
    if (entry.GetUncompressedSize() == 0) {
        // Its stream is checked before anything is written.
        if (!m_inflater.IsComplete(m_inflater.Inflate(source, entry, nullptr, pfnCallback, nUserData), entry))
            return Fail(GetArchivePath(), ERROR_INVALID_DATA);
        if (!writer.WriteEmpty())
            return Fail(writer.GetFailedFile(), writer.GetFailureCode());
        return ARC_OK;
    }

    if (!writer.Begin())
        return Fail(writer.GetFailedFile(), writer.GetFailureCode());
    // A file error names the partial file: that is the file the failing call wrote.
    const bool bComplete =
        m_inflater.IsComplete(m_inflater.Inflate(source, entry, &writer.GetSink(), pfnCallback, nUserData), entry);
    writer.Close();
    // A cut or corrupted stream must not pass for the entry's file.
    if (!bComplete)
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);
    if (!writer.Commit())
        return Fail(writer.GetFailedFile(), writer.GetFailureCode());
    return ARC_OK;
}

#pragma once
#include "archive/ArchiveCodes.h"
#include "archive/ArchiveDirectory.h"
#include "archive/ArchiveEntry.h"
#include "archive/ByteSource.h"
#include "archive/EntryInflater.h"
#include "archive/PartialFileWriter.h"
#include "framework/FileException.h"
#include <memory>
#include <vector>

// The archive appended to the program's own executable (its layout is told
// in ArchiveDirectory.h), and the extraction of its entries: the directory
// is read from the archive's bytes, each matching entry inflated from them
// and written through its partial file. One operation at a time: a callback
// must not call back into the object.
class CInstallerArchive
{
public:
    // The running executable's own archive, read from its file.
    CInstallerArchive();
    // The archive at strPath; each call opens its bytes through opener, or
    // as a file when none is given. Tests hand in memory this way, or a
    // source that fails where they say; the benchmark names the built program.
    explicit CInstallerArchive(const CString& strPath, ByteSourceOpener opener = ByteSourceOpener());
    virtual ~CInstallerArchive();
    CInstallerArchive(const CInstallerArchive&) = delete;
    CInstallerArchive& operator=(const CInstallerArchive&) = delete;

    // ARC_OK with the directory of the archive at strPath loaded;
    // ARC_OPEN_ERROR when it will not open; else what the directory's reader
    // answers (CArchiveDirectory::Read), with the entry count 0. Read errors
    // raise CFileException.
    int ReadDirectory(const CString& strPath);
    void ResetDirectory() { m_directory.Reset(); }

    CString GetArchivePath() const { return m_strArchivePath; }
    int GetEntryCount() const { return m_directory.GetCount(); }
    const CArchiveEntry& GetEntry(int nIndex) const { return m_directory.GetEntry(nIndex); }

    // Reads the directory and opens the archive once for a run of
    // extractions (one switch): until EndSession, extraction calls use that
    // directory and those open bytes instead of reading and opening them
    // again on each call, which gives the same results while the file is
    // unchanged. A session that cannot start leaves each call to read and
    // open the file itself, so every failure is still reported by the call
    // that meets it (a file error met while beginning is raised by the first
    // call). Returns what ReadDirectory returned, or ARC_REOPEN_ERROR.
    int BeginSession();
    void EndSession();
    bool InSession() const { return m_pSession != nullptr; }

    // Re-reads the directory, then extracts every entry whose name contains
    // strPattern (case-sensitive; "" matches all), last entry first, into
    // strDestFolder. Returns the reader's code when the directory fails,
    // ARC_REOPEN_ERROR, ARC_WRITE_ERROR when any matching entry failed (the
    // others are still extracted), else ARC_OK. I/O errors raise CFileException.
    // Each entry is written to its partial file (PartialPathOf) and moved over
    // its own name only once complete, so a file under an entry's name is
    // always whole: a failure, an exception or the end of the process at any
    // moment leaves whatever stood there before.
    int ExtractMatching(CString strDestFolder, CString strPattern, ArchiveCallback pfnCallback, UINT_PTR nUserData);
    // As ExtractMatching for the entries named exactly strName; ARC_OK only
    // when such an entry was written, ARC_WRITE_ERROR also when none has the name.
    int ExtractNamed(CString strDestFolder, CString strName, ArchiveCallback pfnCallback, UINT_PTR nUserData);
    // Re-reads the directory and inflates the last entry named exactly strName
    // into memory, with the checks of an extraction; no notification is made.
    // ARC_OK with the bytes; the reader's code, ARC_REOPEN_ERROR, or
    // ARC_WRITE_ERROR when no entry has the name or its stream is damaged.
    int InflateNamed(const CString& strName, std::vector<BYTE>& bytes);

    // Why the last extraction call (ExtractMatching, ExtractNamed,
    // InflateNamed) did not answer ARC_OK: the file the failing system call
    // worked on and the code it gave (for a replace that failed, the file
    // that was to be replaced). A damaged or missing entry, or a directory
    // that cannot be used, is ERROR_INVALID_DATA on the archive's own path.
    // Only the first failure of a call is kept. Empty and ERROR_SUCCESS after
    // ARC_OK; a file error that was raised is not kept here, it carries its own.
    const CString& GetFailedFile() const { return m_strFailedFile; }
    DWORD GetFailureCode() const { return m_dwFailureCode; }

    static const char* PartialSuffix() { return CPartialFileWriter::PartialSuffix(); }
    static CString PartialPathOf(const CString& strPath) { return CPartialFileWriter::PartialPathOf(strPath); }

    // True when the name stays inside the folder it is extracted to.
    static bool IsSafeEntryName(const CString& strName);

private:
    // The work of ExtractMatching and ExtractNamed; nWritten counts the entries written.
    int Extract(CString strDestFolder, const CString& strPattern, bool bExactName, ArchiveCallback pfnCallback,
                UINT_PTR nUserData, int& nWritten);
    // ARC_OK once the entry's file holds its whole stream; ARC_WRITE_ERROR
    // when the name is unsafe, the file cannot be created, the stream is
    // damaged or inflates to another size, or the complete file cannot
    // replace what stands under the entry's name.
    int ExtractEntry(CByteSource& source, const CArchiveEntry& entry, const CString& strDestFolder,
                     ArchiveCallback pfnCallback, UINT_PTR nUserData);
    // The archive's bytes for one call: the session's, or pOwn opened after
    // the directory was read again; null with the call's result when neither.
    CByteSource* OpenForCall(std::unique_ptr<CByteSource>& pOwn, int& nResult);
    // Keeps the failure unless one of this call is kept already; returns ARC_WRITE_ERROR.
    int Fail(const CString& strFile, DWORD dwCode);
    void ClearFailure();

    const CString m_strArchivePath;
    const ByteSourceOpener m_opener;
    CArchiveDirectory m_directory;
    CEntryInflater m_inflater;

    CString m_strFailedFile;
    DWORD m_dwFailureCode = ERROR_SUCCESS;
    std::unique_ptr<CByteSource> m_pSession; // open while a session runs
    // A file error met when the session began, for the first call to raise.
    bool m_bSessionError = false;
    CFileException m_sessionError;
};

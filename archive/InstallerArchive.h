#pragma once
#include "archive/ArchiveCodes.h"
#include "archive/ArchiveEntry.h"
#include "framework/File.h"
#include <vector>
#include <zlib.h>

// Notification target of an extraction; see the ARCEVT_ codes. nUserData is
// the caller's value, handed back unchanged.
typedef void (*ArchiveCallback)(int nEvent, void* pData, UINT_PTR nUserData);

// The archive appended to the program's own executable: a zlib stream per
// entry, then a directory walked backwards from a trailer near the end:
//   per record: data offset, uncompressed size, compressed size, name, name length
//   count (signed), "4.0", "!KVX_INSTALLER!", then up to 2985 bytes of anything.
// Integers are 32-bit little-endian; offsets count from the start of the file.
// One operation at a time: a callback must not call back into the object.
class CInstallerArchive
{
public:
    enum {
        MAX_ENTRIES = 3000,
        MAX_NAME_LENGTH = 1000,
        // One read and one write per 64 KB: under Wine every call is a round
        // trip to the server, and a DX 9 texture then takes six of each.
        BUFFER_SIZE = 65536,
    };

    CInstallerArchive();
    virtual ~CInstallerArchive();
    CInstallerArchive(const CInstallerArchive&) = delete;
    CInstallerArchive& operator=(const CInstallerArchive&) = delete;

    // ARC_OK with the directory loaded; ARC_OPEN_ERROR when the file will not
    // open; ARC_NO_ENTRIES for a count of 0; ARC_BAD_TRAILER when no marker
    // starts in the last 3000 bytes, the version is not "4.0", or the count,
    // a name length or a record does not fit the file or the tables. On any
    // result but ARC_OK the entry count is 0. Read errors raise CFileException.
    int ReadDirectory(const CString& strPath);
    void ResetDirectory();

    CString GetArchivePath() const { return m_strArchivePath; }
    // The running executable unless told otherwise.
    void SetArchivePath(const CString& strPath) { m_strArchivePath = strPath; }
    int GetEntryCount() const { return m_nEntryCount; }
    const CArchiveEntry& GetEntry(int nIndex) const { return m_entries[nIndex]; }

    // Reads the directory and opens the archive once for a run of
    // extractions (one switch): until EndSession, extraction calls use that
    // directory and that open file instead of reading and opening it again
    // on each call, which gives the same results while the file is
    // unchanged. A session that cannot start leaves each call to read and
    // open the file itself, so every failure is still reported by the call
    // that meets it (a file error met while beginning is raised by the first
    // call). Returns what ReadDirectory returned, or ARC_REOPEN_ERROR.
    int BeginSession();
    void EndSession();
    bool InSession() const { return m_session.IsOpen(); }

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

    // The name an entry is written under until it is complete: the final
    // path with this suffix, in the same folder. No entry or texture uses it.
    static const char* PartialSuffix() { return ".drz-part"; }
    static CString PartialPathOf(const CString& strPath) { return strPath + PartialSuffix(); }

    // True when the name stays inside the folder it is extracted to.
    static bool IsSafeEntryName(const CString& strName);

protected:
    // ARC_OK once the entry's file holds its whole stream; ARC_WRITE_ERROR
    // when the name is unsafe, the partial file cannot be created, the stream
    // is damaged or inflates to another size, or the complete file cannot
    // replace what stands under the entry's name. The partial file is
    // removed on every way out but success; the entry's name is only ever
    // replaced by a complete file. An empty entry, checked first, is
    // created or truncated under its own name directly.
    int ExtractEntry(CFile& archive, int nIndex, const CString& strDestFolder);
    // zlib's last result: Z_STREAM_END after a complete stream. Output goes
    // to the file, or to m_pMemoryOut when no file is given (dropped when
    // neither is: the stream is only checked).
    int InflateEntry(CFile& archive, CFile* pOutput, int nIndex);
    // Input bytes available, reading one more block when none are left.
    UINT FillInput(CFile& archive);
    // Bytes passed on from the output buffer, to the file or to m_pMemoryOut (or dropped).
    UINT FlushOutput(CFile* pOutput);
    // Share of the current stream consumed so far.
    UINT GetPercentDone() const;

    z_stream m_zstream;
    CString m_strArchivePath;
    CArchiveEntry m_entries[MAX_ENTRIES];
    int m_nEntryCount = 0;
    ArchiveCallback m_pfnCallback = nullptr;
    UINT_PTR m_nUserData = 0;
    // On the heap, allocated once with the object: no allocation per entry.
    std::vector<BYTE> m_inBuffer;
    std::vector<BYTE> m_outBuffer;
    UINT32 m_nCurrentCompressedSize = 0;

private:
    int ParseDirectory(CFile& file);
    // The work of ExtractMatching and ExtractNamed; nWritten counts the entries written.
    int Extract(CString strDestFolder, const CString& strPattern, bool bExactName, ArchiveCallback pfnCallback,
                UINT_PTR nUserData, int& nWritten);
    // Creates or truncates the file, making the folders the entry's name
    // holds below the destination as needed; false when it cannot be opened,
    // with the failure kept.
    bool OpenOutput(CFile& output, const CString& strPath, const CString& strName, const CString& strDestFolder);
    // Keeps the failure unless one of this call is kept already; returns ARC_WRITE_ERROR.
    int Fail(const CString& strFile, DWORD dwCode);
    void ClearFailure();
    // Whether the stream just inflated ended properly at the entry's size.
    bool IsComplete(int nInflateResult, int nIndex) const;

    // The directory (in m_entries) and the open archive file of a session;
    // null when the call must read and open the file itself.
    CFile* OpenForCall(CFile& own, int& nResult);

    CString m_strFailedFile;
    DWORD m_dwFailureCode = ERROR_SUCCESS;
    std::vector<BYTE>* m_pMemoryOut = nullptr; // set while InflateNamed runs
    CFile m_session; // open while a session runs
    // A file error met when the session began, for the first call to raise.
    bool m_bSessionError = false;
    CFileException m_sessionError;
};

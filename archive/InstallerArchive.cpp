#include "archive/InstallerArchive.h"
#include "platform/FileOpSeam.h"
#include "framework/ProgramPath.h"
#include "framework/Utf8.h"
#include "platform/Paths.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char kMarker[] = "!KVX_INSTALLER!";
const char kVersion[] = "4.0";
const UINT kMarkerLength = sizeof(kMarker) - 1;
const UINT kVersionLength = sizeof(kVersion) - 1;
// The marker's first byte lies at most this far from the end of the file.
const UINT kSearchWindow = 3000;
// One read covers the window and the directory of the archive we ship.
const UINT kFirstRead = 8192;

UINT32 ReadU32(const BYTE* p)
{
    return static_cast<UINT32>(p[0]) | static_cast<UINT32>(p[1]) << 8 | static_cast<UINT32>(p[2]) << 16 |
           static_cast<UINT32>(p[3]) << 24;
}

// The last bytes of a file, read in one go and extended towards the start
// when the directory walk reaches further back.
class CFileTail
{
public:
    explicit CFileTail(CFile& file) : m_file(file), m_nFileSize(file.GetLength()) {}

    ULONGLONG GetFileSize() const { return m_nFileSize; }

    // nCount bytes starting nBack bytes before the end of the file, or null
    // when they would begin before its start. Valid until the next call.
    const BYTE* At(ULONGLONG nBack, UINT nCount)
    {
        if (nCount > nBack || nBack > m_nFileSize)
            return nullptr;
        if (nBack > m_bytes.size() && !Extend(nBack))
            return nullptr;
        return m_bytes.data() + (m_bytes.size() - nBack);
    }

private:
    bool Extend(ULONGLONG nBack)
    {
        // Doubling keeps a long directory to a few reads.
        ULONGLONG nWant = std::max<ULONGLONG>(nBack, std::max<ULONGLONG>(kFirstRead, 2 * m_bytes.size()));
        nWant = std::min(nWant, m_nFileSize);
        const size_t nHave = m_bytes.size();
        const size_t nMissing = static_cast<size_t>(nWant) - nHave;
        std::vector<BYTE> bytes(static_cast<size_t>(nWant));
        m_file.Seek(static_cast<LONGLONG>(m_nFileSize - nWant), CFile::begin);
        size_t nRead = 0;
        while (nRead < nMissing) {
            const UINT n = m_file.Read(bytes.data() + nRead, static_cast<UINT>(nMissing - nRead));
            if (n == 0)
                return false; // the file shrank under us
            nRead += n;
        }
        std::copy(m_bytes.begin(), m_bytes.end(), bytes.begin() + nMissing);
        m_bytes.swap(bytes);
        return true;
    }

    CFile& m_file;
    ULONGLONG m_nFileSize;
    std::vector<BYTE> m_bytes; // the last m_bytes.size() bytes of the file
};

// Keeps zlib's state from leaking when a file error unwinds an inflate.
class CInflateEnd
{
public:
    explicit CInflateEnd(z_stream& stream) : m_stream(stream) {}
    ~CInflateEnd() { inflateEnd(&m_stream); }
    CInflateEnd(const CInflateEnd&) = delete;
    CInflateEnd& operator=(const CInflateEnd&) = delete;

private:
    z_stream& m_stream;
};

// The partial file of one entry: removed when the extraction leaves by any
// way but success, after its handle is closed (declare it before the file).
class CPartialFile
{
public:
    explicit CPartialFile(const CString& strPath) : m_strPath(strPath) {}
    ~CPartialFile()
    {
        if (!m_bKept)
            ::DeleteFileW(Utf8ToWide(m_strPath).c_str()); // never throws: it may run while an exception unwinds
    }
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // The file has been moved to its final name: nothing is left to remove.
    void Keep() { m_bKept = true; }

private:
    CString m_strPath;
    bool m_bKept = false;
};

// Gives a member another value for one scope and puts the old one back.
template <typename T>
class CScopedValue
{
public:
    CScopedValue(T& target, T value) : m_target(target), m_old(target) { m_target = value; }
    ~CScopedValue() { m_target = m_old; }
    CScopedValue(const CScopedValue&) = delete;
    CScopedValue& operator=(const CScopedValue&) = delete;

private:
    T& m_target;
    T m_old;
};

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

CInstallerArchive::CInstallerArchive() : m_zstream(), m_inBuffer(BUFFER_SIZE), m_outBuffer(BUFFER_SIZE)
{
    m_strArchivePath = GetProgramFilePath();
}

CInstallerArchive::~CInstallerArchive() {}

void CInstallerArchive::ResetDirectory()
{
    for (CArchiveEntry& entry : m_entries)
        entry.Clear();
    m_nEntryCount = 0;
}

int CInstallerArchive::ReadDirectory(const CString& strPath)
{
    ResetDirectory();
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        Fail(strPath, static_cast<DWORD>(error.m_lOsError));
        return ARC_OPEN_ERROR;
    }
    const int nResult = ParseDirectory(file);
    if (nResult != ARC_OK) {
        ResetDirectory();
        Fail(strPath, ERROR_INVALID_DATA);
    }
    return nResult;
}

int CInstallerArchive::ParseDirectory(CFile& file)
{
    CFileTail tail(file);
    const ULONGLONG nFileSize = tail.GetFileSize();

    // The marker nearest the end wins; one shorter than the marker never matches.
    const UINT nWindow = static_cast<UINT>(std::min<ULONGLONG>(kSearchWindow, nFileSize));
    const BYTE* pWindow = tail.At(nWindow, nWindow);
    UINT k = 0;
    for (UINT nBack = kMarkerLength; pWindow && nBack <= nWindow; ++nBack) {
        if (std::memcmp(pWindow + (nWindow - nBack), kMarker, kMarkerLength) == 0) {
            k = nBack;
            break;
        }
    }
    if (k == 0)
        return ARC_BAD_TRAILER;

    const BYTE* pVersion = tail.At(k + kVersionLength, kVersionLength);
    if (!pVersion || std::memcmp(pVersion, kVersion, kVersionLength) != 0)
        return ARC_BAD_TRAILER;

    ULONGLONG nBack = k + kVersionLength + 4;
    const BYTE* pCount = tail.At(nBack, 4);
    if (!pCount)
        return ARC_BAD_TRAILER;
    const int nCount = static_cast<int>(ReadU32(pCount));
    if (nCount == 0)
        return ARC_NO_ENTRIES;
    if (nCount < 0 || nCount > MAX_ENTRIES)
        return ARC_BAD_TRAILER;

    // Records end with their name length, so the directory is walked from its end.
    for (int i = nCount - 1; i >= 0; --i) {
        nBack += 4;
        const BYTE* pLength = tail.At(nBack, 4);
        if (!pLength)
            return ARC_BAD_TRAILER;
        const UINT32 nNameLength = ReadU32(pLength);
        if (nNameLength > MAX_NAME_LENGTH)
            return ARC_BAD_TRAILER;

        nBack += nNameLength;
        const BYTE* pName = tail.At(nBack, nNameLength);
        if (!pName)
            return ARC_BAD_TRAILER;
        const CString strName(reinterpret_cast<const char*>(pName), static_cast<int>(nNameLength));

        nBack += 12;
        const BYTE* pFields = tail.At(nBack, 12);
        if (!pFields)
            return ARC_BAD_TRAILER;
        const UINT32 nDataOffset = ReadU32(pFields);
        const UINT32 nUncompressedSize = ReadU32(pFields + 4);
        const UINT32 nCompressedSize = ReadU32(pFields + 8);
        if (static_cast<ULONGLONG>(nDataOffset) + nCompressedSize > nFileSize)
            return ARC_BAD_TRAILER;

        m_entries[i].Set(strName, nUncompressedSize, nCompressedSize, nDataOffset);
    }
    m_nEntryCount = nCount;
    return ARC_OK;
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
    if (!m_session.Open(GetArchivePath(), CFile::modeRead | CFile::shareDenyNone))
        return ARC_REOPEN_ERROR;
    return ARC_OK;
}

void CInstallerArchive::EndSession()
{
    m_bSessionError = false;
    if (!m_session.IsOpen())
        return;
    try {
        m_session.Close();
    } catch (const CFileException&) {
        // Only ever read: a failed close loses nothing. It runs in destructors too.
    }
}

CFile* CInstallerArchive::OpenForCall(CFile& own, int& nResult)
{
    nResult = ARC_OK;
    if (m_session.IsOpen())
        return &m_session;
    if (m_bSessionError) {
        m_bSessionError = false;
        throw CFileException(m_sessionError);
    }
    nResult = ReadDirectory(GetArchivePath());
    if (nResult != ARC_OK)
        return nullptr;
    CFileException error;
    if (!own.Open(GetArchivePath(), CFile::modeRead | CFile::shareDenyNone, &error)) {
        Fail(GetArchivePath(), static_cast<DWORD>(error.m_lOsError));
        nResult = ARC_REOPEN_ERROR;
        return nullptr;
    }
    return &own;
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
    CFile own;
    CFile* pArchive = OpenForCall(own, nOpened);
    if (!pArchive)
        return nOpened;
    CFile& archive = *pArchive;
    m_pfnCallback = pfnCallback;
    m_nUserData = nUserData;

    for (int i = m_nEntryCount - 1; i >= 0; --i) {
        const CString& strEntryName = m_entries[i].GetName();
        if (bExactName ? strEntryName != strPattern : strEntryName.Find(strPattern) < 0)
            continue;
        if (m_pfnCallback)
            m_pfnCallback(ARCEVT_FILE_BEGIN, &m_entries[i], m_nUserData);
        if (ExtractEntry(archive, i, strDestFolder) == ARC_OK) {
            ++nWritten;
            if (m_pfnCallback)
                m_pfnCallback(ARCEVT_FILE_DONE, &m_entries[i], m_nUserData);
        } else {
            ++nFailures;
        }
    }
    if (own.IsOpen())
        own.Close();
    return nFailures > 0 ? ARC_WRITE_ERROR : ARC_OK;
}

int CInstallerArchive::InflateNamed(const CString& strName, std::vector<BYTE>& bytes)
{
    bytes.clear();
    ClearFailure();
    int nOpened = ARC_OK;
    CFile own;
    CFile* pArchive = OpenForCall(own, nOpened);
    if (!pArchive)
        return nOpened;
    int nIndex = m_nEntryCount - 1;
    while (nIndex >= 0 && m_entries[nIndex].GetName() != strName)
        --nIndex;
    if (nIndex < 0)
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);

    CFile& archive = *pArchive;
    int nResult = Z_ERRNO;
    {
        // No notifications: this is a look at the archive, not an extraction.
        const CScopedValue<ArchiveCallback> quiet(m_pfnCallback, nullptr);
        const CScopedValue<std::vector<BYTE>*> memory(m_pMemoryOut, &bytes);
        nResult = InflateEntry(archive, nullptr, nIndex);
    }
    if (own.IsOpen())
        own.Close();
    if (!IsComplete(nResult, nIndex)) {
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

bool CInstallerArchive::IsComplete(int nInflateResult, int nIndex) const
{
    // zlib reports Z_STREAM_END only after the stream's Adler-32 matched.
    return nInflateResult == Z_STREAM_END && m_zstream.total_out == m_entries[nIndex].GetUncompressedSize();
}

int CInstallerArchive::ExtractEntry(CFile& archive, int nIndex, const CString& strDestFolder)
{
    const CString strName = m_entries[nIndex].GetName();
    // A name that would leave the folder is damage, as a bad stream is.
    if (!IsSafeEntryName(strName))
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);

    const CString strPath = strDestFolder + strName;
    if (m_entries[nIndex].GetUncompressedSize() == 0) {
        // An empty file is complete the moment it is created or truncated:
        // once its stream is checked, it is written in that one step under
        // its own name, also over a file another program holds open (the log).
        if (!IsComplete(InflateEntry(archive, nullptr, nIndex), nIndex))
            return Fail(GetArchivePath(), ERROR_INVALID_DATA);
        CFile output;
        if (!OpenOutput(output, strPath, strName, strDestFolder))
            return ARC_WRITE_ERROR;
        BeforeFileOpOrRaise("close", strPath);
        output.Close();
        return ARC_OK;
    }

    const CString strPartial = PartialPathOf(strPath);
    // Before the file, so that its handle is closed when the partial file goes.
    CPartialFile partial(strPartial);
    CFile output;
    if (!OpenOutput(output, strPartial, strName, strDestFolder))
        return ARC_WRITE_ERROR;

    // A file error names the partial file: that is the file the failing call wrote.
    const bool bComplete = IsComplete(InflateEntry(archive, &output, nIndex), nIndex);
    BeforeFileOpOrRaise("close", strPartial);
    output.Close();
    // A cut or corrupted stream must not pass for the entry's file.
    if (!bComplete)
        return Fail(GetArchivePath(), ERROR_INVALID_DATA);
    // One step from the old file to the complete new one; a folder, a
    // read-only file or a file held open in the way keeps its place, and is
    // the file the failure names.
    DWORD dwError = BeforeFileOp("replace", strPath);
    if (dwError == ERROR_SUCCESS && !::MoveFileExW(Utf8ToWide(strPartial).c_str(), Utf8ToWide(strPath).c_str(),
                                                     MOVEFILE_REPLACE_EXISTING))
        dwError = ::GetLastError();
    if (dwError != ERROR_SUCCESS)
        return Fail(strPath, dwError);
    partial.Keep();
    return ARC_OK;
}

bool CInstallerArchive::OpenOutput(CFile& output, const CString& strPath, const CString& strName,
                                   const CString& strDestFolder)
{
    const UINT nFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone;
    // Folders named in the entry are made below the destination, one level
    // per failed attempt; the destination itself must exist.
    int nSeparator = 0;
    if (const DWORD dwError = BeforeFileOp("create", strPath)) {
        Fail(strPath, dwError);
        return false;
    }
    CFileException error;
    while (!output.Open(strPath, nFlags, &error)) {
        nSeparator = strName.Find('\\', nSeparator + 1);
        if (nSeparator < 0) {
            Fail(strPath, static_cast<DWORD>(error.m_lOsError));
            return false;
        }
        ::CreateDirectoryW(Utf8ToWide(strDestFolder + strName.Left(nSeparator)).c_str(), nullptr);
    }
    return true;
}

int CInstallerArchive::InflateEntry(CFile& archive, CFile* pOutput, int nIndex)
{
    const CArchiveEntry& entry = m_entries[nIndex];
    archive.Seek(entry.GetDataOffset(), CFile::begin);
    m_zstream.zalloc = Z_NULL;
    m_zstream.zfree = Z_NULL;
    m_zstream.opaque = Z_NULL;
    m_zstream.next_in = m_inBuffer.data();
    m_zstream.avail_in = 0;
    m_zstream.next_out = m_outBuffer.data();
    m_zstream.avail_out = BUFFER_SIZE;
    m_nCurrentCompressedSize = entry.GetCompressedSize();

    int nResult = inflateInit(&m_zstream);
    if (nResult != Z_OK)
        return nResult;
    CInflateEnd end(m_zstream);
    // More output than the directory records is damage; stop before it fills the disk.
    const uLong nLimit = entry.GetUncompressedSize();

    // Input comes in whole blocks from the entry's offset on; whatever lies
    // behind the stream's end is left unread by inflate.
    while (FillInput(archive) != 0) {
        nResult = inflate(&m_zstream, Z_NO_FLUSH);
        FlushOutput(pOutput);
        if (m_zstream.total_out > nLimit)
            return Z_DATA_ERROR;
        if (nResult != Z_OK)
            break;
        if (m_pfnCallback) {
            int nPercent = static_cast<int>(GetPercentDone());
            m_pfnCallback(ARCEVT_PROGRESS, &nPercent, m_nUserData);
        }
    }
    UINT nFlushed;
    do {
        nResult = inflate(&m_zstream, Z_FINISH);
        nFlushed = FlushOutput(pOutput);
        if (m_zstream.total_out > nLimit)
            return Z_DATA_ERROR;
    } while (nFlushed != 0 && nResult == Z_OK);
    return nResult;
}

UINT CInstallerArchive::FillInput(CFile& archive)
{
    if (m_zstream.avail_in == 0) {
        m_zstream.next_in = m_inBuffer.data();
        m_zstream.avail_in = archive.Read(m_inBuffer.data(), BUFFER_SIZE);
    }
    return m_zstream.avail_in;
}

UINT CInstallerArchive::FlushOutput(CFile* pOutput)
{
    const UINT n = BUFFER_SIZE - m_zstream.avail_out;
    if (n == 0)
        return 0;
    if (pOutput) {
        BeforeFileOpOrRaise("write", pOutput->GetFilePath());
        pOutput->Write(m_outBuffer.data(), n);
    } else if (m_pMemoryOut) {
        m_pMemoryOut->insert(m_pMemoryOut->end(), m_outBuffer.begin(), m_outBuffer.begin() + n);
    }
    m_zstream.next_out = m_outBuffer.data();
    m_zstream.avail_out = BUFFER_SIZE;
    return n;
}

UINT CInstallerArchive::GetPercentDone() const
{
    const UINT32 nConsumed = m_zstream.total_in;
    const UINT32 nSize = m_nCurrentCompressedSize;
    // A damaged record can give less than the stream holds; the event promises at most 100.
    if (nSize == 0 || nConsumed >= nSize)
        return 100;
    // Large streams divide first so that nothing overflows 32 bits.
    if (nSize <= 10000000)
        return nConsumed * 100 / nSize;
    return nConsumed / (nSize / 100);
}

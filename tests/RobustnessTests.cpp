// Damaged copies of the built program, failing textures in the middle of a
// DX 9 switch, awkward old logs at start-up, and switches killed midway.
#include "archive/InstallerArchive.h"
#include "framework/FileException.h"
#include "res/resource.h"
#include "tests/GuardedHeap.h"
#include "tests/OtherProcessLock.h"
#include "tests/ScopedFileOpHook.h"
#include "tests/SimFolder.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "textures/SwitchObserver.h"
#include "textures/TexturePaths.h"
#include "textures/TextureRepair.h"
#include "textures/TextureSwitcher.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

const char kMarker[] = "!KVX_INSTALLER!";
const size_t kMarkerLength = 15;
const size_t kTrailerLength = 4 + 3 + kMarkerLength; // count, version, marker
const size_t kSearchWindow = 3000;

// Deterministic, so a failure reproduces; independent of the library's engines.
class CRandom
{
public:
    explicit CRandom(uint32_t nSeed) : m_n(nSeed ? nSeed : 1) {}
    uint32_t Next()
    {
        m_n ^= m_n << 13;
        m_n ^= m_n >> 17;
        m_n ^= m_n << 5;
        return m_n;
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }

private:
    uint32_t m_n;
};

struct SRecord
{
    std::string name;
    UINT32 offset;
    UINT32 size;
    UINT32 compressed;
};

// The built program, read once, with its directory as the program's reader
// finds it in the undamaged file and the places of its parts worked out from that.
struct SImage
{
    std::string bytes;
    std::vector<SRecord> records; // in directory order
    size_t streamsStart = 0;      // first byte of the first stream
    size_t streamsEnd = 0;        // one past the last stream
    size_t directoryStart = 0;    // first byte of record 0
    size_t countPos = 0;          // first byte of the count
    std::string error;            // why the image is unusable, if it is

    // The directory and trailer as they stand at the end of the file.
    std::string Tail() const { return bytes.substr(directoryStart); }
    const SRecord* AtOffset(UINT32 nOffset) const
    {
        for (const SRecord& r : records)
            if (r.offset == nOffset)
                return &r;
        return nullptr;
    }
};

const SImage& Image()
{
    static SImage s_image;
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return s_image;
    s_bLoaded = true;
    SImage& im = s_image;
    im.bytes = ReadBytes(DRZ_VARNELIX_EXE);
    const size_t n = im.bytes.size();
    if (n < kTrailerLength || im.bytes.compare(n - kMarkerLength, kMarkerLength, kMarker) != 0 ||
        im.bytes.compare(n - kMarkerLength - 3, 3, "4.0") != 0) {
        im.error = "no trailer at the end of " DRZ_VARNELIX_EXE;
        return im;
    }
    CInstallerArchive reader;
    if (reader.ReadDirectory(DRZ_VARNELIX_EXE) != ARC_OK) {
        im.error = "the reader does not take the directory of " DRZ_VARNELIX_EXE;
        return im;
    }
    im.countPos = n - kTrailerLength;
    size_t p = im.countPos;
    for (int i = 0; i < reader.GetEntryCount(); ++i) {
        const CArchiveEntry& e = reader.GetEntry(i);
        im.records.push_back({e.GetName().GetString(), e.GetDataOffset(), e.GetUncompressedSize(),
                              e.GetCompressedSize()});
        p -= 16 + static_cast<size_t>(e.GetName().GetLength());
    }
    const size_t nCount = im.records.size();
    im.directoryStart = p;
    im.streamsStart = n;
    for (const SRecord& r : im.records) {
        im.streamsStart = std::min<size_t>(im.streamsStart, r.offset);
        im.streamsEnd = std::max<size_t>(im.streamsEnd, r.offset + r.compressed);
    }
    if (nCount != 65 || im.streamsEnd != im.directoryStart)
        im.error = "the directory of " DRZ_VARNELIX_EXE " is not the one the packer writes";
    return im;
}

// The image and its payload are what every archive test below compares with.
#define REQUIRE_IMAGE()                                                                                 \
    do {                                                                                                \
        ASSERT_EQ(Image().error, "");                                                                   \
        for (const SRecord& r : Image().records)                                                        \
            ASSERT_EQ(PayloadBytes(r.name).size(), r.size) << r.name << " in " DRZ_PAYLOAD_DIR;              \
    } while (0)

// One file that the tests damage in place: written once from the image,
// then patched, cut and given new ends with small writes.
class CWorkingCopy
{
public:
    explicit CWorkingCopy(const CString& strPath) : m_strPath(strPath)
    {
        m_h = ::CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_h != INVALID_HANDLE_VALUE)
            WriteAt(0, Image().bytes);
        m_nSize = Image().bytes.size();
    }
    ~CWorkingCopy()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CWorkingCopy(const CWorkingCopy&) = delete;
    CWorkingCopy& operator=(const CWorkingCopy&) = delete;

    bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
    const CString& Path() const { return m_strPath; }
    size_t Size() const { return m_nSize; }

    void WriteAt(size_t nPos, const std::string& bytes)
    {
        ::SetFilePointer(m_h, static_cast<LONG>(nPos), nullptr, FILE_BEGIN);
        DWORD nWritten = 0;
        ASSERT_TRUE(::WriteFile(m_h, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr));
        ASSERT_EQ(nWritten, bytes.size());
        m_nSize = std::max(m_nSize, nPos + bytes.size());
    }
    void Cut(size_t nLength)
    {
        ::SetFilePointer(m_h, static_cast<LONG>(nLength), nullptr, FILE_BEGIN);
        ASSERT_TRUE(::SetEndOfFile(m_h));
        m_nSize = nLength;
    }
    // The first nLength bytes as they are, then the given bytes, then the end.
    void ReplaceFrom(size_t nLength, const std::string& bytes)
    {
        WriteAt(nLength, bytes);
        Cut(nLength + bytes.size());
    }

private:
    CString m_strPath;
    HANDLE m_h = INVALID_HANDLE_VALUE;
    size_t m_nSize = 0;
};

// Which bytes of a copy may differ from the built program.
struct SDamage
{
    size_t nChangedFrom = ~size_t(0); // every byte from here on
    std::vector<size_t> positions;    // and these

    bool Touches(size_t nBegin, size_t nEnd) const
    {
        if (nEnd > nChangedFrom)
            return true;
        for (size_t p : positions)
            if (p >= nBegin && p < nEnd)
                return true;
        return false;
    }
};

// Counts across all copies of a test, to show the damage reached both the
// reader's and the extraction's failure paths.
struct SStats
{
    std::map<int, int> reads;  // ReadDirectory result -> copies
    int nDamagedFailed = 0;    // damaged entries that failed
    int nDamagedDone = 0;      // damaged entries that still inflated to their payload
    int nIntactDone = 0;       // untouched entries that were extracted

    std::string Text() const
    {
        std::ostringstream out;
        out << "ReadDirectory:";
        for (const auto& r : reads)
            out << " " << r.first << " x" << r.second;
        out << "; damaged entries failed " << nDamagedFailed << ", inflated intact " << nDamagedDone
            << "; untouched entries extracted " << nIntactDone;
        return out.str();
    }
};

std::string Describe(const CArchiveEntry& e)
{
    std::ostringstream out;
    out << "entry \"" << e.GetName().GetString() << "\" (offset " << e.GetDataOffset() << ", size "
        << e.GetUncompressedSize() << ", compressed " << e.GetCompressedSize() << ")";
    return out.str();
}

// True when the record is one of the image's and its stream bytes are untouched.
bool IsIntact(const CArchiveEntry& e, const SDamage& damage)
{
    const SRecord* r = Image().AtOffset(e.GetDataOffset());
    return r && r->name == e.GetName().GetString() && r->size == e.GetUncompressedSize() &&
           r->compressed == e.GetCompressedSize() && !damage.Touches(r->offset, size_t(r->offset) + r->compressed);
}

CString FullPath(const CString& strPath)
{
    // Names as the program's wide calls see them: UTF-8, a damaged byte as U+FFFD.
    wchar_t szFull[MAX_PATH * 2] = {0};
    const DWORD n = ::GetFullPathNameW(Utf8ToWide(strPath).c_str(), MAX_PATH * 2, szFull, nullptr);
    return n && n < MAX_PATH * 2 ? WideToUtf8(szFull) : strPath;
}

int CountFiles(const CString& strFolder)
{
    int n = 0;
    CFolderEnumerator files(strFolder + "\\*");
    while (files.Next()) {
        if (files.IsDirectory())
            n += CountFiles(strFolder + "\\" + files.GetFileName());
        else
            ++n;
    }
    return n;
}

// Checks one damaged copy: the reader's result under both heap guards, and
// when it loads a directory, extraction of the damaged entries and of one
// untouched entry, verified at every notification.
class CCopyChecker
{
public:
    // Checks the copies written one after the other to strCopy.
    CCopyChecker(const CString& strScratch, const CString& strCopy, SStats& stats)
        : m_strScratch(strScratch), m_stats(stats)
    {
        CGuardedHeap guard(CGuardedHeap::GUARD_AFTER);
        m_pArchive.reset(new CInstallerArchive(strCopy));
    }

    // The reader's result; a file error or a disagreement is a failure.
    int Read(const CString& strPath, const std::string& context)
    {
        int results[2] = {0, 0};
        const CGuardedHeap::Side sides[2] = {CGuardedHeap::GUARD_AFTER, CGuardedHeap::GUARD_BEFORE};
        for (int i = 0; i < 2; ++i) {
            try {
                CGuardedHeap guard(sides[i]);
                results[i] = m_pArchive->ReadDirectory(strPath);
            } catch (const CFileException& e) {
                ADD_FAILURE() << context << ": ReadDirectory raised a file error, cause " << e.m_cause;
                return -1;
            }
        }
        EXPECT_EQ(results[0], results[1]) << context;
        const int nResult = results[1];
        ++m_stats.reads[nResult];
        EXPECT_TRUE(nResult == ARC_OK || nResult == ARC_BAD_TRAILER || nResult == ARC_NO_ENTRIES)
            << context << ": ReadDirectory gave " << nResult;
        if (nResult != ARC_OK) {
            EXPECT_EQ(m_pArchive->GetEntryCount(), 0) << context;
        }
        return nResult;
    }

    // Reads the copy and, when its directory loads, extracts some entries.
    int Check(const CString& strPath, const SDamage& damage, CRandom& random, size_t nMaxDamaged,
              const std::string& context)
    {
        const int nResult = Read(strPath, context);
        if (nResult == ARC_OK)
            ExtractSome(damage, random, nMaxDamaged, context);
        return nResult;
    }

    // After a Read that loaded the directory: extracts up to nMaxDamaged
    // damaged entries and one untouched entry.
    void ExtractSome(const SDamage& damage, CRandom& random, size_t nMaxDamaged, const std::string& context)
    {
        std::vector<int> damaged, intact;
        for (int i = 0; i < m_pArchive->GetEntryCount(); ++i)
            (IsIntact(m_pArchive->GetEntry(i), damage) ? intact : damaged).push_back(i);
        std::vector<CString> patterns;
        while (!damaged.empty() && patterns.size() < nMaxDamaged) {
            const size_t k = random.Below(damaged.size());
            patterns.push_back(m_pArchive->GetEntry(damaged[k]).GetName());
            damaged.erase(damaged.begin() + static_cast<long>(k));
        }
        if (!intact.empty())
            patterns.push_back(m_pArchive->GetEntry(intact[random.Below(intact.size())]).GetName());
        Extract(patterns, damage, context);
    }

    void Extract(const std::vector<CString>& patterns, const SDamage& damage, const std::string& context)
    {
        const CString strDest = m_strScratch + "out";
        ::CreateDirectoryA(strDest, nullptr);
        m_pDamage = &damage;
        m_context = context;
        std::set<std::string> doneFiles;
        for (const CString& strPattern : patterns) {
            m_events.clear();
            m_strDest = strDest + "\\";
            int nResult = 0;
            try {
                CGuardedHeap guard(CGuardedHeap::GUARD_AFTER);
                nResult = m_pArchive->ExtractMatching(strDest, strPattern, &CCopyChecker::OnEvent,
                                                      reinterpret_cast<UINT_PTR>(this));
            } catch (const CFileException& e) {
                ADD_FAILURE() << context << ": extracting \"" << strPattern.GetString()
                              << "\" raised a file error, cause " << e.m_cause;
                continue;
            }
            CheckEvents(nResult, strPattern, doneFiles);
        }
        EXPECT_LE(CountFiles(strDest), static_cast<int>(doneFiles.size()))
            << context << ": files are left that no entry finished";
        RemoveTree(strDest);
    }

private:
    struct SEvent
    {
        int nEvent;
        const CArchiveEntry* pEntry;
        bool bIntact;
        CString strPath;
    };

    static void OnEvent(int nEvent, void* pData, UINT_PTR nUserData)
    {
        CCopyChecker* self = reinterpret_cast<CCopyChecker*>(nUserData);
        if (nEvent == ARCEVT_PROGRESS) {
            const int nPercent = *static_cast<int*>(pData);
            EXPECT_TRUE(nPercent >= 0 && nPercent <= 100) << self->m_context << ": progress " << nPercent;
            return;
        }
        const CArchiveEntry& e = *static_cast<CArchiveEntry*>(pData);
        SEvent ev{nEvent, &e, IsIntact(e, *self->m_pDamage), FullPath(self->m_strDest + e.GetName())};
        self->m_events.push_back(ev);
        if (nEvent != ARCEVT_FILE_DONE)
            return;
        // The output is closed before this notification: it must be the
        // payload of the stream the entry points at, byte for byte.
        const SRecord* r = Image().AtOffset(e.GetDataOffset());
        const std::string bytes = ReadBytes(ev.strPath);
        if (!r || bytes != PayloadBytes(r->name)) {
            ADD_FAILURE() << self->m_context << ": " << Describe(e) << " reported done, but its file ("
                          << bytes.size() << " bytes) is not "
                          << (r ? "the payload " + r->name : std::string("any payload"));
        }
    }

    void CheckEvents(int nResult, const CString& strPattern, std::set<std::string>& doneFiles)
    {
        const std::string what = m_context + ", pattern \"" + strPattern.GetString() + "\"";
        EXPECT_TRUE(nResult == ARC_OK || nResult == ARC_WRITE_ERROR) << what << ": result " << nResult;
        int nFailed = 0;
        std::set<std::string> failedFiles;
        for (size_t i = 0; i < m_events.size(); ++i) {
            if (m_events[i].nEvent != ARCEVT_FILE_BEGIN)
                continue;
            const SEvent& begin = m_events[i];
            const bool bDone = i + 1 < m_events.size() && m_events[i + 1].nEvent == ARCEVT_FILE_DONE &&
                               m_events[i + 1].pEntry == begin.pEntry;
            std::string path = begin.strPath.GetString();
            std::transform(path.begin(), path.end(), path.begin(), ::tolower);
            if (bDone) {
                doneFiles.insert(path);
                failedFiles.erase(path);
                ++(begin.bIntact ? m_stats.nIntactDone : m_stats.nDamagedDone);
            } else {
                ++nFailed;
                failedFiles.insert(path);
                ++m_stats.nDamagedFailed;
                EXPECT_FALSE(begin.bIntact) << what << ": the untouched " << Describe(*begin.pEntry) << " failed";
            }
        }
        EXPECT_EQ(nResult == ARC_OK, nFailed == 0) << what << ": result " << nResult << " after " << nFailed
                                                   << " failed entries";
        for (const std::string& path : failedFiles) {
            EXPECT_FALSE(PathIsFile(path.c_str())) << what << ": a failed entry left " << path;
        }
    }

    CString m_strScratch;
    SStats& m_stats;
    std::unique_ptr<CInstallerArchive> m_pArchive;
    const SDamage* m_pDamage = nullptr;
    std::string m_context;
    CString m_strDest;
    std::vector<SEvent> m_events;
};

// Whether the first nLength bytes hold the marker near enough to their end
// for the reader to find it (a byte of slack: only then is 1001 not certain).
bool MarkerInWindow(const std::string& bytes, size_t nLength)
{
    const size_t nFirst = nLength > kSearchWindow + 1 ? nLength - kSearchWindow - 1 : 0;
    const size_t nAt = bytes.find(kMarker, nFirst, kMarkerLength);
    return nAt != std::string::npos && nAt + kMarkerLength <= nLength;
}

} // namespace

// ---------------------------------------------------------------- the guard itself

TEST(GuardedHeapTest, AByteBeyondEitherEndOfABlockIsInaccessible)
{
    {
        CGuardedHeap guard(CGuardedHeap::GUARD_AFTER);
        std::vector<BYTE> block(8192);
        EXPECT_FALSE(::IsBadReadPtr(block.data() + 8191, 1));
        EXPECT_TRUE(::IsBadReadPtr(block.data() + 8192, 1));
    }
    {
        CGuardedHeap guard(CGuardedHeap::GUARD_BEFORE);
        std::vector<BYTE> block(100);
        EXPECT_FALSE(::IsBadReadPtr(block.data(), 1));
        EXPECT_TRUE(::IsBadReadPtr(block.data() - 1, 1));
    }
    std::vector<BYTE> unguarded(8192);
    EXPECT_FALSE(::IsBadReadPtr(unguarded.data(), unguarded.size()));
}

// ---------------------------------------------------------------- cut copies of the program

TEST(CutProgramTest, EveryCutWithinTheLastFourKilobytes)
{
    REQUIRE_IMAGE();
    const SImage& im = Image();
    CTempFolder scratch;
    CWorkingCopy copy(scratch / "cut.exe");
    ASSERT_TRUE(copy.IsOpen());
    SStats stats;
    CCopyChecker checker(scratch.Path(), copy.Path(), stats);
    CRandom random(4096);

    // Shortest last: each cut only takes bytes away from the one before.
    for (size_t nCut = 1; nCut <= 4096 && !HasFatalFailure(); ++nCut) {
        const size_t nLength = im.bytes.size() - nCut;
        copy.Cut(nLength);
        std::ostringstream context;
        context << "cut to " << nLength << " bytes (" << nCut << " taken off)";
        const int nResult = checker.Read(copy.Path(), context.str());
        if (!MarkerInWindow(im.bytes, nLength)) {
            EXPECT_EQ(nResult, ARC_BAD_TRAILER) << context.str();
        } else if (nResult == ARC_OK) {
            SDamage damage;
            damage.nChangedFrom = nLength;
            checker.Check(copy.Path(), damage, random, 3, context.str());
        }
    }
    // Streams cut short at every length of the last 4 KB before the
    // directory, with directory and trailer put back behind them.
    copy.ReplaceFrom(im.bytes.size() - 4096, im.bytes.substr(im.bytes.size() - 4096));
    ASSERT_EQ(ReadBytes(copy.Path()) == im.bytes, true) << "the copy was not put back";
    const std::string tail = im.Tail();
    int nLoaded = 0;
    for (size_t nLength = im.directoryStart; nLength-- > im.directoryStart - 4096 && !HasFatalFailure();) {
        copy.ReplaceFrom(nLength, tail);
        std::ostringstream context;
        context << "streams cut at " << nLength << ", directory and trailer behind them";
        bool bAllInside = true;
        for (const SRecord& r : im.records)
            bAllInside = bAllInside && size_t(r.offset) + r.compressed <= copy.Size();
        SDamage damage;
        damage.nChangedFrom = nLength;
        const int nResult = checker.Read(copy.Path(), context.str());
        EXPECT_EQ(nResult, bAllInside ? ARC_OK : ARC_BAD_TRAILER) << context.str();
        nLoaded += nResult == ARC_OK;
        // Every 8th length also gets extractions.
        if (nResult == ARC_OK && (im.directoryStart - nLength) % 8 == 1)
            checker.ExtractSome(damage, random, 2, context.str());
    }
    EXPECT_GT(nLoaded, 0) << "no cut left every stream inside the file";
    EXPECT_GT(stats.nDamagedFailed, 0);
    EXPECT_GT(stats.nIntactDone, 0);
    std::printf("[ stats    ] %s\n", stats.Text().c_str());
}

TEST(CutProgramTest, TwoHundredCutsAcrossTheArchive)
{
    REQUIRE_IMAGE();
    const SImage& im = Image();
    CTempFolder scratch;
    CWorkingCopy copy(scratch / "cut.exe");
    ASSERT_TRUE(copy.IsOpen());
    SStats stats;
    CCopyChecker checker(scratch.Path(), copy.Path(), stats);
    CRandom random(200);

    const std::string trailer = im.bytes.substr(im.countPos);
    const std::string tail = im.Tail();
    const size_t nSpan = im.bytes.size() - im.streamsStart;
    std::vector<size_t> lengths;
    for (size_t k = 0; k < 200; ++k)
        lengths.push_back(im.streamsStart + k * nSpan / 200 + random.Below(nSpan / 200));
    // Longest first: each step writes behind a point that is still original below it.
    std::sort(lengths.rbegin(), lengths.rend());
    for (size_t nLength : lengths) {
        if (HasFatalFailure())
            break;
        SDamage damage;
        damage.nChangedFrom = nLength;
        std::ostringstream at;
        at << nLength;

        copy.Cut(nLength);
        const int nCut = checker.Read(copy.Path(), "cut at " + at.str());
        if (!MarkerInWindow(im.bytes, nLength)) {
            EXPECT_EQ(nCut, ARC_BAD_TRAILER) << "cut at " << nLength;
        }

        // The trailer alone behind the cut: the walk runs over stream bytes.
        copy.ReplaceFrom(nLength, trailer);
        checker.Check(copy.Path(), damage, random, 3, "cut at " + at.str() + ", trailer behind it");

        // The whole directory behind the cut: records point past the streams.
        if (nLength < im.directoryStart) {
            copy.ReplaceFrom(nLength, tail);
            checker.Check(copy.Path(), damage, random, 3, "cut at " + at.str() + ", directory behind it");
        }
    }
    EXPECT_GT(stats.reads[ARC_BAD_TRAILER], 0);
    std::printf("[ stats    ] %s\n", stats.Text().c_str());
}

// ---------------------------------------------------------------- random damage

TEST(DamagedProgramTest, FiveHundredCopiesWithBytesChanged)
{
    REQUIRE_IMAGE();
    const SImage& im = Image();
    CTempFolder scratch;
    CWorkingCopy copy(scratch / "damaged.exe");
    ASSERT_TRUE(copy.IsOpen());
    SStats stats;
    CCopyChecker checker(scratch.Path(), copy.Path(), stats);
    CRandom random(20240611);

    for (int nCopy = 0; nCopy < 500 && !HasFatalFailure(); ++nCopy) {
        SDamage damage;
        std::ostringstream context;
        context << "copy " << nCopy << ", changed";
        const size_t nChanges = 1 + random.Below(3);
        std::vector<std::pair<size_t, std::string>> originals;
        for (size_t c = 0; c < nChanges; ++c) {
            size_t nPos;
            const size_t nWhere = random.Below(100);
            if (nWhere < 55) {
                // A stream: its header, its Adler-32 tail, or anywhere in it.
                const SRecord& r = im.records[random.Below(im.records.size())];
                const size_t nKind = random.Below(4);
                if (nKind == 0)
                    nPos = r.offset + random.Below(2);
                else if (nKind == 1)
                    nPos = r.offset + r.compressed - 1 - random.Below(4);
                else
                    nPos = r.offset + random.Below(r.compressed);
            } else if (nWhere < 90) {
                nPos = im.directoryStart + random.Below(im.countPos - im.directoryStart);
            } else {
                nPos = im.countPos + random.Below(kTrailerLength);
            }
            const char chOld = im.bytes[nPos];
            const char chNew = static_cast<char>(chOld ^ static_cast<char>(1 + random.Below(255)));
            originals.emplace_back(nPos, std::string(1, chOld));
            copy.WriteAt(nPos, std::string(1, chNew));
            damage.positions.push_back(nPos);
            context << " byte " << nPos << " " << (static_cast<unsigned>(chOld) & 0xFF) << "->"
                    << (static_cast<unsigned>(chNew) & 0xFF);
        }
        checker.Check(copy.Path(), damage, random, 3, context.str());
        // Put the program back the other way round, so a byte changed twice ends as it began.
        for (auto it = originals.rbegin(); it != originals.rend(); ++it)
            copy.WriteAt(it->first, it->second);
    }
    EXPECT_EQ(ReadBytes(copy.Path()) == im.bytes, true) << "the copy was not put back";
    EXPECT_GT(stats.reads[ARC_BAD_TRAILER], 0);
    EXPECT_GT(stats.reads[ARC_OK], 0);
    EXPECT_GT(stats.nDamagedFailed, 0);
    EXPECT_GT(stats.nIntactDone, 0);
    std::printf("[ stats    ] %s\n", stats.Text().c_str());
}

// ---------------------------------------------------------------- the main dialog on awkward folders

namespace {

const char kDx9Failed[] = "Unable to format VC rain textures to DX 9";
const char kDx9Succeeded[] = "All VC rain textures successfully formatted to DX 9";

// The title and header block a start writes, at the head of the log.
bool StartsWithHeader(const std::string& log, const CString& strRoot)
{
    const std::string title = "\t\t\tVC RAIN TEXTURES ERROR LOG\r\n\t\t\tCREATED ";
    if (log.compare(0, title.size(), title) != 0)
        return false;
    const size_t nProgram = log.find("\r\nThis file executed in: ", title.size());
    return nProgram != std::string::npos &&
           log.find(std::string("\r\nPath to FS X: ") + strRoot.GetString() + "\r\n\r\n", nProgram) !=
               std::string::npos;
}

const char kLeftover[] = "a backup from an earlier run";

// The texture at one position of a DX 9 switch, made to fail.
struct SFailingTexture
{
    const CSimFolder& sim;
    CString strBase;
    CString strTexture;
    CString strBackup;
    CString strExtracted;
    CString strArchive;
    std::unique_ptr<COtherProcessLock> pLock;
};

// What, beside the 32 textures, a failing texture may leave in the folder.
enum ELeftover { LEAVES_NOTHING, LEAVES_EARLIER_BACKUP, LEAVES_OLD_BACKUP_WHEN_FAILED, LEAVES_FOLDER_AT_EXTRACTED };

// One way a texture fails a DX 9 switch: how the test makes it fail, and
// what the switch may do with it.
struct SFailure
{
    const char* pszName;     // in traces
    const char* pszCaseName; // of the test case
    void (*pfnSetUp)(SFailingTexture& t);
    bool bMayPass;  // the switch may also get past it (Windows moves a read-only file)
    bool bRemoved;  // the texture's name stays empty
    ELeftover leftover;
};

const SFailure kFailures[] = {
    // No sharing at all: the rename to the backup must fail.
    {"locked without sharing", "LockedByAnotherProcess",
     [](SFailingTexture& t) {
         t.pLock.reset(new COtherProcessLock(t.strTexture));
         ASSERT_TRUE(t.pLock->IsHeld());
     },
     false, false, LEAVES_NOTHING},
    {"read-only", "ReadOnly",
     [](SFailingTexture& t) { ASSERT_TRUE(::SetFileAttributesA(t.strTexture, FILE_ATTRIBUTE_READONLY)); }, true,
     false, LEAVES_OLD_BACKUP_WHEN_FAILED},
    {"missing", "Missing", [](SFailingTexture& t) { ASSERT_TRUE(::DeleteFileA(t.strTexture)); }, false, true,
     LEAVES_NOTHING},
    {"a backup left from before", "LeftoverBackup", [](SFailingTexture& t) { WriteBytes(t.strBackup, kLeftover); },
     false, false, LEAVES_EARLIER_BACKUP},
    {"a folder where its DX 9 file goes", "BlockedExtraction",
     [](SFailingTexture& t) { ASSERT_TRUE(::CreateDirectoryA(t.strExtracted, nullptr)); }, false, false,
     LEAVES_FOLDER_AT_EXTRACTED},
    // The last byte of the stream's Adler-32: it inflates in full, then fails its check.
    {"its DX 9 stream damaged", "DamagedStream",
     [](SFailingTexture& t) {
         const SRecord* pRecord = nullptr;
         for (const SRecord& r : Image().records)
             if (r.name == ("DX9" + t.strBase + ".bmp").GetString())
                 pRecord = &r;
         ASSERT_NE(pRecord, nullptr);
         std::string bytes = Image().bytes;
         bytes[pRecord->offset + pRecord->compressed - 1] ^= 0x5A;
         t.strArchive = t.sim.Scratch("damaged.exe");
         WriteBytes(t.strArchive, bytes);
     },
     false, false, LEAVES_NOTHING},
};
// The first four fail the texture itself, the last two its extraction.
const size_t kTextureFailures = 4;

// A DX 9 switch on a DX 10 folder whose texture nPos (in switch order)
// fails the way given.
void RunFailingSwitch(const SFailure& failure, int nPos)
{
    const std::vector<CString> order = CSimFolder::SwitchOrder();
    const CString strBase = order[static_cast<size_t>(nPos)];
    CSimFolder sim;
    sim.FillDx10();
    SFailingTexture t{sim, strBase, sim.Texture(strBase + ".bmp"), sim.Texture(strBase + ".bak"),
                      sim.Texture("DX9" + strBase + ".bmp"), DRZ_VARNELIX_EXE, nullptr};
    failure.pfnSetUp(t);
    if (testing::Test::HasFatalFailure())
        return;

    const SDialogRun run = RunDialog(sim.Root(), IDC_DX9, t.strArchive);
    t.pLock.reset();

    EXPECT_EQ(run.nResult, IDOK);
    ASSERT_FALSE(run.boxes.empty());
    const CBoxCloser::SBox& verdict = run.boxes.back();
    EXPECT_EQ(verdict.caption, CSwitcherDlg::kItemName);
    const bool bFailed = verdict.text == kDx9Failed;
    if (!bFailed) {
        EXPECT_EQ(verdict.text, kDx9Succeeded);
    }
    if (!failure.bMayPass) {
        EXPECT_TRUE(bFailed) << "the texture did not fail";
    }
    std::printf("[ switch   ] %s %s: %s, %d boxes\n", strBase.GetString(), failure.pszName,
                bFailed ? "stopped there" : "all formatted", static_cast<int>(run.boxes.size()));

    // No texture lost: each name holds its DX 9 bytes or the bytes it had;
    // the textures before the failing one are DX 9, those after it as they were.
    for (size_t q = 0; q < order.size(); ++q) {
        const CString strName = order[q] + ".bmp";
        const CString strPath = sim.Texture(strName);
        if (failure.bRemoved && q == static_cast<size_t>(nPos)) {
            EXPECT_FALSE(PathIsFile(strPath)) << strName.GetString();
            continue;
        }
        const std::string bytes = ReadBytes(strPath);
        const bool bDx9 = bytes == PayloadBytes(("DX9" + strName).GetString());
        const bool bBefore = bytes == PayloadBytes(strName.GetString());
        ASSERT_TRUE(PathIsFile(strPath)) << strName.GetString() << " was lost";
        EXPECT_TRUE(bDx9 || bBefore) << strName.GetString() << " holds " << bytes.size() << " other bytes";
        if (!bFailed || q < static_cast<size_t>(nPos)) {
            EXPECT_TRUE(bDx9) << strName.GetString() << " should be DX 9";
        } else if (q > static_cast<size_t>(nPos) || !failure.bMayPass) {
            EXPECT_TRUE(bBefore) << strName.GetString() << " should be as it was";
        }
    }

    // Nothing else is left behind but what the test put there, and a
    // backup that could not be deleted, still holding the old texture.
    CFolderEnumerator files(sim.Texture("*"));
    ASSERT_TRUE(files.FoundAny());
    std::set<std::string> textures;
    for (const CString& strOther : order)
        textures.insert((strOther + ".bmp").GetString());
    while (files.Next()) {
        const std::string name = files.GetFileName().GetString();
        const CString strPath = sim.Texture(name.c_str());
        if (textures.count(name))
            continue;
        if (failure.leftover == LEAVES_EARLIER_BACKUP && strPath == t.strBackup) {
            EXPECT_EQ(ReadBytes(strPath), kLeftover) << "the earlier backup was changed";
        } else if (failure.leftover == LEAVES_OLD_BACKUP_WHEN_FAILED && strPath == t.strBackup) {
            EXPECT_TRUE(ReadBytes(strPath) == PayloadBytes((strBase + ".bmp").GetString()));
            EXPECT_TRUE(bFailed) << "a backup is left after a switch that reported success";
        } else if (failure.leftover == LEAVES_FOLDER_AT_EXTRACTED && strPath == t.strExtracted) {
            EXPECT_TRUE(files.IsDirectory());
        } else {
            ADD_FAILURE() << name << " is left in the texture folder";
        }
    }

    const std::string log = ReadBytes(sim.Log());
    EXPECT_TRUE(StartsWithHeader(log, sim.Root())) << log;
    if (bFailed) {
        EXPECT_NE(log.find(strBase.GetString()), std::string::npos) << "the failure is not logged: " << log;
    }
    ::SetFileAttributesA(t.strTexture, FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesA(t.strBackup, FILE_ATTRIBUTE_NORMAL);
}

} // namespace

class FailingTextureTest : public testing::TestWithParam<const SFailure*>
{
};

TEST_P(FailingTextureTest, EveryTextureInTurn)
{
    REQUIRE_IMAGE();
    for (int nPos = 0; nPos < 2 * kTexturePairs && !HasFatalFailure(); ++nPos) {
        SCOPED_TRACE(testing::Message() << "texture " << nPos << " " << CSimFolder::SwitchOrder()[nPos].GetString() << " "
                                        << GetParam()->pszName);
        RunFailingSwitch(*GetParam(), nPos);
    }
}

std::string FailingTextureCaseName(const testing::TestParamInfo<const SFailure*>& info)
{
    return info.param->pszCaseName;
}

INSTANTIATE_TEST_SUITE_P(Robustness, FailingTextureTest,
                         testing::Values(&kFailures[0], &kFailures[1], &kFailures[2], &kFailures[3]),
                         FailingTextureCaseName);

TEST(FailingExtractionTest, AtTheEdgesAndTheMiddle)
{
    REQUIRE_IMAGE();
    const int positions[] = {0, 1, 15, 16, 30, 31};
    for (size_t f = kTextureFailures; f < sizeof(kFailures) / sizeof(kFailures[0]); ++f) {
        for (int nPos : positions) {
            SCOPED_TRACE(testing::Message() << "texture " << nPos << " " << CSimFolder::SwitchOrder()[nPos].GetString() << " "
                                            << kFailures[f].pszName);
            RunFailingSwitch(kFailures[f], nPos);
        }
    }
}

// ---------------------------------------------------------------- the log at start-up

TEST(StartLogTest, AResetLogAlwaysGetsItsHeader)
{
    REQUIRE_IMAGE();
    enum EOld { NONE, SMALL, LARGE, READ_ONLY_LOG, HIDDEN, LOCKED_LOG, OPEN_ELSEWHERE, FOLDER };
    const struct
    {
        EOld old;
        const char* what;
    } cases[] = {
        {NONE, "no old log"},
        {SMALL, "an old log"},
        {LARGE, "an old log of 8 MB"},
        {READ_ONLY_LOG, "a read-only old log"},
        {HIDDEN, "a hidden old log"},
        {LOCKED_LOG, "an old log open elsewhere without sharing"},
        {OPEN_ELSEWHERE, "an old log open elsewhere for reading and writing"},
        {FOLDER, "a folder in the log's place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSimFolder sim;
        std::string old;
        if (c.old == SMALL || c.old == READ_ONLY_LOG || c.old == HIDDEN || c.old == LOCKED_LOG ||
            c.old == OPEN_ELSEWHERE)
            old = "\t\t\tVC RAIN TEXTURES ERROR LOG\r\nCould not unpack DX9VCRainMoving0003.bmp\r\n";
        if (c.old == LARGE)
            old = std::string(8 << 20, 'L');
        if (!old.empty())
            WriteBytes(sim.Log(), old);
        if (c.old == FOLDER) {
            ASSERT_TRUE(::CreateDirectoryA(sim.Log(), nullptr));
        }
        if (c.old == READ_ONLY_LOG) {
            ASSERT_TRUE(::SetFileAttributesA(sim.Log(), FILE_ATTRIBUTE_READONLY));
        }
        if (c.old == HIDDEN) {
            ASSERT_TRUE(::SetFileAttributesA(sim.Log(), FILE_ATTRIBUTE_HIDDEN));
        }
        HANDLE hOther = INVALID_HANDLE_VALUE;
        if (c.old == LOCKED_LOG || c.old == OPEN_ELSEWHERE) {
            const DWORD dwShare = c.old == LOCKED_LOG ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
            hOther = ::CreateFileA(sim.Log(), GENERIC_READ | GENERIC_WRITE, dwShare, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
            ASSERT_NE(hOther, INVALID_HANDLE_VALUE);
        }

        const SDialogRun run = RunDialog(sim.Root(), 0, DRZ_VARNELIX_EXE);
        if (hOther != INVALID_HANDLE_VALUE)
            ::CloseHandle(hOther);
        ::SetFileAttributesA(sim.Log(), c.old == FOLDER ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);

        EXPECT_EQ(run.nResult, IDCANCEL);
        EXPECT_TRUE(run.bReady);
        if (c.old == FOLDER) {
            EXPECT_TRUE(::GetFileAttributesA(sim.Log()) & FILE_ATTRIBUTE_DIRECTORY);
            continue;
        }
        const std::string log = ReadBytes(sim.Log());
        const bool bKept = !old.empty() && log == old;
        const bool bHeader = StartsWithHeader(log, sim.Root());
        // Either the reset left the old log untouched, or the log starts afresh with its header.
        EXPECT_TRUE(bKept || bHeader) << log.size() << " bytes: " << log.substr(0, 200);
        if (c.old == NONE || c.old == SMALL || c.old == LARGE || c.old == OPEN_ELSEWHERE) {
            EXPECT_TRUE(bHeader) << "a log that can be written must be reset";
        }
        std::printf("[ log      ] %s: %s\n", c.what, bHeader ? "reset, header written" : "left as it was");
    }
}

// ---------------------------------------------------------------- killed in the middle of a switch

namespace {

const char kSwitchChild[] = "--switch-child";
const char kPartialSuffix[] = ".drz-part";


struct SFileOp
{
    std::string op;
    std::string path;
};

long s_nStopAt = -1;
long s_nOps = 0;
HANDLE s_hStopped = nullptr;
std::vector<SFileOp>* s_pOps = nullptr;

// Counts the switch's file operations; at the one asked for, before it
// happens, tells the parent and waits for the end.
DWORD CountFileOp(const char* pszOperation, const char* pszPath)
{
    if (s_pOps)
        s_pOps->push_back({pszOperation, pszPath});
    if (s_nOps++ == s_nStopAt) {
        ::SetEvent(s_hStopped);
        ::Sleep(INFINITE);
    }
    return ERROR_SUCCESS;
}

// --switch-child <texture folder> <archive> <stop at> <event> <operations file or ->
// Runs a DX 9 install and then a DX 10 restore on the folder with the
// engine alone. Exit code 0 when both succeeded.
int RunSwitchChild(int argc, char** argv)
{
    if (argc != 7)
        return 10;
    s_nStopAt = std::strtol(argv[4], nullptr, 10);
    s_hStopped = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[5]);
    std::vector<SFileOp> ops;
    const bool bListOps = std::strcmp(argv[6], "-") != 0;
    if (bListOps)
        s_pOps = &ops;
    CInstallerArchive archive(argv[3]);
    CSwitchObserver observer; // nothing is shown
    CTextureSwitcher switcher(archive, argv[2], observer);
    bool bDx9 = false, bDx10 = false;
    {
        const CScopedFileOpHook hook(&CountFileOp);
        bDx9 = switcher.InstallDx9().bSucceeded;
        bDx10 = switcher.RestoreDx10().bSucceeded;
    }
    if (bListOps) {
        std::ostringstream out;
        for (const SFileOp& op : ops)
            out << op.op << '\t' << op.path << '\n';
        WriteBytes(argv[6], out.str());
    }
    return bDx9 && bDx10 ? 0 : 1;
}

const CChildMode s_switchChild(kSwitchChild, &RunSwitchChild);

// Starts the child on the folder; returns its process, or null.
HANDLE StartSwitchChild(const CString& strFolder, long nStopAt, const CString& strEvent, const CString& strOps)
{
    char szSelf[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    // Without its trailing backslash, which would escape the closing quote.
    CString strArgFolder = strFolder;
    while (strArgFolder.GetLength() > 0 && strArgFolder.GetAt(strArgFolder.GetLength() - 1) == '\\')
        strArgFolder = strArgFolder.Left(strArgFolder.GetLength() - 1);
    CString strCommand;
    strCommand.Format("\"%s\" %s \"%s\" \"%s\" %ld %s \"%s\"", szSelf, kSwitchChild, strArgFolder.GetString(),
                      DRZ_VARNELIX_EXE, nStopAt, strEvent.GetString(), strOps.GetString());
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> command(strCommand.GetString(), strCommand.GetString() + strCommand.GetLength() + 1);
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    ::CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The base name in a path ("VCRainStopped0004" of "...\DX9VCRainStopped0004.bmp.drz-part"), or "".
std::string BaseNameIn(const std::string& path)
{
    for (const char* pszKind : {"VCRainMoving", "VCRainStopped"}) {
        const size_t nAt = path.rfind(pszKind);
        if (nAt != std::string::npos)
            return path.substr(nAt, std::strlen(pszKind) + 4);
    }
    return "";
}

// Which kills found what, over the whole test.
struct SKillStats
{
    int nKills = 0;
    int nInDx9 = 0;
    int nInDx10 = 0;
    int nOnlyInBackup = 0;   // a texture stood under its .bak alone
    int nBesideBackup = 0;   // a texture stood beside its .bak
    int nPartial = 0;        // a partial file was left
    int nDx9Named = 0;       // a DX9-named file was left
    int nRepairs = 0;        // files the repair moved back or deleted
    std::map<std::string, int> byOp; // kills before each kind of operation
};

// After a kill: every texture whole under its own name or its backup, and
// nothing under a texture's name but a whole texture.
void CheckKilledFolder(const CSimFolder& sim, SKillStats& stats, const std::string& context)
{
    bool bOnlyInBackup = false, bBeside = false, bPartial = false, bDx9Named = false;
    std::set<std::string> known;
    for (const CString& strBase : CSimFolder::SwitchOrder()) {
        const std::string base = strBase.GetString();
        const std::string& dx10 = PayloadBytes(base + ".bmp");
        const std::string& dx9 = PayloadBytes("DX9" + base + ".bmp");
        const CString strTexture = sim.Texture(strBase + ".bmp");
        const CString strBackup = sim.Texture(strBase + ".bak");
        const bool bTexture = PathIsFile(strTexture);
        const bool bBackup = PathIsFile(strBackup);
        if (bTexture) {
            const std::string bytes = ReadBytes(strTexture);
            EXPECT_TRUE(bytes == dx10 || bytes == dx9)
                << context << ": " << base << ".bmp holds " << bytes.size() << " bytes of neither set";
        }
        if (bBackup) {
            const std::string bytes = ReadBytes(strBackup);
            EXPECT_TRUE(bytes == dx10 || bytes == dx9)
                << context << ": " << base << ".bak holds " << bytes.size() << " bytes of neither set";
        }
        EXPECT_TRUE(bTexture || bBackup) << context << ": " << base << " is lost";
        bOnlyInBackup |= bBackup && !bTexture;
        bBeside |= bBackup && bTexture;
        known.insert(base + ".bmp");
        known.insert(base + ".bak");
        known.insert("DX9" + base + ".bmp");
    }
    CFolderEnumerator files(sim.Texture("*"));
    ASSERT_TRUE(files.FoundAny());
    while (files.Next()) {
        const std::string name = files.GetFileName().GetString();
        if (known.count(name) && name.compare(0, 3, "DX9") != 0)
            continue; // the textures and backups were checked above
        if (name.size() > 9 && name.compare(name.size() - 9, 9, kPartialSuffix) == 0) {
            bPartial = true;
        } else if (known.count(name)) {
            // Only a complete file is ever moved to a DX9-named file's name.
            bDx9Named = true;
            EXPECT_TRUE(ReadBytes(sim.Texture(name.c_str())) == PayloadBytes(name)) << context << ": " << name;
        } else {
            ADD_FAILURE() << context << ": " << name << " is in the texture folder";
        }
    }
    stats.nOnlyInBackup += bOnlyInBackup;
    stats.nBesideBackup += bBeside;
    stats.nPartial += bPartial;
    stats.nDx9Named += bDx9Named;
}

// The next start: the repair, then a DX 9 switch that must succeed and leave
// the 32 DX 9 textures and nothing else.
void CheckNextStart(const CSimFolder& sim, SKillStats& stats, const std::string& context)
{
    CInstallerArchive archive(DRZ_VARNELIX_EXE);
    CSwitchObserver observer; // nothing is shown
    const CString strFolder = sim.TextureFolder();
    CTextureRepair repair(archive, strFolder);
    stats.nRepairs += repair.Run().nRepaired;
    for (const CString& strBase : CSimFolder::SwitchOrder()) {
        EXPECT_FALSE(PathIsFile(sim.Texture(strBase + ".bak"))) << context << ": " << strBase << ".bak after the repair";
        EXPECT_TRUE(PathIsFile(sim.Texture(strBase + ".bmp"))) << context << ": " << strBase << " after the repair";
    }
    CTextureSwitcher switcher(archive, strFolder, observer);
    EXPECT_TRUE(switcher.InstallDx9().bSucceeded) << context << ": the next DX 9 switch failed";
    int nFiles = 0;
    CFolderEnumerator files(sim.Texture("*"));
    ASSERT_TRUE(files.FoundAny());
    while (files.Next()) {
        const std::string name = files.GetFileName().GetString();
        ++nFiles;
        const bool bTexture = BaseNameIn(name) + ".bmp" == name;
        EXPECT_TRUE(bTexture && ReadBytes(sim.Texture(name.c_str())) == PayloadBytes("DX9" + name))
            << context << ": after the next DX 9 switch " << name;
    }
    EXPECT_EQ(nFiles, 32) << context;
}

} // namespace

TEST(KilledSwitchTest, NothingLostNothingStuckWhereverTheProcessEnds)
{
    REQUIRE_IMAGE();
    static int s_nEvent = 0;
    CSimFolder calibration;
    calibration.FillDx10();

    // One whole run first, listing every file operation of both switches.
    const CString strOps = calibration.Scratch("ops.txt");
    std::vector<SFileOp> ops;
    {
        HANDLE hChild = StartSwitchChild(calibration.TextureFolder(), -1, "none", strOps);
        ASSERT_NE(hChild, nullptr);
        ASSERT_EQ(::WaitForSingleObject(hChild, kPatientWaitMs), WAIT_OBJECT_0);
        DWORD dwExit = 99;
        ::GetExitCodeProcess(hChild, &dwExit);
        ::CloseHandle(hChild);
        ASSERT_EQ(dwExit, 0u) << "the child's switches did not both succeed";
        std::istringstream in(ReadBytes(strOps));
        std::string line;
        while (std::getline(in, line)) {
            const size_t nTab = line.find('\t');
            ops.push_back({line.substr(0, nTab), line.substr(nTab + 1)});
        }
    }
    ASSERT_GT(ops.size(), 64u);

    // Kill points: every operation of the first and the last texture of each
    // switch (a block write in the middle of a DX 9 texture standing for its
    // writes); between them, one operation of every other texture of the DX 9
    // switch and of every fourth texture of the restore, of a different kind
    // from one to the next, and block writes in the middle of a few DX 9 textures.
    size_t nFirstRestoreOp = ops.size();
    for (size_t i = 0; i < ops.size() && nFirstRestoreOp == ops.size(); ++i)
        if (ops[i].op == "create" && ops[i].path.find("\\DX9") == std::string::npos &&
            i > 0 && ops[i - 1].op == "delete")
            nFirstRestoreOp = i;
    struct STexture
    {
        std::vector<size_t> others;
        std::vector<size_t> writes;
    };
    std::map<std::pair<int, std::string>, STexture> textures; // (switch, base) -> its operations
    std::vector<std::pair<int, std::string>> order;
    for (size_t i = 0; i < ops.size(); ++i) {
        const std::pair<int, std::string> key(i < nFirstRestoreOp ? 9 : 10, BaseNameIn(ops[i].path));
        if (!textures.count(key))
            order.push_back(key);
        (ops[i].op == "write" ? textures[key].writes : textures[key].others).push_back(i);
    }
    ASSERT_EQ(order.size(), 64u) << "32 textures in each switch";
    std::set<size_t> points;
    for (size_t t = 0; t < order.size(); ++t) {
        const STexture& texture = textures[order[t]];
        const bool bDx9 = order[t].first == 9;
        const size_t q = t % 32;
        std::vector<size_t> all = texture.others; // a restore's texture is written in one block
        if (!bDx9)
            all.insert(all.end(), texture.writes.begin(), texture.writes.end());
        if (q == 0 || q == 31) {
            points.insert(all.begin(), all.end());
            if (bDx9)
                points.insert(texture.writes[texture.writes.size() / 2]);
        } else if (bDx9 && q % 2 == 1) {
            points.insert(all[(q / 2) % all.size()]);
            if (q % 8 == 3)
                points.insert(texture.writes[texture.writes.size() / 2]);
        } else if (!bDx9 && q % 4 == 1) {
            points.insert(all[(q / 4) % all.size()]);
        }
    }
    points.insert(nFirstRestoreOp); // between the two switches

    // A few children under way at a time: while one folder is checked, the
    // next children start (most of a kill's time) and run to their points.
    struct SChild
    {
        size_t nStopAt;
        std::unique_ptr<CSimFolder> pSim;
        HANDLE hStopped;
        HANDLE hProcess;
        std::string context;
    };
    const size_t kUnderWay = 4;
    const std::vector<size_t> all(points.begin(), points.end());
    std::deque<SChild> running;
    size_t nNext = 0;
    SKillStats stats;
    const DWORD dwStart = ::GetTickCount();
    while ((nNext < all.size() || !running.empty()) && !HasFatalFailure()) {
        while (nNext < all.size() && running.size() < kUnderWay) {
            SChild child{all[nNext++], std::unique_ptr<CSimFolder>(new CSimFolder), nullptr, nullptr, std::string()};
            std::ostringstream context;
            context << "killed before operation " << child.nStopAt << " (" << ops[child.nStopAt].op << " "
                    << ops[child.nStopAt].path.substr(ops[child.nStopAt].path.rfind('\\') + 1) << ")";
            child.context = context.str();
            child.pSim->FillDx10();
            CString strEvent;
            strEvent.Format("drz_switch_stopped_%lu_%d", ::GetCurrentProcessId(), ++s_nEvent);
            child.hStopped = ::CreateEventA(nullptr, TRUE, FALSE, strEvent);
            ASSERT_NE(child.hStopped, nullptr);
            child.hProcess =
                StartSwitchChild(child.pSim->Texture(""), static_cast<long>(child.nStopAt), strEvent, "-");
            ASSERT_NE(child.hProcess, nullptr);
            running.push_back(std::move(child));
        }
        SChild child = std::move(running.front());
        running.pop_front();
        // Stopped at its operation, whenever that comes: the kill lands there exactly.
        const HANDLE waits[] = {child.hStopped, child.hProcess};
        const DWORD dwWait = ::WaitForMultipleObjects(2, waits, FALSE, kPatientWaitMs);
        ::TerminateProcess(child.hProcess, 9);
        ::WaitForSingleObject(child.hProcess, kPatientWaitMs);
        ::CloseHandle(child.hProcess);
        ::CloseHandle(child.hStopped);
        EXPECT_EQ(dwWait, WAIT_OBJECT_0) << child.context << ": the child never got there";
        if (dwWait != WAIT_OBJECT_0)
            continue;
        ++stats.nKills;
        ++(child.nStopAt < nFirstRestoreOp ? stats.nInDx9 : stats.nInDx10);
        ++stats.byOp[(child.nStopAt < nFirstRestoreOp ? "DX 9 " : "DX 10 ") + ops[child.nStopAt].op];
        CheckKilledFolder(*child.pSim, stats, child.context);
        CheckNextStart(*child.pSim, stats, child.context);
    }
    // After a fatal failure: no child is left behind.
    for (SChild& child : running) {
        ::TerminateProcess(child.hProcess, 9);
        ::WaitForSingleObject(child.hProcess, kPatientWaitMs);
        ::CloseHandle(child.hProcess);
        ::CloseHandle(child.hStopped);
    }
    std::printf("[ kills    ] %d kills in %lu ms (%d in the DX 9 switch, %d in the DX 10 restore) of %d file "
                "operations\n",
                stats.nKills, ::GetTickCount() - dwStart, stats.nInDx9, stats.nInDx10, static_cast<int>(ops.size()));
    for (const auto& op : stats.byOp)
        std::printf("[ kills    ]   before %s: %d\n", op.first.c_str(), op.second);
    std::printf("[ kills    ] left: a texture only in its .bak %d, beside its .bak %d, a partial file %d, a "
                "DX9-named file %d; the repair moved or deleted %d files; every next DX 9 switch checked\n",
                stats.nOnlyInBackup, stats.nBesideBackup, stats.nPartial, stats.nDx9Named, stats.nRepairs);
}

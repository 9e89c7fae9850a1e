/*
 * Tests the installer archive reader end to end: finding the trailer and directory, refusing
 * damaged directories, reading through file and memory byte sources, inflating entries and
 * extracting them under a destination. Most tests use the ArchiveTest fixture, whose
 * CInstallerArchive opens archive.bin from a CMemoryArchiveFiles store. Each test puts crafted
 * bytes there with UseArchive or Read and checks output in real temporary folders. CArchiveImage
 * builds and damages archives field by field, CEventLog records callbacks, and CScopedFileOpHook
 * watches or fails file operations. The last groups check the packer's output and the built
 * executable against the generated payload.
 */
#include "archive/ArchiveSession.h"
#include "archive/FileByteSource.h"
#include "archive/InstallerArchive.h"
#include "archive/MemoryByteSink.h"
#include "archive/MemoryByteSource.h"
#include "platform/Paths.h"
#include "tests/ArchiveFixture.h"
#include "tests/ScopedFileOpHook.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Names of the files and folders directly in a folder, sorted.
std::vector<std::string> ListFolder(const CString& strFolder)
{
    std::vector<std::string> names;
    CFolderEnumerator files(AddBackslash(strFolder) + "*");
    while (files.Next())
        names.push_back(files.GetFileName().GetString());
    // Sorted so comparisons do not depend on the order in which the system lists a folder.
    std::sort(names.begin(), names.end());
    return names;
}

// A failure to create, such as for a folder already there, is ignored. The returned path ends in a
// backslash so names can be appended directly.
CString MakeFolder(const CString& strPath)
{
    ::CreateDirectoryA(strPath, nullptr);
    return AddBackslash(strPath);
}

// The 65 files the program carries, with small stand-in contents.
std::vector<std::pair<std::string, std::string>> ShippedShapeFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : PackerPayloadNames())
        files.push_back({name, name == "VCRainError.txt" ? std::string() : "pixels of " + name});
    return files;
}

// The file events expected when each name is extracted whole, in the given order: a begin, then a
// done, for each name.
std::vector<std::string> BeginDone(const std::vector<std::string>& names)
{
    std::vector<std::string> events;
    for (const std::string& name : names) {
        events.push_back("begin:" + name);
        events.push_back("done:" + name);
    }
    return events;
}

// Compressible text of about the given size.
std::string TextOfSize(size_t nSize)
{
    std::string text;
    // Lines are added whole, so the text may pass nSize by up to one line.
    for (int line = 0; text.size() < nSize; ++line)
        text += "line " + std::to_string(line) + " of the rain log\r\n";
    return text;
}

// The reader over an archive kept in memory: crafted and damaged archives
// cost no file; what is extracted is written to real folders.
class ArchiveTest : public testing::Test
{
protected:
    // The bytes become the reader's archive.
    void UseArchive(const std::string& bytes) { m_files.Put(m_strArchive, bytes); }

    // Stores the bytes as the archive, then reads its directory and returns the reader's code.
    int Read(const std::string& bytes)
    {
        UseArchive(bytes);
        return m_archive->ReadDirectory(m_strArchive);
    }

    std::string ReadOut(const char* pszName) { return ReadBytes(m_strOut + pszName); }

    // Extracts first.txt, locked.txt and last.txt into a fresh folder in
    // which lock() made locked.txt unwritable; what lock() returns is kept
    // alive until the extraction is over.
    void ExpectOnlyTheLockedEntryFails(const std::function<std::shared_ptr<void>(const CString&)>& lock,
                                       bool bKeepsOldContents)
    {
        // Three entries let a failure in the middle show that extraction goes on. Entries come out
        // last first, and locked.txt gets a begin but no done.
        CArchiveImage image;
        image.Add("first.txt", "1");
        image.Add("locked.txt", "new contents");
        image.Add("last.txt", "3");
        UseArchive(image.Bytes());
        CTempFolder dest;
        const CString strLocked = dest / "locked.txt";
        CEventLog log;
        {
            // The block ends hold before the files are read back below, closing any handle lock()
            // opened.
            const std::shared_ptr<void> hold = lock(strLocked);
            EXPECT_EQ(m_archive->ExtractMatching(dest.Path(), ".txt", &CEventLog::Callback, log.UserData()),
                      ARC_WRITE_ERROR);
        }
        EXPECT_EQ(log.FileEvents(), (std::vector<std::string>{"begin:last.txt", "done:last.txt", "begin:locked.txt",
                                                               "begin:first.txt", "done:first.txt"}));
        // A file locked in place keeps its old bytes; a folder of that name leaves no file under
        // the name.
        if (bKeepsOldContents)
            EXPECT_EQ(ReadBytes(strLocked), "old contents");
        else
            EXPECT_FALSE(PathIsFile(strLocked));
        EXPECT_EQ(ReadBytes(dest / "first.txt"), "1");
        EXPECT_EQ(ReadBytes(dest / "last.txt"), "3");
    }

    CTempFolder m_dir;
    CString m_strOut = MakeFolder(m_dir / "out");
    CMemoryArchiveFiles m_files;
    const CString m_strArchive = m_dir / "archive.bin";
    // Declared after m_files and m_strArchive, which it uses when constructed, and destroyed
    // before them, so its opener never outlives the store it refers to.
    std::unique_ptr<CInstallerArchive> m_archive = std::make_unique<CInstallerArchive>(m_strArchive, m_files.Opener());
    CEventLog m_log;
};

} // namespace

// ---------------------------------------------------------------- reading the directory

TEST(ArchiveFileTest, IsTheRunningExecutableUnlessMadeForAnother)
{
    // Built with no path, the reader names the running executable. A fresh reader has no entries
    // and answers any index, even 2999, with an entry whose name is empty.
    auto pArchive = std::make_unique<CInstallerArchive>();
    CInstallerArchive& archive = *pArchive;
    char szModule[MAX_PATH];
    ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    EXPECT_EQ(archive.GetArchivePath(), szModule);
    EXPECT_EQ(archive.GetEntryCount(), 0);
    EXPECT_EQ(archive.GetEntry(0).GetName(), "");
    EXPECT_EQ(archive.GetEntry(2999).GetName(), "");

    CTempFolder dir;
    CArchiveImage image;
    image.Add("a.txt", "from the file");
    // The second reader is given another file's path and extracts from it without first calling
    // ReadDirectory.
    WriteBytes(dir / "other.exe", image.Bytes());
    auto pOther = std::make_unique<CInstallerArchive>(dir / "other.exe");
    EXPECT_EQ(pOther->GetArchivePath(), dir / "other.exe");
    EXPECT_EQ(pOther->ExtractMatching(dir.Path(), "a.txt", nullptr, 0), ARC_OK);
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "from the file");
}

TEST(ArchiveFileTest, AMissingFileCannotBeOpened)
{
    CTempFolder dir;
    auto pArchive = std::make_unique<CInstallerArchive>(dir / "missing.exe");
    EXPECT_EQ(pArchive->ReadDirectory(dir / "missing.exe"), ARC_OPEN_ERROR);
    EXPECT_EQ(pArchive->GetEntryCount(), 0);
    // ExtractMatching opens the file itself and fails the same way, recording the path it tried
    // and the system's error code.
    EXPECT_EQ(pArchive->ExtractMatching(dir.Path(), "", nullptr, 0), ARC_OPEN_ERROR);
    EXPECT_EQ(pArchive->GetFailedFile(), dir / "missing.exe");
    EXPECT_EQ(pArchive->GetFailureCode(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ArchiveTest, LoadsEveryRecordAsWritten)
{
    CArchiveImage image;
    image.Add("first.txt", "abc");
    image.Add("", "the entry with no name");
    // An empty name and a name with a folder are kept in the directory as written. Noise makes the
    // third stream barely shrink.
    image.Add("sub\\third.bin", NoisyBytes(5000, 1));
    ASSERT_EQ(Read(image.Bytes()), ARC_OK);

    ASSERT_EQ(m_archive->GetEntryCount(), 3);
    // The first stream lies right behind the host, so its offset equals the host's size.
    EXPECT_EQ(m_archive->GetEntry(0).GetDataOffset(), image.Host().size());
    for (int i = 0; i < 3; ++i) {
        const CArchiveEntry& entry = m_archive->GetEntry(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.GetName(), image[i].name.c_str());
        EXPECT_EQ(entry.GetUncompressedSize(), image[i].size);
        EXPECT_EQ(entry.GetCompressedSize(), image[i].compressed);
        EXPECT_EQ(entry.GetDataOffset(), image[i].offset);
    }
}

TEST_F(ArchiveTest, ReadsWhatThePackerAppends)
{
    const std::string host = NoisyBytes(3000, 9);
    // The packer's directory is expected to hold 65 entries in PackerPayloadNames order, with the
    // first stream right behind the 3000-byte host.
    ASSERT_EQ(Read(PackerArchive(ShippedShapeFiles(), host)), ARC_OK);
    ASSERT_EQ(m_archive->GetEntryCount(), 65);
    EXPECT_EQ(m_archive->GetEntry(0).GetName(), "DX9VCRainMoving0000.bmp");
    EXPECT_EQ(m_archive->GetEntry(0).GetDataOffset(), host.size());
    EXPECT_EQ(m_archive->GetEntry(32).GetName(), "VCRainError.txt");
    EXPECT_EQ(m_archive->GetEntry(32).GetUncompressedSize(), 0u);
    EXPECT_EQ(m_archive->GetEntry(64).GetName(), "VCRainStopped0015.bmp");
    // 31 is the length of "pixels of VCRainStopped0015.bmp": 10 characters of prefix plus a
    // 21-character name.
    EXPECT_EQ(m_archive->GetEntry(64).GetUncompressedSize(), 31u);
}

TEST_F(ArchiveTest, FindsTheMarkerNearestTheEndWithinTheWindow)
{
    CArchiveImage first;
    first.Add("first.txt", "1");
    const std::string firstBytes = first.Bytes();
    // The second image uses the whole first archive as its host, so the file holds two trailers,
    // and only the one at the end should count.
    CArchiveImage second(firstBytes);
    second.Add("second.txt", "2");

    // The 15-byte marker plus 2985 bytes behind it fill exactly 3000 bytes at the file's end,
    // which the reader still accepts; one more byte and the read fails. In the last case, the
    // marker nearest the end is preceded by xyz instead of a version, so the read fails even
    // though a valid trailer lies earlier.
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        const char* firstName;
    } cases[] = {
        {"marker at the very end", firstBytes, ARC_OK, "first.txt"},
        {"2985 bytes behind the marker", firstBytes + std::string(2985, 'S'), ARC_OK, "first.txt"},
        {"2986 bytes behind the marker", firstBytes + std::string(2986, 'S'), ARC_BAD_TRAILER, ""},
        {"a second archive behind the first", second.Bytes(), ARC_OK, "second.txt"},
        {"marker text in the bytes behind the trailer", firstBytes + "xyz!KVX_INSTALLER!" + std::string(40, 'S'),
         ARC_BAD_TRAILER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes), c.result);
        // A failed read leaves no entries, and entry 0 then has an empty name.
        EXPECT_EQ(m_archive->GetEntryCount(), c.result == ARC_OK ? 1 : 0);
        EXPECT_EQ(m_archive->GetEntry(0).GetName(), c.firstName);
    }
}

TEST_F(ArchiveTest, AcceptsOnlyVersionFourPointZero)
{
    const struct {
        const char* version;
        int result;
    } cases[] = {{"4.0", ARC_OK}, {"4.1", ARC_BAD_TRAILER}, {"3.9", ARC_BAD_TRAILER}, {"4,0", ARC_BAD_TRAILER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CArchiveImage image;
        image.Add("a.txt", "a");
        image.version = c.version;
        EXPECT_EQ(Read(image.Bytes()), c.result);
    }
}

TEST_F(ArchiveTest, CountOfZeroMeansNoEntries)
{
    CArchiveImage full;
    full.Add("a.txt", "a");
    ASSERT_EQ(Read(full.Bytes()), ARC_OK);

    // A second read replaces the first. The default image has no records, so its count is 0, and
    // the entry loaded before is gone.
    EXPECT_EQ(Read(CArchiveImage().Bytes()), ARC_NO_ENTRIES);
    EXPECT_EQ(m_archive->GetEntryCount(), 0);
    EXPECT_EQ(m_archive->GetEntry(0).GetName(), "");
}

TEST_F(ArchiveTest, RefusesADirectoryThatDoesNotFitTheFileOrTheTables)
{
    CArchiveImage good;
    good.Add("good.txt", "good");
    const std::string goodBytes = good.Bytes();

    // Streams for the count case are empty, so 3000 extra records stay cheap.
    const std::string emptyStream = Deflated("");
    struct Case {
        const char* what;
        std::function<void(CArchiveImage&)> damage;
    } cases[] = {
        {"count -1", [](CArchiveImage& a) { a.overrideCount = true; a.count = -1; }},
        {"count 3001",
         [&](CArchiveImage& a) {
             for (int i = 1; i < 3001; ++i)
                 a.AddStream("e" + std::to_string(i), emptyStream, 0);
         }},
        {"count above the records in the file", [](CArchiveImage& a) { a.overrideCount = true; a.count = 40; }},
        {"name length 1001", [](CArchiveImage& a) { a.AddStream(std::string(1001, 'n'), Deflated("x"), 1); }},
        {"name length 0xFFFFFFFF", [](CArchiveImage& a) { a[0].nameLength = 0xFFFFFFFFu; }},
        {"name length reaching before the file", [](CArchiveImage& a) { a[0].nameLength = 900; }},
        {"stream starting past the end", [](CArchiveImage& a) { a[0].offset = 0x7FFFFFFFu; }},
        {"stream ending past the end", [](CArchiveImage& a) { a[0].compressed = 0x10000; }},
        {"stream end wrapping 32 bits", [](CArchiveImage& a) { a[0].offset = 0xFFFFFFF0u; a[0].compressed = 0x20; }},
    };
    // Each case first reads a good archive, so the checks show that a refused directory also
    // clears what was loaded. The four-byte host makes a name length of 900 reach before the
    // file's start. For the wrapping case, 0xFFFFFFF0 + 0x20 is 0x100000010, which is 0x10 in 32
    // bits. The count case adds 3000 records to the one from Add, for 3001.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Read(goodBytes), ARC_OK);
        CArchiveImage image("HOST");
        image.Add("a.txt", "a");
        c.damage(image);
        int result = 0;
        // EXPECT_NO_THROW lets a damaged field that makes the reader throw still report its case
        // instead of ending the test.
        EXPECT_NO_THROW(result = Read(image.Bytes()));
        EXPECT_EQ(result, ARC_BAD_TRAILER);
        EXPECT_EQ(m_archive->GetEntryCount(), 0);
        EXPECT_EQ(m_archive->GetEntry(0).GetName(), "");
    }
}

TEST_F(ArchiveTest, LoadsTheLargestDirectoryItHasRoomFor)
{
    // Far more than the first read of the file's end holds.
    CArchiveImage image;
    const std::string emptyStream = Deflated("");
    // 2999 empty streams plus one entry with a 1000-character name put both the count and the name
    // length at the largest accepted, one below the refused 3001 and 1001.
    for (int i = 0; i < 2999; ++i)
        image.AddStream("entry" + std::to_string(i) + ".txt", emptyStream, 0);
    const std::string longName(1000, 'n');
    image.Add(longName, "last");

    ASSERT_EQ(Read(image.Bytes()), ARC_OK);
    ASSERT_EQ(m_archive->GetEntryCount(), 3000);
    EXPECT_EQ(m_archive->GetEntry(0).GetName(), "entry0.txt");
    EXPECT_EQ(m_archive->GetEntry(1500).GetName(), "entry1500.txt");
    EXPECT_EQ(m_archive->GetEntry(1500).GetDataOffset(), image[1500].offset);
    EXPECT_EQ(m_archive->GetEntry(2999).GetName(), longName.c_str());
    EXPECT_EQ(m_archive->GetEntry(2999).GetUncompressedSize(), 4u);
}

TEST_F(ArchiveTest, FilesTooShortForATrailer)
{
    // The 18-byte trailer of version and marker; each case adds count and record bytes in front of
    // it.
    const std::string trailer = std::string("4.0") + "!KVX_INSTALLER!";
    const struct {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty file", "", ARC_BAD_TRAILER},
        {"one byte", "!", ARC_BAD_TRAILER},
        {"marker only", "!KVX_INSTALLER!", ARC_BAD_TRAILER},
        {"version and marker", trailer, ARC_BAD_TRAILER},
        {"three count bytes", std::string(3, '\0') + trailer, ARC_BAD_TRAILER},
        {"count 1 and no record", std::string("\x01\0\0\0", 4) + trailer, ARC_BAD_TRAILER},
        {"count 0 and nothing else", std::string(4, '\0') + trailer, ARC_NO_ENTRIES},
    };
    // Four zero count bytes before the trailer are the smallest whole directory and give
    // no-entries. One byte fewer, or a count of 1 with no record, is a bad trailer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        EXPECT_NO_THROW(result = Read(c.bytes));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m_archive->GetEntryCount(), 0);
    }
}

TEST_F(ArchiveTest, ResetKeepsOnlyWhereTheStreamsLie)
{
    CArchiveImage image;
    image.Add("a.txt", "aaaa");
    image.Add("b.txt", "bb");
    ASSERT_EQ(Read(image.Bytes()), ARC_OK);

    // After the reset, names and uncompressed sizes read as empty, while each entry's compressed
    // size and data offset are expected to stay.
    m_archive->ResetDirectory();
    EXPECT_EQ(m_archive->GetEntryCount(), 0);
    const CArchiveEntry& entry = m_archive->GetEntry(1);
    EXPECT_EQ(entry.GetName(), "");
    EXPECT_EQ(entry.GetUncompressedSize(), 0u);
    EXPECT_EQ(entry.GetCompressedSize(), image[1].compressed);
    EXPECT_EQ(entry.GetDataOffset(), image[1].offset);
}

// ---------------------------------------------------------------- byte sources

TEST(ByteSourceTest, FileAndMemoryGiveTheSameBytesAtAnyOffset)
{
    // 200000 bytes exceed three 65536-byte reads, so the reads can run on, jump back and pass the
    // end.
    const std::string bytes = NoisyBytes(200000, 5);
    CTempFolder dir;
    WriteBytes(dir / "source.bin", bytes);
    DWORD dwError = ERROR_GEN_FAILURE;
    const std::unique_ptr<CByteSource> pFile = CFileByteSource::Open(dir / "source.bin", dwError);
    ASSERT_TRUE(pFile);
    EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_SUCCESS));
    CMemoryByteSource memory(bytes.data(), bytes.size());

    // In this order: on from where the last read ended, back, and over the end.
    const struct {
        ULONGLONG offset;
        UINT count;
    } reads[] = {
        {0, 65536}, {65536, 65536}, {131072, 65536}, {100, 10}, {110, 5000}, {199990, 100}, {200000, 10},
        {250000, 10}, {5, 1}, {6, 0},
    };
    for (CByteSource* pSource : {pFile.get(), static_cast<CByteSource*>(&memory)}) {
        SCOPED_TRACE(pSource == &memory ? "memory" : "file");
        EXPECT_EQ(pSource->GetSize(), bytes.size());
        for (const auto& r : reads) {
            SCOPED_TRACE(testing::Message() << r.count << " at " << r.offset);
            std::string got(r.count, '\0');
            const UINT n = pSource->ReadAt(r.offset, &got[0], r.count);
            // A read starting at or after the end gives 0 bytes, and one crossing it is cut short:
            // 100 bytes at 199990 give 10.
            const std::string expected = r.offset < bytes.size() ? bytes.substr(r.offset, r.count) : "";
            ASSERT_EQ(n, expected.size());
            EXPECT_TRUE(got.substr(0, n) == expected);
        }
    }
}

TEST(ByteSourceTest, AFileThatWillNotOpenGivesTheSystemsCode)
{
    CTempFolder dir;
    DWORD dwError = ERROR_SUCCESS;
    // Open returns no source and sets the system's code.
    EXPECT_FALSE(CFileByteSource::Open(dir / "missing.bin", dwError));
    EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(EntryInflaterTest, ReadsEachBlockOfTheStreamOnceInOrderAndHandsEveryByteOnOnce)
{
    // Records the reads of a source in memory.
    class CCountingSource : public CMemoryByteSource
    {
    public:
        using CMemoryByteSource::CMemoryByteSource;
        // Each read is logged with its offset and count, then served as usual.
        UINT ReadAt(ULONGLONG nOffset, void* pBuffer, UINT nCount) override
        {
            reads.push_back({nOffset, nCount});
            return CMemoryByteSource::ReadAt(nOffset, pBuffer, nCount);
        }
        std::vector<std::pair<ULONGLONG, UINT>> reads;
    };
    const std::string large = NoisyBytes(300000, 11);
    CArchiveImage image;
    image.Add("small.txt", "small");
    image.Add("large.bin", large);
    const std::string bytes = image.Bytes();
    CCountingSource source(bytes.data(), bytes.size());
    auto pDirectory = std::make_unique<CArchiveDirectory>();
    ASSERT_EQ(pDirectory->Read(source), ARC_OK);
    const CArchiveEntry& entry = pDirectory->GetEntry(1);

    // Cleared so only the reads made while inflating entry 1 are counted, not the directory's.
    source.reads.clear();
    std::vector<BYTE> out;
    CMemoryByteSink sink(out);
    auto pInflater = std::make_unique<CEntryInflater>();
    EXPECT_TRUE(pInflater->IsComplete(pInflater->Inflate(source, entry, &sink, nullptr, 0), entry));
    EXPECT_TRUE(std::string(out.begin(), out.end()) == large);
    const size_t nBlock = CEntryInflater::BUFFER_SIZE;
    // Rounded up, since the blocks are read one after another. Even the last, shorter block is
    // expected to be requested at the full BUFFER_SIZE.
    const size_t nBlocks = (entry.GetCompressedSize() + nBlock - 1) / nBlock;
    ASSERT_EQ(source.reads.size(), nBlocks) << "one read per block of the stream";
    for (size_t i = 0; i < nBlocks; ++i) {
        EXPECT_EQ(source.reads[i].first, entry.GetDataOffset() + i * nBlock) << i;
        EXPECT_EQ(source.reads[i].second, nBlock) << i;
    }
}

// ---------------------------------------------------------------- helpers

TEST(ArchivePercentTest, MeasuresConsumedInputAgainstTheStreamSize)
{
    const struct {
        UINT32 consumed;
        UINT32 size;
        UINT percent;
    } cases[] = {
        {0, 0, 100},
        {12345, 0, 100},
        {0, 1000, 0},
        {999, 1000, 99},
        {1000, 1000, 100},
        {9999999, 10000000, 99},
        {5000000, 10000001, 50},
        // The divisor is a whole number first: 10000199 / 100 = 100001.
        {10000100, 10000199, 100},
        {3999999999u, 4000000000u, 99},
    };
    // A size of 0 gives 100 whatever was consumed. With size/100 as the divisor, 3999999999 of
    // 4000000000 is 3999999999 / 40000000 = 99, and 5000000 of 10000001 is 5000000 / 100000 = 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.consumed << " of " << c.size);
        EXPECT_EQ(CEntryInflater::PercentOf(c.consumed, c.size), c.percent);
    }
}

TEST(ArchivePathTest, TellsNamesThatStayInsideTheFolder)
{
    const struct {
        CString name;
        bool safe;
    } cases[] = {
        {"VCRainMoving0000.bmp", true},
        {"a\\b\\c.txt", true},
        {"a/b.txt", true},
        {"..a", true},
        {"a..b\\c", true},
        {"", false},
        {"..", false},
        {"..\\x", false},
        {"a\\..\\..\\x", false},
        {"a/../../x", false},
        {"a\\..", false},
        {". .\\x", false},
        {"\\x", false},
        {"/x", false},
        {"\\\\server\\share\\x", false},
        {"C:\\x", false},
        {"C:x", false},
        {"x.txt:stream", false},
        {"a\\\\b", false},
        {"a\\", false},
        {CString("a\0b", 3), false},
    };
    // Names are accepted only while they stay relative and inside the folder, and double dots only
    // as part of a longer component. Refused are the empty name, a .. component with either
    // separator, rooted, drive and share paths, a colon, an empty component from a doubled or
    // trailing backslash, and an embedded null byte.
    for (const auto& c : cases)
        EXPECT_EQ(CInstallerArchive::IsSafeEntryName(c.name), c.safe) << c.name.GetString();
}

// ---------------------------------------------------------------- extraction

TEST_F(ArchiveTest, ExtractsMatchingEntriesLastFirst)
{
    UseArchive(PackerArchive(ShippedShapeFiles(), "MZ host"));
    const struct {
        const char* pattern;
        std::vector<std::string> names; // in extraction order
    } cases[] = {
        {"VCRainMoving0003.bmp", {"VCRainMoving0003.bmp", "DX9VCRainMoving0003.bmp"}},
        {"DX9VCRainMoving0003.bmp", {"DX9VCRainMoving0003.bmp"}},
        {"Stopped0015", {"VCRainStopped0015.bmp", "DX9VCRainStopped0015.bmp"}},
        {"VCRainError.txt", {"VCRainError.txt"}},
        {"vcrainerror.txt", {}},
        {"no such entry", {}},
    };
    // Patterns match as a case-sensitive part of the name, so VCRainMoving0003.bmp also finds
    // DX9VCRainMoving0003.bmp. Matches come out last entry first, so the plain name comes before
    // its DX9 form. A pattern matching nothing still returns ARC_OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        CTempFolder dest;
        CEventLog log;
        EXPECT_EQ(m_archive->ExtractMatching(dest.Path(), c.pattern, &CEventLog::Callback, log.UserData()), ARC_OK);
        EXPECT_EQ(log.FileEvents(), BeginDone(c.names));
        std::vector<std::string> sorted = c.names;
        std::sort(sorted.begin(), sorted.end());
        // Nothing but the expected names is written to the fresh folder.
        EXPECT_EQ(ListFolder(dest.Path()), sorted);
        for (const std::string& name : c.names) {
            const std::string expected = name == "VCRainError.txt" ? "" : "pixels of " + name;
            EXPECT_EQ(ReadBytes(dest / name.c_str()), expected) << name;
        }
    }
}

TEST_F(ArchiveTest, ASessionGivesWhatEveryCallWouldWithOneReadingOfTheFile)
{
    const std::string archive = PackerArchive(ShippedShapeFiles(), "MZ host");
    UseArchive(archive);
    // The calls of a switch, each answered from the file as it was read at the session's start.
    const auto extractAll = [&](const CString& strDest) {
        std::vector<BYTE> bytes;
        const std::vector<int> results = {
            m_archive->ExtractMatching(strDest, "VCRainMoving0003.bmp", &CEventLog::Callback, m_log.UserData()),
            m_archive->ExtractNamed(strDest, "VCRainStopped0015.bmp", &CEventLog::Callback, m_log.UserData()),
            m_archive->ExtractNamed(strDest, "no such entry", nullptr, 0),
            m_archive->InflateNamed("DX9VCRainMoving0001.bmp", bytes),
        };
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "pixels of DX9VCRainMoving0001.bmp");
        return results;
    };
    const std::vector<int> expected = {ARC_OK, ARC_OK, ARC_WRITE_ERROR, ARC_OK};

    const CString strWithout = MakeFolder(m_dir / "without");
    EXPECT_EQ(extractAll(strWithout), expected);
    // Four calls, each opening the archive twice, make 8.
    EXPECT_EQ(m_files.GetOpenCount(), 8) << "each call reads the directory, then opens the archive again";
    const std::vector<std::string> eventsWithout = m_log.FileEvents();
    m_log.events.clear();

    const CString strWith = MakeFolder(m_dir / "with");
    {
        CArchiveSession session(*m_archive);
        EXPECT_EQ(session.GetResult(), ARC_OK);
        EXPECT_TRUE(m_archive->InSession());
        // With the file gone, the calls still use the directory and the bytes of the session.
        m_files.Remove(m_strArchive);
        EXPECT_EQ(extractAll(strWith), expected);
        EXPECT_EQ(m_files.GetOpenCount(), 8 + 2) << "the session read the directory and opened the archive once";
    }
    EXPECT_FALSE(m_archive->InSession());
    // The session changes neither the events raised nor the files written.
    EXPECT_EQ(m_log.FileEvents(), eventsWithout);
    EXPECT_EQ(ListFolder(strWith), ListFolder(strWithout));
    for (const std::string& name : ListFolder(strWithout))
        EXPECT_EQ(ReadBytes(strWith + name.c_str()), ReadBytes(strWithout + name.c_str())) << name;

    // Once it has ended, each call reads the file again, and meets its absence.
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", nullptr, 0), ARC_OPEN_ERROR);
    // A session that cannot start leaves every call to fail as it would alone.
    {
        CArchiveSession session(*m_archive);
        EXPECT_EQ(session.GetResult(), ARC_OPEN_ERROR);
        EXPECT_FALSE(m_archive->InSession());
        EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", nullptr, 0), ARC_OPEN_ERROR);
    }
    // With the bytes back, the calls read the file again and succeed.
    UseArchive(archive);
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "VCRainError.txt", nullptr, 0), ARC_OK);
}

TEST_F(ArchiveTest, EmptyPatternExtractsEveryEntry)
{
    const auto files = ShippedShapeFiles();
    UseArchive(PackerArchive(files, "MZ host"));
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", &CEventLog::Callback, m_log.UserData()), ARC_OK);

    std::vector<std::string> lastFirst;
    // The expected order is the directory reversed.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        lastFirst.push_back(it->first);
    EXPECT_EQ(m_log.FileEvents(), BeginDone(lastFirst));
    for (const auto& file : files)
        EXPECT_EQ(ReadOut(file.first.c_str()), file.second) << file.first;
}

TEST_F(ArchiveTest, EmptyEntryTruncatesAnExistingFile)
{
    UseArchive(PackerArchive(ShippedShapeFiles(), "MZ host"));
    WriteBytes(m_strOut + "VCRainError.txt", "yesterday's log");
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "VCRainError.txt", nullptr, 0), ARC_OK);
    // An empty entry replaces the old file with one of zero bytes.
    EXPECT_EQ(FileSizeOf(m_strOut + "VCRainError.txt"), 0);
}

TEST_F(ArchiveTest, DestinationWithOrWithoutBackslashGivesTheSamePaths)
{
    CArchiveImage image;
    image.Add("VCRainMoving0000.bmp", "texture");
    UseArchive(image.Bytes());
    for (bool bBackslash : {true, false}) {
        SCOPED_TRACE(bBackslash);
        CTempFolder dest;
        // Left drops the trailing backslash that the folder path ends with.
        const CString strDest = bBackslash ? dest.Path() : dest.Path().Left(dest.Path().GetLength() - 1);
        EXPECT_EQ(m_archive->ExtractMatching(strDest, "Moving", nullptr, 0), ARC_OK);
        EXPECT_EQ(ReadBytes(dest / "VCRainMoving0000.bmp"), "texture");
        EXPECT_EQ(ListFolder(dest.Path()), std::vector<std::string>{"VCRainMoving0000.bmp"});
    }
}

TEST_F(ArchiveTest, CreatesTheFoldersNamedInAnEntry)
{
    CArchiveImage image;
    image.Add("a\\b\\c.txt", "deep");
    image.Add("a\\d.txt", "shallow");
    UseArchive(image.Bytes());
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", &CEventLog::Callback, m_log.UserData()), ARC_OK);
    // Entries come out last first, and the folders named in each path are expected to be created
    // as needed.
    EXPECT_EQ(m_log.FileEvents(), BeginDone({"a\\d.txt", "a\\b\\c.txt"}));
    EXPECT_EQ(ReadOut("a\\b\\c.txt"), "deep");
    EXPECT_EQ(ReadOut("a\\d.txt"), "shallow");
    // Folder b is created for the deeper entry, and nothing else appears in a.
    EXPECT_EQ(ListFolder(m_strOut + "a"), (std::vector<std::string>{"b", "d.txt"}));
}

TEST_F(ArchiveTest, UnwritableOutputFailsOnlyThatEntry)
{
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>(const CString&)> lock;
        bool bKeepsOldContents;
    } cases[] = {
        {"file held open without sharing",
         [](const CString& path) -> std::shared_ptr<void> {
             WriteBytes(path, "old contents");
             // Share mode 0 keeps any other open of the file from succeeding while the handle
             // lives.
             HANDLE h = ::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             return std::shared_ptr<void>(h, [](HANDLE hFile) { ::CloseHandle(hFile); });
         },
         true},
        {"folder of that name",
         [](const CString& path) -> std::shared_ptr<void> {
             ::CreateDirectoryA(path, nullptr);
             // A null holder: the folder itself blocks the write and needs nothing kept alive.
             return nullptr;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOnlyTheLockedEntryFails(c.lock, c.bKeepsOldContents);
    }
}

TEST_F(ArchiveTest, ReadOnlyOutputFailsOnlyThatEntry)
{
    const auto makeReadOnly = [](const CString& path) -> std::shared_ptr<void> {
        WriteBytes(path, "old contents");
        ::SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
        return nullptr;
    };
    {
        CTempFolder probe;
        makeReadOnly(probe / "probe.txt");
        // The probe tests whether this system refuses to open a read-only file for writing; where
        // it does not, the file cannot be locked this way and the test is skipped.
        HANDLE h = ::CreateFileA(probe / "probe.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            GTEST_SKIP() << "this system opens read-only files for writing (Wine run as root does)";
        }
    }
    ExpectOnlyTheLockedEntryFails(makeReadOnly, true);
}

TEST_F(ArchiveTest, DirectoryFailuresStopBeforeAnythingIsWritten)
{
    CArchiveImage noTrailer;
    noTrailer.Add("a.txt", "a");
    // One changed marker character means no trailer is found.
    noTrailer.marker = "!KVX_INSTALLER?";
    CArchiveImage noEntries;
    const struct {
        const char* what;
        bool bThere;
        std::string bytes;
        int result;
    } cases[] = {
        {"missing archive", false, "", ARC_OPEN_ERROR},
        {"no trailer", true, noTrailer.Bytes(), ARC_BAD_TRAILER},
        {"no entries", true, noEntries.Bytes(), ARC_NO_ENTRIES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing case removes the archive from the store, so opening it fails.
        if (c.bThere)
            UseArchive(c.bytes);
        else
            m_files.Remove(m_strArchive);
        CEventLog log;
        EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", &CEventLog::Callback, log.UserData()), c.result);
        // None of the three failures raises a callback or writes output, so the directory is
        // checked before any entry.
        EXPECT_TRUE(log.events.empty());
        EXPECT_TRUE(ListFolder(m_strOut).empty());
    }
}

TEST_F(ArchiveTest, DamagedStreamFailsItsEntryAndLeavesNoFile)
{
    // About 20000 bytes of text give the stream a middle and an end worth damaging.
    const std::string text = TextOfSize(20000);
    const struct {
        const char* what;
        std::function<void(std::string& stream, uint32_t& size)> damage;
    } cases[] = {
        {"header byte flipped", [](std::string& s, uint32_t&) { s[0] ^= 0x01; }},
        {"byte in the middle flipped", [](std::string& s, uint32_t&) { s[s.size() / 2] ^= 0x10; }},
        {"checksum byte flipped", [](std::string& s, uint32_t&) { s.back() ^= 0x01; }},
        {"last 10 bytes cut", [](std::string& s, uint32_t&) { s.resize(s.size() - 10); }},
        {"cut to half", [](std::string& s, uint32_t&) { s.resize(s.size() / 2); }},
        {"not zlib at all", [](std::string& s, uint32_t&) { s = "plain text, no stream"; }},
        {"recorded size one more", [](std::string&, uint32_t& n) { ++n; }},
        {"recorded size one less", [](std::string&, uint32_t& n) { --n; }},
        {"recorded size 0", [](std::string&, uint32_t& n) { n = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh stream and its true size.
        std::string stream = Deflated(text);
        uint32_t size = static_cast<uint32_t>(text.size());
        c.damage(stream, size);
        CArchiveImage image;
        image.Add("before.txt", "before");
        image.AddStream("bad.txt", stream, size);
        image.Add("after.txt", "after");
        UseArchive(image.Bytes());

        CTempFolder dest;
        CEventLog log;
        EXPECT_EQ(m_archive->ExtractMatching(dest.Path(), "", &CEventLog::Callback, log.UserData()), ARC_WRITE_ERROR);
        // The damaged entry gets a begin and no done, and its neighbours are still extracted
        // whole.
        EXPECT_EQ(log.FileEvents(), (std::vector<std::string>{"begin:after.txt", "done:after.txt", "begin:bad.txt",
                                                               "begin:before.txt", "done:before.txt"}));
        // No partial or damaged bad.txt is left in the folder.
        EXPECT_EQ(ListFolder(dest.Path()), (std::vector<std::string>{"after.txt", "before.txt"}));
        EXPECT_EQ(ReadBytes(dest / "before.txt"), "before");
    }
}

TEST_F(ArchiveTest, InflationStopsAtTheRecordedSize)
{
    // A megabyte of zeros deflates to about a kilobyte: without the stop
    // every buffer of output (64 KB) would be another inflate step and event.
    CArchiveImage image;
    // A recorded size of 10 for a stream that inflates to a megabyte.
    image.AddStream("bomb.bin", Deflated(std::string(1 << 20, '\0')), 10);
    UseArchive(image.Bytes());

    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", &CEventLog::Callback, m_log.UserData()), ARC_WRITE_ERROR);
    EXPECT_EQ(m_log.FileEvents(), std::vector<std::string>{"begin:bomb.bin"});
    // The single begin, with no progress and no done, shows that inflation was cut off instead of
    // running through the whole stream.
    EXPECT_EQ(m_log.events.size(), 1u) << "progress reported past the recorded size";
    EXPECT_TRUE(ListFolder(m_strOut).empty());
}

TEST_F(ArchiveTest, NamesLeavingTheDestinationAreRefused)
{
    const char* const names[] = {
        "..\\drz_escape_probe.txt",   "a\\..\\..\\drz_escape_probe.txt", "a/../../drz_escape_probe.txt",
        "C:\\drz_escape_probe.txt",  "C:drz_escape_probe.txt",          "\\drz_escape_probe.txt",
        "/drz_escape_probe.txt",
    };
    const CString strDest = MakeFolder(m_dir / "dest");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CArchiveImage image;
        image.Add("ok.txt", "ok");
        image.Add(name, "escaped");
        UseArchive(image.Bytes());
        CEventLog log;
        EXPECT_EQ(m_archive->ExtractMatching(strDest, "", &CEventLog::Callback, log.UserData()), ARC_WRITE_ERROR);
        // The refused entry, being last, comes first and gets only a begin; ok.txt follows and
        // completes.
        EXPECT_EQ(log.FileEvents(),
                  (std::vector<std::string>{std::string("begin:") + name, "begin:ok.txt", "done:ok.txt"}));
        EXPECT_EQ(ListFolder(strDest), std::vector<std::string>{"ok.txt"});
        // Neither the folder above the destination, the root of C: nor the current drive's root
        // got the probe file.
        EXPECT_FALSE(PathIsFile(m_dir / "drz_escape_probe.txt"));
        EXPECT_FALSE(PathIsFile("C:\\drz_escape_probe.txt"));
        EXPECT_FALSE(PathIsFile("\\drz_escape_probe.txt"));
    }
}

TEST_F(ArchiveTest, ProgressRisesBelowHundredForALargeEntryOnly)
{
    // Noise hardly shrinks, so its stream spans many input blocks.
    const std::string large = NoisyBytes(350000, 7);
    CArchiveImage image;
    image.Add("tiny.txt", "tiny");
    image.Add("large.bin", large);
    UseArchive(image.Bytes());

    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "", &CEventLog::Callback, m_log.UserData()), ARC_OK);
    // large.bin comes first, since extraction runs last entry first.
    EXPECT_EQ(m_log.FileEvents(), BeginDone({"large.bin", "tiny.txt"}));
    EXPECT_EQ(ReadOut("large.bin"), large);

    std::vector<int> percents;
    bool bInsideLarge = false;
    for (const CEventLog::Event& e : m_log.events) {
        // A begin of large.bin opens the window in which progress is allowed; any done, or a begin
        // of another entry, closes it.
        if (e.nEvent == ARCEVT_FILE_BEGIN || e.nEvent == ARCEVT_FILE_DONE)
            bInsideLarge = e.nEvent == ARCEVT_FILE_BEGIN && e.name == "large.bin";
        else if (e.nEvent == ARCEVT_PROGRESS) {
            EXPECT_TRUE(bInsideLarge) << "progress outside the large entry";
            percents.push_back(e.nPercent);
        }
    }
    // One step per buffer of input or output (64 KB): noise of 350000 bytes
    // takes at least five, and the last one comes at most one buffer of
    // input before the stream's end.
    const size_t nBuffer = CEntryInflater::BUFFER_SIZE;
    // 350000 / 65536 is 5 in whole numbers, the fewest progress steps expected.
    EXPECT_GE(percents.size(), large.size() / nBuffer);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.front(), 0);
    EXPECT_LT(percents.back(), 100);
    // (350000 - 65536) * 100 / 350000 = 81, so the last report must lie from 81 up to 99.
    EXPECT_GE(percents.back(), static_cast<int>((large.size() - nBuffer) * 100 / large.size()));
}

// ---------------------------------------------------------------- the texture payload

namespace {

std::string PayloadFile(const std::string& name)
{
    // Reads a file from the generated payload folder by its name.
    return ReadBytes((CString(DRZ_PAYLOAD_DIR) + "\\" + name.c_str()));
}

// Extracts everything and compares each file with the payload it was packed from.
void ExpectExtractsThePayload(CInstallerArchive& archive)
{
    CTempFolder dest;
    ASSERT_EQ(archive.ExtractMatching(dest.Path(), "", nullptr, 0), ARC_OK);
    ASSERT_EQ(archive.GetEntryCount(), 65);
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const CArchiveEntry& entry = archive.GetEntry(i);
        const std::string name = entry.GetName().GetString();
        SCOPED_TRACE(name);
        const std::string extracted = ReadBytes(dest / name.c_str());
        // The size is checked against the directory's record, and the bytes against the file they
        // were packed from.
        EXPECT_EQ(extracted.size(), entry.GetUncompressedSize());
        EXPECT_TRUE(extracted == PayloadFile(name));
    }
}

} // namespace

TEST(ArchivePayloadTest, PackedPayloadInflatesToItsFiles)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : PackerPayloadNames()) {
        // A payload file that does not exist stops the test and names the file.
        ASSERT_TRUE(PathIsFile(CString(DRZ_PAYLOAD_DIR) + "\\" + name.c_str()))
            << "the build generates the texture payload before this test runs (" << name << ")";
        files.push_back({name, PayloadFile(name)});
    }
    // Fixed sizes that the first and last generated files are expected to have.
    EXPECT_EQ(files[0].second.size(), 349594u);
    EXPECT_EQ(files[64].second.size(), 154u);

    CMemoryArchiveFiles memory;
    // The packed bytes stay in memory; the path is only a key in the store.
    memory.Put("packed.exe", PackerArchive(files, NoisyBytes(40000, 3)));
    auto archive = std::make_unique<CInstallerArchive>("packed.exe", memory.Opener());
    ExpectExtractsThePayload(*archive);
}

TEST(VarnelixArchiveTest, CarriesTheTexturePayload)
{
    ASSERT_TRUE(PathIsFile(DRZ_VARNELIX_EXE)) << DRZ_VARNELIX_EXE << " is built before this test runs";
    auto archive = std::make_unique<CInstallerArchive>(DRZ_VARNELIX_EXE);
    ASSERT_EQ(archive->ReadDirectory(DRZ_VARNELIX_EXE), ARC_OK);
    ASSERT_EQ(archive->GetEntryCount(), 65);
    EXPECT_EQ(archive->GetEntry(0).GetName(), "DX9VCRainMoving0000.bmp");
    EXPECT_EQ(archive->GetEntry(64).GetName(), "VCRainStopped0015.bmp");

    const std::string exe = ReadBytes(DRZ_VARNELIX_EXE);
    for (int i = 0; i < 65; ++i) {
        const CArchiveEntry& entry = archive->GetEntry(i);
        SCOPED_TRACE(entry.GetName().GetString());
        // Both header bytes must lie inside the file before they are read.
        ASSERT_LT(entry.GetDataOffset() + 1u, exe.size());
        // Every stream starts with the same two bytes.
        EXPECT_EQ(static_cast<unsigned char>(exe[entry.GetDataOffset()]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(exe[entry.GetDataOffset() + 1]), 0x9C);
        if (i > 0) {
            const CArchiveEntry& previous = archive->GetEntry(i - 1);
            // Streams lie back to back in directory order, with no gap between them.
            EXPECT_EQ(previous.GetDataOffset() + previous.GetCompressedSize(), entry.GetDataOffset());
        }
    }
    ExpectExtractsThePayload(*archive);
}

TEST(VarnelixArchiveTest, ACopyCutShortHasNoTrailer)
{
    ASSERT_TRUE(PathIsFile(DRZ_VARNELIX_EXE)) << DRZ_VARNELIX_EXE << " is built before this test runs";
    const std::string exe = ReadBytes(DRZ_VARNELIX_EXE);
    ASSERT_GT(exe.size(), 100u);
    CTempFolder dir;
    // The copy lacks the file's last 100 bytes, and the reader is expected to find no trailer in
    // it.
    WriteBytes(dir / "cut.exe", exe.substr(0, exe.size() - 100));
    auto archive = std::make_unique<CInstallerArchive>();
    EXPECT_EQ(archive->ReadDirectory(dir / "cut.exe"), ARC_BAD_TRAILER);
    EXPECT_EQ(archive->GetEntryCount(), 0);
}

// ---------------------------------------------------------------- complete files only

TEST_F(ArchiveTest, AnEntryIsWrittenToItsPartialFileAndMovedOverItsNameOnlyWhole)
{
    const std::string large = NoisyBytes(50000, 3);
    CArchiveImage image;
    image.Add("large.bin", large);
    UseArchive(image.Bytes());
    // The old bytes under the final name show when that name is replaced.
    WriteBytes(m_strOut + "large.bin", "old contents");

    // At every write the entry's name still holds the old file, and only the partial file grows.
    std::vector<std::string> seen;
    {
        // The hook sees each file operation before it runs. It records the operation, the path
        // relative to the output folder and what the final name holds at that moment; returning
        // ERROR_SUCCESS lets the operation proceed.
        const CScopedFileOpHook hook([&](const char* pszOperation, const char* pszPath) -> DWORD {
            seen.push_back(std::string(pszOperation) + " " + (CString(pszPath).Mid(m_strOut.GetLength())).GetString() +
                           " " + ReadBytes(m_strOut + "large.bin"));
            return ERROR_SUCCESS;
        });
        EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "large", nullptr, 0), ARC_OK);
    }
    ASSERT_GE(seen.size(), 4u);
    // The entry is created, written and closed under the .drz-part name, and only the last step
    // replaces large.bin; the old contents are still in place at each step.
    EXPECT_EQ(seen.front(), "create large.bin.drz-part old contents");
    EXPECT_EQ(seen[1], "write large.bin.drz-part old contents");
    EXPECT_EQ(seen[seen.size() - 2], "close large.bin.drz-part old contents");
    EXPECT_EQ(seen.back(), "replace large.bin old contents");
    EXPECT_EQ(ReadOut("large.bin"), large);
    // The partial file is gone after the move.
    EXPECT_EQ(ListFolder(m_strOut), std::vector<std::string>{"large.bin"});
}

TEST_F(ArchiveTest, AFailedEntryLeavesTheOldFileAndNoPartialFile)
{
    // Four writes of the extraction's 64 KB steps.
    const std::string large = NoisyBytes(4 * CEntryInflater::BUFFER_SIZE - 1000, 4);
    // 4 * 65536 - 1000 = 261144 bytes of noise, whose stream takes four 64 KB writes.
    std::string damaged = Deflated(large);
    damaged.back() ^= 0x01; // the Adler-32
    CArchiveImage image;
    image.Add("good.bin", large);
    image.AddStream("bad.bin", damaged, static_cast<uint32_t>(large.size()));
    UseArchive(image.Bytes());
    WriteBytes(m_strOut + "bad.bin", "old bad");
    WriteBytes(m_strOut + "good.bin", "old good");

    {
        SCOPED_TRACE("a damaged stream");
        EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "bad", &CEventLog::Callback, m_log.UserData()),
                  ARC_WRITE_ERROR);
        EXPECT_EQ(ReadOut("bad.bin"), "old bad");
        // No bad.bin.drz-part remains beside the two old files.
        EXPECT_EQ(ListFolder(m_strOut), (std::vector<std::string>{"bad.bin", "good.bin"}));
    }
    {
        SCOPED_TRACE("a full disk in the middle of the entry");
        const std::string failAt = (m_strOut + "good.bin.drz-part").GetString();
        // Counted down at each write to good.bin's partial file, so the second write fails with
        // ERROR_DISK_FULL.
        int nWritesLeft = 2;
        try {
            const CScopedFileOpHook hook([&](const char* pszOperation, const char* pszPath) -> DWORD {
                if (std::string(pszOperation) == "write" && failAt == pszPath && --nWritesLeft == 0)
                    return ERROR_DISK_FULL;
                return ERROR_SUCCESS;
            });
            // A failed write is expected to come out as a CFileException, not a return code, so
            // reaching the next line is a failure.
            m_archive->ExtractMatching(m_strOut, "good", nullptr, 0);
            ADD_FAILURE() << "no file error";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::diskFull);
            EXPECT_EQ(e.m_lOsError, ERROR_DISK_FULL);
            EXPECT_EQ(e.m_strFileName, m_strOut + "good.bin.drz-part") << "named after the file that was written";
        }
        // The old good.bin stays, and the partial file is removed.
        EXPECT_EQ(ReadOut("good.bin"), "old good");
        EXPECT_EQ(ListFolder(m_strOut), (std::vector<std::string>{"bad.bin", "good.bin"}));
    }
}

TEST_F(ArchiveTest, AnEmptyEntryTruncatesAFileHeldOpenElsewhereForReadingAndWriting)
{
    UseArchive(PackerArchive(ShippedShapeFiles(), "MZ host"));
    WriteBytes(m_strOut + "VCRainError.txt", "yesterday's log");
    HANDLE h = ::CreateFileA(m_strOut + "VCRainError.txt", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The entry is expected to succeed even though another handle shares the file for reading and
    // writing, and no partial file is expected to remain.
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "VCRainError.txt", nullptr, 0), ARC_OK);
    ::CloseHandle(h);
    EXPECT_EQ(FileSizeOf(m_strOut + "VCRainError.txt"), 0);
    EXPECT_EQ(ListFolder(m_strOut), std::vector<std::string>{"VCRainError.txt"});
}

TEST_F(ArchiveTest, ExtractNamedTakesTheExactNameOnly)
{
    UseArchive(PackerArchive(ShippedShapeFiles(), "MZ host"));
    CEventLog log;
    EXPECT_EQ(m_archive->ExtractNamed(m_strOut, "VCRainMoving0003.bmp", &CEventLog::Callback, log.UserData()),
              ARC_OK);
    EXPECT_EQ(log.FileEvents(), BeginDone({"VCRainMoving0003.bmp"}));
    EXPECT_EQ(ListFolder(m_strOut), std::vector<std::string>{"VCRainMoving0003.bmp"});
    EXPECT_EQ(ReadOut("VCRainMoving0003.bmp"), "pixels of VCRainMoving0003.bmp");

    // A name that is only part of entry names, or of another case, writes nothing and is no success.
    for (const char* name : {"Moving0003.bmp", "vcrainmoving0003.bmp", "VCRainMoving0003"}) {
        SCOPED_TRACE(name);
        CEventLog none;
        // A name that matches no entry exactly fails before any file begins, so no event is
        // raised.
        EXPECT_EQ(m_archive->ExtractNamed(m_strOut, name, &CEventLog::Callback, none.UserData()), ARC_WRITE_ERROR);
        EXPECT_TRUE(none.events.empty());
    }
    EXPECT_EQ(ListFolder(m_strOut), std::vector<std::string>{"VCRainMoving0003.bmp"});
    m_files.Remove(m_strArchive);
    // Without the archive file, ExtractNamed reports an open failure instead.
    EXPECT_EQ(m_archive->ExtractNamed(m_strOut, "VCRainMoving0003.bmp", nullptr, 0), ARC_OPEN_ERROR);
}

TEST_F(ArchiveTest, InflateNamedChecksTheStreamAndNotifiesNothing)
{
    const std::string large = NoisyBytes(30000, 9);
    std::string damaged = Deflated(large);
    damaged[damaged.size() / 2] ^= 0x08;
    CArchiveImage image;
    image.Add("large.bin", large);
    image.AddStream("damaged.bin", damaged, static_cast<uint32_t>(large.size()));
    image.Add("empty.txt", "");
    UseArchive(image.Bytes());
    std::vector<BYTE> bytes;
    // A callback stored by an earlier extraction is not called.
    EXPECT_EQ(m_archive->ExtractMatching(m_strOut, "empty", &CEventLog::Callback, m_log.UserData()), ARC_OK);
    // Cleared so the check below sees only what the InflateNamed calls raise.
    m_log.events.clear();
    EXPECT_EQ(m_archive->InflateNamed("large.bin", bytes), ARC_OK);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == large);
    EXPECT_EQ(m_archive->InflateNamed("empty.txt", bytes), ARC_OK);
    EXPECT_TRUE(bytes.empty());
    // A damaged stream fails and leaves the output empty.
    EXPECT_EQ(m_archive->InflateNamed("damaged.bin", bytes), ARC_WRITE_ERROR);
    EXPECT_TRUE(bytes.empty());
    // Like ExtractNamed, InflateNamed needs the exact name.
    EXPECT_EQ(m_archive->InflateNamed("large", bytes), ARC_WRITE_ERROR);
    EXPECT_TRUE(m_log.events.empty());
    // InflateNamed writes no files; only empty.txt from the earlier extraction is in the folder.
    EXPECT_EQ(ListFolder(m_strOut), std::vector<std::string>{"empty.txt"});
}

// The texture engine without a dialog: scan, DX 9 install, DX 10 restore and
// the start-up repair, on real folders.
#include "archive/ArchiveCodes.h"
#include "archive/InstallerArchive.h"
#include "platform/SystemErrorText.h"
#include "tests/ArchiveFixture.h"
#include "tests/OtherProcessLock.h"
#include "tests/ScopedFileOpHook.h"
#include "tests/TestSupport.h"
#include "tests/TextureFixture.h"
#include "textures/OutcomeTexts.h"
#include "textures/SwitchObserver.h"
#include "textures/TexturePaths.h"
#include "textures/TextureRepair.h"
#include "textures/TextureSwitcher.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Suffix the engine adds to a file while it is being written. Tests build partial-file paths by
// appending it to a texture or DX9-named path, e.g. sim.Texture("DX9VCRainStopped0003.bmp") +
// kPartial. The repair test shows that only names ending in it count: "notes.drz-part.txt" is
// kept.
const char kPartial[] = ".drz-part";

// Everything the engine reports, as it reports it.
class CRecordingObserver : public CSwitchObserver
{
public:
    // Names are appended in the order the engine reports them, so the DX 10 test can compare the
    // whole vector with SwitchOrder's names. An entry that begins but never completes shows here
    // and not in done.
    void OnEntryBegins(const CArchiveEntry& entry) override { begun.push_back(entry.GetName().GetString()); }
    void OnEntryDone(const CArchiveEntry& entry) override { done.push_back(entry.GetName().GetString()); }
    // Every report is kept, with repeats and in order. Tests only check that there are at least 32
    // and that each lies in 0..100, so the engine may report an entry any number of times.
    void OnEntryProgress(int nPercent) override { percents.push_back(nPercent); }
    // Counts only pairs the engine completed. When a texture fails, its pair is not counted: a
    // missing VCRainStopped0005 leaves nPairs at 5, for pairs 0 to 4.
    void OnPairDone() override { ++nPairs; }

    std::vector<std::string> begun;
    std::vector<std::string> done;
    std::vector<int> percents;
    int nPairs = 0;
};

// What the user is told of outcomes, in the words the dialog shows and logs.
struct STold
{
    // Sorts an outcome's texts the way the dialog would. An exclamation box goes to shown, a stop
    // box to stopBoxes, and BOX_NONE to neither. A non-empty log text goes both to logTexts and to
    // the joined log. A DONE outcome has no box and an empty log, so a successful switch leaves
    // everything here empty.
    void Add(const STextureOutcome& outcome)
    {
        const SOutcomeTexts texts = OutcomeTexts(outcome);
        if (texts.box == SOutcomeTexts::BOX_EXCLAMATION)
            shown.push_back(texts.strBox.GetString());
        else if (texts.box == SOutcomeTexts::BOX_STOP)
            stopBoxes.push_back(texts.strBox.GetString());
        if (!texts.strLog.IsEmpty()) {
            logTexts.push_back(texts.strLog.GetString());
            log += texts.strLog.GetString();
        }
    }

    // Exactly one entry per failure that raised an exclamation box. Tests compare the whole
    // vector, so a second box from one run would fail them.
    std::vector<std::string> shown;     // the application's exclamation boxes
    std::vector<std::string> stopBoxes; // the framework's boxes for a file error
    // One item per logged outcome. It lets tests count messages; the joined log cannot show where
    // one text ends and the next begins.
    std::vector<std::string> logTexts;
    // The log texts joined in order. Tests compare it with "" to prove that nothing at all was
    // logged.
    std::string log;
};

// The payload archive with streams changed or left out: change gets each
// entry's name, stream and size and returns false to leave the entry out.
using StreamChange = std::function<bool(const std::string& name, std::string& stream, uint32_t& size)>;

// Writes a new archive file into dir and returns its path. Each payload stream is deflated once
// per run and cached in s_streams. change receives a copy of the stream and the inflated size, so
// damage done for one test never reaches the cache or later archives. An entry for which change
// returns false is not written.
CString CustomArchive(const CTempFolder& dir, const StreamChange& change)
{
    static std::map<std::string, std::string> s_streams;
    CArchiveImage image(std::string(1024, 'H'));
    for (const std::string& name : PackerPayloadNames()) {
        const std::string data = PayloadBytes(name.c_str());
        auto it = s_streams.find(name);
        if (it == s_streams.end())
            it = s_streams.emplace(name, Deflated(data)).first;
        // A copy, so that change may flip bits or cut the stream without touching the cached
        // original.
        std::string stream = it->second;
        // The inflated size as the archive records it. A change that alters only size produces an
        // entry whose declared length disagrees with its data.
        uint32_t size = static_cast<uint32_t>(data.size());
        if (!change(name, stream, size))
            continue;
        image.AddStream(name, stream, size);
    }
    // Numbers the files custom1.exe, custom2.exe and so on across the whole run. Several archives
    // can then share one temporary folder, as the damaged-entry loop does, without overwriting
    // each other.
    static int s_count = 0;
    const CString strPath = dir / ("custom" + std::to_string(++s_count) + ".exe").c_str();
    WriteBytes(strPath, image.Bytes());
    return strPath;
}

// A switch on the simulator folder with the payload archive (or another).
class CEngine
{
public:
    // Members are built in the order they are declared. observer and m_archive come before
    // m_switcher, so both exist before the switcher is given references to them. Moving those
    // fields below m_switcher would hand it objects that are not yet built.
    explicit CEngine(const CSimFolder& sim, const CString& strArchive = PayloadArchive())
        : m_sim(sim), m_archive(strArchive), m_switcher(m_archive, sim.TextureFolder(), observer)
    {
    }
    CTextureSwitcher& Switcher() { return m_switcher; }
    // The switches and the repair, with what the user is told of them kept in told.
    SSwitchOutcome InstallDx9() { return Told(m_switcher.InstallDx9()); }
    // Like InstallDx9, it returns the switcher's outcome unchanged after Told has recorded the
    // failure's texts.
    SSwitchOutcome RestoreDx10() { return Told(m_switcher.RestoreDx10()); }
    // Records only outcome.failure. For a success that outcome is DONE, which adds nothing, so
    // told stays empty. Tests call it directly to record what a separate CLyingSwitcher reports.
    SSwitchOutcome Told(const SSwitchOutcome& outcome)
    {
        told.Add(outcome.failure);
        return outcome;
    }
    // Builds a new CTextureRepair on the engine's own archive and folder for each call, so each
    // call sees the folder as it is at that moment. Every step is recorded, including steps that
    // are not counted. A backup that is left alone logs one line while the call returns 0.
    int Repair()
    {
        CTextureRepair repair(m_archive, m_sim.TextureFolder());
        const SRepairOutcome outcome = repair.Run();
        for (const STextureOutcome& step : outcome.steps)
            told.Add(step);
        return outcome.nRepaired;
    }
    // Lets a second switcher, such as CLyingSwitcher, read the same archive object as this engine.
    CInstallerArchive& Archive() { return m_archive; }

    // Public so that tests read the reports directly. It must stay declared before m_switcher,
    // which is given a reference to it.
    CRecordingObserver observer;
    STold told;

private:
    // A reference: the CSimFolder has to outlive the engine, so tests declare sim before the
    // engine.
    const CSimFolder& m_sim;
    CInstallerArchive m_archive;
    CTextureSwitcher m_switcher;
};

// Names of the texture folder's files that are not one of the 32 textures.
std::set<std::string> OtherFiles(const CSimFolder& sim)
{
    std::set<std::string> names;
    std::set<std::string> textures;
    for (const CString& base : CSimFolder::SwitchOrder())
        textures.insert((base + ".bmp").GetString());
    for (const auto& file : sim.Snapshot())
        if (!textures.count(file.first))
            names.insert(file.first);
    return names;
}

// Every texture holds the given set: "DX9" or "" (DX 10).
testing::AssertionResult AllHold(const CSimFolder& sim, const CString& strPrefix)
{
    // Stops at the first texture, in switch order, that does not hold its payload. The failure
    // message therefore names one texture, not all 32. A prefix of "DX9" checks each base against
    // the payload file "DX9" + base + ".bmp".
    for (const CString& base : CSimFolder::SwitchOrder()) {
        testing::AssertionResult held = HoldsPayload(sim.Texture(base + ".bmp"), strPrefix + base + ".bmp");
        if (!held)
            return held;
    }
    return testing::AssertionSuccess();
}

// The exact text logged for a missing texture. The newline separates the two sentences and nothing
// follows the last one, matching the TEXTURE_MISSING case in the outcome-texts test.
std::string NotInFolder(const char* pszTexture)
{
    return std::string("The file ") + pszTexture +
           " is not in the Flight Simulator X\\Texture folder.\nCannot format VC rain textures.";
}

// Adds no punctuation of its own: the cause text brings its own full stop, as in "The disk is
// full.". With an empty file name the two phrases join around an empty name, as the FILE_ERROR
// case with no file expects.
std::string FileErrorText(const CString& strFile, const char* pszCause)
{
    return std::string("The operation could not occur due to a file error in ") + strFile.GetString() +
           " due to error " + pszCause;
}

// A switcher whose existence checks can be made to lie about one path.
class CLyingSwitcher : public CTextureSwitcher
{
public:
    using CTextureSwitcher::CTextureSwitcher;
    // Given the path and the true answer, returns the answer to give.
    std::function<bool(const CString&, bool)> lie;

protected:
    // Always asks the real check first, then passes both the path and the true answer to lie. A
    // test can then change the answer for one path in one window of time and pass every other
    // check through. With no lie set, the result is the real answer.
    bool IsThere(const CString& strPath) const override
    {
        const bool bThere = CTextureSwitcher::IsThere(strPath);
        return lie ? lie(strPath, bThere) : bThere;
    }
};

} // namespace

// ---------------------------------------------------------------- scan

TEST(ScanEngineTest, SizeClassesFollowTheTwoSetsThresholds)
{
    // Boundaries with the values on both sides. 0 is neither set, 1 to 199 are DX 10, 200 to
    // 300000 are neither, and 300001 upward is DX 9. 1 << 33 shows that a size beyond 32 bits
    // still falls into DX 9 and is not cut short.
    const struct
    {
        ULONGLONG size;
        CTextureSwitcher::ESizeClass cls;
    } cases[] = {
        {0, CTextureSwitcher::SIZE_NEITHER},       {1, CTextureSwitcher::SIZE_DX10},
        {154, CTextureSwitcher::SIZE_DX10},        {199, CTextureSwitcher::SIZE_DX10},
        {200, CTextureSwitcher::SIZE_NEITHER},     {300000, CTextureSwitcher::SIZE_NEITHER},
        {300001, CTextureSwitcher::SIZE_DX9},      {349594, CTextureSwitcher::SIZE_DX9},
        {1ull << 33, CTextureSwitcher::SIZE_DX9},
    };
    // Streams the size into a failure, so that a wrong class names the boundary value that
    // produced it.
    for (const auto& c : cases)
        EXPECT_EQ(CTextureSwitcher::ClassOfSize(c.size), c.cls) << c.size;
}

// Each case puts one odd texture among 31 of one set. A single texture, whether empty, damaged or
// of the other set, must make the verdict mixed.
TEST(ScanEngineTest, AllThirtyTwoTexturesDecideTheVerdict)
{
    // One folder for all cases. Each case rewrites all 32 textures before setting its odd one, so
    // the previous case's odd texture does not carry over.
    CSimFolder sim;
    const struct
    {
        const char* what;
        // "DX9" or "", prepended to the base name to choose the payload file written for each
        // texture.
        const char* prefix; // the set of every texture but the odd one
        const char* odd;    // base name, or null
        // Written in place of the odd texture. An empty string leaves a zero-byte file, which the
        // size table classes as neither set.
        std::string oddBytes;
        CTextureSwitcher::ETextureSet verdict;
    } cases[] = {
        {"all DX 10", "", nullptr, "", CTextureSwitcher::SET_DX10},
        {"all DX 9", "DX9", nullptr, "", CTextureSwitcher::SET_DX9},
        {"a DX 9 stopped texture among DX 10", "", "VCRainStopped0015", PayloadBytes("DX9VCRainStopped0015.bmp"),
         CTextureSwitcher::SET_MIXED},
        {"a DX 10 stopped texture among DX 9 (a run that failed at stopped 15)", "DX9", "VCRainStopped0015",
         PayloadBytes("VCRainStopped0015.bmp"), CTextureSwitcher::SET_MIXED},
        {"a DX 10 moving texture among DX 9", "DX9", "VCRainMoving0004", PayloadBytes("VCRainMoving0004.bmp"),
         CTextureSwitcher::SET_MIXED},
        {"an empty stopped texture among DX 10", "", "VCRainStopped0006", "", CTextureSwitcher::SET_MIXED},
        {"an empty moving texture among DX 10", "", "VCRainMoving0000", "", CTextureSwitcher::SET_MIXED},
        {"a damaged stopped texture among DX 9", "DX9", "VCRainStopped0002", std::string(1000, 'x'),
         CTextureSwitcher::SET_MIXED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const CString& base : CSimFolder::SwitchOrder())
            WriteBytes(sim.Texture(base + ".bmp"), PayloadBytes(c.prefix + base + ".bmp"));
        if (c.odd)
            WriteBytes(sim.Texture(CString(c.odd) + ".bmp"), c.oddBytes);
        // A new engine per case, so that the observer's pair count starts at zero.
        CEngine engine(sim);
        EXPECT_EQ(engine.Switcher().Scan(), c.verdict);
        // The scan completes all 16 pairs even when the odd texture comes early, so a mixed
        // verdict does not end it sooner.
        EXPECT_EQ(engine.observer.nPairs, 16);
    }
    EXPECT_STREQ(CTextureSwitcher::VerdictText(CTextureSwitcher::SET_DX10), "Current VC Rain files are DX 10");
    EXPECT_STREQ(CTextureSwitcher::VerdictText(CTextureSwitcher::SET_DX9), "Current VC Rain files are DX 9");
    EXPECT_STREQ(CTextureSwitcher::VerdictText(CTextureSwitcher::SET_MIXED),
                 "Current VC Rain files are mixed DX 10 and DX 10. Not formatted properly!");
}

// A texture deleted from a full DX 10 folder makes Scan throw CFileException with fileNotFound and
// the texture's full path. The test runs once for a moving texture and once for a stopped one.
TEST(ScanEngineTest, AMissingTextureOfEitherSequenceRaisesItsFileError)
{
    for (const char* missing : {"VCRainMoving0007", "VCRainStopped0005"}) {
        // Labels any failure with the name of the deleted texture, since both loop passes check
        // the same things.
        SCOPED_TRACE(missing);
        CSimFolder sim;
        sim.FillDx10();
        ::DeleteFileA(sim.Texture(CString(missing) + ".bmp"));
        CEngine engine(sim);
        try {
            engine.Switcher().Scan();
            // Reached only when Scan returns instead of throwing.
            ADD_FAILURE() << "no file error";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
            EXPECT_EQ(e.m_strFileName, sim.Texture(CString(missing) + ".bmp"));
        }
        // Index 6 is 'M' for "VCRainMoving..." and 'S' for "VCRainStopped...". Each pair runs
        // moving then stopped for one index, so a missing Moving0007 leaves pairs 0 to 6 complete
        // (7), and a missing Stopped0005 leaves pairs 0 to 4 complete (5).
        EXPECT_EQ(engine.observer.nPairs, missing[6] == 'M' ? 7 : 5) << "the pairs before the missing texture";
    }
}

// ---------------------------------------------------------------- DX 9 install

TEST(Dx9EngineTest, InstallsAllThirtyTwoAndLeavesNothingElse)
{
    // The install must also work on a folder that already holds DX 9, not only when it switches
    // away from DX 10.
    for (bool bFromDx9 : {false, true}) {
        SCOPED_TRACE(bFromDx9 ? "from DX 9" : "from DX 10");
        CSimFolder sim;
        bFromDx9 ? sim.FillDx9() : sim.FillDx10();
        CEngine engine(sim);
        // Goes through the engine, so that a failure is recorded in told.
        const SSwitchOutcome outcome = engine.InstallDx9();
        EXPECT_TRUE(outcome.bSucceeded);
        // 16 pairs of one moving and one stopped texture make 32.
        EXPECT_EQ(outcome.nTexturesDone, 32);
        EXPECT_EQ(outcome.failure.strTexture, "");
        EXPECT_EQ(engine.observer.nPairs, 16);
        // An empty joined log shows that the successful outcome recorded nothing.
        EXPECT_EQ(engine.told.log, "");
        EXPECT_TRUE(engine.told.shown.empty());
        ASSERT_EQ(engine.observer.done.size(), 32u);
        // Completion order follows the pairs: the DX9 moving entry of index 0, then its stopped
        // partner.
        EXPECT_EQ(engine.observer.done[0], "DX9VCRainMoving0000.bmp");
        EXPECT_EQ(engine.observer.done[1], "DX9VCRainStopped0000.bmp");
        // Each entry's inflation reports its share of the stream as it goes.
        EXPECT_GE(engine.observer.percents.size(), 32u);
        EXPECT_TRUE(std::all_of(engine.observer.percents.begin(), engine.observer.percents.end(),
                                [](int n) { return n >= 0 && n <= 100; }));
        // Leaves the DX 9 payload in all 32 textures. OtherFiles then proves that no backup,
        // DX9-named file or partial file is left behind.
        EXPECT_TRUE(AllHold(sim, "DX9"));
        EXPECT_TRUE(OtherFiles(sim).empty());
    }
}

// Four ways the install can stop, each run on its own folder. Each must log one text that names
// the failing texture's own file.
TEST(Dx9EngineTest, TheLogTextsNameTheTexturesOwnFile)
{
    {
        SCOPED_TRACE("a missing stopped texture");
        CSimFolder sim;
        sim.FillDx10();
        ::DeleteFileA(sim.Texture("VCRainStopped0005.bmp"));
        CEngine engine(sim);
        const SSwitchOutcome outcome = engine.InstallDx9();
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0005");
        // Pairs 0 to 4 complete 10 textures, and Moving0005 makes 11 before Stopped0005 is found
        // missing.
        EXPECT_EQ(outcome.nTexturesDone, 11);
        EXPECT_EQ(engine.observer.nPairs, 5) << "the failing pair is the caller's to count";
        ASSERT_EQ(engine.told.logTexts.size(), 1u);
        // The log names the file with its .bmp extension, while failure.strTexture holds the base
        // name alone.
        EXPECT_EQ(engine.told.logTexts[0], NotInFolder("VCRainStopped0005.bmp"));
        EXPECT_TRUE(engine.told.shown.empty());
    }
    {
        // After the texture is moved to its backup, the lie keeps reporting the texture as
        // present. The engine takes this to mean the backup was not made and stops.
        SCOPED_TRACE("a backup that does not show after the move");
        CSimFolder sim;
        sim.FillDx10();
        CEngine engine(sim);
        // Shares the engine's archive and observer but is not the engine's own switcher. Its
        // outcome has to be passed through engine.Told to be recorded.
        CLyingSwitcher switcher(engine.Archive(), sim.TextureFolder(), engine.observer);
        // The texture still seems to be there once its backup exists.
        switcher.lie = [&](const CString& strPath, bool bThere) {
            // True when the file really exists. For VCRainStopped0005.bmp it is also true once its
            // .bak exists, which is exactly the moment after the move.
            return bThere || (strPath == sim.Texture("VCRainStopped0005.bmp") &&
                              PathIsFile(sim.Texture("VCRainStopped0005.bak")));
        };
        const SSwitchOutcome outcome = engine.Told(switcher.InstallDx9());
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0005");
        ASSERT_EQ(engine.told.logTexts.size(), 1u);
        EXPECT_EQ(engine.told.logTexts[0], "Could not create backup file for VCRainStopped0005.bmp\n");
        // The texture lives in its backup alone: the start's repair puts it back.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0005.bak"), "VCRainStopped0005.bmp"));
        // The texture exists only as its backup. The repair moves it back under its name, which is
        // the one repair counted.
        EXPECT_EQ(engine.Repair(), 1);
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0005.bmp"), "VCRainStopped0005.bmp"));
        EXPECT_EQ(OtherFiles(sim), std::set<std::string>());
    }
    {
        // After the DX9-named file is renamed onto the texture, the lie reports the texture as
        // absent, and the engine logs that the rename failed.
        SCOPED_TRACE("a texture that does not show after the rename");
        CSimFolder sim;
        sim.FillDx10();
        CEngine engine(sim);
        CLyingSwitcher switcher(engine.Archive(), sim.TextureFolder(), engine.observer);
        switcher.lie = [&](const CString& strPath, bool bThere) {
            // The lie applies only while the DX9-named file is gone and the backup exists, the
            // state just after the rename. Before that point the real answer passes through.
            return bThere && !(strPath == sim.Texture("VCRainMoving0002.bmp") &&
                               !PathIsFile(sim.Texture("DX9VCRainMoving0002.bmp")) &&
                               PathIsFile(sim.Texture("VCRainMoving0002.bak")));
        };
        // Recorded through the engine, since this switcher has no told of its own.
        const SSwitchOutcome outcome = engine.Told(switcher.InstallDx9());
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainMoving0002");
        ASSERT_EQ(engine.told.logTexts.size(), 1u);
        EXPECT_EQ(engine.told.logTexts[0],
                  std::string("Could not rename ") + sim.Texture("VCRainMoving0002.bmp").GetString() + " \n");
        // The undo cannot move the backup home over the new texture: both stay, for the repair.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0002.bmp"), "DX9VCRainMoving0002.bmp"));
        // The backup still holds the DX 10 texture beside the installed DX 9 one. The following
        // repair deletes it as a copy of an archive texture, which is its one repair.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0002.bak"), "VCRainMoving0002.bmp"));
        EXPECT_EQ(engine.Repair(), 1);
        EXPECT_EQ(OtherFiles(sim), std::set<std::string>());
    }
    {
        // A flipped bit in the middle of one deflated DX9 entry makes inflation fail with
        // ERROR_INVALID_DATA, and the log names the archive file.
        SCOPED_TRACE("a damaged DX 9 entry");
        CSimFolder sim;
        sim.FillDx10();
        CTempFolder dir;
        const CString strArchive = CustomArchive(dir, [](const std::string& name, std::string& stream, uint32_t&) {
            // Damages only the entry for this texture. All other entries keep their cached
            // streams.
            if (name == "DX9VCRainMoving0009.bmp")
                stream[stream.size() / 2] ^= 0x20;
            return true;
        });
        CEngine engine(sim, strArchive);
        const SSwitchOutcome outcome = engine.InstallDx9();
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainMoving0009");
        ASSERT_EQ(engine.told.logTexts.size(), 1u);
        EXPECT_EQ(engine.told.logTexts[0], std::string("Could not unpack DX9VCRainMoving0009.bmp\nCause: ") +
                                                   SystemErrorLine(ERROR_INVALID_DATA).GetString() + " (" +
                                                   strArchive.GetString() + ")\n");
        // The failure comes before the texture is touched for good: it still holds DX 10, and
        // OtherFiles shows no backup or partial file.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0009.bmp"), "VCRainMoving0009.bmp"));
        EXPECT_EQ(OtherFiles(sim), std::set<std::string>()) << "no backup, no partial file";
    }
}

TEST(Dx9EngineTest, AFileErrorWhileWritingGivesTheTextureBack)
{
    CSimFolder sim;
    sim.FillDx10();
    CEngine engine(sim);
    // The file the engine writes while extracting the DX9 entry: the DX9-named path with the
    // partial suffix.
    const CString strPartial = sim.Texture("DX9VCRainStopped0003.bmp") + kPartial;
    int nWrites = 0;
    // Only the hook's third write to this path fails. Every other operation on every path
    // succeeds.
    const CScopedFileOpHook hook([&](const std::string& op, const std::string& path) -> DWORD {
        // The third of six 64 KB writes: in the middle of the texture.
        return op == "write" && path == strPartial.GetString() && ++nWrites == 3 ? ERROR_DISK_FULL : ERROR_SUCCESS;
    });
    const SSwitchOutcome outcome = engine.InstallDx9();
    EXPECT_FALSE(outcome.bSucceeded);
    EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0003");
    // The failure names the partial file, where the write failed, not the texture or the archive.
    EXPECT_EQ(outcome.failure.strFile, strPartial);
    EXPECT_EQ(outcome.failure.dwOsError, static_cast<DWORD>(ERROR_DISK_FULL));
    // The error names the file whose write failed: the partial file.
    const std::string text = FileErrorText(strPartial, "The disk is full.");
    // One exclamation box and one log line, both with the same text.
    EXPECT_EQ(engine.told.shown, std::vector<std::string>{text});
    EXPECT_EQ(engine.told.logTexts, std::vector<std::string>{text});
    // The backup is moved home, so the texture again holds DX 10 and OtherFiles is empty.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0003.bmp"), "VCRainStopped0003.bmp"));
    EXPECT_EQ(OtherFiles(sim), std::set<std::string>());
}

// An exception that is not a file error, thrown while the extracted DX9 file is being moved, still
// undoes the texture's step before it leaves InstallDx9 unchanged.
TEST(Dx9EngineTest, AnyExceptionGivesTheTextureBackAndPassesOn)
{
    CSimFolder sim;
    sim.FillDx10();
    CEngine engine(sim);
    const CString strExtracted = sim.Texture("DX9VCRainMoving0001.bmp");
    const CScopedFileOpHook hook([&](const std::string& op, const std::string& path) -> DWORD {
        // Matches only the move of the extracted DX9-named file, so earlier steps of this texture
        // have already run when it throws.
        if (op == "move" && path == strExtracted.GetString())
            throw std::runtime_error("not a file error");
        return ERROR_SUCCESS;
    });
    // The exception leaves the switch unchanged, and Told never runs.
    EXPECT_THROW(engine.InstallDx9(), std::runtime_error);
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0001.bmp"), "VCRainMoving0001.bmp"));
    EXPECT_EQ(OtherFiles(sim), std::set<std::string>()) << "backup moved home, DX9-named file dropped";
}

// A read-only texture may or may not stop the first install, depending on whether the system
// replaces read-only files. Either way, a repair at each later start must allow the install to
// succeed.
TEST(Dx9EngineTest, AReadOnlyTextureIsPutRightAtTheNextStart)
{
    CSimFolder sim;
    sim.FillDx10();
    // Makes the texture read-only before any engine exists, so the first install meets it.
    ASSERT_TRUE(::SetFileAttributesA(sim.Texture("VCRainMoving0004.bmp"), FILE_ATTRIBUTE_READONLY));
    {
        CEngine engine(sim);
        const SSwitchOutcome outcome = engine.InstallDx9();
        // Only a stopped run is checked further. A run that succeeds has nothing left to repair.
        if (!outcome.bSucceeded) {
            // The backup could not be deleted: the new texture stands beside it.
            EXPECT_EQ(outcome.failure.strTexture, "VCRainMoving0004");
            EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0004.bmp"), "DX9VCRainMoving0004.bmp"));
            EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0004.bak"), "VCRainMoving0004.bmp"));
            ASSERT_EQ(engine.told.shown.size(), 1u);
            EXPECT_NE(engine.told.shown[0].find("VCRainMoving0004.bak"), std::string::npos);
        }
        // Prints which way the first run went, since the test accepts both outcomes.
        std::printf("[ read-only] the first DX 9 run %s\n", outcome.bSucceeded ? "succeeded" : "stopped there");
    }
    // Two repair-and-install rounds: the second runs on a folder that is already DX 9 and must
    // also leave nothing behind.
    for (int run = 0; run < 2; ++run) {
        CEngine engine(sim);
        engine.Repair();
        const SSwitchOutcome outcome = engine.InstallDx9();
        EXPECT_TRUE(outcome.bSucceeded) << "run " << run;
        EXPECT_TRUE(AllHold(sim, "DX9"));
        EXPECT_EQ(OtherFiles(sim), std::set<std::string>());
    }
}

// A .bak holding neither payload is left alone by the repair and then blocks the install at that
// texture. The file error names the .bak, and the user's bytes survive both steps.
TEST(Dx9EngineTest, ABackupThatIsNotOursStopsTheInstallThereAndIsNamed)
{
    CSimFolder sim;
    sim.FillDx10();
    WriteBytes(sim.Texture("VCRainStopped0008.bak"), "the user's own file");
    CEngine engine(sim);
    // Nothing counted as repaired, yet one line is logged telling the user the file was kept.
    EXPECT_EQ(engine.Repair(), 0);
    ASSERT_EQ(engine.told.logTexts.size(), 1u);
    EXPECT_EQ(engine.told.logTexts[0], "Repair: VCRainStopped0008.bak was left as it is: it holds neither set's "
                                           "VCRainStopped0008.bmp and may be your own file.\n");
    // Cleared so that the checks below see only what the install logged.
    engine.told.logTexts.clear();

    const SSwitchOutcome outcome = engine.InstallDx9();
    EXPECT_FALSE(outcome.bSucceeded);
    EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0008");
    // The cause text of the file error for a name that is already taken, naming the .bak path in
    // full.
    const std::string text = FileErrorText(sim.Texture("VCRainStopped0008.bak"), "The file already exists.");
    EXPECT_EQ(engine.told.shown, std::vector<std::string>{text});
    EXPECT_EQ(engine.told.logTexts, std::vector<std::string>{text});
    EXPECT_EQ(ReadBytes(sim.Texture("VCRainStopped0008.bak")), "the user's own file");
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0008.bmp"), "VCRainStopped0008.bmp"));
}

// ---------------------------------------------------------------- DX 10 restore

TEST(Dx10EngineTest, WritesEachTexturesOwnEntryOnlyAndLeavesDx9NamedFilesAlone)
{
    // Starts from DX 9 with two extra DX9-named files. The restore must write only the 32 DX 10
    // entries under the textures' own names.
    CSimFolder sim;
    sim.FillDx9();
    // Bytes that are not from any payload. Reading them back unchanged at the end proves the
    // restore never wrote to this file.
    WriteBytes(sim.Texture("DX9VCRainMoving0000.bmp"), "an earlier restore's copy");
    WriteBytes(sim.Texture("DX9VCRainStopped0015.bmp"), PayloadBytes("DX9VCRainStopped0015.bmp"));
    CEngine engine(sim);
    const SSwitchOutcome outcome = engine.RestoreDx10();
    EXPECT_TRUE(outcome.bSucceeded);
    EXPECT_EQ(outcome.nTexturesDone, 32);
    EXPECT_EQ(engine.observer.nPairs, 16);
    EXPECT_EQ(engine.told.log, "");
    std::vector<std::string> names;
    for (const CString& base : CSimFolder::SwitchOrder())
        names.push_back((base + ".bmp").GetString());
    // Begun and done both follow SwitchOrder exactly, so entries run one at a time in pair order.
    EXPECT_EQ(engine.observer.begun, names);
    EXPECT_EQ(engine.observer.done, names);
    EXPECT_TRUE(AllHold(sim, ""));
    // Only the two DX9-named files set up above remain. The restore neither deletes them nor adds
    // files.
    EXPECT_EQ(OtherFiles(sim), (std::set<std::string>{"DX9VCRainMoving0000.bmp", "DX9VCRainStopped0015.bmp"}));
    EXPECT_EQ(ReadBytes(sim.Texture("DX9VCRainMoving0000.bmp")), "an earlier restore's copy");
}

// The restore writes a texture even where no file of that name exists.
TEST(Dx10EngineTest, MissingTexturesAreCreated)
{
    CSimFolder sim;
    sim.FillDx9();
    ::DeleteFileA(sim.Texture("VCRainMoving0000.bmp"));
    ::DeleteFileA(sim.Texture("VCRainStopped0011.bmp"));
    CEngine engine(sim);
    EXPECT_TRUE(engine.RestoreDx10().bSucceeded);
    EXPECT_TRUE(AllHold(sim, ""));
    EXPECT_TRUE(OtherFiles(sim).empty());
}

// Each case damages the DX 10 stream or its declared size for VCRainMoving0003. The restore must
// stop there with the installed DX 9 texture intact, and no partial file may remain.
TEST(Dx10EngineTest, ADamagedDx10EntryLeavesTheInstalledTextureWhole)
{
    const struct
    {
        const char* what;
        std::function<void(std::string&, uint32_t&)> damage;
    } cases[] = {
        {"checksum byte", [](std::string& s, uint32_t&) { s.back() ^= 0x01; }},
        {"header byte", [](std::string& s, uint32_t&) { s[0] ^= 0x01; }},
        {"middle byte", [](std::string& s, uint32_t&) { s[s.size() / 2] ^= 0x40; }},
        {"cut short", [](std::string& s, uint32_t&) { s.resize(s.size() - 6); }},
        {"size one more", [](std::string&, uint32_t& n) { ++n; }},
        {"size one less", [](std::string&, uint32_t& n) { --n; }},
        {"size 0", [](std::string&, uint32_t& n) { n = 0; }},
    };
    // One folder for all seven archives. CustomArchive's counter keeps their names apart.
    CTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Applies the case's damage to the one entry. All others keep their cached streams and
        // sizes.
        const CString strArchive = CustomArchive(dir, [&](const std::string& name, std::string& stream, uint32_t& n) {
            if (name == "VCRainMoving0003.bmp")
                c.damage(stream, n);
            return true;
        });
        CSimFolder sim;
        sim.FillDx9();
        CEngine engine(sim, strArchive);
        const SSwitchOutcome outcome = engine.RestoreDx10();
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainMoving0003");
        // Pairs 0 to 2 restore 6 textures, and Moving0003 is the seventh, where the run stops.
        EXPECT_EQ(outcome.nTexturesDone, 6);
        EXPECT_EQ(engine.observer.nPairs, 3) << "the failing pair is the caller's to count";
        // Damaged data is not a file error, so no stop box is recorded.
        EXPECT_TRUE(engine.told.stopBoxes.empty());
        const std::vector<CString> order = CSimFolder::SwitchOrder();
        // The six textures before the failing one hold DX 10. The failing one and all after it
        // still hold DX 9.
        for (size_t q = 0; q < order.size(); ++q) {
            const CString name = order[q] + ".bmp";
            EXPECT_TRUE(HoldsPayload(sim.Texture(name), q < 6 ? name : "DX9" + name));
        }
        EXPECT_TRUE(OtherFiles(sim).empty()) << "no partial file is left";
    }
}

// DX9 entries are never read by a restore, so damage to them does not stop it.
TEST(Dx10EngineTest, DamagedDx9DataDoesNotMatter)
{
    CTempFolder dir;
    const CString strArchive = CustomArchive(dir, [](const std::string& name, std::string& stream, uint32_t&) {
        // Selects every entry whose name starts with "DX9".
        if (name.compare(0, 3, "DX9") == 0)
            stream[stream.size() / 3] ^= 0x11;
        return true;
    });
    CSimFolder sim;
    sim.FillDx9();
    CEngine engine(sim, strArchive);
    EXPECT_TRUE(engine.RestoreDx10().bSucceeded);
    EXPECT_TRUE(AllHold(sim, ""));
    EXPECT_TRUE(OtherFiles(sim).empty());
}

// An archive without the VCRainStopped0002 entry stops the restore at that texture.
TEST(Dx10EngineTest, AMissingEntryIsNoSuccess)
{
    CTempFolder dir;
    const CString strArchive = CustomArchive(
        dir, [](const std::string& name, std::string&, uint32_t&) { return name != "VCRainStopped0002.bmp"; });
    CSimFolder sim;
    sim.FillDx9();
    CEngine engine(sim, strArchive);
    const SSwitchOutcome outcome = engine.RestoreDx10();
    EXPECT_FALSE(outcome.bSucceeded);
    EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0002");
    // The texture without an entry keeps DX 9.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0002.bmp"), "DX9VCRainStopped0002.bmp"));
    // Moving0002, the partner before it, is already DX 10, while Moving0003 after it is never
    // reached.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0002.bmp"), "VCRainMoving0002.bmp"));
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0003.bmp"), "DX9VCRainMoving0003.bmp"));
}

// A full disk on the first or on the third write of a large DX 10 texture. Either way the run ends
// with a file error, and the texture keeps its DX 9 content.
TEST(Dx10EngineTest, AFileErrorEndsTheRunAndTheTextureKeepsWhatItHeld)
{
    // A full disk at the first write, or in the middle of a large texture.
    for (int nWrite : {1, 3}) { // of four 64 KB writes
        SCOPED_TRACE(nWrite);
        CSimFolder sim;
        sim.FillDx9();
        CTempFolder dir;
        // Large DX 10 data, so that a texture takes many writes.
        const std::string large = NoisyBytes(200000, 5);
        const CString strArchive = CustomArchive(dir, [&](const std::string& name, std::string& stream, uint32_t& n) {
            if (name == "VCRainStopped0004.bmp") {
                stream = Deflated(large);
                n = static_cast<uint32_t>(large.size());
            }
            return true;
        });
        CEngine engine(sim, strArchive);
        const CString strPartial = sim.Texture("VCRainStopped0004.bmp") + kPartial;
        int nWrites = 0;
        const CScopedFileOpHook hook([&](const std::string& op, const std::string& path) -> DWORD {
            // Fails only the chosen write to this texture's partial file. All other operations
            // succeed.
            return op == "write" && path == strPartial.GetString() && ++nWrites == nWrite ? ERROR_DISK_FULL
                                                                                           : ERROR_SUCCESS;
        });
        const SSwitchOutcome outcome = engine.RestoreDx10();
        EXPECT_FALSE(outcome.bSucceeded);
        EXPECT_EQ(outcome.failure.strTexture, "VCRainStopped0004");
        // Unlike damaged data, a failed write is a restore file error carrying the framework's
        // diskFull cause.
        EXPECT_EQ(outcome.failure.kind, STextureOutcome::RESTORE_FILE_ERROR);
        EXPECT_EQ(outcome.failure.nCause, CFileException::diskFull);
        EXPECT_EQ(outcome.failure.strFile, strPartial);
        // A stop box, where the DX 9 direction shows an exclamation box for the same failure.
        EXPECT_EQ(engine.told.stopBoxes,
                  std::vector<std::string>{std::string("The disk is full while accessing ") + strPartial.GetString() +
                                           "."});
        // Stopped0004 is the second texture of pair 4, so pairs 0 to 3 (4) are complete.
        EXPECT_EQ(engine.observer.nPairs, 4);
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0004.bmp"), "DX9VCRainStopped0004.bmp"));
        // Moving0004, the partner already restored, keeps its DX 10 content. Moving0005 is never
        // reached.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0004.bmp"), "VCRainMoving0004.bmp"));
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0005.bmp"), "DX9VCRainMoving0005.bmp"));
        EXPECT_TRUE(OtherFiles(sim).empty()) << "no partial file is left";
    }
}

// A backup beside the texture, left by a DX 9 run, survives a restore. The next start's repair
// must then clear it, or it would block the install as in the not-ours test.
TEST(Dx10EngineTest, ALeftoverBackupNoLongerStopsTheNextDx9)
{
    // A DX 9 run whose backup could not be deleted, then a restore: the
    // restore leaves the backup; the next start's repair removes it.
    CSimFolder sim;
    sim.FillDx9();
    // The backup holds the DX 10 payload, so the repair can recognise it as a copy.
    WriteBytes(sim.Texture("VCRainMoving0006.bak"), PayloadBytes("VCRainMoving0006.bmp"));
    {
        CEngine engine(sim);
        EXPECT_TRUE(engine.RestoreDx10().bSucceeded);
        EXPECT_TRUE(PathIsFile(sim.Texture("VCRainMoving0006.bak"))) << "backups are not the restore's business";
    }
    CEngine engine(sim);
    // One repair: deleting the backup.
    EXPECT_EQ(engine.Repair(), 1);
    EXPECT_TRUE(engine.InstallDx9().bSucceeded);
    EXPECT_TRUE(AllHold(sim, "DX9"));
    EXPECT_TRUE(OtherFiles(sim).empty());
}

// ---------------------------------------------------------------- repair

TEST(RepairTest, AFolderInOrderIsLeftAlone)
{
    // Two folders in order, one of each set, each with a DX9-named file and a user's file. The
    // repair must change nothing and say nothing.
    for (bool bDx9 : {false, true}) {
        CSimFolder sim;
        bDx9 ? sim.FillDx9() : sim.FillDx10();
        WriteBytes(sim.Texture("DX9VCRainMoving0000.bmp"), PayloadBytes("DX9VCRainMoving0000.bmp"));
        WriteBytes(sim.Texture("notes.txt"), "the user's");
        // A snapshot taken before the repair, compared whole afterwards, so that any change to any
        // file fails the test.
        const auto before = sim.Snapshot();
        CEngine engine(sim);
        EXPECT_EQ(engine.Repair(), 0);
        EXPECT_EQ(engine.told.log, "");
        EXPECT_TRUE(sim.Snapshot() == before);
    }
    // TextureFolder ends with a separator, so removing the folder needs the path without its last
    // character.
    CSimFolder missing;
    ::RemoveDirectoryA(missing.TextureFolder().Left(missing.TextureFolder().GetLength() - 1));
    CEngine engine(missing);
    // A missing texture folder is not an error: nothing is repaired and nothing is logged.
    EXPECT_EQ(engine.Repair(), 0) << "no texture folder";
    EXPECT_EQ(engine.told.log, "");
}

// A backup with no texture beside it is moved back whatever it holds, even when read-only.
TEST(RepairTest, ABackupWithoutItsTextureMovesBack)
{
    CSimFolder sim;
    sim.FillDx10();
    // Ours or not, a backup alone is the texture.
    ASSERT_TRUE(::MoveFileA(sim.Texture("VCRainMoving0005.bmp"), sim.Texture("VCRainMoving0005.bak")));
    ::DeleteFileA(sim.Texture("VCRainStopped0009.bmp"));
    // Bytes matching neither payload, moved back all the same.
    WriteBytes(sim.Texture("VCRainStopped0009.bak"), "some other bitmap");
    ASSERT_TRUE(::SetFileAttributesA(sim.Texture("VCRainStopped0009.bak"), FILE_ATTRIBUTE_READONLY));
    CEngine engine(sim);
    // One repair per moved-back backup.
    EXPECT_EQ(engine.Repair(), 2);
    EXPECT_EQ(engine.told.logTexts,
              (std::vector<std::string>{
                  "Repair: VCRainMoving0005.bmp was missing; its backup VCRainMoving0005.bak was moved back to its "
                  "name.\n",
                  "Repair: VCRainStopped0009.bmp was missing; its backup VCRainStopped0009.bak was moved back to "
                  "its name.\n"}));
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0005.bmp"), "VCRainMoving0005.bmp"));
    // The foreign bytes now carry the texture's name.
    EXPECT_EQ(ReadBytes(sim.Texture("VCRainStopped0009.bmp")), "some other bitmap");
    EXPECT_TRUE(OtherFiles(sim).empty());
    ::SetFileAttributesA(sim.Texture("VCRainStopped0009.bmp"), FILE_ATTRIBUTE_NORMAL);
}

// Backups that exactly match a payload texture of either set are deleted, even a read-only one.
// The log names the set each matched.
TEST(RepairTest, ABackupHoldingAnArchiveTextureIsDeleted)
{
    CSimFolder sim;
    sim.FillDx9();
    WriteBytes(sim.Texture("VCRainMoving0000.bak"), PayloadBytes("VCRainMoving0000.bmp"));
    WriteBytes(sim.Texture("VCRainStopped0007.bak"), PayloadBytes("DX9VCRainStopped0007.bmp"));
    WriteBytes(sim.Texture("VCRainMoving0015.bak"), PayloadBytes("VCRainMoving0015.bmp"));
    ASSERT_TRUE(::SetFileAttributesA(sim.Texture("VCRainMoving0015.bak"), FILE_ATTRIBUTE_READONLY));
    CEngine engine(sim);
    // Three backups, three deletions.
    EXPECT_EQ(engine.Repair(), 3);
    EXPECT_EQ(engine.told.logTexts,
              (std::vector<std::string>{
                  "Repair: deleted the leftover backup VCRainMoving0000.bak, a copy of the DX 10 texture "
                  "VCRainMoving0000.bmp.\n",
                  "Repair: deleted the leftover backup VCRainStopped0007.bak, a copy of the DX 9 texture "
                  "VCRainStopped0007.bmp.\n",
                  "Repair: deleted the leftover backup VCRainMoving0015.bak, a copy of the DX 10 texture "
                  "VCRainMoving0015.bmp.\n"}));
    // Deleting backups must leave the DX 9 textures as they were.
    EXPECT_TRUE(AllHold(sim, "DX9")) << "the textures themselves are not touched";
    EXPECT_TRUE(OtherFiles(sim).empty());
}

// A backup that is not exactly one of the two payload files is kept with one log line, however
// close it comes.
TEST(RepairTest, ABackupHoldingAnythingElseIsKept)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another bitmap", "BM another bitmap"},
        {"the DX 10 texture one byte changed",
         [] {
             std::string s = PayloadBytes("VCRainMoving0003.bmp");
             // One changed bit at offset 100 is enough to stop it matching.
             s[100] ^= 1;
             return s;
         }()},
        {"the DX 9 texture cut short", PayloadBytes("DX9VCRainMoving0003.bmp").substr(0, 300000)},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSimFolder sim;
        sim.FillDx10();
        WriteBytes(sim.Texture("VCRainMoving0003.bak"), c.bytes);
        CEngine engine(sim);
        EXPECT_EQ(engine.Repair(), 0);
        EXPECT_EQ(engine.told.logTexts,
                  std::vector<std::string>{"Repair: VCRainMoving0003.bak was left as it is: it holds neither set's "
                                           "VCRainMoving0003.bmp and may be your own file.\n"});
        // The backup's bytes are unchanged, including the empty one.
        EXPECT_TRUE(ReadBytes(sim.Texture("VCRainMoving0003.bak")) == c.bytes);
        // The texture beside it also keeps its DX 10 content.
        EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0003.bmp"), "VCRainMoving0003.bmp"));
    }
}

// A folder with a backup's name is neither a backup nor an error: the repair ignores it even when
// the texture itself is missing.
TEST(RepairTest, AFolderOfABackupsNameIsLeftAlone)
{
    CSimFolder sim;
    sim.FillDx10();
    ASSERT_TRUE(::CreateDirectoryA(sim.Texture("VCRainMoving0003.bak"), nullptr));
    ::DeleteFileA(sim.Texture("VCRainStopped0003.bmp"));
    ASSERT_TRUE(::CreateDirectoryA(sim.Texture("VCRainStopped0003.bak"), nullptr));
    CEngine engine(sim);
    // Nothing is repaired or logged for either folder.
    EXPECT_EQ(engine.Repair(), 0);
    EXPECT_EQ(engine.told.log, "");
    EXPECT_TRUE(::GetFileAttributesA(sim.Texture("VCRainMoving0003.bak")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(::GetFileAttributesA(sim.Texture("VCRainStopped0003.bak")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0003.bmp")));
    // The DX 9 switch stops at the first of them and names it.
    const SSwitchOutcome outcome = engine.InstallDx9();
    // The install stops at Moving0003, since pair 3's moving texture comes before Stopped0003.
    EXPECT_EQ(outcome.failure.strTexture, "VCRainMoving0003");
    ASSERT_EQ(engine.told.shown.size(), 1u);
    // The message names the blocking .bak path in full.
    EXPECT_NE(engine.told.shown[0].find(sim.Texture("VCRainMoving0003.bak").GetString()), std::string::npos)
        << engine.told.shown[0];
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0003.bmp"), "VCRainMoving0003.bmp"));
}

// With an archive that cannot be read, no backup can be proven a copy. A backup beside its texture
// is kept, while a backup alone is still moved back.
TEST(RepairTest, AnArchiveThatCannotBeReadKeepsEveryBackupBesideItsTexture)
{
    CSimFolder sim;
    sim.FillDx10();
    WriteBytes(sim.Texture("VCRainMoving0000.bak"), PayloadBytes("VCRainMoving0000.bmp"));
    ASSERT_TRUE(::MoveFileA(sim.Texture("VCRainMoving0001.bmp"), sim.Texture("VCRainMoving0001.bak")));
    // An archive path in the parent folder that names no file, so reading the archive fails.
    CEngine engine(sim, sim.Parent() + "no-archive.exe");
    // Only the move back is counted as repaired.
    EXPECT_EQ(engine.Repair(), 1);
    EXPECT_TRUE(PathIsFile(sim.Texture("VCRainMoving0000.bak"))) << "nothing proves it a copy";
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0001.bmp"), "VCRainMoving0001.bmp"));
    // One log line per backup: the one kept and the one moved back.
    EXPECT_EQ(engine.told.logTexts.size(), 2u);
}

// Only files whose names end in the partial suffix are deleted. A folder of such a name and a file
// with the suffix inside its name are kept.
TEST(RepairTest, PartialFilesOfAnExtractionAreDeleted)
{
    CSimFolder sim;
    sim.FillDx10();
    WriteBytes(sim.Texture("VCRainMoving0003.bmp.drz-part"), std::string(100, 'p'));
    WriteBytes(sim.Texture("DX9VCRainStopped0001.bmp.drz-part"), std::string(70000, 'p'));
    ::CreateDirectoryA(sim.Texture("folder.drz-part"), nullptr);
    WriteBytes(sim.Texture("notes.drz-part.txt"), "the user's");
    CEngine engine(sim);
    // Two files deleted. The folder and notes.drz-part.txt are not counted.
    EXPECT_EQ(engine.Repair(), 2);
    std::vector<std::string> lines = engine.told.logTexts;
    // Sorted before comparing, so the test does not depend on the order in which the repair
    // deletes.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Repair: deleted DX9VCRainStopped0001.bmp.drz-part, an unfinished file of an interrupted "
                         "switch.\n",
                         "Repair: deleted VCRainMoving0003.bmp.drz-part, an unfinished file of an interrupted "
                         "switch.\n"}));
    EXPECT_EQ(OtherFiles(sim), std::set<std::string>{"notes.drz-part.txt"});
    EXPECT_TRUE(::GetFileAttributesA(sim.Texture("folder.drz-part")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(AllHold(sim, ""));
}

// Every state a DX 9 install or a DX 10 restore can stop in, for one texture:
// the repair gives a folder on which both switches then succeed.
TEST(RepairTest, EveryInterruptedStateOfOneTextureIsRepaired)
{
    // Both payloads of the one texture under test, used to build each interrupted state.
    const std::string dx10 = PayloadBytes("VCRainStopped0004.bmp");
    const std::string dx9 = PayloadBytes("DX9VCRainStopped0004.bmp");
    const struct
    {
        const char* what;
        // Each file field is a set ("9" or "10") or null for no file.
        const char* texture; // null: no file
        const char* backup;
        const char* dx9Named;
        // "10" writes the first 100 bytes of DX 10 at the texture's partial path. "DX9" writes the
        // first 8192 bytes of DX 9 at the DX9-named partial path. Any other text writes the whole
        // DX 9 data there.
        const char* partial; // of the DX9-named file or of the texture
        int repairs;
    } cases[] = {
        {"stopped after the move to the backup", nullptr, "10", nullptr, nullptr, 1},
        {"stopped while the DX 9 file was written", nullptr, "10", nullptr, "DX9", 2},
        {"stopped before the DX 9 file was closed", nullptr, "10", nullptr, "DX9 whole", 2},
        {"stopped before the DX 9 file was renamed", nullptr, "10", "9", nullptr, 1},
        {"stopped before the backup was deleted", "9", "10", nullptr, nullptr, 1},
        {"a DX 9 run on DX 9, stopped before the backup was deleted", "9", "9", nullptr, nullptr, 1},
        {"stopped while a DX 10 texture was written", "9", nullptr, nullptr, "10", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSimFolder sim;
        sim.FillDx9();
        const CString strTexture = sim.Texture("VCRainStopped0004.bmp");
        // "9" picks the DX 9 bytes; anything else picks DX 10.
        const auto bytesOf = [&](const char* set) { return std::string(set) == "9" ? dx9 : dx10; };
        ::DeleteFileA(strTexture);
        if (c.texture)
            WriteBytes(strTexture, bytesOf(c.texture));
        if (c.backup)
            WriteBytes(sim.Texture("VCRainStopped0004.bak"), bytesOf(c.backup));
        if (c.dx9Named)
            WriteBytes(sim.Texture("DX9VCRainStopped0004.bmp"), dx9);
        if (c.partial) {
            const std::string kind = c.partial;
            if (kind == "10")
                WriteBytes(strTexture + kPartial, dx10.substr(0, 100));
            else
                WriteBytes(sim.Texture("DX9VCRainStopped0004.bmp") + kPartial,
                           kind == "DX9" ? dx9.substr(0, 8192) : dx9);
        }
        CEngine engine(sim);
        // The count differs by state. A lone backup moved back is one repair, and a partial file
        // deleted beside it makes two.
        EXPECT_EQ(engine.Repair(), c.repairs);
        // Every counted repair logs exactly one line.
        EXPECT_EQ(static_cast<int>(engine.told.logTexts.size()), c.repairs) << engine.told.log;
        ASSERT_TRUE(PathIsFile(strTexture));
        const std::string bytes = ReadBytes(strTexture);
        // The repair always leaves the texture holding one whole payload.
        EXPECT_TRUE(bytes == dx9 || bytes == dx10);
        // The other 31 textures are DX 9, so a DX 10 texture here makes the folder mixed.
        EXPECT_EQ(engine.Switcher().Scan(), bytes == dx9 ? CTextureSwitcher::SET_DX9 : CTextureSwitcher::SET_MIXED);
        // Then a full install and a full restore must both succeed on the repaired folder.
        EXPECT_TRUE(engine.InstallDx9().bSucceeded);
        EXPECT_TRUE(AllHold(sim, "DX9"));
        EXPECT_TRUE(OtherFiles(sim).empty());
        EXPECT_TRUE(engine.RestoreDx10().bSucceeded);
        EXPECT_TRUE(AllHold(sim, ""));
    }
}

// ---------------------------------------------------------------- failures told with their cause

namespace {

// The texture every case below makes fail, in both directions.
const char kFailing[] = "VCRainMoving0006";

// The file a failure names.
enum EFailedFile { PARTIAL_FILE, TEXTURE, BACKUP, ARCHIVE };

// What one direction makes of a failure.
struct SDirectionOutcome
{
    EFailedFile file;
    std::vector<DWORD> codes;    // the system's code; Windows and Wine answer a held file differently
    const char* pszFileError;    // DX 9: the cause text of a caught file error; null: "Could not unpack"
    bool bRaised;                // DX 10: a file error was raised (the framework's box)
    const char* pszTextureHolds; // the texture's set afterwards: "DX9" or "" (DX 10)
};

// A failure the seam answers as the system would: the operation on the file
// whose name ends as given fails with the code.
struct SSeamFailure
{
    // An empty op matches no real operation, so the reset seam lets everything succeed.
    std::string op; // empty: none
    std::string pathEnd;
    DWORD dwError = ERROR_SUCCESS;
};
// State for the plain-function hook. Each case's setUp writes it, and the test resets it before
// every run.
SSeamFailure s_seam;

// Fails only the configured op. With a path ending given, it fails any path that ends in that
// text. With none, it fails any file that is read-only.
DWORD AnswerAsTheSystem(const std::string& op, const std::string& path)
{
    if (op != s_seam.op)
        return ERROR_SUCCESS;
    // Windows refuses to replace a read-only file (Wine replaces it).
    if (s_seam.pathEnd.empty()) {
        const DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
        const bool bReadOnly = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY);
        return bReadOnly ? s_seam.dwError : ERROR_SUCCESS;
    }
    const std::string& end = s_seam.pathEnd;
    // Suffix match, e.g. "...\\Texture\\DX9VCRainMoving0006.bmp.drz-part" ends with the ending
    // "DX9VCRainMoving0006.bmp.drz-part".
    const bool bMatches = path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    return bMatches ? s_seam.dwError : ERROR_SUCCESS;
}

} // namespace

// Each case runs in both directions: DX 9 from a DX 10 folder and DX 10 from a DX 9 folder. The
// failure must name the right file and code, log one message, and leave the texture whole with no
// partial file.
TEST(FailureCauseTest, EachDirectionLogsTheFileAndTheSystemsTextForWhatFailed)
{
    CTempFolder dir;
    // The lock is taken inside setUp and released right after the switch, before the checks and
    // before the folder goes.
    std::unique_ptr<COtherProcessLock> pHeld;
    const CString strTextureName = CString(kFailing) + ".bmp";
    const struct
    {
        const char* what;
        // Given the entry's name, the folder and the archive the engine is to use.
        std::function<void(const CString& strEntry, const CSimFolder& sim, CString& strArchive)> setUp;
        SDirectionOutcome dx9;
        SDirectionOutcome dx10;
    } cases[] = {
        {"a full disk as the new file is created",
         [&](const CString& strEntry, const CSimFolder&, CString&) {
             // The partial path of the entry for this direction: DX9-named for DX 9, the texture's
             // own name for DX 10.
             s_seam = {"create", (strEntry + kPartial).GetString(), ERROR_DISK_FULL};
         },
         {PARTIAL_FILE, {ERROR_DISK_FULL}, nullptr, false, ""},
         {PARTIAL_FILE, {ERROR_DISK_FULL}, nullptr, false, "DX9"}},
        {"a full disk while the new file is written",
         [&](const CString& strEntry, const CSimFolder&, CString&) {
             s_seam = {"write", (strEntry + kPartial).GetString(), ERROR_DISK_FULL};
         },
         {PARTIAL_FILE, {ERROR_DISK_FULL}, "The disk is full.", false, ""},
         {PARTIAL_FILE, {ERROR_DISK_FULL}, nullptr, true, "DX9"}},
        // DX 9 moves the texture aside, then cannot delete it; DX 10 cannot replace it.
        {"a read-only texture",
         [&](const CString&, const CSimFolder& sim, CString&) {
             ASSERT_TRUE(::SetFileAttributesA(sim.Texture(strTextureName), FILE_ATTRIBUTE_READONLY));
             // An empty path ending makes the seam fail any replace of a read-only file, as
             // Windows does.
             s_seam = {"replace", "", ERROR_ACCESS_DENIED};
         },
         {BACKUP, {ERROR_ACCESS_DENIED}, "The file could not be accessed.", false, "DX9"},
         {TEXTURE, {ERROR_ACCESS_DENIED}, nullptr, false, "DX9"}},
        {"a texture another program holds open",
         [&](const CString&, const CSimFolder& sim, CString&) {
             // Another process holds the texture open, so the failure comes from the system, not
             // the seam.
             pHeld.reset(new COtherProcessLock(sim.Texture(strTextureName)));
             ASSERT_TRUE(pHeld->IsHeld());
         },
         {TEXTURE, {ERROR_SHARING_VIOLATION}, "SHARE.EXE was not loaded, or a shared region was locked.", false, ""},
         {TEXTURE, {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}, nullptr, false, "DX9"}},
        {"a damaged entry in the archive",
         [&](const CString& strEntry, const CSimFolder&, CString& strArchive) {
             strArchive = CustomArchive(dir, [&](const std::string& name, std::string& stream, uint32_t&) {
                 if (name == strEntry.GetString())
                     stream[stream.size() / 2] ^= 0x20;
                 return true;
             });
         },
         {ARCHIVE, {ERROR_INVALID_DATA}, nullptr, false, ""},
         {ARCHIVE, {ERROR_INVALID_DATA}, nullptr, false, "DX9"}},
    };
    // Installed once for the whole test. Each run chooses its failure through s_seam.
    const CScopedFileOpHook hook(&AnswerAsTheSystem);

    for (const auto& c : cases) {
        for (bool bDx9 : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (bDx9 ? ", DX 9" : ", DX 10"));
            const SDirectionOutcome& expected = bDx9 ? c.dx9 : c.dx10;
            CSimFolder sim;
            // Each direction starts from the other set, so every texture must really change.
            bDx9 ? sim.FillDx10() : sim.FillDx9();
            // Clears the previous run's failure before setUp sets this case's one.
            s_seam = SSeamFailure();
            CString strArchive = PayloadArchive();
            // The entry read for the failing texture: "DX9VCRainMoving0006.bmp" for DX 9,
            // "VCRainMoving0006.bmp" for DX 10.
            const CString strEntry = (bDx9 ? "DX9" : "") + strTextureName;
            c.setUp(strEntry, sim, strArchive);
            CEngine engine(sim, strArchive);
            const SSwitchOutcome outcome = bDx9 ? engine.InstallDx9() : engine.RestoreDx10();
            // Releases the held file right away, so that the later checks can read it.
            pHeld.reset();

            EXPECT_FALSE(outcome.bSucceeded);
            EXPECT_EQ(outcome.failure.strTexture, kFailing);
            const CString strPartial = sim.Texture(strEntry + kPartial);
            // Indexed by EFailedFile, so this order must match the enum's: partial file, texture,
            // backup, archive.
            const CString files[] = {strPartial, sim.Texture(strTextureName), sim.Texture(CString(kFailing) + ".bak"),
                                     strArchive};
            const CString& strFile = files[expected.file];
            EXPECT_EQ(outcome.failure.strFile, strFile);
            // Any one of the listed codes passes, since a held file may be answered in more than
            // one way.
            EXPECT_NE(std::find(expected.codes.begin(), expected.codes.end(), outcome.failure.dwOsError),
                      expected.codes.end())
                << "system error " << outcome.failure.dwOsError;

            // One message: the caught file error as before, or the failure with the system's text and the file.
            const std::string cause = std::string("Cause: ") + SystemErrorLine(outcome.failure.dwOsError).GetString() +
                                      " (" + strFile.GetString() + ")";
            std::string logged;
            // DX 10 always logs "Could not restore" with the cause. DX 9 logs a caught file
            // error's text when one is expected, and "Could not unpack" with the cause otherwise.
            if (!bDx9)
                logged = std::string("Could not restore ") + strTextureName.GetString() + ". " + cause + "\n";
            else if (expected.pszFileError)
                logged = FileErrorText(strFile, expected.pszFileError);
            else
                logged = std::string("Could not unpack ") + strEntry.GetString() + "\n" + cause + "\n";
            EXPECT_EQ(engine.told.logTexts, std::vector<std::string>{logged});
            EXPECT_EQ(engine.told.shown.size(), expected.pszFileError ? 1u : 0u);
            EXPECT_EQ(engine.told.stopBoxes.size(), expected.bRaised ? 1u : 0u);

            // "DX9" + "VCRainMoving0006.bmp" names the DX 9 payload. Only the read-only DX 9 case
            // gets there, because the new texture was already in place when the backup could not
            // be deleted.
            EXPECT_TRUE(HoldsPayload(sim.Texture(strTextureName), expected.pszTextureHolds + strTextureName));
            EXPECT_FALSE(PathIsFile(strPartial)) << "no partial file is left";
        }
    }
}

// A system code's line is non-empty, has no line breaks, and starts the system's full text. A code
// with no system text gets "System error " followed by its decimal value.
TEST(FailureCauseTest, TheSystemsTextIsOneLineAndACodeWithoutTextStillSaysSomething)
{
    for (DWORD dwError : {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_INVALID_DATA}) {
        const CString text = SystemErrorText(dwError);
        const CString line = SystemErrorLine(dwError);
        EXPECT_NE(line, "") << dwError;
        EXPECT_EQ(line.Find('\n'), -1) << dwError;
        EXPECT_EQ(line.Find('\r'), -1) << dwError;
        // The line is a leading part of the full text, not a rewording of it.
        EXPECT_EQ(text.Left(line.GetLength()), line) << "the system's own text, " << dwError;
    }
    // A code the system has no text for gives an empty full text.
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "");
    EXPECT_EQ(SystemErrorLine(0x2FFFFFFF), "System error 805306367.");
    EXPECT_EQ(CauseText("C:\\FSX\\Texture\\a.bmp", 0x2FFFFFFF),
              "Cause: System error 805306367. (C:\\FSX\\Texture\\a.bmp)");
}

// Every kind of outcome in the words the user has always read: what a box
// shows (shown before anything is logged) and what the log gets.
TEST(OutcomeTextsTest, EachKindHasItsBoxAndItsLogText)
{
    // Fixed paths, so the expected texts can be written out whole.
    const CString strTexture = "C:\\FSX\\Texture\\VCRainMoving0003.bmp";
    const CString strBackup = "C:\\FSX\\Texture\\VCRainMoving0003.bak";
    const CString strPartial = "C:\\FSX\\Texture\\DX9VCRainMoving0003.bmp.drz-part";
    const CString strArchive = "C:\\Program\\Varnelix.exe";
    // The one-line system text for a full disk, which both restore failure kinds share.
    const std::string disk = SystemErrorLine(ERROR_DISK_FULL).GetString();
    using K = STextureOutcome;
    const struct
    {
        K::EKind kind;
        CString strFile;
        DWORD dwOsError;
        int nCause;
        SOutcomeTexts::EBox box;
        std::string boxText;
        std::string log;
    } cases[] = {
        {K::DONE, "", ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "", ""},
        {K::TEXTURE_MISSING, strTexture, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         NotInFolder("VCRainMoving0003.bmp")},
        {K::BACKUP_NOT_MADE, strBackup, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Could not create backup file for VCRainMoving0003.bmp\n"},
        {K::UNPACK_FAILED, strArchive, ERROR_INVALID_DATA, 0, SOutcomeTexts::BOX_NONE, "",
         std::string("Could not unpack DX9VCRainMoving0003.bmp\nCause: ") +
             SystemErrorLine(ERROR_INVALID_DATA).GetString() + " (C:\\Program\\Varnelix.exe)\n"},
        {K::RENAME_FAILED, strTexture, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Could not rename C:\\FSX\\Texture\\VCRainMoving0003.bmp \n"},
        {K::FILE_ERROR, strPartial, ERROR_DISK_FULL, CFileException::diskFull, SOutcomeTexts::BOX_EXCLAMATION,
         FileErrorText(strPartial, "The disk is full."), FileErrorText(strPartial, "The disk is full.")},
        {K::FILE_ERROR, "", ERROR_GEN_FAILURE, CFileException::genericException, SOutcomeTexts::BOX_EXCLAMATION,
         FileErrorText("", "An unspecified error occurred."), FileErrorText("", "An unspecified error occurred.")},
        {K::RESTORE_FAILED, strPartial, ERROR_DISK_FULL, 0, SOutcomeTexts::BOX_NONE, "",
         "Could not restore VCRainMoving0003.bmp. Cause: " + disk + " (" + strPartial.GetString() + ")\n"},
        {K::RESTORE_FILE_ERROR, strPartial, ERROR_DISK_FULL, CFileException::diskFull, SOutcomeTexts::BOX_STOP,
         std::string("The disk is full while accessing ") + strPartial.GetString() + ".",
         "Could not restore VCRainMoving0003.bmp. Cause: " + disk + " (" + strPartial.GetString() + ")\n"},
        {K::PARTIAL_DELETED, strPartial, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: deleted DX9VCRainMoving0003.bmp.drz-part, an unfinished file of an interrupted switch.\n"},
        {K::PARTIAL_NOT_DELETED, strPartial, ERROR_SHARING_VIOLATION, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: could not delete DX9VCRainMoving0003.bmp.drz-part, an unfinished file of an interrupted switch: "
         "SHARE.EXE was not loaded, or a shared region was locked.\n"},
        {K::BACKUP_MOVED_BACK, strBackup, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: VCRainMoving0003.bmp was missing; its backup VCRainMoving0003.bak was moved back to its name.\n"},
        {K::BACKUP_NOT_MOVED_BACK, strBackup, ERROR_ACCESS_DENIED, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: VCRainMoving0003.bmp is missing, and its backup VCRainMoving0003.bak could not be moved back: "
         "The file could not be accessed.\n"},
        {K::BACKUP_KEPT, strBackup, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: VCRainMoving0003.bak was left as it is: it holds neither set's VCRainMoving0003.bmp and may be "
         "your own file.\n"},
        {K::DX10_BACKUP_DELETED, strBackup, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: deleted the leftover backup VCRainMoving0003.bak, a copy of the DX 10 texture "
         "VCRainMoving0003.bmp.\n"},
        {K::DX9_BACKUP_DELETED, strBackup, ERROR_SUCCESS, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: deleted the leftover backup VCRainMoving0003.bak, a copy of the DX 9 texture "
         "VCRainMoving0003.bmp.\n"},
        {K::BACKUP_NOT_DELETED, strBackup, 0x2FFFFFFF, 0, SOutcomeTexts::BOX_NONE, "",
         "Repair: could not delete the leftover backup VCRainMoving0003.bak: An unspecified error occurred.\n"},
    };
    // Builds each outcome from the table and checks the box kind, the box text and the log text
    // all at once.
    for (const auto& c : cases) {
        STextureOutcome outcome;
        outcome.kind = c.kind;
        // Partial-file outcomes are not tied to a texture, so their strTexture is empty and their
        // log takes the name from strFile.
        outcome.strTexture = c.kind == K::PARTIAL_DELETED || c.kind == K::PARTIAL_NOT_DELETED ? "" : "VCRainMoving0003";
        outcome.strFile = c.strFile;
        // The same entry name for every case. Only UNPACK_FAILED's text uses it.
        outcome.strEntry = "DX9VCRainMoving0003.bmp";
        outcome.dwOsError = c.dwOsError;
        outcome.nCause = c.nCause;
        const SOutcomeTexts texts = OutcomeTexts(outcome);
        // Streams the kind number, so a failure names the table row.
        EXPECT_EQ(texts.box, c.box) << "kind " << c.kind;
        EXPECT_EQ(texts.strBox, c.boxText.c_str()) << "kind " << c.kind;
        EXPECT_EQ(texts.strLog, c.log.c_str()) << "kind " << c.kind;
    }
}

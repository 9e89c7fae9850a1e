// Where start-up finds the simulator: every place alone and together, what
// counts as a simulator folder, the remembered pick, and what the user sees.
#include "app/SwitcherApp.h"
#include "platform/FolderLock.h"
#include "platform/SystemRegistryReader.h"
#include "res/resource.h"
#include "tests/SimFolder.h"
#include "tests/SimRegistry.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "textures/SimFolderLocator.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// A registry of the test's own: the places it was given, nothing else. It
// records how each value was asked for.
class CTableRegistry : public CRegistryReader
{
public:
    // One entry per read, in call order; samView stays 0 for GetStringValue, which takes no view.
    struct SRead
    {
        bool bMayCreate; // asked through GetStringValue, which creates a missing key
        HKEY hRoot;
        CString strKey;
        CString strValue;
        REGSAM samView;
    };

    // Keeps the place's address, not a copy, so the place must outlive this registry.
    void Set(const SSimRegistryPlace& place, const CString& strValue) { m_values.push_back({&place, strValue}); }

    CString GetStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName) const override
    {
        // Looked up as view 0, so only places whose samView is 0 can answer it.
        m_reads.push_back({true, hRoot, strSubKey, strValueName, 0});
        return Find(hRoot, strSubKey, strValueName, 0);
    }
    CString ReadStringValue(HKEY hRoot, const CString& strSubKey, const CString& strValueName,
                            REGSAM samView) const override
    {
        m_reads.push_back({false, hRoot, strSubKey, strValueName, samView});
        return Find(hRoot, strSubKey, strValueName, samView);
    }

    // Public so tests can check the order and manner of reads; mutable because both read methods
    // are const.
    mutable std::vector<SRead> m_reads;

private:
    CString Find(HKEY hRoot, const CString& strSubKey, const CString& strValueName, REGSAM samView) const
    {
        // The last value set wins, as a write over an older one would.
        for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
            const SSimRegistryPlace& place = *it->first;
            // All four must match: the same key and value under another root or another view is
            // another place and reads as kNoStringFound.
            if (place.hRoot == hRoot && strSubKey == place.pszKey && strValueName == place.pszValue &&
                place.samView == samView)
                return it->second;
        }
        return kNoStringFound;
    }

    std::vector<std::pair<const SSimRegistryPlace*, CString>> m_values;
};

// What start-up did.
struct SStartOutcome
{
    // Counts stay 0 and strings empty for any dialog or report start-up never reached.
    int nPathDialogs = 0;
    CString strOffered;     // the folder the path dialog opened with
    int nMainDialogs = 0;
    CString strMainFolder;  // the folder the main dialog was given
    // Every folder passed to RememberSimFolder, in call order.
    std::vector<CString> remembered;
    // Text of ReportStartupFailure, or "in use: " and the folder from ReportFolderInUse; a later
    // report overwrites an earlier one.
    CString strFailure;
};

// Start-up with the program's folder and the dialogs of the test, on the
// test's registry or (without one) the machine's.
class CLocatingApp : public CSwitcherApp
{
public:
    // pRegistry may be null: SimRegistry then falls back to the base class, and RememberSimFolder
    // also writes through the base class.
    CLocatingApp(const CRegistryReader* pRegistry, const CString& strProgramFolder)
        : m_pRegistry(pRegistry), m_strProgramFolder(strProgramFolder)
    {
    }

    // What the path dialog returns; IDCANCEL by default, so a plain Start sees the user cancel.
    INT_PTR m_nPathResult = IDCANCEL;
    CString m_strPick; // what the user ends the path dialog with; empty: the folder offered
    SStartOutcome m_outcome;

protected:
    const CRegistryReader& SimRegistry() const override
    {
        return m_pRegistry ? *m_pRegistry : CSwitcherApp::SimRegistry();
    }
    CString ProgramFolder() const override { return m_strProgramFolder; }
    // Records the folder offered before replacing it with m_strPick, so strOffered shows
    // start-up's own choice, not the user's.
    INT_PTR RunPathDialog(CString& strFolder) override
    {
        ++m_outcome.nPathDialogs;
        m_outcome.strOffered = strFolder;
        if (!m_strPick.IsEmpty())
            strFolder = m_strPick;
        return m_nPathResult;
    }
    // Records the folder and returns IDCANCEL at once, without showing anything.
    INT_PTR RunMainDialog(CSwitcherDlg& dlg) override
    {
        ++m_outcome.nMainDialogs;
        m_outcome.strMainFolder = dlg.GetSimFolder();
        return IDCANCEL;
    }
    void ReportStartupFailure(CSwitcherDlg&, const char* pszText) override { m_outcome.strFailure = pszText; }
    void ReportFolderInUse(const CString& strFolder) override { m_outcome.strFailure = "in use: " + strFolder; }
    // Records every call; with a test registry it stops there, so the table never changes and a
    // test wanting the pick remembered must Set kRememberedPlace itself.
    void RememberSimFolder(const CString& strFolder) override
    {
        m_outcome.remembered.push_back(strFolder);
        if (!m_pRegistry)
            CSwitcherApp::RememberSimFolder(strFolder); // on the machine's registry, for real
    }

private:
    const CRegistryReader* m_pRegistry;
    CString m_strProgramFolder;
};

// Folders of every kind start-up may meet, in a temporary folder that is
// also the current one (so that a relative value would name a simulator).
class SimLocationTest : public testing::Test
{
protected:
    // Builds each kind of candidate: two good simulators, one under Cyrillic and Chinese names,
    // one with Texture but no markers, one with controls.dll but no Texture, and an empty Tools
    // folder for the program.
    void SetUp() override
    {
        CSimFolder::CreateAt(m_strA);
        CSimFolder::CreateAt(m_strB);
        CreateFolder(m_dir / "Игры");
        CSimFolder::CreateAt(m_strCyrillic);
        CreateFolder(m_strNoMarker);
        CreateFolder(m_strNoMarker + "\\Texture");
        CreateFolder(m_strNoTexture);
        // controls.dll alone, with no Texture folder, for the case that rejects a candidate
        // without Texture.
        WriteBytes(m_strNoTexture + "\\controls.dll", "x");
        CreateFolder(m_strTools);
        // A subfolder of m_strA stands for the program installed in a folder of its own inside the
        // simulator's.
        CreateFolder(m_strA + "\\Drizzlex");
        wchar_t szOld[MAX_PATH] = {0};
        ::GetCurrentDirectoryW(MAX_PATH, szOld);
        m_strOldCurrent = WideToUtf8(szOld);
        // The temporary folder becomes current, so the relative value "FSX" would resolve to
        // m_strA; TearDown restores the folder saved above.
        ASSERT_TRUE(::SetCurrentDirectoryW(Utf8ToWide(m_dir.Path()).c_str()));
    }
    void TearDown() override { ::SetCurrentDirectoryW(Utf8ToWide(m_strOldCurrent).c_str()); }

    // Runs start-up; the user cancels any path dialog.
    SStartOutcome Start(const CTableRegistry& registry, const CString& strProgramFolder)
    {
        // The app lives only for this call; only its outcome is returned.
        CLocatingApp app(&registry, strProgramFolder);
        app.InitInstance();
        return app.m_outcome;
    }

    // Declared before the paths below: members initialise in declaration order, and each path is
    // built from m_dir.
    CTempFolder m_dir;
    const CString m_strA = m_dir / "FSX";
    const CString m_strB = m_dir / "Steam FSX";
    const CString m_strCyrillic = m_dir / "Игры\\Flight Simulator X 飞行";
    const CString m_strNoMarker = m_dir / "NoControlsDll";
    const CString m_strNoTexture = m_dir / "NoTexture";
    // Ends in a backslash, unlike the folders above.
    const CString m_strTools = m_dir / "Tools\\";
    CString m_strOldCurrent;
};

} // namespace

TEST_F(SimLocationTest, EachPlaceAloneAndTogetherGivesTheFolderOrTheDialog)
{
    // Expected folders carry a trailing backslash whatever form the value had; values differing
    // only in that backslash or in letter case, Cyrillic included, count as one folder, as the
    // "same folder" cases expect.
    const CString a = m_strA + "\\";
    const CString b = m_strB + "\\";
    const CString cyrillic = m_strCyrillic + "\\";
    // Empty: the path dialog opens with no folder offered.
    const CString none;
    // bMainDialog means exactly one candidate survived; otherwise the dialog offers the remembered
    // folder if it still counts, else the first place's. "two different folders" offers a,
    // SetupPath coming first; add b as remembered and b is offered; a remembered NoControlsDll
    // folder is dropped and a is offered again. A registry folder beside the program's own offers
    // b, the registry read coming first.
    struct SCase
    {
        const char* pszWhat;
        std::vector<std::pair<const SSimRegistryPlace*, CString>> values;
        CString strProgramFolder;
        bool bMainDialog; // else the path dialog
        CString strFolder; // the main dialog's folder, or the one the path dialog offers
    } const cases[] = {
        {"nothing anywhere", {}, m_strTools, false, none},
        {"SetupPath alone", {{&kSetupPathPlace, m_strA}}, m_strTools, true, a},
        {"boxed edition's per-user AppPath alone", {{&kFsxAppPathPlace, a}}, m_strTools, true, a},
        {"Steam Edition's AppPath alone", {{&kSteamAppPathPlace, m_strB}}, m_strTools, true, b},
        {"Dovetail's 32-bit view alone", {{&kDovetail32Place, m_strB}}, m_strTools, true, b},
        {"Dovetail's 64-bit view alone", {{&kDovetail64Place, b}}, m_strTools, true, b},
        {"the remembered pick alone", {{&kRememberedPlace, b}}, m_strTools, true, b},
        {"the program in the simulator's folder", {}, a, true, a},
        {"the program in a folder of its own there", {}, a + "Drizzlex\\", true, a},
        {"a Cyrillic and Chinese folder name", {{&kSteamAppPathPlace, m_strCyrillic}}, m_strTools, true, cyrillic},
        {"two different folders", {{&kSetupPathPlace, m_strA}, {&kSteamAppPathPlace, m_strB}}, m_strTools, false, a},
        {"two different folders, the second remembered",
         {{&kSetupPathPlace, m_strA}, {&kSteamAppPathPlace, m_strB}, {&kRememberedPlace, b}},
         m_strTools,
         false,
         b},
        {"a registry folder and the program's own", {{&kDovetail64Place, m_strB}}, a, false, b},
        {"a remembered pick that no longer counts, and two folders",
         {{&kSetupPathPlace, m_strA}, {&kSteamAppPathPlace, m_strB}, {&kRememberedPlace, m_strNoMarker}},
         m_strTools,
         false,
         a},
        {"the same folder twice: trailing backslash and letter case",
         {{&kSetupPathPlace, m_strA}, {&kFsxAppPathPlace, Upper(a)}},
         m_strTools,
         true,
         a},
        {"the same folder twice: Cyrillic letter case",
         {{&kSteamAppPathPlace, m_strCyrillic}, {&kDovetail32Place, Upper(cyrillic)}},
         m_strTools,
         true,
         cyrillic},
        {"the same folder in every place",
         {{&kSetupPathPlace, m_strA},
          {&kFsxAppPathPlace, a},
          {&kSteamAppPathPlace, Upper(m_strA)},
          {&kDovetail32Place, m_strA},
          {&kDovetail64Place, Upper(a)},
          {&kRememberedPlace, a}},
         a + "Drizzlex\\",
         true,
         a},
        {"a candidate without controls.dll", {{&kSetupPathPlace, m_strNoMarker}}, m_strTools, false, none},
        {"a candidate without controls.dll beside a good one",
         {{&kSteamAppPathPlace, m_strNoMarker}, {&kDovetail64Place, m_strB}},
         m_strTools,
         true,
         b},
        {"a candidate without Texture", {{&kFsxAppPathPlace, m_strNoTexture}}, m_strTools, false, none},
        {"a relative value", {{&kSteamAppPathPlace, "FSX"}, {&kDovetail32Place, "FSX\\"}}, m_strTools, false, none},
        {"a drive-relative value", {{&kFsxAppPathPlace, m_strA.Left(2) + "FSX"}}, m_strTools, false, none},
    };
    // The relative cases would name m_strA if resolved against the current folder, yet expect the
    // dialog with nothing offered; m_strA.Left(2) is the drive and colon, so that value has the
    // drive-relative form such as "C:FSX".
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A fresh registry per case, so values of one case never reach the next.
        CTableRegistry registry;
        for (const auto& value : c.values)
            registry.Set(*value.first, value.second);
        // Start keeps the default IDCANCEL, so any path dialog is cancelled and the failure text
        // follows.
        const SStartOutcome outcome = Start(registry, c.strProgramFolder);
        if (c.bMainDialog) {
            EXPECT_EQ(outcome.nPathDialogs, 0);
            // ASSERT because strMainFolder means nothing without the dialog; it ends the whole
            // test, not just this case.
            ASSERT_EQ(outcome.nMainDialogs, 1);
            EXPECT_EQ(outcome.strMainFolder, c.strFolder);
        } else {
            EXPECT_EQ(outcome.nPathDialogs, 1);
            EXPECT_EQ(outcome.strOffered, c.strFolder) << "the folder the dialog opens with";
            EXPECT_EQ(outcome.nMainDialogs, 0) << "the user cancelled";
            EXPECT_EQ(outcome.strFailure, "The path to Microsoft Flight Simulator X could not be found.\n"
                                          "No path was selected from the \"Browse\" menu!");
        }
        EXPECT_TRUE(outcome.remembered.empty()) << "nothing was picked";
    }
}

TEST_F(SimLocationTest, OnlySetupPathIsReadInAWayThatMayCreateItsKey)
{
    // An empty registry, so every read misses and the locator goes on to read each place in turn.
    CTableRegistry registry;
    // The locator alone, without the app, so only its own reads are recorded.
    CSimFolderLocator locator(registry, m_strTools);
    locator.Search();
    // Exactly six reads in this order, only the first through GetStringValue.
    struct SExpected
    {
        bool bMayCreate;
        const SSimRegistryPlace* pPlace;
    } const expected[] = {{true, &kSetupPathPlace},     {false, &kFsxAppPathPlace}, {false, &kSteamAppPathPlace},
                          {false, &kDovetail32Place},   {false, &kDovetail64Place}, {false, &kRememberedPlace}};
    // ASSERT, as the loop below indexes m_reads by the expected count.
    ASSERT_EQ(registry.m_reads.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CTableRegistry::SRead& read = registry.m_reads[i];
        const SSimRegistryPlace& place = *expected[i].pPlace;
        SCOPED_TRACE(place.pszWhat);
        EXPECT_EQ(read.bMayCreate, expected[i].bMayCreate);
        EXPECT_EQ(read.hRoot, place.hRoot);
        EXPECT_EQ(read.strKey, place.pszKey);
        EXPECT_EQ(read.strValue, place.pszValue);
        EXPECT_EQ(read.samView, place.samView);
    }
}

TEST_F(SimLocationTest, APickThatPassesTheCheckIsRememberedAndOfferedFirstNextTime)
{
    // One registry across all runs, so what a run remembers is there for the next.
    CTableRegistry registry;
    registry.Set(kSetupPathPlace, m_strA);
    registry.Set(kSteamAppPathPlace, m_strB);

    // Run one offers a, SetupPath coming first; the user picks m_strB without a backslash and it
    // is remembered with one. Run two offers that pick and is cancelled. Run three accepts the
    // offered b and remembers it again. Run four picks NoTexture, which is refused: no main
    // dialog, nothing remembered.
    struct SRun
    {
        const char* pszWhat;
        INT_PTR nResult;
        CString strPick;
        CString strOffered;
        bool bMainDialog;
        std::vector<CString> remembered;
    } const runs[] = {
        {"the user browses for the second folder", IDOK, m_strB, m_strA + "\\", true, {m_strB + "\\"}},
        {"next run: the pick is offered", IDCANCEL, "", m_strB + "\\", false, {}},
        {"OK on the folder offered", IDOK, "", m_strB + "\\", true, {m_strB + "\\"}},
        {"a folder without Texture is not remembered", IDOK, m_strNoTexture, m_strB + "\\", false, {}},
    };
    for (const SRun& run : runs) {
        SCOPED_TRACE(run.pszWhat);
        CLocatingApp app(&registry, m_strTools);
        app.m_nPathResult = run.nResult;
        app.m_strPick = run.strPick;
        app.InitInstance();
        EXPECT_EQ(app.m_outcome.nPathDialogs, 1);
        EXPECT_EQ(app.m_outcome.strOffered, run.strOffered);
        EXPECT_EQ(app.m_outcome.nMainDialogs, run.bMainDialog ? 1 : 0);
        EXPECT_EQ(app.m_outcome.remembered, run.remembered);
        // Stands in for the write CLocatingApp skips with a test registry; being set last, it wins
        // in Find.
        for (const CString& strFolder : app.m_outcome.remembered)
            registry.Set(kRememberedPlace, strFolder);
    }

    // Alone, the remembered folder opens the main dialog at once.
    CTableRegistry onlyRemembered;
    onlyRemembered.Set(kRememberedPlace, m_strB + "\\");
    const SStartOutcome outcome = Start(onlyRemembered, m_strTools);
    EXPECT_EQ(outcome.nPathDialogs, 0);
    EXPECT_EQ(outcome.strMainFolder, m_strB + "\\");
}

TEST_F(SimLocationTest, APickForAFolderAnotherDrizzlexWorksInIsNotRemembered)
{
    // Another thread holds the folder's lock as another program would.
    HANDLE hHeld = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Manual-reset events: once set they stay set, so neither wait can miss its signal.
    HANDLE hRelease = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const CString strFolder = m_strB + "\\";
    // The lambda captures by reference; strFolder and both handles outlive it because join comes
    // before they go.
    std::thread holder([&]() {
        CFolderLock lock("Drizzlex");
        // hHeld is set only once the lock is taken, so the app starts only while the folder is
        // held.
        if (lock.Take(strFolder) == CFolderLock::LOCK_TAKEN)
            ::SetEvent(hHeld);
        ::WaitForSingleObject(hRelease, kPatientWaitMs);
    });
    ASSERT_EQ(::WaitForSingleObject(hHeld, kPatientWaitMs), WAIT_OBJECT_0);

    CTableRegistry registry;
    CLocatingApp app(&registry, m_strTools);
    app.m_nPathResult = IDOK;
    app.m_strPick = m_strB;
    // The lock is held through all of InitInstance and released only afterwards.
    app.InitInstance();
    ::SetEvent(hRelease);
    holder.join();
    ::CloseHandle(hHeld);
    ::CloseHandle(hRelease);

    // The folder is reported with a trailing backslash, though the pick had none.
    EXPECT_EQ(app.m_outcome.strFailure, "in use: " + strFolder);
    EXPECT_EQ(app.m_outcome.nMainDialogs, 0);
    EXPECT_TRUE(app.m_outcome.remembered.empty()) << "a refused start writes nothing";
}

TEST(SimFolderLocatorTest, FolderAboveTheProgramsOwn)
{
    const struct
    {
        const char* pszFolder;
        const char* pszParent;
    } cases[] = {
        {"C:\\Games\\FSX\\Drizzlex\\", "C:\\Games\\FSX\\"},
        {"C:\\Games\\FSX\\Drizzlex", "C:\\Games\\FSX\\"},
        {"D:\\Игры\\雨\\", "D:\\Игры\\"},
        {"C:\\FSX\\", "C:\\"},
        {"C:\\", ""},
        {"", ""},
    };
    // The last component is dropped, with or without a trailing backslash, and the answer ends in
    // one: "C:\\Games\\FSX\\Drizzlex" gives "C:\\Games\\FSX\\". A root or an empty folder has no
    // parent and gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(CSimFolderLocator::ParentFolderOf(c.pszFolder), c.pszParent) << c.pszFolder;
}

namespace {

// A folder of nothing, for start-ups on the machine's registry: the test
// program's own folder must not decide.
const char kNoSimulatorHere[] = "C:\\windows\\";

// Every registry place, in the order the locator reads them.
const SSimRegistryPlace* const kEveryPlace[] = {&kSetupPathPlace,  &kFsxAppPathPlace, &kSteamAppPathPlace,
                                                &kDovetail32Place, &kDovetail64Place, &kRememberedPlace};

// Opens for reading only, which creates nothing; samView chooses the 32-bit or 64-bit view.
bool KeyExists(HKEY hRoot, const char* pszKey, REGSAM samView)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(hRoot, Utf8ToWide(pszKey).c_str(), 0, KEY_READ | samView, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

// Deletes a key and all below it, in the registry view given.
void DeleteKeyTree(HKEY hRoot, const char* pszParent, const char* pszName, REGSAM samView)
{
    // A missing parent leaves nothing to delete, so the function returns quietly.
    HKEY hParent = nullptr;
    if (::RegOpenKeyExW(hRoot, Utf8ToWide(pszParent).c_str(), 0, KEY_ALL_ACCESS | samView, &hParent) !=
        ERROR_SUCCESS)
        return;
    ::RegDeleteTreeW(hParent, Utf8ToWide(pszName).c_str());
    ::RegCloseKey(hParent);
}

// Works on the machine's real registry, with every place's value cleared before and after each
// test.
class RegistryStartTest : public testing::Test
{
protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    static void ClearAll()
    {
        for (const SSimRegistryPlace* place : kEveryPlace)
            ClearSimRegistryValue(*place);
    }

    // Two real simulator folders with markers, removed with the fixture.
    CSimFolder m_a{true};
    CSimFolder m_b{true};
};

} // namespace

TEST_F(RegistryStartTest, ThePickIsWrittenToOurOwnKeyAndPreferredAndTheSimulatorsKeysStayAsTheyWere)
{
    // Values without the trailing backslash, as the registry gives them.
    SetSimRegistryValue(kSetupPathPlace, m_a.Path());
    SetSimRegistryValue(kSteamAppPathPlace, m_b.Path());
    {
        // Null registry: reads and the remembered write go to the machine's registry.
        CLocatingApp app(nullptr, kNoSimulatorHere);
        app.m_nPathResult = IDOK;
        app.m_strPick = m_b.Path();
        app.InitInstance();
        EXPECT_EQ(app.m_outcome.strOffered, m_a.Root()) << "nothing remembered yet: the first place's folder";
        EXPECT_EQ(app.m_outcome.strMainFolder, m_b.Root());
    }
    // After the app is gone, the pick is stored with its backslash and the simulator values are
    // unchanged.
    EXPECT_EQ(SimRegistryValue(kRememberedPlace), m_b.Root());
    EXPECT_EQ(SimRegistryValue(kSetupPathPlace), m_a.Path());
    EXPECT_EQ(SimRegistryValue(kSteamAppPathPlace), m_b.Path());
    // The places never set still read "(none)", so remembering the pick wrote to none of them.
    for (const SSimRegistryPlace* place : {&kFsxAppPathPlace, &kDovetail32Place, &kDovetail64Place})
        EXPECT_EQ(SimRegistryValue(*place), "(none)") << place->pszWhat;

    {
        // The same two values, now with b remembered: still two candidates, so the dialog opens
        // and offers b first.
        CLocatingApp app(nullptr, kNoSimulatorHere);
        app.InitInstance();
        EXPECT_EQ(app.m_outcome.nPathDialogs, 1);
        EXPECT_EQ(app.m_outcome.strOffered, m_b.Root()) << "the remembered pick comes first";
    }

    // With the Steam value gone, SetupPath and the pick are still two folders.
    ClearSimRegistryValue(kSteamAppPathPlace);
    {
        CLocatingApp app(nullptr, kNoSimulatorHere);
        app.InitInstance();
        EXPECT_EQ(app.m_outcome.nPathDialogs, 1);
        EXPECT_EQ(app.m_outcome.strOffered, m_b.Root());
    }
    // With SetupPath gone too, the pick alone opens the main dialog.
    ClearSimRegistryValue(kSetupPathPlace);
    CLocatingApp app(nullptr, kNoSimulatorHere);
    app.InitInstance();
    EXPECT_EQ(app.m_outcome.nPathDialogs, 0);
    EXPECT_EQ(app.m_outcome.strMainFolder, m_b.Root());
}

TEST_F(RegistryStartTest, LookingCreatesNoKey)
{
    // Our own key and every simulator key but SetupPath's, which has always
    // been opened in a way that creates it.
    const struct
    {
        HKEY hRoot;
        const char* pszParent;
        const char* pszName;
        const char* pszKey;
        REGSAM samView;
    } keys[] = {
        {HKEY_CURRENT_USER, "Software", "Drizzlex", "Software\\Drizzlex", 0},
        {HKEY_CURRENT_USER, "Software\\Microsoft\\Microsoft Games", "Flight Simulator - Steam Edition",
         "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0", 0},
        {HKEY_CURRENT_USER, "Software\\Microsoft\\Microsoft Games", "Flight Simulator",
         "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0", 0},
        {HKEY_LOCAL_MACHINE, "Software", "Dovetail Games", "Software\\Dovetail Games\\FSX\\10.0", KEY_WOW64_32KEY},
        {HKEY_LOCAL_MACHINE, "Software", "Dovetail Games", "Software\\Dovetail Games\\FSX\\10.0", KEY_WOW64_64KEY},
    };
    // Each key tree is deleted first, so any key found afterwards was made by Search; the last two
    // entries differ only in samView, one per registry view.
    for (const auto& key : keys)
        DeleteKeyTree(key.hRoot, key.pszParent, key.pszName, key.samView);

    // The real reader, so this checks how CSystemRegistryReader opens keys, not only which calls
    // the locator makes.
    CSystemRegistryReader registry;
    CSimFolderLocator locator(registry, kNoSimulatorHere);
    locator.Search();
    // No folder either: every value was cleared and the program folder holds no simulator.
    EXPECT_TRUE(locator.GetFolders().empty());
    for (const auto& key : keys)
        EXPECT_FALSE(KeyExists(key.hRoot, key.pszKey, key.samView)) << key.pszKey;
}

TEST_F(RegistryStartTest, ValuesOutsideTheCodePageAndBothDovetailViewsAreRead)
{
    CTempFolder dir;
    const CString strCyrillic = dir / "Игры";
    const CString strChinese = dir / "模拟飞行";
    CreateFolder(strCyrillic);
    CreateFolder(strChinese);
    // Both simulator folders lie below non-ASCII names, so each value holds characters outside the
    // code page.
    CSimFolder::CreateAt(strCyrillic + "\\FSX");
    CSimFolder::CreateAt(strChinese + "\\FSX");
    for (const SSimRegistryPlace* place :
         {&kSetupPathPlace, &kFsxAppPathPlace, &kSteamAppPathPlace, &kDovetail32Place, &kDovetail64Place}) {
        SCOPED_TRACE(place->pszWhat);
        // Cleared on each pass, so only this place holds a value and exactly one folder may be
        // found.
        ClearAll();
        SetSimRegistryValue(*place, strCyrillic + "\\FSX");
        CSystemRegistryReader registry;
        CSimFolderLocator locator(registry, kNoSimulatorHere);
        locator.Search();
        // The folder comes back with a trailing backslash the value lacked.
        EXPECT_EQ(locator.GetFolders(), std::vector<CString>{strCyrillic + "\\FSX\\"});
    }
    // On a 64-bit Windows the two views are two places: one folder in each
    // makes two. A 32-bit Windows has one registry, holding the value written last.
    ClearAll();
    SetSimRegistryValue(kDovetail32Place, strCyrillic + "\\FSX");
    SetSimRegistryValue(kDovetail64Place, strChinese + "\\FSX");
    // bWow64 stays FALSE unless this process runs under WOW64, and only then are two views
    // expected.
    BOOL bWow64 = FALSE;
    ::IsWow64Process(::GetCurrentProcess(), &bWow64);
    CSystemRegistryReader registry;
    CSimFolderLocator locator(registry, kNoSimulatorHere);
    locator.Search();
    // The result follows the read order: the 32-bit view before the 64-bit one.
    if (bWow64)
        EXPECT_EQ(locator.GetFolders(), (std::vector<CString>{strCyrillic + "\\FSX\\", strChinese + "\\FSX\\"}));
    else
        EXPECT_EQ(locator.GetFolders(), std::vector<CString>{strChinese + "\\FSX\\"});
}

TEST(FoundFolderTextTest, AFolderOutsideTheCodePageShowsWholeAndFitsItsText)
{
    CTempFolder dir;
    // A long name with Cyrillic and Chinese characters, testing both the text conversion and the
    // wrapping.
    const CString strFolder = dir / "Игры\\Microsoft Flight Simulator X 微软模拟飞行";
    CreateFolder(dir / "Игры");
    CSimFolder::CreateAt(strFolder);
    CSwitcherDlg dlg(DRZ_VARNELIX_EXE);
    PrepareDialog(dlg, strFolder + "\\");
    // The text the program shows: its own item name is measured.
    dlg.m_strItemName = CSwitcherDlg::kItemName;
    CString shown;
    RECT rcText = {}, rcControl = {};
    WithReadyDialog(dlg, [&]() {
        // The tick that shows the welcome texts.
        ::SendMessageW(dlg.m_hWnd, WM_TIMER, CSwitcherDlg::kStageTimerId, 0);
        HWND hText = ::GetDlgItem(dlg.m_hWnd, IDC_INSTALL_INTRO);
        shown = ControlText(dlg, IDC_INSTALL_INTRO);
        ::GetClientRect(hText, &rcControl);
        // DT_CALCRECT keeps the left edge and width, then moves bottom, and right for a word too
        // long to wrap, out to what the text needs; both are then checked against the control.
        rcText = rcControl;
        HDC hDC = ::GetDC(hText);
        // The control's own font from WM_GETFONT; otherwise the DC's default font would be
        // measured. The old font is selected back before the DC is released.
        HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(hText, WM_GETFONT, 0, 0)));
        std::wstring text = Utf8ToWide(shown);
        // As a static control lays out its text.
        ::DrawTextW(hDC, &text[0], static_cast<int>(text.size()), &rcText,
                    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_LEFT);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(hText, hDC);
    });
    // The folder appears whole, with its trailing backslash, between the fixed lines.
    EXPECT_EQ(shown, "Flight Simulator X was found at:\n" + strFolder + "\\\nReady to format your " + CSwitcherDlg::kItemName);
    EXPECT_LE(rcText.right, rcControl.right) << "wider than static 1039";
    EXPECT_LE(rcText.bottom, rcControl.bottom) << "taller than static 1039";
}

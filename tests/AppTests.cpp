// Start-up and the main dialog, in-process.
#include "app/SwitcherApp.h"
#include "textures/TexturePaths.h"
#include "tests/ArchiveRedirect.h"
#include "tests/PostedTicksDlg.h"
#include "tests/SimFolder.h"
#include "tests/SimRegistry.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "ui/SplashPicture.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

// The key whose SetupPath value start-up reads the simulator folder from. The start-up tests write
// and delete that value under HKEY_LOCAL_MACHINE, so they need write rights to that hive.
const char kFsxKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
// A scratch key for the FindSimFolder cases; each of those tests removes its parent key whole when
// done.
const char kTestKey[] = "Software\\DrizzlexTests\\Sim";

// Writes REG_SZ through the ANSI API; the size is the text's bytes plus its NUL. A failed
// ASSERT_EQ returns from this helper only, so the calling test goes on.
void SetHklmString(const char* key, const char* name, const CString& value)
{
    HKEY h = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                     static_cast<DWORD>(value.GetLength() + 1));
    ::RegCloseKey(h);
}

// Deletes the value only when the key opens; a missing key or value is left as it is, so it may
// run before anything was written.
void DeleteHklmValue(const char* key, const char* name)
{
    HKEY h = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
        ::RegDeleteValueA(h, name);
        ::RegCloseKey(h);
    }
}

// The folder of the running test program, where start-up failures are logged.
CString ProgramFolderLog()
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString p(path);
    // Cuts just after the last backslash. With no backslash, slash ends at -1 and Left(0) leaves
    // only the log name.
    int slash = p.GetLength() - 1;
    while (slash >= 0 && p.GetAt(slash) != '\\')
        --slash;
    return p.Left(slash + 1) + "VCRainError.txt";
}

// Makes a folder the process's current one while the object lives.
class CCurrentFolder
{
public:
    // The old folder is saved before the change, so the destructor puts it back even when entering
    // failed. Entered tells the test whether it may go on.
    explicit CCurrentFolder(const CString& strPath)
    {
        ::GetCurrentDirectoryA(MAX_PATH, m_szOld);
        m_bEntered = ::SetCurrentDirectoryA(strPath) != FALSE;
    }
    ~CCurrentFolder() { ::SetCurrentDirectoryA(m_szOld); }
    // Not copyable: every copy's destructor would set the old folder again, perhaps after a later
    // change.
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;
    bool Entered() const { return m_bEntered; }

private:
    // Zeroed so that the buffer holds a terminated string even when the query writes nothing.
    char m_szOld[MAX_PATH] = {0};
    bool m_bEntered = false;
};

} // namespace

// FindSimFolder reads the value, checks for the marker the version asks for, and answers with one
// trailing backslash or the sentinel. sim carries both marker files, so its outcome depends on the
// version alone; bare carries none.
TEST(FindSimFolderTest, RegistryLookUps)
{
    CTempFolder dir;
    CString sim = dir / "FSX";
    ::CreateDirectoryA(sim, nullptr);
    WriteBytes(sim + "\\controls.dll", "x");
    WriteBytes(sim + "\\instruct.ico", "x");
    CString bare = dir / "Bare";
    ::CreateDirectoryA(bare, nullptr);

    struct Case
    {
        const char* what;
        CString value; // empty: no value at all
        int version;
        CString expected;
    } cases[] = {
        {"no trailing backslash", sim, 10, sim + "\\"},
        {"trailing backslash", sim + "\\", 10, sim + "\\"},
        {"FS9 marker", sim, 9, sim + "\\"},
        {"marker missing", bare, 10, "No string found"},
        {"unknown version", sim, 11, "No string found"},
        {"value missing", CString(), 10, "No string found"},
    };
    CSwitcherDlg dlg;
    for (const Case& c : cases) {
        // The value is deleted before every case, so a case that sets none never sees the one
        // before it.
        DeleteHklmValue(kTestKey, "SetupPath");
        if (!c.value.IsEmpty())
            SetHklmString(kTestKey, "SetupPath", c.value);
        EXPECT_EQ(dlg.FindSimFolder(kTestKey, "SetupPath", c.version), c.expected) << c.what;
    }
    ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\DrizzlexTests");
}

TEST(FindSimFolderTest, ValuesThatAreNotAbsolutePathsAreNotFound)
{
    // Each relative value names a simulator-like folder under the current
    // folder, so only the refusal of the value itself keeps it out.
    CSimFolder simFolder(true);
    const CString sim = simFolder.Path();
    CString cwd = simFolder.Scratch("Current");
    ::CreateDirectoryA(cwd, nullptr);
    // Entered before the folders are made, so CreateAt's relative names land inside cwd, where a
    // relative value would lead.
    CCurrentFolder inCwd(cwd);
    ASSERT_TRUE(inCwd.Entered());
    CSimFolder::CreateAt("No string found");
    CSimFolder::CreateAt("relative");
    CSimFolder::CreateAt("relative\\path");
    // The temporary folder's drive, so "X:relative" is the current folder's "relative".
    CString driveRelative = cwd.Left(2) + "relative";

    struct Case
    {
        const char* what;
        bool set; // false: no value at all
        CString value;
        bool reachable; // names a simulator-like folder from the current folder
        CString expected;
    } cases[] = {
        {"value missing", false, CString(), false, "No string found"},
        {"the sentinel as the value", true, "No string found", true, "No string found"},
        {"empty", true, "", false, "No string found"},
        {"relative", true, "relative\\path", true, "No string found"},
        {"drive-relative", true, driveRelative, true, "No string found"},
        {"server without share", true, "\\\\server", false, "No string found"},
        {"absolute folder", true, sim, true, sim + "\\"},
    };
    CSwitcherDlg dlg;
    for (const Case& c : cases) {
        // Reachable cases first prove that the value really leads to a marked folder. A not-found
        // answer can then only come from refusing the value itself.
        if (c.reachable) {
            ASSERT_TRUE(PathIsFile(AddBackslash(c.value) + "controls.dll")) << c.what;
        }
        DeleteHklmValue(kTestKey, "SetupPath");
        if (c.set)
            SetHklmString(kTestKey, "SetupPath", c.value);
        // Both versions are asked, so the refusal cannot hinge on which marker file a version
        // checks.
        for (int version : {9, 10})
            EXPECT_EQ(dlg.FindSimFolder(kTestKey, "SetupPath", version), c.expected) << c.what << ", FS" << version;
    }
    ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\DrizzlexTests");
}

TEST(PathHelpersTest, BackslashesAndTextureFolder)
{
    EXPECT_EQ(AddBackslash("D:\\FSX"), "D:\\FSX\\");
    EXPECT_EQ(AddBackslash("D:\\FSX\\"), "D:\\FSX\\");
    EXPECT_EQ(AddBackslash("E:\\"), "E:\\");
    EXPECT_EQ(AddBackslash(""), "\\");
    EXPECT_EQ(TextureFolderOf("D:\\FSX"), "D:\\FSX\\Texture\\");
    EXPECT_EQ(TextureFolderOf("E:\\"), "E:\\Texture\\");
    EXPECT_EQ(g_strMoving[0], "VCRainMoving0000");
    EXPECT_EQ(g_strStopped[15], "VCRainStopped0015");
}

namespace {

// Start-up with the dialogs replaced by scripted answers.
class CScriptedApp : public CSwitcherApp
{
public:
    // What the scripted path dialog answers; IDCANCEL unless a test chooses IDOK.
    INT_PTR m_nPathResult = IDCANCEL;
    // Copied into the caller's string as if the user had picked it.
    CString m_strChosen;
    int m_nPathDialogs = 0;
    int m_nMainDialogs = 0;
    // The text start-up would have shown the user.
    CString m_strFailure;
    // What the main dialog was handed, read instead of running it.
    CString m_strHandedFolder, m_strHandedItem;
    // Whether start-up had made the dialog its main window before running it.
    bool m_bWasMainWindow = false;

protected:
    // Counts the call and answers from the script instead of showing a dialog.
    INT_PTR RunPathDialog(CString& strChosen) override
    {
        ++m_nPathDialogs;
        strChosen = m_strChosen;
        return m_nPathResult;
    }
    // Keeps the text for the test and still appends it to the error log through the dialog, so the
    // tests can check the file as well.
    void ReportStartupFailure(CSwitcherDlg& dlg, const char* pszText) override
    {
        m_strFailure = pszText;
        dlg.AppendErrorLog(pszText);
    }
    // Records what the dialog was given and returns IDCANCEL without running it, as a user closing
    // it at once would.
    INT_PTR RunMainDialog(CSwitcherDlg& dlg) override
    {
        ++m_nMainDialogs;
        m_strHandedFolder = dlg.GetSimFolder();
        m_strHandedItem = dlg.m_strItemName;
        m_bWasMainWindow = m_pMainWnd == &dlg;
        return IDCANCEL;
    }
};

class StartUpTest : public testing::Test
{
protected:
    // Clears the log beside the program and the other registry places first, so leftovers of an
    // earlier run cannot answer for this one.
    void SetUp() override
    {
        ::DeleteFileA(ProgramFolderLog());
        ClearOtherSimRegistryPlaces();
    }
    // Also turns the splash picture off and removes the SetupPath value these tests write.
    void TearDown() override
    {
        ::DeleteFileA(ProgramFolderLog());
        CSplashPicture::EnableSplashPicture(FALSE);
        DeleteHklmValue(kFsxKey, "SetupPath");
        ClearOtherSimRegistryPlaces();
    }
};

} // namespace

// With a usable folder in the registry, no path dialog is shown. The folder goes to the main
// dialog with a trailing backslash, the dialog becomes the main window, and InitInstance then
// returns FALSE.
TEST_F(StartUpTest, RegistryFolderGoesStraightToTheMainDialog)
{
    CSimFolder simFolder(true);
    const CString sim = simFolder.Path();
    SetHklmString(kFsxKey, "SetupPath", sim);

    CScriptedApp app;
    EXPECT_FALSE(app.InitInstance()) << "FALSE after the main dialog: the program ends";
    EXPECT_EQ(app.m_nPathDialogs, 0);
    EXPECT_EQ(app.m_nMainDialogs, 1);
    EXPECT_EQ(app.m_strHandedFolder, sim + "\\");
    EXPECT_EQ(app.m_strHandedItem, "RE Dovu Vovuzuri");
    EXPECT_TRUE(app.m_bWasMainWindow);
    // Start-up also sets the colours every dialog is drawn with.
    EXPECT_EQ(app.GetDialogBkColor(), RGB(219, 238, 254));
    EXPECT_EQ(app.GetDialogTextColor(), RGB(0, 33, 66));
}

// Each case spoils one requirement: the marker file, the Texture folder (missing, or a file of
// that name), or the registry value. Every case must fall back to the path dialog exactly once,
// and the folder chosen there is the one handed on.
TEST_F(StartUpTest, UnusableRegistryFolderAsksTheUser)
{
    CTempFolder dir;
    CString chosen = dir / "Chosen";
    ::CreateDirectoryA(chosen, nullptr);
    ::CreateDirectoryA(chosen + "\\Texture", nullptr);

    struct Case
    {
        const char* what;
        bool marker;
        int texture; // 0 none, 1 folder, 2 a file named Texture
        bool value;
    } cases[] = {
        {"no controls.dll", false, 1, true},
        {"no Texture", true, 0, true},
        {"Texture is a file", true, 2, true},
        {"no registry value", true, 1, false},
    };
    for (const Case& c : cases) {
        // A fresh temporary folder for each case, so files from one case cannot satisfy the next.
        CTempFolder simDir;
        CString sim = simDir / "FSX";
        ::CreateDirectoryA(sim, nullptr);
        if (c.marker)
            WriteBytes(sim + "\\controls.dll", "x");
        if (c.texture == 1)
            ::CreateDirectoryA(sim + "\\Texture", nullptr);
        if (c.texture == 2)
            WriteBytes(sim + "\\Texture", "not a folder");
        DeleteHklmValue(kFsxKey, "SetupPath");
        if (c.value)
            SetHklmString(kFsxKey, "SetupPath", sim);

        CScriptedApp app;
        app.m_nPathResult = IDOK;
        app.m_strChosen = chosen;
        app.InitInstance();
        EXPECT_EQ(app.m_nPathDialogs, 1) << c.what;
        EXPECT_EQ(app.m_strHandedFolder, chosen + "\\") << c.what;
    }
}

// Cancelling the path dialog and choosing a folder without Texture both end start-up with TRUE and
// no main window. The reported text opens the log beside the program, followed somewhere by its
// header and an empty path line.
TEST_F(StartUpTest, PathDialogFailuresEndWithoutTheMainDialogAndAreLoggedBesideTheProgram)
{
    CTempFolder dir;
    CString noTexture = dir / "NoTexture";
    ::CreateDirectoryA(noTexture, nullptr);
    // No registry value, so every case goes through the path dialog.
    DeleteHklmValue(kFsxKey, "SetupPath");

    struct Case
    {
        INT_PTR result;
        CString chosen;
        const char* text;
    } cases[] = {
        {IDCANCEL, CString(), "The path to Microsoft Flight Simulator X could not be found.\nNo path was selected "
                              "from the \"Browse\" menu!"},
        {IDOK, noTexture, "The path selected does not contain a Texture folder for Flight Simulator X.\n\n"
                          "Reinstallation of FS X may be necessary."},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(ProgramFolderLog());
        CScriptedApp app;
        app.m_nPathResult = c.result;
        app.m_strChosen = c.chosen;
        EXPECT_TRUE(app.InitInstance()) << "TRUE without a main window ends the program";
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.m_nMainDialogs, 0);
        EXPECT_EQ(app.m_strFailure, c.text);
        std::string log = ReadBytes(ProgramFolderLog());
        CString expected(c.text);
        // The log holds CR LF line breaks, so each "\n" of the shown text is looked for as "\r\n".
        expected.Replace("\n", "\r\n");
        EXPECT_EQ(log.find(expected.GetString()), 0u) << log;
        EXPECT_NE(log.find("\t\t\tCREATED "), std::string::npos) << "with its header";
        // The path line stays empty, because no folder was accepted.
        EXPECT_NE(log.find("Path to FS X: \r\n"), std::string::npos);
    }
}

TEST_F(StartUpTest, RegistryValueThatIsNotAnAbsoluteFolderAsksTheUser)
{
    // Folders named as the values read, in the current folder, each with
    // controls.dll and Texture: none of them may become the simulator folder.
    CTempFolder dir;
    CString chosen = dir / "Chosen";
    ::CreateDirectoryA(chosen, nullptr);
    ::CreateDirectoryA(chosen + "\\Texture", nullptr);
    CString cwd = dir / "Current";
    ::CreateDirectoryA(cwd, nullptr);
    CCurrentFolder inCwd(cwd);
    ASSERT_TRUE(inCwd.Entered());
    CSimFolder::CreateAt("No string found");
    CSimFolder::CreateAt("FSX");

    struct Case
    {
        const char* what;
        bool set;
        const char* value;
    } cases[] = {
        {"no registry value", false, ""},
        {"the sentinel as the value", true, "No string found"},
        {"empty value", true, ""},
        {"relative value", true, "FSX"},
    };
    // Each value must lead to exactly one path dialog and then the main dialog on the chosen
    // folder. A relative value must never resolve against the current folder, even though a marked
    // folder waits there.
    for (const Case& c : cases) {
        DeleteHklmValue(kFsxKey, "SetupPath");
        if (c.set)
            SetHklmString(kFsxKey, "SetupPath", c.value);
        CScriptedApp app;
        app.m_nPathResult = IDOK;
        app.m_strChosen = chosen;
        app.InitInstance();
        EXPECT_EQ(app.m_nPathDialogs, 1) << c.what;
        EXPECT_EQ(app.m_nMainDialogs, 1) << c.what;
        EXPECT_EQ(app.m_strHandedFolder, chosen + "\\") << c.what;
    }
}

namespace {

using Step = CModalDriver::SStep;

// A simulator folder holding the DX 10 set, and a main dialog on it whose
// archive is the built program's. The test gives the dialog its stage
// ticks; the real timer's never reach it.
class MainDialogTest : public testing::Test
{
protected:
    // The folder is filled with the DX 10 set before the dialog is prepared on it, so its scan has
    // files to judge.
    void SetUp() override
    {
        m_sim.FillDx10();
        PrepareDialog(m_dlg, m_sim.Root());
    }

    CString Text(int nID) const { return WindowText(::GetDlgItem(m_dlg.m_hWnd, nID)); }
    bool Visible(int nID) const { return ::IsWindowVisible(::GetDlgItem(m_dlg.m_hWnd, nID)) != FALSE; }
    // Ticks are given by the test itself. Without them the dialog stays on whatever stage it has
    // reached.
    void SendStageTicks(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            m_dlg.SendTick();
    }
    // The steps that take the dialog from its start to the scan: the welcome
    // tick once it shows itself, the scan's tick once the welcome texts are
    // up. atStart and atWelcome look at the dialog before each tick.
    std::vector<Step> TicksToTheScan(std::function<void()> atStart = nullptr,
                                     std::function<void()> atWelcome = nullptr)
    {
        // Each step answers false, having done nothing, until what it waits for has happened. Then
        // it acts once and answers true.
        return {
            {"wait for the dialog to show itself, then tick to the welcome texts",
             [this, atStart]() {
                 // The dialog shows itself once its initialisation is over.
                 if (!m_dlg.m_hWnd || !::IsWindowVisible(m_dlg.m_hWnd))
                     return false;
                 if (atStart)
                     atStart();
                 m_dlg.PostTick();
                 return true;
             }},
            {"wait for the welcome texts, then tick to the scan",
             [this, atWelcome]() {
                 // The welcome tick moves the stage to STAGE_SCAN, so reaching that stage shows
                 // that the welcome texts are up.
                 if (m_dlg.GetStage() != CSwitcherDlg::STAGE_SCAN)
                     return false;
                 if (atWelcome)
                     atWelcome();
                 m_dlg.PostTick();
                 return true;
             }},
        };
    }

    // Declared before m_strSim, which is built from it: members are initialised in declaration
    // order.
    CSimFolder m_sim;
    // Without its trailing backslash.
    const CString m_strSim = m_sim.Path();
    // Declared before m_dlg, whose constructor takes this object's opener.
    CArchiveRedirect m_archive;
    CPostedTicksDlg m_dlg{DRZ_VARNELIX_EXE, m_archive.Opener()};
};

} // namespace

// Walks the whole start. Placeholders stand before any tick, the welcome text follows the first
// tick, and the scan's DX 10 verdict follows the second; then the test cancels. It also checks the
// icons and a registry value the dialog writes.
TEST_F(MainDialogTest, TicksWalkFromPlaceholdersToWelcomeToScan)
{
    ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\KVX.installer");
    // -1 is no stage, so a step that never ran fails the stage check.
    int stageAtStart = -1;
    CString introAtStart, introAtWelcome, installIntro, instructions, verdict;
    bool statusHiddenAtStart = false;
    LRESULT dragIcon = 0, bigIcon = 0, smallIcon = 0;
    std::vector<Step> steps = TicksToTheScan(
        [&]() {
            stageAtStart = m_dlg.GetStage();
            statusHiddenAtStart = !Visible(IDC_STATUS) || Text(IDC_STATUS) == "";
            introAtStart = Text(IDC_INTRO);
        },
        [&]() { introAtWelcome = Text(IDC_INTRO); });
    // Find returns 0 only when the status starts with the verdict text, so the step waits until
    // the scan has answered.
    steps.push_back({"wait for the scan's verdict, then cancel", [&]() {
        if (Text(IDC_STATUS).Find("Current VC Rain files are") != 0)
            return false;
        installIntro = Text(IDC_INSTALL_INTRO);
        instructions = Text(IDC_INSTRUCTIONS);
        verdict = Text(IDC_STATUS);
        dragIcon = ::SendMessageA(m_dlg.m_hWnd, WM_QUERYDRAGICON, 0, 0);
        bigIcon = ::SendMessageA(m_dlg.m_hWnd, WM_GETICON, ICON_BIG, 0);
        smallIcon = ::SendMessageA(m_dlg.m_hWnd, WM_GETICON, ICON_SMALL, 0);
        ::PostMessageA(m_dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    CModalDriver driver(std::move(steps));
    m_dlg.DoModal();
    ASSERT_TRUE(driver.Finished());
    EXPECT_EQ(stageAtStart, CSwitcherDlg::STAGE_READY);
    EXPECT_TRUE(statusHiddenAtStart);
    EXPECT_EQ(introAtStart, "m_strIntroText") << "placeholders stand until the first tick";
    EXPECT_EQ(introAtWelcome, "Welcome to the Drizzlex utility for Flight Simulator X. This program is designed to "
                              "reformat your FS X VC rain textures to DX 9 format, and then back again to DX 10 as "
                              "you wish.");
    EXPECT_EQ(installIntro,
              "Flight Simulator X was found at:\n" + m_strSim + "\\\nReady to format your " + kTestItemName);
    EXPECT_EQ(instructions, CString("Press \"DX 10\" to install the original FS X ") + kTestItemName +
                                " textures or \"DX 9\" to install the DX 9 set.");
    EXPECT_EQ(verdict, "Current VC Rain files are DX 10");
    // One program icon: big, small and the one dragged while minimised.
    EXPECT_NE(dragIcon, 0);
    EXPECT_EQ(bigIcon, dragIcon);
    EXPECT_EQ(smallIcon, dragIcon);
    // After the scan the dialog rests idle, and its log header has been written.
    EXPECT_EQ(m_dlg.GetStage(), CSwitcherDlg::STAGE_IDLE);
    EXPECT_TRUE(m_dlg.IsLogHeaderWritten());

    DWORD value = 0, size = sizeof(value);
    EXPECT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\KVX.installer\\FS9.Aircraft", "LoadBehavior",
                             RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    // The dialog writes 88 as LoadBehavior under the key this test deleted at its start.
    EXPECT_EQ(value, 88u);
}

// A click before the first tick goes straight to a switch. An archive that does not exist makes it
// fail at once, and the texts behind the result box show the install state even after two more
// ticks.
TEST_F(MainDialogTest, ClickBeforeTheFirstTickSkipsWelcomeAndScanAndShowsSwitchTexts)
{
    // An archive that cannot be opened: the switch fails at once and reports.
    m_archive.PointAt(m_sim.Scratch("missing.exe"));
    CString boxText, intro, installIntro, instructions;
    bool buttonsHidden = false;
    CModalDriver driver(std::vector<Step>{
        {"click DX 10 once the dialog is ready", [&]() {
            // Initialisation pumps messages while it resets the log: click once it is over.
            if (!m_dlg.m_hWnd || m_dlg.GetStage() != CSwitcherDlg::STAGE_READY)
                return false;
            ::PostMessageA(::GetDlgItem(m_dlg.m_hWnd, IDC_DX10), BM_CLICK, 0, 0);
            return true;
        }},
        {"answer the result box", [&]() {
            // The result box is found by the item name, its title.
            HWND box = FindThreadDialog(CSwitcherDlg::kItemName);
            if (!box)
                return false;
            boxText = MessageBoxText(box);
            // Two ticks of the stage timer while the box is up: nothing may change behind it.
            SendStageTicks(2);
            intro = Text(IDC_INTRO);
            installIntro = Text(IDC_INSTALL_INTRO);
            instructions = Text(IDC_INSTRUCTIONS);
            buttonsHidden = !Visible(IDC_DX9) && !Visible(IDC_DX10);
            ::SendMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        }},
    });
    // Even the failed switch closes the dialog with IDOK.
    EXPECT_EQ(m_dlg.DoModal(), IDOK) << "the switch ends the dialog as OK does";
    ASSERT_TRUE(driver.Finished());
    EXPECT_EQ(boxText, "Unable to format VC rain textures to DX 10");
    EXPECT_EQ(intro, "");
    EXPECT_EQ(installIntro, CString("Installation of the ") + kTestItemName + " is in process.");
    EXPECT_EQ(instructions, "");
    EXPECT_TRUE(buttonsHidden);
    // The texture keeps the size FillDx10 gave it, 154 bytes, so the failed switch wrote nothing.
    EXPECT_EQ(FileSizeOf(m_strSim + "\\Texture\\VCRainMoving0000.bmp"), 154) << "nothing written";
}

// A file of 5000 'x' bytes fails the archive check before any tick, so its box comes first. Two
// later ticks must not bring back the welcome or scan texts, and the buttons and progress bar stay
// hidden.
TEST_F(MainDialogTest, DamagedArchiveLeavesOnlyTheFailureTexts)
{
    CString damaged = m_sim.Scratch("damaged.exe");
    WriteBytes(damaged, std::string(5000, 'x'));
    m_archive.PointAt(damaged);
    CString boxText, installIntro, instructions, intro;
    bool buttonsHidden = false, progressHidden = false;
    CModalDriver driver(std::vector<Step>{
        {"answer the box of the damaged archive", [&]() {
            HWND box = FindThreadDialog("Installation cannot proceed!");
            if (!box)
                return false;
            boxText = MessageBoxText(box);
            ::SendMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        }},
        {"tick twice, then cancel", [&]() {
            if (!m_dlg.m_hWnd)
                return false;
            // The ticks that would show the welcome texts and run the scan.
            SendStageTicks(2);
            intro = Text(IDC_INTRO);
            installIntro = Text(IDC_INSTALL_INTRO);
            instructions = Text(IDC_INSTRUCTIONS);
            buttonsHidden = !Visible(IDC_DX9) && !Visible(IDC_DX10);
            progressHidden = !Visible(IDC_PROGRESS);
            ::PostMessageA(m_dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            return true;
        }},
    });
    m_dlg.DoModal();
    ASSERT_TRUE(driver.Finished());
    EXPECT_EQ(boxText, "The byte count for the internal archive of this installer is incomplete.\n\nThe most likely "
                       "cause is an incomplete file download.");
    EXPECT_EQ(intro, "");
    EXPECT_EQ(installIntro, "THIS INSTALLER HAS FAILED TO INITIALIZE!");
    // A single blank, not an empty text.
    EXPECT_EQ(instructions, " ");
    EXPECT_TRUE(buttonsHidden);
    EXPECT_TRUE(progressHidden);
    // The failure text also goes to the log in the simulator folder, opening with CR LF.
    std::string log = ReadBytes(m_strSim + "\\VCRainError.txt");
    EXPECT_EQ(log.find("\r\nThis is most likely due to an incomplete or corrupt file download, or due to the "
                       "problem(s) listed in the previous error message.  We recommend you download the file "
                       "again.\r\nTHIS INSTALLER HAS FAILED TO INITIALIZE!\r\n\r\n"),
              0u)
        << log;
}

TEST_F(MainDialogTest, ClosingIsRefusedWhileASwitchRuns)
{
    // Every progress event empties the queue, so the attempt to close,
    // posted behind the click, is handled while the switch runs.
    DWORD dwNow = 0;
    // Every clock read jumps one second, so any wait the switch measures passes at once.
    m_dlg.SetClock([&]() { return dwNow += 1000; });
    bool triedClose = false, runningWhenTried = false, openAfterClose = false;
    CString boxText;
    std::vector<Step> steps = TicksToTheScan();
    steps.push_back({"wait for the scan's verdict, then click DX 9 and try to close behind it", [&]() {
        if (Text(IDC_STATUS) != "Current VC Rain files are DX 10")
            return false;
        ::PostMessageA(::GetDlgItem(m_dlg.m_hWnd, IDC_DX9), BM_CLICK, 0, 0);
        // Posted after the click, so it runs only once the switch has begun and is emptying the
        // queue.
        m_dlg.PostCall([&]() {
            triedClose = true;
            runningWhenTried = m_dlg.IsSwitchRunning();
            ::SendMessageA(m_dlg.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDOK, 0);
            // A click that still reaches a hidden button starts nothing.
            ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DX10, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, IDC_DX10)));
            // After every way of closing, and a click on a hidden button, the window must still
            // exist and still be switching.
            openAfterClose = ::IsWindow(m_dlg.m_hWnd) && m_dlg.IsSwitchRunning();
        });
        return true;
    }});
    steps.push_back({"answer the result box", [&]() {
        HWND box = FindThreadDialog(CSwitcherDlg::kItemName);
        if (!box)
            return false;
        boxText = MessageBoxText(box);
        ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    }});
    CModalDriver driver(std::move(steps));
    // The finished switch closes the dialog with IDOK.
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    ASSERT_TRUE(driver.Finished());
    EXPECT_TRUE(triedClose);
    EXPECT_TRUE(runningWhenTried);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(boxText, "All VC rain textures successfully formatted to DX 9");
    // All 16 entries of both name lists must have the DX 9 size, 349594 bytes, and no file with a
    // DX9 prefix may remain in Texture.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(FileSizeOf(m_strSim + "\\Texture\\" + g_strMoving[i] + ".bmp"), 349594);
        EXPECT_EQ(FileSizeOf(m_strSim + "\\Texture\\" + g_strStopped[i] + ".bmp"), 349594);
        EXPECT_FALSE(PathIsFile(m_strSim + "\\Texture\\DX9" + g_strMoving[i] + ".bmp"));
    }
}

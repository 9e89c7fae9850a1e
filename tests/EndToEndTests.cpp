// The built Varnelix.exe, run as a user runs it, on demo simulator folders.
#include "res/resource.h"
#include "tests/ProcessDriver.h"
#include "tests/SimFolder.h"
#include "tests/SimRegistry.h"
#include "tests/TestSupport.h"
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Machine-wide key that a start writes, with a LoadBehavior DWORD. Tests delete it first, so that
// its presence afterwards shows whether a start wrote it.
const char kLoadBehaviorKey[] = "Software\\Classes\\KVX.installer\\FS9.Aircraft";
// Caption the main dialog is found by. The trailing space is part of the text passed to
// WaitForDialog.
const char kMainCaption[] = "Drizzlex for Flight Simulator X ";
// Caption of the box that reports the result of a switch.
const char kBoxCaption[] = "RE Dovu Vovuzuri";
// Caption of the dialog that asks for the simulator folder when the registry gives none, or gives
// more than one.
const char kPathCaption[] = "Find the path to Flight Simulator";
// Caption of the box that stops a start that cannot go on; the program exits once it is answered.
const char kCannotProceed[] = "Drizzlex cannot proceed!";
const UINT_PTR kStageTimerId = 1; // the main dialog's one-second timer

// The built program's folder with its trailing backslash: what the log calls
// the folder it executed in, and where a start without a simulator logs.
CString BuiltProgramFolder()
{
    const CString strExe(DRZ_VARNELIX_EXE);
    // Cuts the file name off the end of the path, for example "C:\build\Varnelix.exe" gives
    // "C:\build\". This relies on DRZ_VARNELIX_EXE ending in exactly that name.
    return strExe.Left(strExe.GetLength() - static_cast<int>(std::strlen("Varnelix.exe")));
}

// Builds one texture file name, with the index padded to four digits: (3, true) gives
// "VCRainStopped0003.bmp". The tests use indices 0 to 15 for each kind, so 32 files in all.
CString TextureName(int i, bool stopped)
{
    CString name;
    name.Format("%s%04d.bmp", stopped ? "VCRainStopped" : "VCRainMoving", i);
    return name;
}

// Each test runs the real program in its own process through CProcessDriver and reads its dialogs,
// registry values and log files. Setup and teardown both remove the startup log and reset the
// simulator registry places, so nothing one test leaves behind is read by the next.
class EndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT failure in SetUp skips the test body, so no test runs against a program that
        // has not been built.
        ASSERT_TRUE(PathIsFile(DRZ_VARNELIX_EXE)) << "build Varnelix.exe first";
        // Deleted before each test, so the later checks that find it, or find it missing, see only
        // what this test's starts wrote.
        m_strStartupLog = BuiltProgramFolder() + "VCRainError.txt";
        ::DeleteFileA(m_strStartupLog);
        ClearOtherSimRegistryPlaces();
    }
    void TearDown() override
    {
        ::DeleteFileA(m_strStartupLog);
        // Runs even when the test failed part way, so a leftover registry value cannot decide
        // which folder the next test's program finds.
        ClearOtherSimRegistryPlaces();
    }

    // Tests pass the folder with or without a trailing backslash, to show that the program accepts
    // both.
    static void SetSetupPath(const CString& strValue) { SetSimRegistryValue(kSetupPathPlace, strValue); }
    static void ClearSetupPath() { ClearSimRegistryValue(kSetupPathPlace); }

    // Splits on CRLF only, so a lone "\n" stays inside its line. For "A\r\nB\r\n\r\n" it gives
    // "A", "B" and "", with no piece after the last CRLF. A log that ends in an empty line
    // therefore counts that line once.
    static std::vector<CString> LogLines(const CString& strPath)
    {
        std::string text = ReadBytes(strPath);
        std::vector<CString> lines;
        size_t start = 0, pos;
        while ((pos = text.find("\r\n", start)) != std::string::npos) {
            lines.push_back(CString(text.substr(start, pos - start).c_str()));
            // Steps past both bytes of the CRLF.
            start = pos + 2;
        }
        // Text after the last CRLF is still a line, so a log cut off mid-line is not lost.
        if (start < text.size())
            lines.push_back(CString(text.substr(start).c_str()));
        return lines;
    }

    // Runs the program on the folder until its scan has spoken; returns the dialog.
    HWND StartAndWaitForScan(CProcessDriver& app, const char* pszVerdict, const CString& strExe = DRZ_VARNELIX_EXE)
    {
        EXPECT_TRUE(app.Start(strExe, "/Embedding"));
        HWND dlg = app.WaitForDialog(kMainCaption);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return nullptr;
        // Polls until the status line matches exactly. On timeout, the message shows what the line
        // held instead.
        EXPECT_TRUE(CProcessDriver::WaitUntil([&]() { return CProcessDriver::ItemText(dlg, IDC_STATUS) == pszVerdict; }))
            << "status line: " << CProcessDriver::ItemText(dlg, IDC_STATUS).GetString();
        return dlg;
    }

    // Presses a switch button and answers its result box; returns the box's text.
    CString SwitchAndConfirm(CProcessDriver& app, HWND dlg, int nButton)
    {
        // Clicking is enough. The program itself puts up the result box, which the test then finds
        // by its caption.
        CProcessDriver::Click(dlg, nButton);
        HWND box = app.WaitForDialog(kBoxCaption);
        EXPECT_NE(box, nullptr) << "no result box";
        if (!box)
            return CString();
        // Read before OK is clicked, because the box is gone after that.
        CString text = MessageBoxText(box);
        CProcessDriver::Click(box, IDOK);
        // A switch ends the program, so each CProcessDriver serves at most one switch, and later
        // switches need a fresh start.
        EXPECT_TRUE(app.WaitForExit()) << "the program ends after a switch";
        return text;
    }

    // Browses for the folder in the program's path dialog and takes it into
    // the dialog. The shell's browser may still be filling its tree when it
    // first shows and then move the selection: like a user, browse again
    // until the pick holds.
    static bool PickInBrowser(CProcessDriver& app, HWND pathDlg, const CString& strFolder)
    {
        return CProcessDriver::WaitUntil([&]() {
            CProcessDriver::Click(pathDlg, IDC_BROWSE);
            HWND browser = app.WaitForDialog("Select directory where Flight Simulator resides");
            // A browser that did not show, or a folder it could not select, makes this round fail
            // so that WaitUntil tries again from the Browse button.
            if (!browser || !app.SelectBrowserFolder(browser, strFolder))
                return false;
            CProcessDriver::Click(browser, IDOK);
            // The browser returns its pick to the dialog before it is gone.
            CProcessDriver::WaitUntil([&]() { return !::IsWindow(browser); });
            // An exact match: the dialog must show the folder just as the test spelled it.
            return CProcessDriver::ItemText(pathDlg, IDC_EXAMPLE) == strFolder;
        });
    }

    CString m_strStartupLog;
};

} // namespace

TEST_F(EndToEndTest, OpensOnTheRegistryFolderThenWelcomesAndScans)
{
    CSimFolder simFolder(true);
    simFolder.FillDx10();
    const CString sim = simFolder.Path();
    // The program must add the backslash itself, as the expected intro text below shows.
    SetSetupPath(sim); // no trailing backslash in the registry
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLoadBehaviorKey);

    CProcessDriver app;
    // The key is gone before this start, so the value checked below can only have been written by
    // it.
    ASSERT_TRUE(app.Start(DRZ_VARNELIX_EXE, "/Embedding"));
    HWND dlg = app.WaitForDialog(kMainCaption);
    ASSERT_NE(dlg, nullptr);
    // What stands before the first tick is checked where the test gives the
    // ticks itself (app_tests): here the program's own timer runs, and a
    // slow moment of this test would decide what it reads.

    CString expected = "Flight Simulator X was found at:\n" + sim + "\\\nReady to format your RE Dovu Vovuzuri";
    // The folder appears with exactly one backslash added, followed by the welcome line.
    EXPECT_TRUE(CProcessDriver::WaitUntil(
        [&]() { return CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO) == expected; }))
        << CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO).GetString();
    EXPECT_EQ(CProcessDriver::ItemText(dlg, IDC_INSTRUCTIONS),
              "Press \"DX 10\" to install the original FS X RE Dovu Vovuzuri textures or \"DX 9\" to install the DX 9 "
              "set.");
    // The verdict comes from the scan, which runs after the welcome texts, so it is waited for
    // separately.
    EXPECT_TRUE(CProcessDriver::WaitUntil(
        [&]() { return CProcessDriver::ItemText(dlg, IDC_STATUS) == "Current VC Rain files are DX 10"; }));
    EXPECT_TRUE(CProcessDriver::IsItemVisible(dlg, IDC_DX9));
    EXPECT_TRUE(CProcessDriver::IsItemVisible(dlg, IDC_DX10));

    DWORD value = 0, size = sizeof(value);
    // RRF_RT_REG_DWORD makes the read fail when LoadBehavior has any type other than DWORD.
    EXPECT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE, kLoadBehaviorKey, "LoadBehavior", RRF_RT_REG_DWORD, nullptr, &value,
                             &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 88u);

    // The log is written in the simulator folder once that folder is known. A run without errors
    // leaves exactly these five lines.
    std::vector<CString> log = LogLines(sim + "\\VCRainError.txt");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "\t\t\tVC RAIN TEXTURES ERROR LOG");
    // Eleven characters, three tabs plus "CREATED ", are compared; the rest of that line is not
    // checked.
    EXPECT_EQ(log[1].Left(11), "\t\t\tCREATED ");
    EXPECT_EQ(log[2], "This file executed in: " + BuiltProgramFolder());
    EXPECT_EQ(log[3], "Path to FS X: " + sim + "\\");
    EXPECT_EQ(log[4], "");

    // Closing ends the program without touching the textures.
    ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(app.WaitForExit());
    // The file still has the 154 bytes the DX 10 fill gave it, so closing switched nothing.
    EXPECT_EQ(FileSizeOf(sim + "\\Texture\\VCRainMoving0000.bmp"), 154);
}

TEST_F(EndToEndTest, SwitchesToDx9AndBack)
{
    CSimFolder simFolder(true);
    simFolder.FillDx10();
    const CString sim = simFolder.Path();
    // This time the registry value carries the trailing backslash.
    SetSetupPath(sim + "\\");
    {
        CProcessDriver app;
        HWND dlg = StartAndWaitForScan(app, "Current VC Rain files are DX 10");
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(SwitchAndConfirm(app, dlg, IDC_DX9), "All VC rain textures successfully formatted to DX 9");
    }
    for (int i = 0; i < 16; ++i) {
        for (bool stopped : {false, true}) {
            CString name = TextureName(i, stopped);
            // Each installed texture must be byte for byte the payload's file of the same name
            // with the "DX9" prefix.
            EXPECT_EQ(ReadBytes(sim + "\\Texture\\" + name), ReadBytes(CString(DRZ_PAYLOAD_DIR) + "\\DX9" + name))
                << name.GetString();
            EXPECT_FALSE(PathIsFile(sim + "\\Texture\\DX9" + name));
            // Left(length - 4) drops ".bmp", so for "VCRainMoving0000.bmp" this checks that
            // "VCRainMoving0000.bak" is absent.
            EXPECT_FALSE(PathIsFile(sim + "\\Texture\\" + name.Left(name.GetLength() - 4) + ".bak"));
        }
    }
    // Still five lines: the switch added no error line to the log.
    EXPECT_EQ(LogLines(sim + "\\VCRainError.txt").size(), 5u) << "a successful run logs nothing";

    {
        CProcessDriver app;
        // The second start's scan must see the DX 9 set the first one installed.
        HWND dlg = StartAndWaitForScan(app, "Current VC Rain files are DX 9");
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(SwitchAndConfirm(app, dlg, IDC_DX10), "All VC rain textures successfully formatted to DX 10");
    }
    for (int i = 0; i < 16; ++i) {
        for (bool stopped : {false, true}) {
            CString name = TextureName(i, stopped);
            // Back to the 154-byte size of the DX 10 set that FillDx10 wrote.
            EXPECT_EQ(FileSizeOf(sim + "\\Texture\\" + name), 154) << name.GetString();
            EXPECT_FALSE(PathIsFile(sim + "\\Texture\\DX9" + name)) << "the restore writes no DX9-named copy";
        }
    }
    EXPECT_EQ(LogLines(sim + "\\VCRainError.txt").size(), 5u);
}

TEST_F(EndToEndTest, SplashShowsUnlessStartedEmbedded)
{
    CSimFolder sim(true);
    sim.FillDx10();
    SetSetupPath(sim.Path());
    // Only the empty argument list should show the splash; both embedding switches suppress it.
    for (const char* args : {"", "/Embedding", "-automation"}) {
        CProcessDriver app;
        ASSERT_TRUE(app.Start(DRZ_VARNELIX_EXE, args));
        // Looked for from the moment the program starts until the stage
        // timer's first tick has shown the welcome texts: a splash, shown as
        // the dialog is created and gone at its own timer's earlier tick, is
        // up for part of that span whatever the machine's speed.
        bool splashSeen = false;
        HWND dlg = nullptr;
        ASSERT_TRUE(CProcessDriver::WaitUntil([&]() {
            for (HWND h : app.TopWindows()) {
                RECT rc;
                // Sixteen characters are enough for the dialog class name "#32770" and its
                // terminator.
                char cls[16] = {0};
                ::GetWindowRect(h, &rc);
                ::GetClassNameA(h, cls, sizeof(cls));
                // A splash is any top window of the process that is not of the dialog class and
                // has exactly this size.
                if (lstrcmpA(cls, "#32770") != 0 && rc.right - rc.left == 499 && rc.bottom - rc.top == 320)
                    splashSeen = true;
            }
            // Looked up again on each round, so the loop ends as soon as the main dialog's first
            // tick has shown the found-at text.
            dlg = app.WaitForDialog(kMainCaption, 0);
            return dlg && CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO).Find("was found at") >= 0;
        }));
        // True exactly when the arguments are the empty string.
        EXPECT_EQ(splashSeen, *args == '\0') << "arguments: " << args;
        ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(app.WaitForExit());
    }
}

TEST_F(EndToEndTest, WithoutRegistryValueTheUserIsAskedForTheFolder)
{
    // Built without the argument the other tests pass to CSimFolder.
    CSimFolder simFolder;
    simFolder.FillDx10();
    const CString sim = simFolder.Path();
    ::CreateDirectoryA(simFolder.Scratch("Empty"), nullptr);
    // With no SetupPath value, every start in this test begins at the path dialog.
    ClearSetupPath();

    struct Case
    {
        const char* what;
        CString folder;        // empty: the user cancels
        const char* failure;   // null: the main dialog opens
    } cases[] = {
        {"cancel", CString(), "The path to Microsoft Flight Simulator X could not be found.\nNo path was selected "
                              "from the \"Browse\" menu!"},
        {"no Texture folder", simFolder.Scratch("Empty"),
         "The path selected does not contain a Texture folder for Flight Simulator X.\n\nReinstallation of FS X may "
         "be necessary."},
        {"valid folder", sim, nullptr},
    };
    // Each case starts a new program, because every outcome ends the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProcessDriver app;
        ASSERT_TRUE(app.Start(DRZ_VARNELIX_EXE, "/Embedding"));
        HWND pathDlg = app.WaitForDialog(kPathCaption);
        ASSERT_NE(pathDlg, nullptr);
        // OK stays disabled until a folder has been taken into the dialog.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pathDlg, IDOK)));
        if (c.folder.IsEmpty()) {
            CProcessDriver::Click(pathDlg, IDCANCEL);
        } else {
            ASSERT_TRUE(PickInBrowser(app, pathDlg, c.folder));
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pathDlg, IDOK)));
            EXPECT_EQ(CProcessDriver::ItemText(pathDlg, IDC_EXAMPLE), c.folder);
            CProcessDriver::Click(pathDlg, IDOK);
        }
        if (c.failure) {
            HWND box = app.WaitForDialog(kCannotProceed);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(MessageBoxText(box), c.failure);
            // The program waits in the box: no main dialog stands behind it.
            EXPECT_TRUE(app.WaitForDialog(kMainCaption, 0) == nullptr);
            CProcessDriver::Click(box, IDOK);
            EXPECT_TRUE(app.WaitForExit());
            // Only the first 40 characters of the reason are searched for. It goes to the log
            // beside the program, because no simulator folder is known.
            EXPECT_NE(ReadBytes(m_strStartupLog).find(CString(c.failure).Left(40).GetString()), std::string::npos)
                << "the reason is logged beside the program";
        } else {
            // A valid pick leads straight to the main dialog and its scan.
            HWND dlg = app.WaitForDialog(kMainCaption);
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(CProcessDriver::WaitUntil(
                [&]() { return CProcessDriver::ItemText(dlg, IDC_STATUS) == "Current VC Rain files are DX 10"; }));
            ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_TRUE(app.WaitForExit());
        }
    }
}

TEST_F(EndToEndTest, DamagedArchiveOffersNoSwitch)
{
    CSimFolder simFolder(true);
    simFolder.FillDx10();
    const CString sim = simFolder.Path();
    SetSetupPath(sim);
    std::string exe = ReadBytes(DRZ_VARNELIX_EXE);
    CString cut = simFolder.Scratch("Varnelix.exe");
    // A copy of the program with its last 100 bytes cut off, which the start reports as an
    // incomplete archive.
    WriteBytes(cut, exe.substr(0, exe.size() - 100));

    CProcessDriver app;
    ASSERT_TRUE(app.Start(cut, "/Embedding"));
    // This box has a caption of its own, not kCannotProceed, and the main dialog still opens after
    // it.
    HWND box = app.WaitForDialog("Installation cannot proceed!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "The byte count for the internal archive of this installer is incomplete.\n\nThe "
                                   "most likely cause is an incomplete file download.");
    CProcessDriver::Click(box, IDOK);
    HWND dlg = app.WaitForDialog(kMainCaption);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(CProcessDriver::WaitUntil(
        [&]() { return CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO) == "THIS INSTALLER HAS FAILED TO INITIALIZE!"; }));
    // The ticks that would show the welcome texts and run the scan.
    ASSERT_TRUE(CProcessDriver::SendTimerTicks(dlg, kStageTimerId, 2));
    // Even after both ticks, the intro keeps the failure text.
    EXPECT_EQ(CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO), "THIS INSTALLER HAS FAILED TO INITIALIZE!");
    // With no usable archive, neither switch button is offered.
    EXPECT_FALSE(CProcessDriver::IsItemVisible(dlg, IDC_DX9));
    EXPECT_FALSE(CProcessDriver::IsItemVisible(dlg, IDC_DX10));
    ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(app.WaitForExit());
    // The failure also goes into the simulator folder's log, which shows that the folder was known
    // by then.
    EXPECT_NE(ReadBytes(sim + "\\VCRainError.txt").find("THIS INSTALLER HAS FAILED TO INITIALIZE!"), std::string::npos);
    // The texture is untouched at its 154-byte DX 10 size.
    EXPECT_EQ(FileSizeOf(sim + "\\Texture\\VCRainMoving0000.bmp"), 154);
}

namespace {

// A second machine-wide key, deleted after the first start to check that a refused start does not
// write it back.
const char kFs9Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";

bool HklmKeyExists(const char* pszKey)
{
    HKEY key = nullptr;
    // Any failure to open counts as absent, including a key that exists but cannot be read.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Utf8ToWide(pszKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

} // namespace

TEST_F(EndToEndTest, OneProgramPerSimulatorFolder)
{
    CSimFolder simFolder(true);
    simFolder.FillDx10();
    CSimFolder otherFolder(true);
    otherFolder.FillDx10();
    const CString sim = simFolder.Path();
    const CString strLog = sim + "\\VCRainError.txt";
    SetSetupPath(sim);

    // Held through a pointer so the test can destroy the first driver once its program has exited,
    // before later starts.
    auto first = std::make_unique<CProcessDriver>();
    HWND firstDlg = StartAndWaitForScan(*first, "Current VC Rain files are DX 10");
    ASSERT_NE(firstDlg, nullptr);
    // Kept as bytes, to show later that the refused start left the file exactly as it was.
    const std::string log = ReadBytes(strLog);
    ASSERT_EQ(LogLines(strLog).size(), 5u);
    // What a start writes before its dialog shows, gone again: a second start must not write it back.
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, Utf8ToWide(kLoadBehaviorKey).c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, Utf8ToWide(kFs9Key).c_str());
    ASSERT_FALSE(HklmKeyExists(kLoadBehaviorKey));

    {
        SCOPED_TRACE("the same folder, named in other letters and with a trailing backslash");
        // The same folder with other letter case and a trailing backslash, which the lock must
        // still treat as one folder.
        const CString spelled = simFolder.Parent() + "fsx\\"; // the folder is "FSX"
        SetSetupPath(spelled);
        CProcessDriver second;
        ASSERT_TRUE(second.Start(DRZ_VARNELIX_EXE, "/Embedding"));
        HWND box = second.WaitForDialog(kCannotProceed);
        ASSERT_NE(box, nullptr);
        // The box names the folder as the registry spelled it, not as the first program shows it.
        EXPECT_EQ(MessageBoxText(box), "Drizzlex is already running for the Flight Simulator X folder\n" + spelled +
                                           "\n\nClose that Drizzlex window, then start Drizzlex again.");
        // The box has no owner window, another sign that no main dialog was created.
        EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr);
        EXPECT_EQ(second.WaitForDialog(kMainCaption, 0), nullptr) << "no main dialog behind the box";
        CProcessDriver::Click(box, IDOK);
        EXPECT_TRUE(second.WaitForExit());
    }
    EXPECT_EQ(ReadBytes(strLog), log) << "the first program's log is untouched";
    EXPECT_FALSE(PathIsFile(m_strStartupLog)) << "nothing is logged beside the program either";
    EXPECT_FALSE(HklmKeyExists(kLoadBehaviorKey)) << "no registry write";
    EXPECT_FALSE(HklmKeyExists(kFs9Key));
    // The first program is unaffected and still shows its verdict.
    EXPECT_EQ(CProcessDriver::ItemText(firstDlg, IDC_STATUS), "Current VC Rain files are DX 10");

    {
        SCOPED_TRACE("another folder");
        // A different folder takes a different lock, so this start runs in full while the first
        // still holds its own.
        SetSetupPath(otherFolder.Path());
        CProcessDriver other;
        HWND dlg = StartAndWaitForScan(other, "Current VC Rain files are DX 10");
        ASSERT_NE(dlg, nullptr);
        ::PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(other.WaitForExit());
    }

    // Points the registry back at the first folder for the two starts that follow.
    SetSetupPath(sim);
    {
        SCOPED_TRACE("after the first program ended");
        ::PostMessageA(firstDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(first->WaitForExit());
        first.reset();
        CProcessDriver next;
        HWND dlg = StartAndWaitForScan(next, "Current VC Rain files are DX 10");
        ASSERT_NE(dlg, nullptr);
        // The key is back, so this start was allowed to do what the refused one did not.
        EXPECT_TRUE(HklmKeyExists(kLoadBehaviorKey));
        // Killed with its dialog open: it ends without letting go of anything itself.
        HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE, FALSE, next.ProcessId());
        ASSERT_NE(hProcess, nullptr);
        EXPECT_TRUE(::TerminateProcess(hProcess, 1));
        ::CloseHandle(hProcess);
        EXPECT_TRUE(next.WaitForExit());
    }
    {
        SCOPED_TRACE("after a program was killed");
        CProcessDriver next;
        HWND dlg = StartAndWaitForScan(next, "Current VC Rain files are DX 10");
        ASSERT_NE(dlg, nullptr);
        // After the kill, a new start reaches the switch, so the dead process no longer held the
        // folder.
        EXPECT_EQ(SwitchAndConfirm(next, dlg, IDC_DX9), "All VC rain textures successfully formatted to DX 9");
    }
}

// ---------------------------------------------------------------- any folder name, any place

namespace {

// Explanation the path dialog shows when the registry gives more than one simulator folder.
const char kSeveralFound[] = "Flight Simulator X was found in more than one folder. Press OK to use the folder shown "
                             "below, or \"Browse\" to pick another.";

CString FoundAtText(const CString& strFolder)
{
    // Callers pass the folder with its trailing backslash already added.
    return "Flight Simulator X was found at:\n" + strFolder + "\nReady to format your RE Dovu Vovuzuri";
}

// The 32 textures of the simulator's own set in a simulator-like folder at any path.
void MakeDx10Simulator(const CString& strFolder)
{
    // Each texture gets the payload file of the same name without a prefix, so the folder begins
    // with the DX 10 set.
    CSimFolder::CreateAt(strFolder);
    for (const CString& base : CSimFolder::SwitchOrder())
        WriteBytes(strFolder + "\\Texture\\" + base + ".bmp", PayloadBytes(base + ".bmp"));
}

bool TexturesAre(const CString& strFolder, const char* pszPrefix)
{
    // Stops at the first texture that differs. An empty prefix means the DX 10 set and "DX9" means
    // the DX 9 set.
    for (const CString& base : CSimFolder::SwitchOrder()) {
        if (ReadBytes(strFolder + "\\Texture\\" + base + ".bmp") != PayloadBytes(pszPrefix + base + ".bmp"))
            return false;
    }
    return true;
}

} // namespace

TEST_F(EndToEndTest, RunsFromAFolderNamedInCyrillicAndChineseOnASimulatorNamedLikewise)
{
    CTempFolder dir;
    const CString strProgramFolder = dir / "Программа 雨滴\\";
    // The folder is created without its trailing backslash; the program is then copied into it.
    ASSERT_TRUE(CreateFolder(strProgramFolder.Left(strProgramFolder.GetLength() - 1)));
    const CString strExe = strProgramFolder + "Varnelix.exe";
    WriteBytes(strExe, ReadBytes(DRZ_VARNELIX_EXE));
    ASSERT_TRUE(CreateFolder(dir / "Игры 游戏"));
    const CString sim = dir / "Игры 游戏\\Flight Simulator X 模拟飞行";
    MakeDx10Simulator(sim);
    const CString strLog = sim + "\\VCRainError.txt";

    // The log's lines 3 and 4 name both folders in UTF-8, without a byte-order mark.
    auto expectLog = [&]() {
        const std::string log = ReadBytes(strLog);
        // The first three bytes must be the title's tabs, so a byte-order mark before them would
        // fail this check.
        EXPECT_EQ(log.compare(0, 3, "\t\t\t"), 0) << "the log starts with its title, no mark before it";
        std::vector<CString> lines = LogLines(strLog);
        ASSERT_EQ(lines.size(), 5u) << log;
        // The copy's own folder, not the build folder, because the program is started from the
        // copy.
        EXPECT_EQ(lines[2], "This file executed in: " + strProgramFolder);
        EXPECT_EQ(lines[3], "Path to FS X: " + sim + "\\");
    };

    // Reached through "SetupPath": the main dialog shows the folder, DX 9 is installed.
    SetSetupPath(sim);
    {
        CProcessDriver app;
        HWND dlg = StartAndWaitForScan(app, "Current VC Rain files are DX 10", strExe);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO), FoundAtText(sim + "\\"));
        EXPECT_EQ(SwitchAndConfirm(app, dlg, IDC_DX9), "All VC rain textures successfully formatted to DX 9");
    }
    EXPECT_TRUE(TexturesAre(sim, "DX9"));
    expectLog();
    // Reaching the folder through SetupPath stores nothing in the remembered place.
    EXPECT_EQ(SimRegistryValue(kRememberedPlace), "(none)") << "nothing picked, nothing remembered";

    // Reached through the folder browser: the pick is remembered, DX 10 comes back.
    ClearSetupPath();
    {
        CProcessDriver app;
        ASSERT_TRUE(app.Start(strExe, "/Embedding"));
        HWND pathDlg = app.WaitForDialog(kPathCaption);
        ASSERT_NE(pathDlg, nullptr);
        ASSERT_TRUE(PickInBrowser(app, pathDlg, sim));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pathDlg, IDOK)));
        CProcessDriver::Click(pathDlg, IDOK);
        HWND dlg = app.WaitForDialog(kMainCaption);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(CProcessDriver::WaitUntil(
            [&]() { return CProcessDriver::ItemText(dlg, IDC_STATUS) == "Current VC Rain files are DX 9"; }));
        EXPECT_EQ(CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO), FoundAtText(sim + "\\"));
        EXPECT_EQ(SwitchAndConfirm(app, dlg, IDC_DX10), "All VC rain textures successfully formatted to DX 10");
    }
    EXPECT_TRUE(TexturesAre(sim, ""));
    expectLog();
    // The remembered value gets the trailing backslash even though the folder was picked without
    // one.
    EXPECT_EQ(SimRegistryValue(kRememberedPlace), sim + "\\");

    // The next start finds the remembered folder by itself.
    CProcessDriver app;
    HWND dlg = StartAndWaitForScan(app, "Current VC Rain files are DX 10", strExe);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO), FoundAtText(sim + "\\"));
    ::PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(app.WaitForExit());
}

TEST_F(EndToEndTest, FoundInTwoPlacesThePathDialogOffersTheFirstAndOkOpensIt)
{
    CSimFolder boxed(true);
    boxed.FillDx10();
    CTempFolder dir;
    const CString steam = dir / "Steam 蒸汽";
    MakeDx10Simulator(steam);
    SetSetupPath(boxed.Path());
    // A second place holding another DX 10 simulator, so the registry names two folders.
    SetSimRegistryValue(kSteamAppPathPlace, steam + "\\");

    CProcessDriver app;
    ASSERT_TRUE(app.Start(DRZ_VARNELIX_EXE, "/Embedding"));
    HWND pathDlg = app.WaitForDialog(kPathCaption);
    ASSERT_NE(pathDlg, nullptr);
    // The folder from SetupPath is offered first, and OK is already enabled without any browsing.
    EXPECT_EQ(CProcessDriver::ItemText(pathDlg, IDC_EXAMPLE), boxed.Root());
    EXPECT_EQ(CProcessDriver::ItemText(pathDlg, IDC_EXPLAIN), kSeveralFound);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pathDlg, IDOK)));
    CProcessDriver::Click(pathDlg, IDOK);
    HWND dlg = app.WaitForDialog(kMainCaption);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(CProcessDriver::WaitUntil(
        [&]() { return CProcessDriver::ItemText(dlg, IDC_INSTALL_INTRO) == FoundAtText(boxed.Root()); }));
    ::PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(app.WaitForExit());
    // Confirming with OK stores the offered folder as the remembered one.
    EXPECT_EQ(SimRegistryValue(kRememberedPlace), boxed.Root()) << "the folder the user confirmed";
    EXPECT_EQ(SimRegistryValue(kSteamAppPathPlace), steam + "\\") << "the simulator's keys stay as they were";
}

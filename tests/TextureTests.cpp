/*
 * Tests the dialog that switches the rain textures, 16 moving and stopped pairs, between a DX 10
 * and a DX 9 set unpacked from an archive, together with its path helpers, error log, scan and
 * start-up repair. Each test builds a simulator folder with CSimFolder, constructs the dialog over
 * PayloadArchive (sometimes through a redirectable opener), prepares it with PrepareDialog, and
 * then either calls its methods directly or drives it inside its modal loop. CBoxCloser records
 * message boxes and CStatusWatch records status-line texts. CScopedFileOpHook, CArchiveRedirect
 * and CPipeArchive fail or interrupt chosen file operations. Results are checked against folder
 * snapshots, payload bytes and exact log text. Log checks that include the date run only when the
 * day did not change during the test.
 */
#include "archive/ArchiveCodes.h"
#include "platform/SystemErrorText.h"
#include "res/resource.h"
#include "tests/ArchiveFixture.h"
#include "tests/ArchiveRedirect.h"
#include "tests/ScopedFileOpHook.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "tests/TextureFixture.h"
#include "textures/ErrorLog.h"
#include "textures/TexturePaths.h"
#include "ui/SwitcherDlg.h"
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Gives the date in the form the log's CREATED line is expected to show: full English month name,
// a two-digit day and a four-digit year.
std::string EnglishToday()
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char text[64];
    // wMonth runs from 1 to 12, so it is lowered by one to index the zero-based table; %02d pads a
    // single-digit day, so the fifth gives 05.
    wsprintfA(text, "%s %02d, %d", kMonths[now.wMonth - 1], now.wDay, now.wYear);
    return text;
}

// Returns the path of the running test executable, which the log's "This file executed in" line is
// expected to show because the dialog runs inside this process.
std::string TestProgramPath()
{
    char path[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Title and header as a start writes them, in text mode.
std::string FreshLog(const CString& strStoredFolder, const std::string& date)
{
    // The stored folder is inserted exactly as given, so a value with or without a trailing
    // backslash changes the expected text.
    return "\t\t\tVC RAIN TEXTURES ERROR LOG\r\n\t\t\tCREATED " + date + "\r\nThis file executed in: " +
           TestProgramPath() + "\r\nPath to FS X: " + strStoredFolder.GetString() + "\r\n\r\n";
}

// Returns the system's own message text for an error code, including the line break the system
// puts at its end, so expectations can match boxes and log lines that contain the text whole.
std::string SystemText(DWORD dwError)
{
    char* text = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, dwError, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // n counts characters without the terminating null; when FormatMessageA fails, n is zero and
    // the result is empty, which the unwritable-log test rejects on its own.
    std::string out = n ? std::string(text, n) : std::string();
    // FORMAT_MESSAGE_ALLOCATE_BUFFER made the system allocate the buffer, so it has to be released
    // with LocalFree.
    if (text)
        ::LocalFree(text);
    return out;
}

// Records every text given to the main dialog's status line (control 1007),
// at the moment it is given, and lets a test act at that moment.
class CStatusWatch
{
public:
    // Sets itself as the active watch and then hooks only the calling thread, so status texts set
    // from other threads are never seen; s_pActive holds a single pointer, so only one watch may
    // exist at a time.
    explicit CStatusWatch(std::function<void(const std::string&)> onText = nullptr) : m_onText(std::move(onText))
    {
        s_pActive = this;
        // A WH_CALLWNDPROC hook sees each message sent to this thread's windows before the window
        // procedure handles it, which is why a callback can act before the control shows the text.
        m_hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CStatusWatch::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CStatusWatch()
    {
        ::UnhookWindowsHookEx(m_hHook);
        // Cleared only after unhooking, so no hook call can reach a watch that is being destroyed.
        s_pActive = nullptr;
    }

    // Every text given to the status control, in the order it was sent; repeated texts are kept.
    std::vector<std::string> texts;

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // Matches on the control ID alone, so any window on this thread whose ID is IDC_STATUS
        // counts; codes other than HC_ACTION are passed on without being recorded.
        if (nCode == HC_ACTION && s_pActive && p->message == WM_SETTEXT && ::GetDlgCtrlID(p->hwnd) == IDC_STATUS) {
            // The program's windows are Unicode ones: the text comes as UTF-16.
            const std::string text =
                p->lParam ? WideToUtf8(reinterpret_cast<const wchar_t*>(p->lParam)).GetString() : "";
            // Recorded before the callback runs, so a callback that inspects texts already sees
            // the current one.
            s_pActive->texts.push_back(text);
            if (s_pActive->m_onText)
                s_pActive->m_onText(text);
        }
        // Every message is passed on, so the control still gets its text after the watch has
        // recorded it.
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static CStatusWatch* s_pActive;
    HHOOK m_hHook = nullptr;
    std::function<void(const std::string&)> m_onText;
};
CStatusWatch* CStatusWatch::s_pActive = nullptr;

// A named pipe with a listening end: opening it as an archive works, but
// asking its length fails, a file error raised inside an extraction.
class CPipeArchive
{
public:
    // Each instance gets its own name: the process ID keeps parallel test processes apart and the
    // counter keeps pipes of one process apart, so the second pipe in process 4200 becomes
    // \\.\pipe\drz_texture_4200_2.
    CPipeArchive()
    {
        static int s_count = 0;
        m_strPath.Format("\\\\.\\pipe\\drz_texture_%lu_%d", ::GetCurrentProcessId(), ++s_count);
        // A byte-mode duplex pipe with 4096-byte buffers; the name can be opened only while this
        // server handle is open, so the handle lives as long as the object.
        m_hPipe = ::CreateNamedPipeA(m_strPath, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 4096,
                                     4096, 0, nullptr);
    }
    ~CPipeArchive() { ::CloseHandle(m_hPipe); }
    const CString& Path() const { return m_strPath; }

private:
    CString m_strPath;
    HANDLE m_hPipe;
};

// Exact text logged when a texture to be formatted is absent; it has no line end, so a log that
// ends with it ends without CR LF.
std::string NotInFolder(const char* pszEntry)
{
    return std::string("The file ") + pszEntry +
           " is not in the Flight Simulator X\\Texture folder.\r\nCannot format VC rain textures.";
}

// The text a file error produces, both in its box and in the log: the failing file, then the cause
// text that FileErrorCauseText gives; it has no line end.
std::string FileErrorText(const CString& strFile, const char* pszCause)
{
    return std::string("The operation could not occur due to a file error in ") + strFile.GetString() +
           " due to error " + pszCause;
}

} // namespace

// ---------------------------------------------------------------- names and paths

TEST(TexturePathsTest, NamesAndFolders)
{
    // Indices are padded to four digits, so index 10 gives 0010 and index 9 gives 0009.
    EXPECT_EQ(g_strMoving[0], "VCRainMoving0000");
    EXPECT_EQ(g_strMoving[9], "VCRainMoving0009");
    EXPECT_EQ(g_strStopped[10], "VCRainStopped0010");
    EXPECT_EQ(g_strStopped[15], "VCRainStopped0015");

    // A folder given with or without a trailing backslash gives exactly one separator before
    // Texture.
    EXPECT_EQ(TextureFolderOf("D:\\FSX"), "D:\\FSX\\Texture\\");
    EXPECT_EQ(TextureFolderOf("D:\\FSX\\"), "D:\\FSX\\Texture\\");
}

TEST(FileErrorCauseTextTest, OneTextPerCauseAndCauseOneForTheRest)
{
    // Entry i is the text expected for cause i, from 0 to 15.
    const char* const texts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached.",
        "The file already exists.",
    };
    for (int cause = 0; cause < 16; ++cause)
        EXPECT_EQ(CSwitcherDlg::FileErrorCauseText(cause), texts[cause]) << "cause " << cause;
    // Causes outside 0 to 15, negative or too large, fall back to entry 1, the unspecified error.
    for (int cause : {-1, 16, 1000})
        EXPECT_EQ(CSwitcherDlg::FileErrorCauseText(cause), texts[1]) << "cause " << cause;
}

// ---------------------------------------------------------------- error log

TEST(ErrorLogTest, StartWritesTitleAndHeaderOnceWithOneBackslashBeforeTheName)
{
    // Runs twice, so the header is checked for a stored folder with and without its trailing
    // backslash.
    for (bool bTrailing : {true, false}) {
        CSimFolder sim;
        // Root() ends in a backslash, so Left(length - 1) removes exactly that character.
        const CString stored = bTrailing ? sim.Root() : sim.Root().Left(sim.Root().GetLength() - 1);
        CSwitcherDlg dlg(PayloadArchive());
        PrepareDialog(dlg, stored);
        // The date is read before and after the run, so a test that crosses midnight accepts
        // either date instead of failing.
        const std::string dateBefore = EnglishToday();
        WithReadyDialog(dlg, [&]() {
            // Root() is the expected base in both runs, so the log path has a single backslash
            // before the file name whichever form was stored.
            EXPECT_EQ(dlg.LogFilePath(), sim.Root() + "VCRainError.txt");
            // Later messages of the run come without a header of their own.
            dlg.AppendErrorLog("Could not unpack DX9VCRainMoving0000.bmp\n");
        });
        const std::string dateAfter = EnglishToday();
        const std::string log = ReadBytes(sim.Log());
        // The message was given ending in LF and is expected to end in CR LF, because the log is
        // written in text mode.
        const std::string tail = "Could not unpack DX9VCRainMoving0000.bmp\r\n";
        if (dateBefore == dateAfter) {
            EXPECT_EQ(log, FreshLog(stored, dateBefore) + tail) << "stored as " << stored;
        } else {
            EXPECT_TRUE(log == FreshLog(stored, dateBefore) + tail || log == FreshLog(stored, dateAfter) + tail);
        }
        // Detects a log created next to the folder under a joined name, which is what gluing the
        // stored folder to the file name without a separator would give.
        EXPECT_FALSE(PathIsFile(sim.Parent() + "FSXVCRainError.txt")) << "the log belongs inside the folder";
    }
}

// Appending without a start writes a header after each message, yet the dialog's header-written
// flag stays false.
TEST(ErrorLogTest, AppendingDoesNotSetTheHeaderFlag)
{
    CSimFolder sim;
    CSwitcherDlg dlg;
    dlg.SetSimFolder(sim.Root());
    // A log that already exists shows that appending keeps its content instead of truncating it.
    WriteBytes(sim.Log(), "old\r\n");
    dlg.AppendErrorLog("first");
    dlg.AppendErrorLog("second\n");
    EXPECT_FALSE(dlg.IsLogHeaderWritten());
    // Without a start the title is not written: each header begins with a line break, followed by
    // the CREATED, program and folder lines and a blank line.
    const std::string header = "\r\n\t\t\tCREATED " + EnglishToday() + "\r\nThis file executed in: " +
                               TestProgramPath() + "\r\nPath to FS X: " + sim.Root().GetString() + "\r\n\r\n";
    // Expected order: the old content, "first" (whose line the header's leading CR LF ends), a
    // header, "second" with its LF turned into CR LF, then another header.
    EXPECT_EQ(ReadBytes(sim.Log()), "old\r\nfirst" + header + "second\r\n" + header);
}

// A folder name outside the ANSI code page has to reach the log unchanged, as UTF-8 with no
// byte-order mark.
TEST(ErrorLogTest, AFolderNamedInAnyScriptIsWrittenInUtf8WithoutAMark)
{
    CTempFolder dir;
    // The parent folder is created here and the simulator folder by CreateAt, which is given the
    // path without its trailing backslash.
    ASSERT_TRUE(CreateFolder(dir / "Игры"));
    const CString strSim = dir / "Игры\\模拟飞行 X\\";
    CSimFolder::CreateAt(strSim.Left(strSim.GetLength() - 1));
    CSwitcherDlg dlg;
    dlg.SetSimFolder(strSim);
    dlg.AppendErrorLog("first");
    const std::string header = "\r\n\t\t\tCREATED " + EnglishToday() + "\r\nThis file executed in: " +
                               TestProgramPath() + "\r\nPath to FS X: " + strSim.GetString() + "\r\n\r\n";
    // The bytes as they stand: no mark in front, the folder's UTF-8 in line 4.
    EXPECT_EQ(ReadBytes(strSim + "VCRainError.txt"), "first" + header);
    EXPECT_NE(header.find("\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"), std::string::npos) << "Игры in UTF-8";
}

// Each case makes the log unwritable in a different way; the append must not throw, must show
// exactly one exclamation box with the system's text, and must leave no log content.
TEST(ErrorLogTest, AnUnwritableLogIsReportedAndTheCallerGoesOn)
{
    struct Case
    {
        const char* what;
        DWORD error;
    } cases[] = {
        {"the log's name is taken by a folder", ERROR_ACCESS_DENIED},
        {"the simulator folder does not exist", ERROR_PATH_NOT_FOUND},
        {"the log is open without sharing", ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        CSimFolder sim;
        CSwitcherDlg dlg;
        dlg.SetSimFolder(sim.Root());
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        // A folder at the log's path gives access denied, pointing the dialog at a missing
        // subfolder gives path not found, and a handle opened with share mode zero gives a sharing
        // violation.
        if (c.error == ERROR_ACCESS_DENIED)
            ::CreateDirectoryA(sim.Log(), nullptr);
        else if (c.error == ERROR_PATH_NOT_FOUND)
            dlg.SetSimFolder(sim.Root() + "missing\\");
        else
            hHeld = ::CreateFileA(sim.Log(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);

        // Created after the setup, so only boxes raised by the append are counted.
        CBoxCloser closer;
        EXPECT_NO_THROW(dlg.AppendErrorLog("Could not unpack DX9VCRainMoving0000.bmp\n")) << c.what;
        // The held handle is closed only once the append has failed against it.
        if (hHeld != INVALID_HANDLE_VALUE)
            ::CloseHandle(hHeld);

        ASSERT_EQ(closer.boxes.size(), 1u) << c.what;
        EXPECT_EQ(closer.boxes[0].caption, AfxGetApp()->m_pszAppName) << c.what;
        EXPECT_EQ(closer.boxes[0].icon, "exclamation") << c.what;
        // The box shows the system text whole, line break included, whatever its length.
        EXPECT_EQ(closer.boxes[0].text, "Failed with error " + std::to_string(c.error) + ": " + SystemText(c.error))
            << c.what;
        // Guards the check above: with an empty system text, a box lacking that text would still
        // pass.
        EXPECT_NE(SystemText(c.error), "") << c.what;
        // In the sharing case CREATE_ALWAYS has left an empty file, so only an absent or empty log
        // is accepted.
        EXPECT_FALSE(PathIsFile(sim.Log()) && FileSizeOf(sim.Log()) > 0) << c.what;
    }
}

// CErrorLog reports a failure as a returned error code and shows nothing itself.
TEST(ErrorLogTest, TheLogAnswersWithItsFailureAndShowsNothing)
{
    CSimFolder sim;
    CBoxCloser closer;
    // Success returns no value; with false as the second argument only "first" is written, with no
    // header after it.
    EXPECT_FALSE(CErrorLog(sim.Root()).Append("first", false).has_value());
    // A simulator folder that is not there.
    const std::optional<DWORD> failure = CErrorLog(sim.Root() + "absent\\").Append("second", true);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(closer.boxes.empty()) << "what is shown is the caller's business";
    EXPECT_EQ(ReadBytes(sim.Log()), "first");
    // FailureText gives the same "Failed with error N: " text the dialog's box shows; here N is 3,
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(CErrorLog::FailureText(ERROR_PATH_NOT_FOUND), ("Failed with error 3: " + SystemText(3)).c_str());
}

// ---------------------------------------------------------------- extraction notifications

namespace {
// Counts WM_APP + 1 messages reaching the helper window, so a test can tell how many posted
// messages a pump dispatched.
int s_nPumped = 0;
LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 1)
        ++s_nPumped;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}
} // namespace

// OnExtractProgress is the archive's static callback, with the dialog passed as user data: a
// file-begin event names the entry on the status line, and the other events only pump messages,
// throttled by the dialog's clock.
TEST(ExtractProgressTest, StatusLineNamesTheEntryAndEveryWaitingMessageIsHandled)
{
    CSimFolder sim;
    sim.FillDx10();
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    // The test moves the dialog's clock itself: the pump throttle sees exactly these times.
    DWORD dwNow = 100000;
    // SetClock replaces the dialog's tick source, so the throttle measures these fake milliseconds
    // and nothing depends on real time.
    dlg.SetClock([&dwNow]() { return dwNow; });
    // Names of 100 and 150 characters: 60 a's then 40 b's, and 50 x's in front of that.
    const std::string name100 = std::string(60, 'a') + std::string(40, 'b');
    const std::string name150 = std::string(50, 'x') + name100;

    WithReadyDialog(dlg, [&]() {
        HWND hStatus = ::GetDlgItem(dlg.m_hWnd, IDC_STATUS);
        // Expected status per entry name: the log's exact name gives an empty status, while other
        // casings and suffixes are announced; longer names keep their last 100 characters, so "c"
        // + name100 (101) and name150 (150) both show name100.
        struct Case
        {
            std::string name;
            std::string status;
        } cases[] = {
            {"VCRainMoving0000.bmp", "Installing VCRainMoving0000.bmp"},
            {"VCRainError.txt", ""},
            {"vcrainerror.txt", "Installing vcrainerror.txt"},
            {"VCRainError.txt.bak", "Installing VCRainError.txt.bak"},
            {name100, "Installing " + name100},
            {"c" + name100, "Installing " + name100},
            {name150, "Installing " + name100},
        };
        // The status is hidden before each case, so each case also proves the event shows it
        // again.
        for (const Case& c : cases) {
            ::ShowWindow(hStatus, SW_HIDE);
            CArchiveEntry entry;
            entry.Set(c.name.c_str(), 0, 0, 0);
            // The dialog's address travels as a UINT_PTR, in the callback's user-data slot.
            CSwitcherDlg::OnExtractProgress(ARCEVT_FILE_BEGIN, &entry, reinterpret_cast<UINT_PTR>(&dlg));
            EXPECT_EQ(WindowText(hStatus), c.status.c_str()) << c.name;
            EXPECT_TRUE(::IsWindowVisible(hStatus)) << c.name;
        }

        // The other events only pump messages.
        ::SetWindowTextA(hStatus, "kept");
        ::ShowWindow(hStatus, SW_HIDE);
        // A hidden helper window on this thread receives the posted messages, so the counter shows
        // how many the callback dispatched.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "DrzPumpCounter";
        ::RegisterClassA(&wc);
        HWND hCounter = ::CreateWindowA("DrzPumpCounter", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        wc.hInstance, nullptr);
        s_nPumped = 0;
        // The pump interval is 15 ticks: at 100015 both waiting messages are handled, at 100029
        // only 14 ticks have passed and nothing is, and at 100030 the third one goes.
        dwNow += 15;
        ::PostMessageA(hCounter, WM_APP + 1, 0, 0);
        ::PostMessageA(hCounter, WM_APP + 1, 0, 0);
        int nPercent = 40;
        CSwitcherDlg::OnExtractProgress(ARCEVT_PROGRESS, &nPercent, reinterpret_cast<UINT_PTR>(&dlg));
        EXPECT_EQ(s_nPumped, 2);
        // Within the interval the queue is left for the next pass...
        dwNow += 14;
        ::PostMessageA(hCounter, WM_APP + 1, 0, 0);
        CSwitcherDlg::OnExtractProgress(ARCEVT_PROGRESS, &nPercent, reinterpret_cast<UINT_PTR>(&dlg));
        EXPECT_EQ(s_nPumped, 2);
        // ...which empties it once the interval has passed since the last pass.
        dwNow += 1;
        CArchiveEntry entry;
        entry.Set("VCRainMoving0001.bmp", 0, 0, 0);
        // A file-done event pumps in the same way and leaves the status line alone.
        CSwitcherDlg::OnExtractProgress(ARCEVT_FILE_DONE, &entry, reinterpret_cast<UINT_PTR>(&dlg));
        EXPECT_EQ(s_nPumped, 3);
        // The interval is measured across the tick count's wrap to zero.
        dwNow = 0xFFFFFFF8u;
        // A pass at 0xFFFFFFF8 becomes the new reference; unsigned subtraction makes 6 -
        // 0xFFFFFFF8 equal 14, so the call at 6 waits and the one at 7, 15 ticks later, pumps.
        CSwitcherDlg::OnExtractProgress(ARCEVT_PROGRESS, &nPercent, reinterpret_cast<UINT_PTR>(&dlg));
        ::PostMessageA(hCounter, WM_APP + 1, 0, 0);
        dwNow = 6;
        CSwitcherDlg::OnExtractProgress(ARCEVT_PROGRESS, &nPercent, reinterpret_cast<UINT_PTR>(&dlg));
        EXPECT_EQ(s_nPumped, 3);
        dwNow = 7;
        CSwitcherDlg::OnExtractProgress(ARCEVT_PROGRESS, &nPercent, reinterpret_cast<UINT_PTR>(&dlg));
        EXPECT_EQ(s_nPumped, 4);
        // Progress and done events left both the text and the hidden state as they were before
        // them.
        EXPECT_EQ(WindowText(hStatus), "kept");
        EXPECT_FALSE(::IsWindowVisible(hStatus));
        ::DestroyWindow(hCounter);
    });
}

// ---------------------------------------------------------------- scan

TEST(ScanTest, TheSizesOfAll32TexturesDecideTheOutcome)
{
    // Each case gives all 32 textures one size, or one texture another size, and checks the
    // verdict: sizes 1 to 199 count as DX 10 and sizes above 300000 as DX 9, while 0, 200 and
    // 300000 belong to neither.
    CSimFolder sim;
    const char kDx10[] = "Current VC Rain files are DX 10";
    const char kDx9[] = "Current VC Rain files are DX 9";
    const char kMixed[] = "Current VC Rain files are mixed DX 10 and DX 10. Not formatted properly!";
    struct Case
    {
        long long size;      // of every texture but the odd one
        const char* odd;     // one texture of another size, or null
        long long oddSize;
        const char* outcome;
    } cases[] = {
        {0, nullptr, 0, kMixed}, // an empty file belongs to neither set
        {199, nullptr, 0, kDx10},
        {200, nullptr, 0, kMixed},
        {300000, nullptr, 0, kMixed},
        {300001, nullptr, 0, kDx9},
        {kDx10Size, nullptr, 0, kDx10},
        {kDx9Size, nullptr, 0, kDx9},
        {kDx10Size, "VCRainMoving0015", kDx9Size, kMixed},
        {kDx9Size, "VCRainMoving0000", kDx10Size, kMixed},
        {kDx10Size, "VCRainStopped0015", kDx9Size, kMixed},
        {kDx9Size, "VCRainStopped0007", kDx10Size, kMixed},
        {kDx10Size, "VCRainStopped0003", 0, kMixed},
        {kDx9Size, "VCRainStopped0000", 300000, kMixed},
        {kDx10Size, "VCRainStopped0009", 200, kMixed},
        {kDx10Size, "VCRainStopped0009", 1, kDx10},
    };
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    sim.FillDx10();

    WithReadyDialog(dlg, [&]() {
        for (const Case& c : cases) {
            // Label for failure messages, for example "154, VCRainMoving0015 349594".
            const std::string what =
                std::to_string(c.size) + (c.odd ? std::string(", ") + c.odd + " " + std::to_string(c.oddSize) : "");
            // Only the texture whose base equals c.odd gets oddSize; with odd null every texture
            // gets size, and only the file lengths are varied.
            for (int i = 0; i < kTexturePairs; ++i)
                for (const CString& base : {g_strMoving[i], g_strStopped[i]})
                    WriteBytes(sim.Texture(base + ".bmp"),
                               std::string(static_cast<size_t>(c.odd && base == c.odd ? c.oddSize : c.size), 'd'));
            ::ShowWindow(::GetDlgItem(dlg.m_hWnd, IDC_DX10), SW_HIDE);
            ::ShowWindow(::GetDlgItem(dlg.m_hWnd, IDC_DX9), SW_HIDE);
            // A file error from the scan is turned into a reported failure naming the file,
            // instead of ending the test.
            try {
                dlg.ScanTextureState();
            } catch (const CFileException& e) {
                ADD_FAILURE() << "scan raised a file error for " << e.m_strFileName.GetString();
            }
            EXPECT_EQ(ControlText(dlg, IDC_STATUS), c.outcome) << what;
            EXPECT_TRUE(ControlVisible(dlg, IDC_STATUS));
            EXPECT_TRUE(ControlVisible(dlg, IDC_DX10));
            EXPECT_TRUE(ControlVisible(dlg, IDC_DX9));
            EXPECT_FALSE(ControlVisible(dlg, IDC_PROGRESS));
            // The bar ends at 16 whatever the verdict, and the stage goes back to idle.
            EXPECT_EQ(dlg.GetProgress().GetPos(), 16) << "one step per pair";
            EXPECT_EQ(dlg.GetStage(), CSwitcherDlg::STAGE_IDLE);
        }
    });
}

TEST(ScanTest, AMissingTextureStopsTheScanAndTheDialogStaysUsable)
{
    // Each pair checks its moving texture, then its stopped one, and the bar counts only completed
    // pairs: a missing VCRainMoving0007 gives 7 (pairs 0 to 6), and a missing VCRainStopped0003
    // gives 3 even though pair 3's moving texture passed.
    const struct
    {
        const char* missing;
        int pos; // bar position when the scan stops: the pairs before it
    } cases[] = {
        {"VCRainMoving0007.bmp", 7},
        {"VCRainStopped0003.bmp", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        CSimFolder sim;
        sim.FillDx9();
        ::DeleteFileA(sim.Texture(c.missing));
        CSwitcherDlg dlg(PayloadArchive());
        PrepareDialog(dlg, sim.Root());
        CBoxCloser closer;
        int step = 0;
        size_t boxesAfterScan = 0;
        int posAfterScan = -1, stageAfterScan = -1;
        CString statusAfterScan;
        bool barShown = false, buttonsShown = false;
        // Called while the dialog runs: waits for it to be ready, posts the stage timer twice,
        // waits for the scan's box, records the dialog's state at that moment, then clicks the DX
        // 10 button.
        CModalDriver driver(
            [&]() {
                if (!IsReady(dlg))
                    return false;
                if (step == 0) {
                    // The stage timer's two ticks: welcome texts, then the scan.
                    ::PostMessageA(dlg.m_hWnd, WM_TIMER, 1, 0);
                    ::PostMessageA(dlg.m_hWnd, WM_TIMER, 1, 0);
                    step = 1;
                    return false;
                }
                // Waiting for the first box means the state below is read right after the scan
                // stopped and before the restore begins.
                if (closer.boxes.empty())
                    return false;
                boxesAfterScan = closer.boxes.size();
                posAfterScan = dlg.GetProgress().GetPos();
                stageAfterScan = dlg.GetStage();
                statusAfterScan = ControlText(dlg, IDC_STATUS);
                barShown = ControlVisible(dlg, IDC_PROGRESS);
                buttonsShown = ControlVisible(dlg, IDC_DX10) && ControlVisible(dlg, IDC_DX9);
                // The click starts a restore, whose result box becomes the second box, and the
                // dialog then ends with IDOK.
                Click(dlg, IDC_DX10);
                return true;
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_TRUE(driver.Finished());

        ASSERT_EQ(boxesAfterScan, 1u);
        EXPECT_EQ(closer.boxes[0].text, (sim.Texture(c.missing) + " was not found.").GetString());
        EXPECT_EQ(closer.boxes[0].icon, "stop");
        EXPECT_EQ(posAfterScan, c.pos);
        EXPECT_TRUE(barShown);
        EXPECT_EQ(statusAfterScan, "Scanning Files...");
        EXPECT_TRUE(buttonsShown);
        EXPECT_EQ(stageAfterScan, CSwitcherDlg::STAGE_IDLE) << "the scan is not repeated";

        // The restore that followed created the missing texture, and wrote no DX9-named file.
        ASSERT_EQ(closer.boxes.size(), 2u);
        EXPECT_EQ(closer.boxes[1].caption, CSwitcherDlg::kItemName);
        EXPECT_EQ(closer.boxes[1].text, "All VC rain textures successfully formatted to DX 10");
        EXPECT_EQ(closer.boxes[1].icon, "information");
        // The restore wrote the missing texture from its own archive entry, so the folder is back
        // to 32 files.
        EXPECT_TRUE(HoldsPayload(sim.Texture(c.missing), c.missing));
        EXPECT_EQ(sim.Snapshot().size(), 32u);
    }
}

// ---------------------------------------------------------------- one texture to DX 9

TEST(FormatTextureTest, EachFailingStepIsLoggedAndNoTextureIsLost)
{
    // Makes each step of a single DX 9 format fail in turn and checks the return value, what is
    // shown, what is added to the log and which files remain.
    CSimFolder sim;
    sim.FillDx10();
    CArchiveRedirect archive;
    // The dialog opens its archive through the redirect, so a case can point it at a missing path
    // or a pipe and undo that afterwards.
    CSwitcherDlg dlg(PayloadArchive(), archive.Opener());
    PrepareDialog(dlg, sim.Root());
    const CString appName = AfxGetApp()->m_pszAppName;

    // Action taken when the status line announces an entry.
    std::function<void(const std::string&)> onAnnounce;
    // Forwards each status text to whatever onAnnounce holds at that moment; format clears it
    // after every call, so one case's action never fires in the next.
    CStatusWatch watch([&](const std::string& text) {
        if (onAnnounce)
            onAnnounce(text);
    });
    CBoxCloser closer;

    struct SOutcome
    {
        bool formatted;
        std::vector<CBoxCloser::SBox> boxes;
        std::string logged;
    };
    // Formats one texture and returns only what that call added: the boxes after boxesBefore and
    // the log bytes after logBefore.
    auto format = [&](const CString& base) {
        const std::string logBefore = ReadBytes(sim.Log());
        const size_t boxesBefore = closer.boxes.size();
        SOutcome out;
        out.formatted = dlg.FormatTextureToDx9(base, "DX9");
        out.boxes.assign(closer.boxes.begin() + boxesBefore, closer.boxes.end());
        const std::string logAfter = ReadBytes(sim.Log());
        // compare returns 0 only when the old log is a prefix of the new one, so a rewrite or
        // truncation fails here.
        EXPECT_EQ(logAfter.compare(0, logBefore.size(), logBefore), 0) << "the log only grows";
        out.logged = logAfter.substr(logBefore.size());
        onAnnounce = nullptr;
        return out;
    };

    // Each step of a DX 9 format failed in turn, one texture each: what the
    // test does first, what the step shows and logs, and the files it leaves.
    const std::string unspecified = "An unspecified error occurred.";
    const std::string exists = "The file already exists.";
    // The line that tells why an extraction failed: the system's text and the file.
    const auto cause = [](DWORD dwError, const CString& strFile) {
        return std::string("Cause: ") + SystemErrorLine(dwError).GetString() + " (" + strFile.GetString() + ")\r\n";
    };
    const std::string locked = "SHARE.EXE was not loaded, or a shared region was locked.";
    // Created before the cases, because their expected texts are built from the pipe's path when
    // the array is initialised.
    CPipeArchive pipe;
    // Held open without delete sharing from the moment before the rename.
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    // Optional, so the hook exists only from the rename case's setup to its undo.
    std::optional<CScopedFileOpHook> holdAtMove;
    HANDLE hHeldBackup = INVALID_HANDLE_VALUE;
    struct SCase
    {
        const char* what;
        const char* base;
        std::function<void()> setUp;   // before the format
        std::function<void()> undo;    // after it, before the checks
        bool formatted;
        bool shown; // the logged text was also shown, in one box
        std::string logged;
        std::function<void()> expectFiles;
    };
    const auto nothing = []() {};
    // For the missing texture nothing is created: no backup and no extracted DX9 file.
    const SCase cases[] = {
        {"the texture is missing", "VCRainStopped0001",
         [&]() { ::DeleteFileA(sim.Texture("VCRainStopped0001.bmp")); }, nothing, false, false,
         NotInFolder("VCRainStopped0001.bmp"), // the texture's own name
         [&]() {
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0001.bak")));
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0001.bmp")));
         }},
        // The message names the file in the way; the log has the same text, with no line end.
        {"a backup is left from an earlier run", "VCRainStopped0002",
         [&]() { WriteBytes(sim.Texture("VCRainStopped0002.bak"), "earlier"); }, nothing, false, true,
         FileErrorText(sim.Texture("VCRainStopped0002.bak"), exists.c_str()),
         [&]() {
             // A backup already in the way stops the format before anything moves: the texture
             // keeps its DX 10 bytes and the user's file is untouched.
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0002.bmp"), "VCRainStopped0002.bmp"));
             EXPECT_EQ(ReadBytes(sim.Texture("VCRainStopped0002.bak")), "earlier");
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0002.bmp")));
         }},
        // A DX9-named file from an earlier restore goes too.
        {"the archive cannot be opened", "VCRainStopped0003",
         [&]() {
             // An old DX9-named file is present when the archive goes missing; the checks
             // afterwards show it is removed as well.
             WriteBytes(sim.Texture("DX9VCRainStopped0003.bmp"), "earlier restore");
             // The redirect points at a path that does not exist, so opening fails with
             // ERROR_FILE_NOT_FOUND, yet the logged cause names PayloadArchive, the path the
             // dialog was given.
             archive.PointAt(sim.Parent() + "no-archive.exe");
         },
         [&]() { archive.Undo(); }, false, false,
         "Could not unpack DX9VCRainStopped0003.bmp\r\n" + cause(ERROR_FILE_NOT_FOUND, PayloadArchive()),
         [&]() {
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0003.bmp"), "VCRainStopped0003.bmp"));
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0003.bak")));
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0003.bmp")));
         }},
        {"a folder takes the extracted file's name", "VCRainStopped0004",
         [&]() { ::CreateDirectoryA(sim.Texture("DX9VCRainStopped0004.bmp"), nullptr); }, nothing, false, false,
         "Could not unpack DX9VCRainStopped0004.bmp\r\n" +
             cause(ERROR_ACCESS_DENIED, sim.Texture("DX9VCRainStopped0004.bmp")),
         [&]() {
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0004.bmp"), "VCRainStopped0004.bmp"));
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0004.bak")));
             EXPECT_NE(::GetFileAttributesA(sim.Texture("DX9VCRainStopped0004.bmp")), INVALID_FILE_ATTRIBUTES)
                 << "a folder that is not ours stays";
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0004.bmp.drz-part"))) << "nor a partial file";
         }},
        {"a file error inside the extraction", "VCRainStopped0005",
         [&]() { archive.PointAt(pipe.Path()); },
         [&]() { archive.Undo(); }, false, true,
         FileErrorText(pipe.Path(), unspecified.c_str()),
         [&]() {
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0005.bmp"), "VCRainStopped0005.bmp"));
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0005.bak")));
         }},
        {"the extracted file cannot be renamed", "VCRainStopped0006",
         [&]() {
             // Reset first, so the undo's check proves the hook really fired.
             hHeld = INVALID_HANDLE_VALUE;
             const CString strHeld = sim.Texture("DX9VCRainStopped0006.bmp");
             // At the dialog's move of the extracted file, opens it without delete sharing, so the
             // move that follows fails and is reported with the locked-region cause; strHeld is
             // copied in because setUp's locals are gone when the hook runs.
             holdAtMove.emplace([&hHeld, strHeld](const char* pszOperation, const char* pszPath) -> DWORD {
                 if (std::string(pszOperation) == "move" && strHeld == pszPath)
                     hHeld = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
                 // ERROR_SUCCESS lets the move go ahead, so it meets the open handle.
                 return ERROR_SUCCESS;
             });
         },
         [&]() {
             // The hook is removed before the handle is closed; the ASSERT ends the undo if the
             // hook never opened the file.
             holdAtMove.reset();
             ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
             ::CloseHandle(hHeld);
         },
         false, true, FileErrorText(sim.Texture("DX9VCRainStopped0006.bmp"), locked.c_str()),
         [&]() {
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0006.bmp"), "VCRainStopped0006.bmp"))
                 << "the backup went back to the texture's name";
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0006.bak")));
         }},
        {"the backup cannot be deleted", "VCRainStopped0007",
         [&]() {
             hHeldBackup = INVALID_HANDLE_VALUE;
             // The DX9 entry is announced while its extraction runs, when the backup already
             // exists; holding the backup then, without delete sharing, makes deleting it at the
             // end fail.
             onAnnounce = [&](const std::string& text) {
                 if (text == "Installing DX9VCRainStopped0007.bmp")
                     hHeldBackup = ::CreateFileA(sim.Texture("VCRainStopped0007.bak"), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                 nullptr);
             };
         },
         [&]() {
             ASSERT_NE(hHeldBackup, INVALID_HANDLE_VALUE);
             ::CloseHandle(hHeldBackup);
         },
         false, true, FileErrorText(sim.Texture("VCRainStopped0007.bak"), locked.c_str()),
         [&]() {
             // The format counts as failed although the DX 9 texture is in place, and the backup
             // keeps the old DX 10 bytes.
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0007.bmp"), "DX9VCRainStopped0007.bmp"))
                 << "the new texture is in place";
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0007.bak"), "VCRainStopped0007.bmp"));
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0007.bmp")));
         }},
        {"a texture that works", "VCRainStopped0008", nothing, nothing, true, false, "",
         [&]() {
             EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0008.bmp"), "DX9VCRainStopped0008.bmp"));
             EXPECT_FALSE(PathIsFile(sim.Texture("VCRainStopped0008.bak")));
             EXPECT_FALSE(PathIsFile(sim.Texture("DX9VCRainStopped0008.bmp")));
         }},
    };

    WithReadyDialog(dlg, [&]() {
        // Measure once so that the stage timer stays quiet.
        dlg.ScanTextureState();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.what);
            // undo runs before any check, so held handles and redirects are released even when a
            // check fails.
            c.setUp();
            const SOutcome out = format(c.base);
            c.undo();
            // A failed ASSERT inside undo returns only from that lambda; this ends the loop, so
            // later cases do not run on a changed folder.
            if (testing::Test::HasFatalFailure())
                return;
            EXPECT_EQ(out.formatted, c.formatted);
            // Cases not marked as shown must add no box; shown ones add exactly one exclamation
            // box, under the application's name, whose text equals the logged text.
            if (!c.shown) {
                EXPECT_TRUE(out.boxes.empty());
            } else {
                ASSERT_EQ(out.boxes.size(), 1u);
                EXPECT_EQ(out.boxes[0].text, c.logged);
                EXPECT_EQ(out.boxes[0].caption, appName.GetString());
                EXPECT_EQ(out.boxes[0].icon, "exclamation");
            }
            EXPECT_EQ(out.logged, c.logged);
            c.expectFiles();
        }
    });
}

// ---------------------------------------------------------------- DX 9 switch

TEST(Dx9SwitchTest, ADx10FolderAndThenADx9FolderBecomeDx9)
{
    // Switches the same folder twice, first from DX 10 and then again while it is already DX 9,
    // each time with a new dialog; both runs must end with the DX 9 set and a log holding only
    // title and header.
    CSimFolder sim;
    sim.FillDx10();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "from DX 10" : "again on DX 9");
        CSwitcherDlg dlg(PayloadArchive());
        PrepareDialog(dlg, sim.Root());
        CBoxCloser closer;
        const std::string date = EnglishToday();
        EXPECT_EQ(RunSwitch(dlg, IDC_DX9), IDOK);

        ASSERT_EQ(closer.boxes.size(), 1u);
        EXPECT_EQ(closer.boxes[0].caption, CSwitcherDlg::kItemName);
        EXPECT_EQ(closer.boxes[0].text, "All VC rain textures successfully formatted to DX 9");
        EXPECT_EQ(closer.boxes[0].icon, "information");
        EXPECT_EQ(dlg.GetProgress().GetPos(), 16);
        EXPECT_FALSE(dlg.IsSwitchRunning());

        const std::map<std::string, std::string> files = sim.Snapshot();
        EXPECT_EQ(files.size(), 32u) << "no backup and no DX9-named file is left";
        for (int i = 0; i < kTexturePairs; ++i)
            for (const CString& base : {g_strMoving[i], g_strStopped[i]}) {
                auto it = files.find((base + ".bmp").GetString());
                ASSERT_NE(it, files.end()) << base;
                // Compared byte for byte with the DX9 payload entry of the same base name.
                EXPECT_TRUE(it->second == PayloadBytes("DX9" + base + ".bmp")) << base.GetString();
            }
        // Checked only when the day did not change during the run, because the header carries the
        // date.
        if (date == EnglishToday()) {
            EXPECT_EQ(ReadBytes(sim.Log()), FreshLog(sim.Root(), date)) << "nothing but title and header";
        }
    }
}

// A file error's box comes while the bar shows the pairs before the failing
// one; the bar steps for that pair after the box, before the result box.
TEST(Dx9SwitchTest, AFileErrorBoxShowsTheBarAsItStoodAtTheFailingPair)
{
    // The user's file at VCRainStopped0002.bak blocks the backup of a texture in pair 2.
    CSimFolder sim;
    sim.FillDx10();
    // Not a copy of either set: the start's repair keeps it, and it is in the backup's way.
    WriteBytes(sim.Texture("VCRainStopped0002.bak"), "the user's own file");
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    CBoxCloser closer;
    std::vector<int> barAtBox;
    // Read at the moment each box appears, because the bar keeps moving after it.
    closer.onBox = [&](const CBoxCloser::SBox&) { barAtBox.push_back(dlg.GetProgress().GetPos()); };
    EXPECT_EQ(RunSwitch(dlg, IDC_DX9), IDOK);

    ASSERT_EQ(closer.boxes.size(), 2u);
    EXPECT_EQ(closer.boxes[0].text, FileErrorText(sim.Texture("VCRainStopped0002.bak"), "The file already exists."));
    EXPECT_EQ(closer.boxes[1].text, "Unable to format VC rain textures to DX 9");
    EXPECT_EQ(barAtBox, (std::vector<int>{2, 3})) << "pairs 0 and 1 at the file error, then the step for pair 2";
}

TEST(Dx9SwitchTest, TheFirstFailingTextureEndsTheRun)
{
    // Each pair does its moving texture first, then its stopped one: with VCRainStopped0005
    // missing, moving 0 to 5 and stopped 0 to 4 become DX 9, and the bar reaches 6 because the
    // failing pair still steps; pair 15 gives 16, 15 and 16.
    struct Case
    {
        const char* missing;
        const char* named; // in the log: the texture's own name
        int movingDone;  // moving textures that end as DX 9
        int stoppedDone; // stopped textures that end as DX 9
        int steps;
    } cases[] = {
        {"VCRainStopped0005.bmp", "VCRainStopped0005.bmp", 6, 5, 6},
        {"VCRainStopped0015.bmp", "VCRainStopped0015.bmp", 16, 15, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        CSimFolder sim;
        sim.FillDx10();
        ::DeleteFileA(sim.Texture(c.missing));
        CSwitcherDlg dlg(PayloadArchive());
        PrepareDialog(dlg, sim.Root());
        CBoxCloser closer;
        const std::string date = EnglishToday();
        EXPECT_EQ(RunSwitch(dlg, IDC_DX9), IDOK);

        ASSERT_EQ(closer.boxes.size(), 1u) << "only the final box: a missing texture is logged, not shown";
        EXPECT_EQ(closer.boxes[0].caption, CSwitcherDlg::kItemName);
        EXPECT_EQ(closer.boxes[0].text, "Unable to format VC rain textures to DX 9");
        EXPECT_EQ(closer.boxes[0].icon, "exclamation");
        EXPECT_EQ(dlg.GetProgress().GetPos(), c.steps);

        const std::map<std::string, std::string> files = sim.Snapshot();
        // 31 files, because one texture was deleted before the run.
        EXPECT_EQ(files.size(), 31u) << "no backup and no DX9-named file is left";
        for (int i = 0; i < kTexturePairs; ++i) {
            const CString moving = g_strMoving[i] + ".bmp";
            const CString stopped = g_strStopped[i] + ".bmp";
            // Textures before the failure hold their DX9 payload and the rest keep their DX 10
            // bytes.
            EXPECT_TRUE(HoldsPayload(sim.Texture(moving), i < c.movingDone ? "DX9" + moving : moving));
            if (stopped != c.missing) {
                EXPECT_TRUE(HoldsPayload(sim.Texture(stopped), i < c.stoppedDone ? "DX9" + stopped : stopped));
            }
        }
        if (date == EnglishToday()) {
            // The missing texture is logged with NotInFolder and nothing else.
            EXPECT_EQ(ReadBytes(sim.Log()), FreshLog(sim.Root(), date) + NotInFolder(c.named));
        }
    }
}

// ---------------------------------------------------------------- DX 10 restore

TEST(Dx10RestoreTest, ADx9FolderGetsTheDx10SetAndNothingElse)
{
    // A DX 9 folder restored to DX 10 must extract each texture's own entry exactly once, moving
    // then stopped for each pair, and log nothing.
    CSimFolder sim;
    sim.FillDx9();
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    CBoxCloser closer;
    std::vector<std::string> installing;
    CStatusWatch watch([&](const std::string& text) {
        // Only texts starting with "Installing " are kept; 11 is that prefix's length.
        if (text.compare(0, 11, "Installing ") == 0)
            installing.push_back(text);
    });
    const std::string date = EnglishToday();
    EXPECT_EQ(RunSwitch(dlg, IDC_DX10), IDOK);

    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].caption, CSwitcherDlg::kItemName);
    EXPECT_EQ(closer.boxes[0].text, "All VC rain textures successfully formatted to DX 10");
    EXPECT_EQ(closer.boxes[0].icon, "information");
    EXPECT_EQ(dlg.GetProgress().GetPos(), 16);
    // After a restore the stage is left at restoring, not set back to idle.
    EXPECT_EQ(dlg.GetStage(), CSwitcherDlg::STAGE_RESTORING);
    EXPECT_FALSE(dlg.IsSwitchRunning());

    // Only the texture's own entry: no DX9-named copies.
    ASSERT_EQ(installing.size(), 32u);
    EXPECT_EQ(installing[0], "Installing VCRainMoving0000.bmp");
    EXPECT_EQ(installing[1], "Installing VCRainStopped0000.bmp");
    EXPECT_EQ(installing[31], "Installing VCRainStopped0015.bmp");

    const std::map<std::string, std::string> files = sim.Snapshot();
    EXPECT_EQ(files.size(), 32u);
    for (int i = 0; i < kTexturePairs; ++i)
        for (const CString& base : {g_strMoving[i], g_strStopped[i]}) {
            EXPECT_EQ(FileSizeOf(sim.Texture(base + ".bmp")), kDx10Size) << base;
            EXPECT_TRUE(HoldsPayload(sim.Texture(base + ".bmp"), base + ".bmp"));
        }
    if (date == EnglishToday()) {
        EXPECT_EQ(ReadBytes(sim.Log()), FreshLog(sim.Root(), date)) << "a restore logs nothing";
    }
}

// When the archive cannot be opened, the restore fails after one bar step and the folder stays
// byte for byte as before.
TEST(Dx10RestoreTest, AnArchiveThatCannotBeOpenedWritesNothing)
{
    CSimFolder sim;
    sim.FillDx9();
    CArchiveRedirect archive;
    CSwitcherDlg dlg(PayloadArchive(), archive.Opener());
    PrepareDialog(dlg, sim.Root());
    const std::map<std::string, std::string> before = sim.Snapshot();
    CBoxCloser closer;
    EXPECT_EQ(RunReadyDialog(dlg,
                             [&]() {
                                 // Redirected only once the dialog is ready, so its start and scan
                                 // still used the real archive.
                                 archive.PointAt(sim.Parent() + "no-archive.exe");
                                 Click(dlg, IDC_DX10);
                             }),
              IDOK);
    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].caption, CSwitcherDlg::kItemName);
    EXPECT_EQ(closer.boxes[0].text, "Unable to format VC rain textures to DX 10");
    EXPECT_EQ(closer.boxes[0].icon, "exclamation");
    EXPECT_EQ(dlg.GetProgress().GetPos(), 1);
    EXPECT_TRUE(sim.Snapshot() == before);
}

TEST(Dx10RestoreTest, AFileErrorEndsTheRunWithTheResultBoxAndTheDialogCloses)
{
    CSimFolder sim;
    sim.FillDx9();
    CArchiveRedirect archive;
    CSwitcherDlg dlg(PayloadArchive(), archive.Opener());
    PrepareDialog(dlg, sim.Root());
    const std::map<std::string, std::string> before = sim.Snapshot();
    CPipeArchive pipe;
    CBoxCloser closer;
    bool buttonsHidden = false;
    // Read when the first box, the error box, appears, while the switch is still running.
    closer.onBox = [&](const CBoxCloser::SBox&) {
        if (closer.boxes.size() == 1)
            buttonsHidden = !ControlVisible(dlg, IDC_DX10) && !ControlVisible(dlg, IDC_DX9);
    };
    EXPECT_EQ(RunReadyDialog(dlg,
                             [&]() {
                                 archive.PointAt(pipe.Path());
                                 Click(dlg, IDC_DX10);
                             }),
              IDOK)
        << "the switch ended the dialog";
    ASSERT_EQ(closer.boxes.size(), 2u);
    // The error's own box names the file, then the result box as after any failed extraction.
    EXPECT_EQ(closer.boxes[0].icon, "stop");
    EXPECT_NE(closer.boxes[0].text.find(pipe.Path().GetString()), std::string::npos) << closer.boxes[0].text;
    EXPECT_EQ(closer.boxes[1].caption, CSwitcherDlg::kItemName);
    EXPECT_EQ(closer.boxes[1].text, "Unable to format VC rain textures to DX 10");
    EXPECT_EQ(closer.boxes[1].icon, "exclamation");
    EXPECT_FALSE(dlg.IsSwitchRunning());
    EXPECT_TRUE(buttonsHidden) << "the buttons were hidden while the switch ran";
    // The pipe fails when its length is asked, so the run ends before any texture changes.
    EXPECT_TRUE(sim.Snapshot() == before) << "nothing was written";
}

// ---------------------------------------------------------------- start-up repair

TEST(StartRepairTest, TheDialogRepairsTheFolderAfterTheFreshLogAndBeforeTheScan)
{
    CSimFolder sim;
    sim.FillDx9();
    // A DX 9 run that stopped: one texture in its backup alone, one beside
    // its backup, and a partial file.
    ::DeleteFileA(sim.Texture("VCRainMoving0002.bmp"));
    WriteBytes(sim.Texture("VCRainMoving0002.bak"), PayloadBytes("VCRainMoving0002.bmp"));
    WriteBytes(sim.Texture("VCRainStopped0010.bak"), PayloadBytes("VCRainStopped0010.bmp"));
    WriteBytes(sim.Texture("DX9VCRainMoving0002.bmp.drz-part"), "part");
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    const std::string date = EnglishToday();
    std::map<std::string, std::string> files;
    CString verdict;
    WithReadyDialog(dlg, [&]() {
        // Taken once the dialog is ready, so the count proves the repair ran during
        // initialisation.
        files = sim.Snapshot();
        // After the repair the folder holds 31 DX 9 textures and one restored DX 10 texture, hence
        // the mixed verdict.
        dlg.ScanTextureState();
        verdict = ControlText(dlg, IDC_STATUS);
    });
    EXPECT_EQ(files.size(), 32u) << "repaired during the initialisation";
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0002.bmp"), "VCRainMoving0002.bmp"));
    // VCRainStopped0010 keeps its DX 9 bytes; only its backup, a DX 10 copy, was deleted.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0010.bmp"), "DX9VCRainStopped0010.bmp"));
    EXPECT_EQ(verdict, "Current VC Rain files are mixed DX 10 and DX 10. Not formatted properly!");
    if (date == EnglishToday()) {
        // The repair lines follow the header in this order: partial file, missing texture,
        // leftover backup, each ending in CR LF.
        EXPECT_EQ(ReadBytes(sim.Log()),
                  FreshLog(sim.Root(), date) +
                      "Repair: deleted DX9VCRainMoving0002.bmp.drz-part, an unfinished file of an interrupted "
                      "switch.\r\n"
                      "Repair: VCRainMoving0002.bmp was missing; its backup VCRainMoving0002.bak was moved back to "
                      "its name.\r\n"
                      "Repair: deleted the leftover backup VCRainStopped0010.bak, a copy of the DX 10 texture "
                      "VCRainStopped0010.bmp.\r\n");
    }
}

// ---------------------------------------------------------------- the switch's flag on every way out

namespace {
// Path at which ThrowAtMove throws; compared with the path of every move.
CString s_strThrowAt;
// Throws a standard exception, not a file error, so the test covers a failure type other than
// CFileException.
DWORD ThrowAtMove(const char* pszOperation, const char* pszPath)
{
    if (std::string(pszOperation) == "move" && s_strThrowAt == pszPath)
        throw std::runtime_error("simulated failure");
    return ERROR_SUCCESS;
}
} // namespace

TEST(Dx9SwitchTest, AnExceptionOfAnyKindGivesTheTextureBackAndLeavesADialogThatCloses)
{
    CSimFolder sim;
    sim.FillDx10();
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    // The move of VCRainMoving0002's extracted file, the first texture of pair 2.
    s_strThrowAt = sim.Texture("DX9VCRainMoving0002.bmp");
    CBoxCloser closer;
    // Starts true, so the check afterwards fails if no box ever appeared.
    bool bRunningAtBox = true;
    closer.onBox = [&](const CBoxCloser::SBox&) {
        bRunningAtBox = dlg.IsSwitchRunning();
        // The close box must work again once the error is reported.
        ::PostMessageA(dlg.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    INT_PTR nResult = 0;
    {
        // The hook is active only within this scope, for the run alone.
        const CScopedFileOpHook hook(&ThrowAtMove);
        nResult = RunSwitch(dlg, IDC_DX9);
    }
    // IDCANCEL: the dialog ended through the posted SC_CLOSE, not through the switch.
    EXPECT_EQ(nResult, IDCANCEL);
    ASSERT_EQ(closer.boxes.size(), 1u) << "the framework's report, no result box";
    EXPECT_FALSE(bRunningAtBox);
    EXPECT_FALSE(dlg.IsSwitchRunning());
    // The texture being formatted got its DX 10 bytes back, while pair 1's stopped texture,
    // finished earlier, stays DX 9.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0002.bmp"), "VCRainMoving0002.bmp"));
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0001.bmp"), "DX9VCRainStopped0001.bmp"));
    EXPECT_EQ(sim.Snapshot().size(), 32u) << "no backup and no DX9-named file is left";
}

namespace {
CString s_strFullAt;
// Fails any write to the chosen path with ERROR_DISK_FULL; every other operation and path
// succeeds.
DWORD DiskFullAtWrite(const char* pszOperation, const char* pszPath)
{
    return std::string(pszOperation) == "write" && s_strFullAt == pszPath ? ERROR_DISK_FULL : ERROR_SUCCESS;
}
} // namespace

TEST(Dx10RestoreTest, AFullDiskEndsTheRunWithTheResultBoxAndNoTextureIsCut)
{
    CSimFolder sim;
    sim.FillDx9();
    CSwitcherDlg dlg(PayloadArchive());
    PrepareDialog(dlg, sim.Root());
    // The partial file of VCRainMoving0005's extraction, the first texture of pair 5.
    s_strFullAt = sim.Texture("VCRainMoving0005.bmp.drz-part");
    CBoxCloser closer;
    INT_PTR nResult = 0;
    {
        const CScopedFileOpHook hook(&DiskFullAtWrite);
        nResult = RunSwitch(dlg, IDC_DX10);
    }
    EXPECT_EQ(nResult, IDOK);
    ASSERT_EQ(closer.boxes.size(), 2u);
    EXPECT_EQ(closer.boxes[0].icon, "stop");
    EXPECT_NE(closer.boxes[0].text.find(s_strFullAt.GetString()), std::string::npos) << closer.boxes[0].text;
    EXPECT_EQ(closer.boxes[1].text, "Unable to format VC rain textures to DX 10");
    // The log's last line says why: the system's text and the file whose write failed.
    const std::string log = ReadBytes(sim.Log());
    const std::string line = std::string("Could not restore VCRainMoving0005.bmp. Cause: ") +
                             SystemErrorLine(ERROR_DISK_FULL).GetString() + " (" + s_strFullAt.GetString() + ")\r\n";
    // Asserted first, so the subtraction below cannot wrap and substr cannot start past the log's
    // end.
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    // find returns the first match, so this proves the last line is the only "Could not restore"
    // line.
    EXPECT_EQ(log.find("Could not restore"), log.size() - line.size()) << "one line";
    EXPECT_EQ(closer.boxes[1].icon, "exclamation");
    EXPECT_FALSE(dlg.IsSwitchRunning());
    // Textures before the failure, VCRainStopped0004 among them, are DX 10, while the texture
    // whose write failed keeps its DX 9 bytes whole.
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainStopped0004.bmp"), "VCRainStopped0004.bmp"));
    EXPECT_TRUE(HoldsPayload(sim.Texture("VCRainMoving0005.bmp"), "DX9VCRainMoving0005.bmp"));
    EXPECT_EQ(sim.Snapshot().size(), 32u) << "no partial file is left";
}

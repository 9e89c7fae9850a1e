/*
 * Tests for a small framework of strings, files, folder searches, command-line parsing, dialogs,
 * message boxes, window maps, dialog colours and drawing contexts. Most tests build real files in
 * a CTempFolder or real windows on the test thread and check what the framework reports back.
 * Dialog and message-box tests pass a callback to CModalDriver, which keeps calling it while the
 * modal loop runs. The callback returns false to be called again and true once its work is done.
 * Each step first waits for the window it needs, then acts on it by sending or posting messages.
 */
#include "tests/TestSupport.h"
#include "res/resource.h"
#include "framework/WndMap.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------- CString

TEST(StringTest, EditingOperations)
{
    // The string is 20 characters long, so ".bmp" starts at index 16 (20 - 4).
    CString s("VCRainMoving0003.bmp");
    EXPECT_EQ(s.GetLength(), 20);
    EXPECT_EQ(s.Find(".bmp"), 16);
    EXPECT_EQ(s.Find("x"), -1);
    // Index 12 also holds '0', so getting 13 shows that the search starts at the given index and
    // not at the start of the string.
    EXPECT_EQ(s.Find('0', 13), 13);
    EXPECT_EQ(s.Right(4), ".bmp");
    // A count past the length is clamped, so the whole string comes back; Mid past the end gives
    // an empty string in the same way.
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.Left(6), "VCRain");
    EXPECT_EQ(s.Mid(6, 6), "Moving");
    EXPECT_EQ(s.Mid(16), ".bmp");
    EXPECT_EQ(s.Mid(40), "");

    CString path("C:\\Games\\Varnelix.exe\\Varnelix.exe");
    // Replace returns how many matches it removed. Removing both names leaves the backslashes
    // around them, so two backslashes end the path.
    EXPECT_EQ(path.Replace("Varnelix.exe", ""), 2);
    EXPECT_EQ(path, "C:\\Games\\\\");

    CString f;
    f.Format("%s%s%s", "a", "", "c");
    EXPECT_EQ(f, "ac");
    std::string longText(5000, 'x');
    f.Format("<%s>", longText.c_str());
    // 5000 'x' characters plus the two angle brackets give 5002.
    EXPECT_EQ(f.GetLength(), 5002) << "Format must not cut long output";

    EXPECT_EQ(CString("Embedding").CompareNoCase("eMBEDDING"), 0);
    // Compare is case-sensitive, unlike CompareNoCase above.
    EXPECT_NE(CString("VCRainError.txt").Compare("vcrainerror.txt"), 0);
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString("a") + "b" + CString("c") + 'd', "abcd");
}

TEST(StringTest, BufferRoundTrip)
{
    CString s;
    // GetBuffer hands out writable room for 260 characters. ReleaseBuffer must then recount the
    // length up to the terminating zero, which gives 3 here.
    char* buf = s.GetBuffer(260);
    lstrcpyA(buf, "E:\\");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "E:\\");
    EXPECT_EQ(s.GetLength(), 3);
}

// ---------------------------------------------------------------- CFile

TEST(FileTest, TextModeStoresCrLfAndAppendKeepsContents)
{
    CTempFolder dir;
    CString path = dir / "log.txt";
    {
        // In text mode each "\n" written becomes "\r\n" on disk.
        CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText);
        f.Write("a\nb", 3);
        f.Close();
    }
    {
        // modeNoTruncate keeps the existing contents despite modeCreate. SeekToEnd makes the
        // second write append rather than overwrite.
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone |
                          CFile::typeText);
        f.SeekToEnd();
        f.Write("\n\tc\n", 4);
    }
    // "a\nb" from the first write and "\n\tc\n" from the second, both expanded to CRLF.
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\n\tc\r\n");

    // modeCreate alone truncates.
    { CFile f(path, CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(FileSizeOf(path), 0);
}

TEST(FileTest, ReadSeekAndLength)
{
    CTempFolder dir;
    CString path = dir / "data.bin";
    WriteBytes(path, "0123456789");
    CFile f(path, CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(f.GetLength(), 10u);
    char buf[16] = {0};
    // Seek returns the new position: 10 - 3 = 7. The read asks for 15 bytes but gets only the 3
    // that remain.
    EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
    EXPECT_EQ(f.Read(buf, 15), 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(f.Read(buf, 15), 0u) << "reading at the end gives nothing";
    f.Seek(2, CFile::begin);
    EXPECT_EQ(f.Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "23");
    // 10 - 20 would land at -10, before the start, so Seek throws instead of clamping.
    EXPECT_THROW(f.Seek(-20, CFile::end), CFileException) << "a seek before the start fails";
}

TEST(FileTest, SharingLetsOthersReadAndWrite)
{
    CTempFolder dir;
    CString path = dir / "shared.bin";
    WriteBytes(path, "abc");
    // While this shareDenyNone handle is open, a second handle must still be able to open the file
    // for both reading and writing.
    CFile mine(path, CFile::modeRead | CFile::shareDenyNone);
    HANDLE other = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
}

TEST(FileTest, ErrorsCarryCauseAndName)
{
    CTempFolder dir;
    CString missing = dir / "missing.bmp";
    // The constructor reports failure by throwing. The Open call further down returns FALSE and
    // fills the supplied exception instead.
    try {
        CFile f(missing, CFile::modeRead | CFile::shareDenyNone);
        FAIL() << "opening a missing file must throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, missing);
        EXPECT_EQ(e.GetErrorMessage(), missing + " was not found.");
    }

    CFileException error;
    CFile f;
    // The intermediate folders do not exist, so the cause is badPath rather than fileNotFound.
    EXPECT_FALSE(f.Open(dir / "no\\such\\folder\\x.bmp", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    WriteBytes(dir / "a.bak", "x");
    WriteBytes(dir / "a.bmp", "y");
    try {
        // Renaming onto an existing file throws, and the existing target keeps its contents.
        CFile::Rename(dir / "a.bmp", dir / "a.bak");
        FAIL() << "renaming onto an existing file must throw";
    } catch (const CFileException& e) {
        // The file in the way is the one named.
        EXPECT_EQ(e.m_strFileName, dir / "a.bak");
        EXPECT_EQ(e.m_cause, CFileException::fileExists);
        EXPECT_EQ(e.GetErrorMessage(), dir / "a.bak" + " already exists.");
        EXPECT_EQ(ReadBytes(dir / "a.bak"), "x");
    }
    try {
        // A missing source is reported under the source's own name.
        CFile::Rename(dir / "gone.bmp", dir / "c.bmp");
        FAIL() << "renaming a missing file must throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, dir / "gone.bmp");
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
    EXPECT_THROW(CFile::Remove(dir / "gone.bmp"), CFileException);
    CFile::Rename(dir / "a.bmp", dir / "b.bmp");
    EXPECT_TRUE(PathIsFile(dir / "b.bmp"));
    CFile::Remove(dir / "b.bmp");
    EXPECT_FALSE(PathIsFile(dir / "b.bmp"));
}

TEST(FileExceptionTest, SystemCodesMapToCauses)
{
    // Each Win32 error code is paired with the cause that OsErrorToException must return. Both
    // seek errors give the same cause, and so do both "exists" errors.
    struct Case
    {
        LONG code;
        int cause;
    } cases[] = {
        {ERROR_SUCCESS, 0},          {ERROR_FILE_NOT_FOUND, 2},  {ERROR_PATH_NOT_FOUND, 3},
        {ERROR_TOO_MANY_OPEN_FILES, 4}, {ERROR_ACCESS_DENIED, 5}, {ERROR_INVALID_HANDLE, 6},
        {ERROR_CURRENT_DIRECTORY, 7}, {ERROR_NO_MORE_FILES, 8},  {ERROR_SEEK, 9},
        {ERROR_NEGATIVE_SEEK, 9},    {ERROR_WRITE_FAULT, 10},    {ERROR_SHARING_VIOLATION, 11},
        {ERROR_LOCK_VIOLATION, 12},  {ERROR_DISK_FULL, 13},      {ERROR_HANDLE_EOF, 14},
        {ERROR_ALREADY_EXISTS, 15},  {ERROR_FILE_EXISTS, 15},   {ERROR_NOT_ENOUGH_MEMORY, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.code), c.cause) << "system error " << c.code;
}

TEST(FileExceptionTest, StandardTextsNameThePath)
{
    CFileException e(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, "C:\\FSX\\Texture\\a.bmp");
    EXPECT_EQ(e.GetErrorMessage(), "A sharing violation occurred while accessing C:\\FSX\\Texture\\a.bmp.");
    e.m_cause = CFileException::accessDenied;
    EXPECT_EQ(e.GetErrorMessage(), "Access to C:\\FSX\\Texture\\a.bmp was denied.");
    e.m_cause = CFileException::badPath;
    EXPECT_EQ(e.GetErrorMessage(), "C:\\FSX\\Texture\\a.bmp contains an invalid path.");
    // Every cause from 0 to 15 must produce a text that names the file.
    for (int cause = 0; cause <= 15; ++cause) {
        e.m_cause = cause;
        EXPECT_NE(e.GetErrorMessage().Find("C:\\FSX\\Texture\\a.bmp"), -1) << "cause " << cause;
    }
}

TEST(FileFindTest, FindsFilesFoldersAndWildcards)
{
    CTempFolder dir;
    WriteBytes(dir / "controls.dll", "x");
    ::CreateDirectoryA(dir / "Texture", nullptr);
    CFileFind finder;
    // FindFile is true for a file, a folder or a wildcard that matches anything.
    EXPECT_TRUE(finder.FindFile(dir / "controls.dll"));
    EXPECT_TRUE(finder.FindFile(dir / "Texture"));
    EXPECT_TRUE(finder.FindFile(dir / "*.dll"));
    EXPECT_FALSE(finder.FindFile(dir / "instruct.ico"));
    finder.Close();
}

namespace {

// "name" for a file, "name\\" for a folder, sorted.
std::vector<std::string> Enumerate(const CString& strPattern, bool* pbFoundAny = nullptr)
{
    // The entries are sorted because the search gives no order. A trailing backslash marks
    // folders, so a file and a folder of the same name stay distinct.
    std::vector<std::string> names;
    CFolderEnumerator files(strPattern);
    if (pbFoundAny)
        *pbFoundAny = files.FoundAny();
    while (files.Next())
        names.push_back(std::string(files.GetFileName().GetString()) + (files.IsDirectory() ? "\\" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FolderEnumeratorTest, GivesEachEntryOnceWithoutTheDots)
{
    CTempFolder dir;
    WriteBytes(dir / "controls.dll", "x");
    WriteBytes(dir / "a.bmp", "x");
    WriteBytes(dir / "Дождь 雨.bmp", "x");
    ::CreateDirectoryA(dir / "Texture", nullptr);
    ::CreateDirectoryA(dir / "Empty", nullptr);
    WriteBytes(dir / "Texture\\inner.bmp", "x");

    const struct {
        const char* what;
        CString pattern;
        std::vector<std::string> names;
        bool foundAny;
    } cases[] = {
        {"a folder", dir / "*", {"Empty\\", "Texture\\", "a.bmp", "controls.dll", "Дождь 雨.bmp"}, true},
        {"a pattern", dir / "*.bmp", {"a.bmp", "Дождь 雨.bmp"}, true},
        {"a pattern in any script", dir / "Дождь*", {"Дождь 雨.bmp"}, true},
        {"a folder with only its dots", dir / "Empty\\*", {}, true},
        {"nothing matches", dir / "*.txt", {}, false},
        {"no such folder", dir / "Missing\\*", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the opposite of the expected value makes the check fail if Enumerate never
        // writes the flag.
        bool bFoundAny = !c.foundAny;
        EXPECT_EQ(Enumerate(c.pattern, &bFoundAny), c.names);
        EXPECT_EQ(bFoundAny, c.foundAny);
    }
}

TEST(FolderEnumeratorTest, EndsForGoodAfterTheLastEntry)
{
    CTempFolder dir;
    WriteBytes(dir / "only.txt", "x");
    CFolderEnumerator files(dir / "*");
    ASSERT_TRUE(files.Next());
    EXPECT_EQ(files.GetFileName(), "only.txt");
    EXPECT_FALSE(files.IsDirectory());
    // Once Next has returned false, every later call keeps returning false.
    EXPECT_FALSE(files.Next());
    EXPECT_FALSE(files.Next()) << "the closed search is not walked again";
}

// ---------------------------------------------------------------- command line

TEST(CommandLineInfoTest, EmbeddingAndAutomationSuppressTheSplash)
{
    // Only a switch (flag TRUE) whose whole name matches Embedding or Automation, in any case,
    // turns the splash off. The same word given as a plain parameter, or the shorter "Embed",
    // leaves the splash on.
    struct Case
    {
        const char* param;
        BOOL flag;
        BOOL splash;
    } cases[] = {
        {"Embedding", TRUE, FALSE}, {"embedding", TRUE, FALSE}, {"AUTOMATION", TRUE, FALSE},
        {"Automation", TRUE, FALSE}, {"Embedding", FALSE, TRUE}, {"Embed", TRUE, TRUE},
        {"x", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        info.ParseParam(c.param, c.flag, TRUE);
        EXPECT_EQ(info.m_bShowSplash, c.splash) << c.param << " flag " << c.flag;
    }
}

// ---------------------------------------------------------------- windows and dialogs

namespace {

// A dialog on the path dialog's template that records what reaches it.
class CProbeDialog : public CDialog
{
public:
    // The dialog is built on the path dialog's resource template, so the IDC_BROWSE and
    // IDC_EXAMPLE controls exist in it.
    CProbeDialog() : CDialog(IDD_SIMPATH_DIALOG) {}

    // Data exchange writes this value into IDC_EXAMPLE when the dialog opens. OK reads the control
    // back into it.
    CString m_strExample = "from member";
    CButton m_browse;
    int m_nClicks = 0;
    int m_nTimers = 0;
    bool m_bThrowOnClick = false;
    bool m_bRefuseCancel = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // DDX_Control attaches m_browse to the button's window, so FromHandlePermanent on that
        // handle yields &m_browse.
        DDX_Control(pDX, IDC_BROWSE, m_browse);
        DDX_Text(pDX, IDC_EXAMPLE, m_strExample);
    }
    // While m_bRefuseCancel is set, a cancel request is ignored and the dialog stays open.
    void OnCancel() override
    {
        if (!m_bRefuseCancel)
            CDialog::OnCancel();
    }
    void OnBrowse()
    {
        ++m_nClicks;
        // The exception escapes the click handler. The framework is expected to show it in a box
        // and keep the dialog running.
        if (m_bThrowOnClick)
            throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "C:\\locked.bmp");
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        ++m_nTimers;
        CDialog::OnTimer(nIDEvent);
    }
    DECLARE_MESSAGE_MAP()
};

// Routes the browse button's click to OnBrowse and WM_TIMER to OnTimer.
BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

TEST(DialogTest, DataExchangeMessageMapAndDefaultOk)
{
    CProbeDialog dlg;
    int step = 0;
    CString shown, readBack;
    // First call: read the shown text, click the button and start timer 7 with a 1 ms period.
    // Second call: type into the edit control. Later calls wait for at least one timer tick and
    // then press OK.
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        switch (step++) {
        case 0:
            shown = WindowText(::GetDlgItem(dlg.m_hWnd, IDC_EXAMPLE));
            EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_BROWSE)), &dlg.m_browse);
            ::SendMessageA(dlg.m_browse.m_hWnd, BM_CLICK, 0, 0);
            ::SetTimer(dlg.m_hWnd, 7, 1, nullptr);
            return false;
        case 1:
            ::SetWindowTextA(::GetDlgItem(dlg.m_hWnd, IDC_EXAMPLE), "typed");
            return false;
        default:
            if (dlg.m_nTimers == 0)
                return false;
            ::SendMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
            return true;
        }
    });
    // DoModal returns only after the callback has pressed OK.
    INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, "from member");
    EXPECT_EQ(dlg.m_nClicks, 1);
    EXPECT_GT(dlg.m_nTimers, 0);
    EXPECT_EQ(dlg.m_strExample, "typed") << "OK reads the controls back";
    // Closing the dialog detaches both the dialog and its controls from their windows.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_browse.m_hWnd, nullptr) << "controls let go of their windows";
}

TEST(DialogTest, CancelCanBeRefusedAndEscapeEndsIt)
{
    CProbeDialog dlg;
    dlg.m_bRefuseCancel = true;
    int step = 0;
    bool stillOpen = false;
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        // Asks the dialog to close through the system menu. This goes to OnCancel, which refuses
        // it.
        if (step++ == 0) {
            ::SendMessageA(dlg.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return false;
        }
        // On the second call the dialog must still exist, because the first close request was
        // refused.
        stillOpen = ::IsWindow(dlg.m_hWnd) != FALSE;
        dlg.m_bRefuseCancel = false;
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
}

TEST(DialogTest, FileErrorEscapingAHandlerIsShownWithStopIcon)
{
    CProbeDialog dlg;
    dlg.m_bThrowOnClick = true;
    CString boxText;
    std::string boxIcon;
    int step = 0;
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        if (step == 0) {
            step = 1;
            ::PostMessageA(dlg.m_browse.m_hWnd, BM_CLICK, 0, 0);
            return false;
        }
        // The error box carries the application name as its caption. The dialog itself is skipped
        // in case the search finds it first.
        HWND box = FindThreadDialog(AfxGetApp()->m_pszAppName);
        if (!box || box == dlg.m_hWnd)
            return false;
        boxText = MessageBoxText(box);
        boxIcon = MessageBoxIcon(box);
        ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "the dialog survives the error";
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(boxText, "Access to C:\\locked.bmp was denied.");
    EXPECT_EQ(boxIcon, "stop");
}

TEST(DialogTest, ApplicationColoursReachOurDialogsAndSystemMessageBoxes)
{
    // Sets the application colours that the later colour requests are checked against.
    AfxGetApp()->SetDialogBkColor(RGB(219, 238, 254), RGB(0, 33, 66));
    // Sends a WM_CTLCOLOR* request with a real device context. It returns the brush from the
    // answer and reads the text colour that the answer left in that context.
    auto askColour = [](HWND hWnd, UINT message, HWND hCtl, COLORREF* pText) {
        HDC dc = ::GetDC(hWnd);
        HBRUSH brush = reinterpret_cast<HBRUSH>(
            ::SendMessageA(hWnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hCtl)));
        if (pText)
            *pText = ::GetTextColor(dc);
        ::ReleaseDC(hWnd, dc);
        return brush;
    };

    CProbeDialog dlg;
    HBRUSH dialogBrush = nullptr;
    COLORREF dialogText = 0;
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        dialogBrush = askColour(dlg.m_hWnd, WM_CTLCOLORSTATIC, ::GetDlgItem(dlg.m_hWnd, IDC_EXAMPLE), &dialogText);
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    dlg.DoModal();
    EXPECT_EQ(dialogBrush, AfxGetApp()->GetDialogBrush());
    EXPECT_EQ(dialogText, RGB(0, 33, 66));

    HBRUSH boxBrush = nullptr;
    COLORREF boxText = 0;
    CModalDriver boxDriver([&]() {
        HWND box = FindThreadDialog("colours");
        if (!box)
            return false;
        boxBrush = askColour(box, WM_CTLCOLORSTATIC, ::GetDlgItem(box, 0xFFFF), &boxText);
        ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    ::MessageBoxA(nullptr, "text", "colours", MB_OK);
    EXPECT_EQ(boxBrush, AfxGetApp()->GetDialogBrush());
    EXPECT_EQ(boxText, RGB(0, 33, 66));
}

TEST(DialogTest, ColourRequestsNobodyAnswersGetTheSystemDefault)
{
    // Edit, list and scroll-bar requests are never the application
    // colours' to answer: the dialog's default answers them, with the brush
    // and colours the dialog manager itself would give.
    CProbeDialog dlg;
    std::vector<std::string> mismatches;
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSCROLLBAR}) {
            HDC ours = ::GetDC(dlg.m_hWnd);
            HDC system = ::CreateCompatibleDC(ours);
            const HWND hCtl = ::GetDlgItem(dlg.m_hWnd, IDC_EXAMPLE);
            // The dialog's answer is compared with DefDlgProcW's answer, which is given a separate
            // memory context. That way the colours each one sets can be compared side by side.
            const LRESULT brush = ::SendMessageW(dlg.m_hWnd, message, reinterpret_cast<WPARAM>(ours),
                                                 reinterpret_cast<LPARAM>(hCtl));
            const LRESULT expected =
                ::DefDlgProcW(dlg.m_hWnd, message, reinterpret_cast<WPARAM>(system), reinterpret_cast<LPARAM>(hCtl));
            // A zero brush, a different brush, or a different text or background colour counts as
            // a mismatch.
            if (brush == 0 || brush != expected || ::GetTextColor(ours) != ::GetTextColor(system) ||
                ::GetBkColor(ours) != ::GetBkColor(system))
                mismatches.push_back(std::to_string(message));
            ::DeleteDC(system);
            ::ReleaseDC(dlg.m_hWnd, ours);
        }
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    dlg.DoModal();
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(mismatches.empty()) << "colour requests answered differently: " << mismatches.size();
}

TEST(WndMapTest, AHandleNamesItsObjectUntilThatObjectLetsGo)
{
    CWnd first;
    CWnd second;
    // This window is created outside the framework, so SubclassWindow is what enters it into the
    // map.
    const HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hWnd);
    ASSERT_TRUE(first.SubclassWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &first);
    // The window is already mapped to first, so a second object cannot subclass it.
    EXPECT_FALSE(second.SubclassWindow(hWnd)) << "one object per window";

    // An object that no longer holds the handle cannot take it from the one that does.
    CWndMap::Remove(hWnd, &second);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &first);

    ::DestroyWindow(hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr) << "a destroyed window names nothing";
    EXPECT_EQ(first.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(nullptr), nullptr);
}

TEST(FrameworkMessageBoxTest, CaptionIsProgramNameWithExclamation)
{
    CString caption;
    std::string icon;
    CModalDriver driver([&]() {
        HWND box = FindThreadDialog();
        if (!box)
            return false;
        caption = WindowText(box);
        icon = MessageBoxIcon(box);
        ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    // Called with no style flags, the box must use the exclamation icon and the program's name as
    // its caption.
    EXPECT_EQ(AfxMessageBox("Unable to initialize OLE.\nTerminating application!"), IDOK);
    EXPECT_EQ(caption, "framework_tests");
    EXPECT_EQ(icon, "exclamation");
}

namespace {
// A plain top-level window of the test, gone with the object.
class CPlainWindow
{
public:
    // A visible STATIC popup, optionally owned by hOwner.
    explicit CPlainWindow(HWND hOwner = nullptr)
        : m_hWnd(::CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, hOwner, nullptr,
                                   AfxGetInstanceHandle(), nullptr))
    {
    }
    ~CPlainWindow()
    {
        // The window may already have been destroyed by a test, so the destructor checks before
        // destroying it.
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
    }
    CPlainWindow(const CPlainWindow&) = delete;
    CPlainWindow& operator=(const CPlainWindow&) = delete;
    HWND m_hWnd;
};
} // namespace

TEST(FrameworkMessageBoxTest, ABoxBelongsToTheMainWindowOrTheActiveWindowsTopOwnerNeverToAnOwnedPopup)
{
    // A popup over its window, active, as a splash picture over its dialog.
    CPlainWindow window;
    CPlainWindow popup(window.m_hWnd);
    ASSERT_TRUE(window.m_hWnd && popup.m_hWnd);
    ::SetActiveWindow(popup.m_hWnd);
    ASSERT_EQ(::GetActiveWindow(), popup.m_hWnd);
    // The popup is active, but the owner chosen is its top-level owner.
    EXPECT_EQ(AfxGetBoxOwner(), window.m_hWnd);

    // The popup goes while the box is up; the box stays until it is answered.
    HWND hOwner = nullptr;
    bool bStayed = false;
    CModalDriver driver([&]() {
        HWND box = FindThreadDialog();
        if (!box)
            return false;
        // The owner is read before the popup goes. The box must survive that, because it belongs
        // to window and not to the popup.
        hOwner = ::GetWindow(box, GW_OWNER);
        ::DestroyWindow(popup.m_hWnd);
        bStayed = ::IsWindow(box) && ::IsWindowVisible(box);
        if (::IsWindow(box))
            ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(AfxMessageBox("raised while the popup is active"), IDOK);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(hOwner, window.m_hWnd);
    EXPECT_TRUE(bStayed);

    // Once the application has a main window, that window, also while it is hidden.
    CPlainWindow mainWindow;
    ::ShowWindow(mainWindow.m_hWnd, SW_HIDE);
    CWnd mainWnd;
    mainWnd.m_hWnd = mainWindow.m_hWnd;
    CWinApp* app = AfxGetApp();
    CWnd* pOldMain = app->m_pMainWnd;
    app->m_pMainWnd = &mainWnd;
    ::SetActiveWindow(window.m_hWnd);
    EXPECT_EQ(AfxGetBoxOwner(), mainWindow.m_hWnd);
    // The main window is restored, and mainWnd lets go of a handle it never created, before it
    // leaves scope.
    app->m_pMainWnd = pOldMain;
    mainWnd.m_hWnd = nullptr;
}

// ---------------------------------------------------------------- dialog colours and hook

TEST(DialogColoursTest, ColourTheDialogKindsOnlyOnceSet)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CDialogColours colours;
    // Before Set is called, Apply refuses every request by returning nullptr.
    EXPECT_EQ(colours.Apply(dc.GetSafeHdc(), CTLCOLOR_DLG), nullptr) << "unset";

    colours.Set(RGB(219, 238, 254), RGB(0, 33, 66));
    dc.SetBkColor(RGB(1, 2, 3));
    dc.SetTextColor(RGB(4, 5, 6));
    // Edit, list-box and scroll-bar requests are refused even after Set, and the context's colours
    // stay as they were.
    for (UINT nKind : {CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_SCROLLBAR})
        EXPECT_EQ(colours.Apply(dc.GetSafeHdc(), nKind), nullptr) << nKind;
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3)) << "a refused request leaves the context alone";
    EXPECT_EQ(::GetTextColor(dc.GetSafeHdc()), RGB(4, 5, 6));

    // Message-box, button, dialog and static requests get the brush and both colours written into
    // the context.
    for (UINT nKind : {CTLCOLOR_MSGBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, CTLCOLOR_STATIC}) {
        dc.SetBkColor(RGB(1, 2, 3));
        EXPECT_EQ(colours.Apply(dc.GetSafeHdc(), nKind), colours.GetBrush()) << nKind;
        EXPECT_EQ(dc.GetBkColor(), RGB(219, 238, 254)) << nKind;
        EXPECT_EQ(::GetTextColor(dc.GetSafeHdc()), RGB(0, 33, 66)) << nKind;
    }
}

TEST(FrameworkHookTest, TheEndOfTheApplicationRemovesTheHook)
{
    CWinApp app;
    // Setting the dialog colours installs the framework hook, and ExitInstance removes it again.
    app.SetDialogBkColor(RGB(219, 238, 254), RGB(0, 33, 66));
    EXPECT_TRUE(IsFrameworkHookInstalled());
    app.ExitInstance();
    EXPECT_FALSE(IsFrameworkHookInstalled());

    // Our own windows still reach their objects: creating one puts the hook back.
    CWnd wnd;
    // Creating a window through CWnd puts the hook back, so the new window maps to its object.
    ASSERT_TRUE(wnd.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.GetSafeHwnd()), &wnd);
    EXPECT_TRUE(IsFrameworkHookInstalled());
    wnd.DestroyWindow();
}

TEST(ClientAndWindowDCTest, EachReachesItsOwnAreaOfTheWindow)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "STATIC", "framed", WS_POPUP | WS_VISIBLE | WS_CAPTION, 20, 20, 200, 120, nullptr,
                             nullptr));
    CRect rcClient;
    wnd.GetClientRect(rcClient);
    CRect rcWindow;
    ::GetWindowRect(wnd.m_hWnd, &rcWindow);
    ASSERT_LT(rcClient.Height(), rcWindow.Height()) << "the caption lies outside the client area";
    {
        // A client context's clip box must equal the client rectangle, which leaves out the
        // caption.
        const CClientDC dc(&wnd);
        ASSERT_TRUE(dc.GetSafeHdc());
        CRect rcBox;
        dc.GetClipBox(rcBox);
        EXPECT_EQ(rcBox, rcClient);
    }
    {
        // A window context covers the whole window, frame included, measured from its own top-left
        // corner.
        const CWindowDC dc(&wnd);
        ASSERT_TRUE(dc.GetSafeHdc());
        CRect rcBox;
        dc.GetClipBox(rcBox);
        EXPECT_EQ(rcBox, CRect(0, 0, rcWindow.Width(), rcWindow.Height())) << "the frame is drawn through it";
    }
    wnd.DestroyWindow();
}

// ---------------------------------------------------------------- scoped selection

TEST(SelectObjectTest, PutsBackTheReplacedObjectAlsoWhenAnExceptionPasses)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HDC hdc = dc.GetSafeHdc();
    const HGDIOBJ penBefore = ::GetCurrentObject(hdc, OBJ_PEN);
    const HGDIOBJ brushBefore = ::GetCurrentObject(hdc, OBJ_BRUSH);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    {
        // Each guard selects its object on construction and puts back the one it replaced on
        // destruction. Locals are destroyed in reverse order, so the brush comes back first and
        // then the pen.
        CSelectObject selectedPen(dc, pen);
        CSelectObject selectedBrush(dc, brush);
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), pen.GetSafeHandle());
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), brush.GetSafeHandle());
    }
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), penBefore);
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), brushBefore);

    bool bCaught = false;
    try {
        // Stack unwinding runs the guard's destructor, so the original pen is back by the time the
        // catch runs.
        CSelectObject selected(dc, pen);
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), pen.GetSafeHandle());
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
        bCaught = true;
    }
    EXPECT_TRUE(bCaught);
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), penBefore);
}

TEST(SelectObjectTest, NestedGuardsPutBackInTurn)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HDC hdc = dc.GetSafeHdc();
    const HGDIOBJ penBefore = ::GetCurrentObject(hdc, OBJ_PEN);
    CPen outer(PS_SOLID, 1, RGB(255, 0, 0));
    CPen inner(PS_SOLID, 2, RGB(0, 0, 255));
    {
        CSelectObject selectedOuter(dc, outer);
        {
            // The inner guard puts back outer, not the pen that was first in the context.
            CSelectObject selectedInner(dc, inner);
            EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), inner.GetSafeHandle());
        }
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), outer.GetSafeHandle());
    }
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), penBefore);
}

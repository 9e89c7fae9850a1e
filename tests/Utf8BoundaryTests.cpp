// Text in any script crosses the framework's boundary to the system whole:
// UTF-8 inside, UTF-16 at every call.
#include "framework/Framework.h"
#include "platform/Paths.h"
#include "res/resource.h"
#include "tests/BoxCloser.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>

// Each case is checked in both directions, so a conversion that loses or mangles characters either
// way fails, and the streamed UTF-8 text names the failing case.
TEST(Utf8Test, ConversionsRoundTrip)
{
    const struct
    {
        const char* pszUtf8;
        const wchar_t* pszWide;
    } cases[] = {
        {"", L""},
        {"FSX", L"FSX"},
        {"D:\\Игры\\FSX", L"D:\\Игры\\FSX"},
        {"模拟飞行", L"模拟飞行"},
        {"𝄞 clef", L"\xD834\xDD1E clef"}, // outside the basic plane: a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.pszUtf8), c.pszWide) << c.pszUtf8;
        EXPECT_EQ(WideToUtf8(c.pszWide), c.pszUtf8) << c.pszUtf8;
    }
    // A null pointer gives an empty string rather than an error.
    EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr)), L"");
    // The count is in UTF-16 units, so 2 keeps "Иг", the first two of four letters, which become
    // four bytes in UTF-8.
    EXPECT_EQ(WideToUtf8(L"Игры", 2), "Иг") << "a length in UTF-16 characters";
}

TEST(FileTest, NamesInAnyScriptAreCreatedReadRenamedFoundAndRemoved)
{
    CTempFolder dir;
    const CString strFolder = dir / "Игры 游戏";
    ASSERT_TRUE(CreateFolder(strFolder));
    const CString strFile = strFolder + "\\Дождь 雨.txt";
    const CString strRenamed = strFolder + "\\Ливень 暴雨.txt";
    {
        // Text mode stores the one "\n" as "\r\n", which the raw byte read below then sees.
        CFile file(strFile, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.Write("a\nb", 3);
    }
    EXPECT_EQ(ReadBytes(strFile), "a\r\nb");
    EXPECT_TRUE(PathExists(strFile));
    EXPECT_TRUE(FolderExists(strFolder));
    // A path that names a file must not pass as a folder.
    EXPECT_FALSE(FolderExists(strFile));
    CFileFind finder;
    EXPECT_TRUE(finder.FindFile(strFolder + "\\Дождь*"));
    // PathExists takes a wildcard pattern here and finds the file through it.
    EXPECT_TRUE(PathExists(strFolder + "\\* 雨.txt")) << "a pattern in any script";

    CFile::Rename(strFile, strRenamed);
    EXPECT_FALSE(PathExists(strFile));
    EXPECT_EQ(ReadBytes(strRenamed), "a\r\nb");
    CFile::Remove(strRenamed);
    EXPECT_FALSE(PathExists(strRenamed));

    // A failure names the file as the program knows it.
    try {
        // Without modeCreate, opening a missing file must throw; reaching the next line means it
        // opened.
        CFile missing(strFolder + "\\Нет.txt", CFile::modeRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        // The exception keeps the path exactly as the program gave it, and its message is built on
        // that path.
        EXPECT_EQ(e.m_strFileName, strFolder + "\\Нет.txt");
        EXPECT_EQ(e.GetErrorMessage(), strFolder + "\\Нет.txt was not found.");
    }
}

namespace {

// A dialog on the path dialog's template with one text exchanged.
class CTextDialog : public CDialog
{
public:
    // The path dialog's template provides the IDC_EXAMPLE control that the text is bound to.
    CTextDialog() : CDialog(IDD_SIMPATH_DIALOG) {}
    CString m_strExample;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_EXAMPLE, m_strExample); }
};

} // namespace

TEST(WindowTextTest, DataExchangeAndWindowTextsCarryAnyScript)
{
    CTextDialog dlg;
    dlg.m_strExample = "D:\\Игры\\模拟飞行";
    std::wstring shown;
    CString readByWnd;
    // The callback returns false while the dialog has no window yet, and returns true once it has
    // acted on the window.
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        // The wide API shows what data exchange put into the control at start. A wide text is then
        // written, which the framework's CWnd must read back as UTF-8.
        HWND hExample = ::GetDlgItem(dlg.m_hWnd, IDC_EXAMPLE);
        wchar_t buf[128] = {0};
        ::GetWindowTextW(hExample, buf, 128);
        shown = buf;
        ::SetWindowTextW(hExample, L"E:\\Ελληνικά\\FSX");
        CWnd wnd;
        // Subclassing attaches a CWnd to the existing control, so the UTF-8 get and set act on
        // that same window.
        wnd.SubclassWindow(hExample);
        wnd.GetWindowText(readByWnd);
        wnd.SetWindowText("F:\\Ливень");
        ::SendMessageW(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(shown, L"D:\\Игры\\模拟飞行");
    EXPECT_EQ(readByWnd, "E:\\Ελληνικά\\FSX");
    EXPECT_EQ(dlg.m_strExample, "F:\\Ливень") << "OK reads the control back";
}

TEST(FrameworkMessageBoxTest, TextsInAnyScriptAreShownWhole)
{
    // The closer records every box shown, with its text and icon, so the test can check both.
    CBoxCloser closer;
    AfxMessageBox("Папка D:\\Игры\\模拟飞行 не найдена.");
    CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "D:\\Игры\\雨.bmp").ReportError();
    ASSERT_EQ(closer.boxes.size(), 2u);
    EXPECT_EQ(closer.boxes[0].text, "Папка D:\\Игры\\模拟飞行 не найдена.");
    EXPECT_EQ(closer.boxes[1].text, "Access to D:\\Игры\\雨.bmp was denied.");
    EXPECT_EQ(closer.boxes[1].icon, "stop");
}

TEST(DCTest, TextIsMeasuredAndDrawnAsUtf16)
{
    HDC hScreen = ::GetDC(nullptr);
    CDC dc;
    // A memory DC compatible with the screen gives text metrics without needing a window.
    dc.CreateCompatibleDC(nullptr);
    ::ReleaseDC(nullptr, hScreen);
    for (const char* pszText : {"FSX", "Дождь", "模拟飞行"}) {
        const std::wstring wide = Utf8ToWide(pszText);
        SIZE expected = {};
        ::GetTextExtentPoint32W(dc.GetSafeHdc(), wide.c_str(), static_cast<int>(wide.size()), &expected);
        const CSize size = dc.GetTextExtent(pszText);
        EXPECT_EQ(size.cx, expected.cx) << pszText;
        EXPECT_EQ(size.cy, expected.cy) << pszText;
        CRect rc(0, 0, 0, 0);
        // DT_CALCRECT does not draw; it only grows the empty rectangle to the text's size, so the
        // width must equal the measured width.
        dc.DrawText(pszText, rc, DT_CALCRECT | DT_SINGLELINE);
        EXPECT_EQ(rc.Width(), expected.cx) << pszText;
    }
}

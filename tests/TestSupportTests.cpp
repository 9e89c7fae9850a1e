// The modal driver itself: a test whose deadline passes inside modal loops,
// however deep, ends with a failure that says where it stood, never a hang.
#include "res/resource.h"
#include "tests/TestSupport.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const char kBoxCaption[] = "nested box";
const char kBoxText[] = "Nobody answers this box.";

// A dialog on the path dialog's template under a caption of its own. Its
// Browse button opens the next loop: another such dialog while levels
// remain below it, else a message box. Each inner loop's window is owned by
// the one that opened it, as nested modal windows are: owned windows stay
// above their owner, so the innermost-first order the driver reports does
// not hang on which window another program's activity leaves active.
class CNestingDialog : public CDialog
{
public:
    CNestingDialog(const char* pszCaption, int nLevelsBelow, bool bRefuseCancel, CWnd* pOwner = nullptr)
        : CDialog(IDD_SIMPATH_DIALOG, pOwner), m_strCaption(pszCaption), m_nLevelsBelow(nLevelsBelow),
          m_bRefuseCancel(bRefuseCancel)
    {
    }

    // What the loops this dialog opened gave back.
    INT_PTR m_nInnerResult = 0;
    bool m_bBoxReturned = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(m_strCaption);
        return TRUE;
    }
    // Stands for a dialog that refuses to close while it works.
    void OnCancel() override
    {
        if (!m_bRefuseCancel)
            CDialog::OnCancel();
    }
    void OnBrowse()
    {
        if (m_nLevelsBelow > 0) {
            CNestingDialog inner("inner dialog", m_nLevelsBelow - 1, m_bRefuseCancel, this);
            m_nInnerResult = inner.DoModal();
        } else {
            MessageBox(kBoxText, kBoxCaption, MB_OK | MB_ICONSTOP);
            m_bBoxReturned = true;
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    CString m_strCaption;
    int m_nLevelsBelow;
    bool m_bRefuseCancel;
};

BEGIN_MESSAGE_MAP(CNestingDialog, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

// A step that presses Browse on the dialog of that caption once it is up.
CModalDriver::SStep PressBrowseOn(const char* pszCaption)
{
    return {"press Browse", [pszCaption]() {
                HWND hDlg = FindThreadDialog(pszCaption);
                if (!hDlg)
                    return false;
                ::PostMessageA(::GetDlgItem(hDlg, IDC_BROWSE), BM_CLICK, 0, 0);
                return true;
            }};
}

// The system's time, except that the deadline has passed as soon as the
// box is up: it passes inside every loop the case opened, on any machine.
DWORD ClockPastTheDeadlineOnceTheBoxIsUp(DWORD dwStart)
{
    const DWORD dwElapsed = ::GetTickCount() - dwStart;
    return FindThreadDialog(kBoxCaption) && dwElapsed <= kPatientWaitMs ? kPatientWaitMs + 1 : dwElapsed;
}

// A nonzero position of part in text, or 0 when it is not there.
size_t Where(const std::string& text, const std::string& part)
{
    const size_t pos = text.find(part);
    return pos == std::string::npos ? 0 : pos + 1;
}

} // namespace

TEST(ModalDriverTest, DeadlineInsideNestedModalLoopsClosesThemAllAndFails)
{
    enum class EOpen { BoxFromTheDialog, BoxFromTheStep };
    struct SCase
    {
        const char* pszName;
        EOpen open;
        int nInnerDialogs; // dialogs opened between the outer one and the box
        bool bRefuseCancel;
        const char* pszExpectedStep;
    } const cases[] = {
        {"a box the dialog opens", EOpen::BoxFromTheDialog, 0, false, "step 2 of 2 (wait for an answer)"},
        {"a box the step opens", EOpen::BoxFromTheStep, 0, false,
         "step 1 of 2 (open the box), inside a modal loop the step itself opened"},
        {"dialogs that refuse Cancel", EOpen::BoxFromTheDialog, 0, true, "step 2 of 2 (wait for an answer)"},
        {"a dialog, a dialog it opens, and a box", EOpen::BoxFromTheDialog, 1, false,
         "step 3 of 3 (wait for an answer)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CNestingDialog outer("outer dialog", c.nInnerDialogs, c.bRefuseCancel);
        std::vector<CModalDriver::SStep> steps;
        if (c.open == EOpen::BoxFromTheStep) {
            steps.push_back({"open the box", [&]() {
                                 if (!outer.m_hWnd)
                                     return false;
                                 ::MessageBoxA(outer.m_hWnd, kBoxText, kBoxCaption, MB_OK);
                                 return true;
                             }});
        } else {
            steps.push_back(PressBrowseOn("outer dialog"));
            for (int i = 0; i < c.nInnerDialogs; ++i)
                steps.push_back(PressBrowseOn("inner dialog"));
        }
        steps.push_back({"wait for an answer", []() { return false; }});

        // Only the driver's own report is caught here; the checks follow.
        testing::TestPartResultArray reported;
        INT_PTR result = 0;
        bool bTimedOut = false, bFinished = true;
        {
            testing::ScopedFakeTestPartResultReporter catcher(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
            CModalDriver driver(std::move(steps));
            const DWORD dwStart = ::GetTickCount();
            driver.SetClock([dwStart]() { return ClockPastTheDeadlineOnceTheBoxIsUp(dwStart); });
            result = outer.DoModal();
            bTimedOut = driver.TimedOut();
            bFinished = driver.Finished();
        }

        EXPECT_EQ(result, IDCANCEL) << "the outer loop returned";
        EXPECT_EQ(FindThreadDialog(), nullptr) << "no dialog or box is left";
        EXPECT_TRUE(bTimedOut);
        EXPECT_FALSE(bFinished);
        if (c.open == EOpen::BoxFromTheDialog && c.nInnerDialogs == 0) {
            EXPECT_TRUE(outer.m_bBoxReturned);
        }
        if (c.nInnerDialogs > 0) {
            EXPECT_EQ(outer.m_nInnerResult, IDCANCEL);
        }

        ASSERT_EQ(reported.size(), 1);
        const testing::TestPartResult& failure = reported.GetTestPartResult(0);
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_NE(std::string(failure.file_name()).find("TestSupportTests.cpp"), std::string::npos)
            << "named at the test's line: " << failure.file_name();
        const std::string text = failure.message();
        EXPECT_TRUE(Where(text, c.pszExpectedStep)) << text;
        const size_t box = Where(text, "message box \"nested box\": \"Nobody answers this box.\"");
        const size_t outerAt = Where(text, "dialog \"outer dialog\"");
        EXPECT_TRUE(box && outerAt && box < outerAt) << "the box first, then the dialog under it:\n" << text;
        if (c.nInnerDialogs > 0) {
            const size_t innerAt = Where(text, "dialog \"inner dialog\"");
            EXPECT_TRUE(innerAt && box < innerAt && innerAt < outerAt) << text;
        }
    }
}

// A driver that has played all its steps stays quiet past its deadline:
// it neither closes what the test opens next nor fails the test.
TEST(ModalDriverTest, FinishedDriverLeavesLaterDialogsAlone)
{
    DWORD dwNow = 0;
    CNestingDialog first("first dialog", 0, false);
    CModalDriver finished([&]() {
        if (!first.m_hWnd)
            return false;
        ::PostMessageA(first.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    finished.SetClock([&]() { return dwNow; });
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    ASSERT_TRUE(finished.Finished());

    // The finished driver's deadline passes while the second dialog is up:
    // only the second driver's OK may end it.
    CNestingDialog second("second dialog", 0, false);
    CModalDriver driver(std::vector<CModalDriver::SStep>{
        {"let the first driver's deadline pass", [&]() {
             if (!second.m_hWnd)
                 return false;
             dwNow = kPatientWaitMs + 1;
             return true;
         }},
        {"press OK a few ticks later", [&, nTicks = 0]() mutable {
             if (++nTicks < 5)
                 return false;
             ::PostMessageA(second.m_hWnd, WM_COMMAND, IDOK, 0);
             return true;
         }},
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_TRUE(driver.Finished());
    EXPECT_FALSE(finished.TimedOut());
    EXPECT_EQ(finished.FailureText(), "");
}

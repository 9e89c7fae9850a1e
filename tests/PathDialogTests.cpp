/*
 * Tests the folder picker and the simulator path dialog, both through seams and against the
 * shell's real browser. CSeamPicker replaces the shell allocator with a counting one and the
 * browser with a canned item list. CScriptedPathDlg hands each Browse click a fresh
 * CScriptedPicker that returns a scripted answer and logs the call. Modal runs go through
 * PlaySteps: its steps run on the driver's ticks inside the modal loop, look at windows, post
 * clicks and answer message boxes. A step returns false to be tried again. Tests with the real
 * browser browse again until its tree takes the pick or the wait runs out.
 */
#include "app/FolderPicker.h"
#include "app/SimPathDlg.h"
#include "res/resource.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <deque>
#include <vector>

namespace {

// The texts the dialog is expected to show, compared character for character, including the double
// space and the missing space after the full stop.
const char kExplain[] = "You will need to select the path to Microsoft Flight Simulator  X.Please use the \"Browse\" "
                        "button and manually find the root Flight Simulator directory.";
const char kExample[] = "Example: C:\\Program Files\\Microsoft Games\\Flight Simulator X";
const char kBrowseFailed[] = "This path does not contain the necessary Microsoft Flight Simulator file structure.";
const char kBrowserCaption[] = "Select directory where Flight Simulator resides";
const char kDialogCaption[] = "Find the path to Flight Simulator";

using Step = CModalDriver::SStep;

// Plays the steps one after another on the driver's ticks while blocking()
// runs a modal loop; a step returns true when it is done. True when all ran.
// A timeout is reported at the caller's line.
bool PlaySteps(std::vector<Step> steps, const std::function<void()>& blocking, const char* pszFile = __builtin_FILE(),
               int nLine = __builtin_LINE())
{
    // The driver exists before blocking() enters its modal loop, so its ticks fire inside that
    // loop. Finished() then tells whether each step returned true before the wait given to the
    // driver ran out.
    CModalDriver driver(std::move(steps), kPatientWaitMs, pszFile, nLine);
    blocking();
    return driver.Finished();
}

// Presses a button the way a click does, from the modal loop rather than
// from inside the driver's step.
void Press(HWND hButton)
{
    ::PostMessageA(hButton, BM_CLICK, 0, 0);
}

CString WithoutTrailingBackslash(const CString& path)
{
    return path.Left(path.GetLength() - 1);
}

// The name shown for the item selected in a shell browser's folder tree.
CString SelectedFolderName(HWND hBrowser)
{
    // An empty result comes back when there is no tree, no selected item or a failed item query.
    // It matches no folder name, so callers treat it as a pick the tree did not take.
    HWND hTree = ::FindWindowExA(hBrowser, nullptr, WC_TREEVIEWA, nullptr);
    char szText[MAX_PATH] = {0};
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hTree ? TreeView_GetSelection(hTree) : nullptr;
    item.pszText = szText;
    item.cchTextMax = MAX_PATH;
    if (!item.hItem || !::SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return CString();
    return szText;
}

// A plain window standing in for the browser: it keeps its caption and
// records the BFFM_ENABLEOK requests that reach it.
class CBrowserStandIn : public CWnd
{
public:
    CBrowserStandIn()
    {
        // The popup is never shown. Its caption is the text the callback tests expect to stay when
        // no caption applies.
        CreateEx(0, AfxRegisterWndClass(0), "Browse for Folder", WS_POPUP, 0, 0, 80, 40, nullptr, nullptr);
    }
    ~CBrowserStandIn() override { DestroyWindow(); }

    std::vector<std::pair<WPARAM, LPARAM>> m_enableOk;

protected:
    LRESULT OnEnableOk(WPARAM wParam, LPARAM lParam)
    {
        // Each request is kept, so a test can check how many arrived and what each asked for.
        m_enableOk.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBrowserStandIn, CWnd)
    ON_MESSAGE(BFFM_ENABLEOK, OnEnableOk)
END_MESSAGE_MAP()

// The shell's allocator with counts of what the picker does with it.
class CCountingMalloc : public IMalloc
{
public:
    // Forwards each allocation call to the real shell allocator and only watches references and
    // frees.
    CCountingMalloc() { ::SHGetMalloc(&m_pReal); }
    ~CCountingMalloc()
    {
        if (m_pReal)
            m_pReal->Release();
    }
    CCountingMalloc(const CCountingMalloc&) = delete;
    CCountingMalloc& operator=(const CCountingMalloc&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        // No other interface is handed out, so the picker can reach this object only through the
        // IMalloc pointer it was given.
        return E_NOINTERFACE;
    }
    // Only counts and never deletes, since the object lives inside the picker. A count back at
    // zero after Browse shows that each reference taken was given back.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_nRefs); }
    void* STDMETHODCALLTYPE Alloc(SIZE_T cb) override { return m_pReal->Alloc(cb); }
    void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) override { return m_pReal->Realloc(pv, cb); }
    void STDMETHODCALLTYPE Free(void* pv) override
    {
        // Each pointer is logged before the real free, so a test can check that the list the
        // browser returned went back through this allocator exactly once.
        m_freed.push_back(pv);
        m_pReal->Free(pv);
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void* pv) override { return m_pReal->GetSize(pv); }
    int STDMETHODCALLTYPE DidAlloc(void* pv) override { return m_pReal->DidAlloc(pv); }
    void STDMETHODCALLTYPE HeapMinimize() override { m_pReal->HeapMinimize(); }

    long m_nRefs = 0;
    std::vector<void*> m_freed;

private:
    IMalloc* m_pReal = nullptr;
};

// A picker whose browser answers at once with a prepared item list.
class CSeamPicker : public CFolderPicker
{
public:
    CSeamPicker(PIDLIST_ABSOLUTE pidlAnswer, bool bAllocatorFails)
        : m_pidlAnswer(pidlAnswer), m_bAllocatorFails(bAllocatorFails)
    {
    }

    CCountingMalloc m_malloc;
    int m_nRuns = 0;
    BROWSEINFOW m_seen = {};
    CString m_strTitleSeen;

protected:
    HRESULT GetShellAllocator(IMalloc** ppMalloc) override
    {
        *ppMalloc = nullptr;
        // ppMalloc is cleared first, so a failure hands back null and takes no reference.
        if (m_bAllocatorFails)
            return E_OUTOFMEMORY;
        m_malloc.AddRef();
        *ppMalloc = &m_malloc;
        return S_OK;
    }
    PIDLIST_ABSOLUTE RunBrowser(BROWSEINFOW& bi) override
    {
        ++m_nRuns;
        m_seen = bi;
        // A null title is recorded as "(none)", which tells it apart from an empty one.
        m_strTitleSeen = bi.lpszTitle ? WideToUtf8(bi.lpszTitle) : CString("(none)");
        // The shell writes the item's display name here, up to MAX_PATH characters.
        if (bi.pszDisplayName)
            ::lstrcpynW(bi.pszDisplayName, L"Display name of the item", MAX_PATH);
        // Returns the prepared list; the test then expects the picker to free it through m_malloc.
        return m_pidlAnswer;
    }

private:
    PIDLIST_ABSOLUTE m_pidlAnswer;
    bool m_bAllocatorFails;
};

// One click on Browse: whether the user chose a folder with a file-system
// path, and what the picker holds afterwards (anything, after a failure).
struct SBrowseAnswer
{
    bool bChosen;
    const char* pszPath;
};

struct SPickerCall
{
    CString strCaption;
    bool bOwnerless;
};

class CScriptedPicker : public CFolderPicker
{
public:
    CScriptedPicker(const SBrowseAnswer& answer, std::vector<SPickerCall>& calls) : m_answer(answer), m_calls(calls)
    {
    }

    BOOL Browse(CWnd* pOwner) override
    {
        m_calls.push_back({m_strCaption, pOwner == nullptr});
        // The path is stored even when nothing was chosen, so the dialog has to ignore the
        // picker's path after a failed browse.
        m_strPath = m_answer.pszPath;
        return m_answer.bChosen ? TRUE : FALSE;
    }

private:
    SBrowseAnswer m_answer;
    std::vector<SPickerCall>& m_calls;
};

// The path dialog with a scripted folder browser.
class CScriptedPathDlg : public CSimPathDlg
{
public:
    // Kept in a deque, so each new picker takes the next answer from the front.
    explicit CScriptedPathDlg(std::vector<SBrowseAnswer> answers) : m_answers(answers.begin(), answers.end()) {}

    CString Example() const { return m_strExample; }
    CString Explain() const { return m_strExplain; }
    HWND Item(int nID) const { return ::GetDlgItem(m_hWnd, nID); }

    std::vector<SPickerCall> m_calls;

protected:
    std::unique_ptr<CFolderPicker> MakeFolderPicker() override
    {
        // Once the script runs out, a picker answers as a browse that chose nothing, with an empty
        // path.
        SBrowseAnswer answer = {false, ""};
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        return std::make_unique<CScriptedPicker>(answer, m_calls);
    }

private:
    std::deque<SBrowseAnswer> m_answers;
};

// What the user sees of the path dialog.
struct SDialogView
{
    bool bOkEnabled;
    CString strExample;
    CString strExplain;
};

SDialogView Look(HWND hDlg)
{
    // Reads only what a user sees: whether OK is enabled, and the texts of the example and
    // explanation statics.
    return {::IsWindowEnabled(::GetDlgItem(hDlg, IDOK)) != FALSE, WindowText(::GetDlgItem(hDlg, IDC_EXAMPLE)),
            WindowText(::GetDlgItem(hDlg, IDC_EXPLAIN))};
}

// The framework's message box over the path dialog.
struct SBoxSeen
{
    CString strText;
    CString strCaption;
    bool bExclamation;
};

HWND FindMessageBox(HWND hNotThis)
{
    // The box carries the application's name as its caption. The path dialog is excluded, so a
    // step never mistakes it for the box.
    HWND box = FindThreadDialog(AfxGetApp()->m_pszAppName);
    return box != hNotThis ? box : nullptr;
}

SBoxSeen ReadAndCloseBox(HWND hBox)
{
    // Text, caption and icon are read before IDOK closes the box.
    SBoxSeen seen = {MessageBoxText(hBox), WindowText(hBox), MessageBoxIcon(hBox) == "exclamation"};
    ::SendMessageA(hBox, WM_COMMAND, IDOK, 0);
    return seen;
}

// The steps of a run of the path dialog up to its end: a look when it
// opens, then for each answer a click on Browse, the failure box read and
// closed when the browse fails, and a look after it.
std::vector<Step> BrowseSteps(CScriptedPathDlg& dlg, const std::vector<SBrowseAnswer>& answers,
                              std::vector<SDialogView>& views, std::vector<SBoxSeen>& boxes)
{
    // The steps outlive this call: they hold the caller's objects by address.
    CScriptedPathDlg* pDlg = &dlg;
    std::vector<SDialogView>* pViews = &views;
    std::vector<SBoxSeen>* pBoxes = &boxes;
    std::vector<Step> steps;
    steps.push_back({"look at the opened dialog", [pDlg, pViews]() {
        // Returns false until the dialog window exists, so the driver tries again on later ticks.
        if (!pDlg->m_hWnd)
            return false;
        pViews->push_back(Look(pDlg->m_hWnd));
        return true;
    }});
    for (const SBrowseAnswer& answer : answers) {
        steps.push_back({"press Browse", [pDlg]() {
            Press(pDlg->Item(IDC_BROWSE));
            return true;
        }});
        // Only a browse that chose nothing raises the box, so its step is added just for those
        // answers, and it waits until the box appears.
        if (!answer.bChosen) {
            steps.push_back({"answer the box of the browse that chose nothing", [pDlg, pBoxes]() {
                HWND box = FindMessageBox(pDlg->m_hWnd);
                if (!box)
                    return false;
                pBoxes->push_back(ReadAndCloseBox(box));
                return true;
            }});
        }
        steps.push_back({"look at the dialog after the browse", [pDlg, pViews]() {
            pViews->push_back(Look(pDlg->m_hWnd));
            return true;
        }});
    }
    return steps;
}

} // namespace

// ---------------------------------------------------------------- CFolderPicker

TEST(FolderPickerTest, CallbackSetsTheCaptionOnlyWhenGivenAndKeepsOkEnabled)
{
    struct SCase
    {
        const char* pszCaption;
        UINT uMsg;
        const char* pszExpectedText;
        size_t nExpectedEnableOk;
    } const cases[] = {
        {kBrowserCaption, BFFM_INITIALIZED, kBrowserCaption, 0},
        {"", BFFM_INITIALIZED, "Browse for Folder", 0},
        {kBrowserCaption, BFFM_SELCHANGED, "Browse for Folder", 1},
        {"", BFFM_SELCHANGED, "Browse for Folder", 1},
        {kBrowserCaption, BFFM_VALIDATEFAILEDA, "Browse for Folder", 0},
    };
    // BFFM_INITIALIZED sets the caption only when one is set. BFFM_SELCHANGED asks once to keep OK
    // enabled, whatever the caption. A failed validation does neither. The callback answers 0 in
    // each case.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "caption \"" << c.pszCaption << "\", notification " << c.uMsg);
        CBrowserStandIn browser;
        ASSERT_NE(browser.m_hWnd, nullptr);
        CFolderPicker picker;
        picker.SetCaption(c.pszCaption);
        // The picker goes in as the callback's last argument, the value the shell passes back from
        // BROWSEINFO's lParam.
        int answer = CFolderPicker::BrowseCallbackProc(browser.m_hWnd, c.uMsg, 0, reinterpret_cast<LPARAM>(&picker));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(WindowText(browser.m_hWnd), c.pszExpectedText);
        ASSERT_EQ(browser.m_enableOk.size(), c.nExpectedEnableOk);
        for (const auto& request : browser.m_enableOk) {
            EXPECT_EQ(request.first, 0u);
            EXPECT_EQ(request.second, TRUE);
        }
    }
}

TEST(FolderPickerTest, BrowseResultsAndShellResourcesForEachAnswer)
{
    CTempFolder temp;
    const CString folder = WithoutTrailingBackslash(temp.Path());
    CBrowserStandIn owner;

    // Cancel gives the browser no list to return; each other answer builds one.
    enum class EAnswer { Cancel, Folder, DriveRoot, Computer };
    struct SCase
    {
        const char* pszName;
        EAnswer answer;
        bool bAllocatorFails;
        bool bWithOwner;
        BOOL bExpected;
        CString strExpectedPath;
    } const cases[] = {
        {"cancelled", EAnswer::Cancel, false, false, FALSE, ""},
        {"file-system folder", EAnswer::Folder, false, true, TRUE, folder},
        {"drive root", EAnswer::DriveRoot, false, false, TRUE, "C:\\"},
        {"virtual folder", EAnswer::Computer, false, false, FALSE, ""},
        {"allocator unavailable", EAnswer::Folder, true, false, FALSE, ""},
    };
    // Expected: a drive root keeps its backslash (C:\). The computer folder has no file-system
    // path, so Browse gives FALSE. A failing allocator gives FALSE before any browser runs.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        PIDLIST_ABSOLUTE pidl = nullptr;
        switch (c.answer) {
        case EAnswer::Cancel:
            break;
        case EAnswer::Folder:
            pidl = ::ILCreateFromPathA(folder);
            break;
        case EAnswer::DriveRoot:
            pidl = ::ILCreateFromPathA("C:\\");
            break;
        case EAnswer::Computer:
            ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pidl), S_OK);
            break;
        }
        // Only the cancel case may lack a list; a failed build would otherwise pass for a cancel.
        ASSERT_EQ(pidl == nullptr, c.answer == EAnswer::Cancel);

        CSeamPicker picker(pidl, c.bAllocatorFails);
        picker.SetCaption(kBrowserCaption);
        BOOL result = picker.Browse(c.bWithOwner ? &owner : nullptr);
        EXPECT_EQ(result, c.bExpected);
        if (c.bExpected) {
            EXPECT_EQ(picker.GetPath().CompareNoCase(c.strExpectedPath), 0) << picker.GetPath().GetString();
        }
        // Checked in each case, including the failing allocator, where no reference may be left
        // taken.
        EXPECT_EQ(picker.m_malloc.m_nRefs, 0) << "the allocator is released on every path";

        if (c.bAllocatorFails) {
            EXPECT_EQ(picker.m_nRuns, 0) << "no browser without an allocator";
            ::ILFree(pidl);
            continue;
        }
        EXPECT_EQ(picker.m_nRuns, 1);
        // A cancel returns null and nothing may be freed; otherwise exactly the list that was
        // returned.
        std::vector<void*> expectedFreed;
        if (pidl)
            expectedFreed.push_back(pidl);
        EXPECT_EQ(picker.m_malloc.m_freed, expectedFreed) << "the item list goes back to the shell's allocator";

        const BROWSEINFOW& bi = picker.m_seen;
        EXPECT_EQ(bi.hwndOwner, c.bWithOwner ? owner.m_hWnd : nullptr);
        EXPECT_EQ(bi.pidlRoot, nullptr);
        EXPECT_NE(bi.pszDisplayName, nullptr);
        // "(none)" would mean a null title. An empty string shows that the picker passes an empty
        // title, while its caption goes to the browser through the callback.
        EXPECT_EQ(picker.m_strTitleSeen, "");
        EXPECT_EQ(bi.ulFlags, 9u);
        EXPECT_EQ(bi.lpfn, &CFolderPicker::BrowseCallbackProc);
        // The picker as its CFolderPicker base, the pointer the callback casts back.
        EXPECT_EQ(bi.lParam, reinterpret_cast<LPARAM>(static_cast<CFolderPicker*>(&picker)));
    }
}

// The shell's own browser under Wine, driven as a user would.
TEST(FolderPickerTest, RealBrowserCancelFolderAndVirtualFolder)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    CTempFolder temp;
    const CString folder = WithoutTrailingBackslash(temp.Path());
    const std::string folderPath = folder.GetString();
    // The last path component. With no backslash, rfind gives npos, npos + 1 wraps to 0, and the
    // whole path is taken.
    const CString folderName = folderPath.substr(folderPath.rfind('\\') + 1).c_str();
    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);

    enum class EAction { Cancel, PickFolder, PickComputer };
    struct SCase
    {
        const char* pszName;
        const char* pszCaption;
        EAction action;
        BOOL bExpected;
    } const cases[] = {
        {"cancel", kBrowserCaption, EAction::Cancel, FALSE},
        {"shell's own caption, cancel", "", EAction::Cancel, FALSE},
        {"file-system folder", kBrowserCaption, EAction::PickFolder, TRUE},
        {"My Computer", kBrowserCaption, EAction::PickComputer, FALSE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CFolderPicker picker;
        picker.SetCaption(c.pszCaption);
        HWND browser = nullptr;
        CString captionSeen;
        bool okEnabled = false;
        // With an empty caption the browser keeps the shell's own title, so it is searched for
        // without a caption.
        const bool ownCaption = *c.pszCaption != '\0';

        std::vector<Step> steps;
        steps.push_back({"answer the browser", [&]() {
            browser = FindThreadDialog(ownCaption ? c.pszCaption : nullptr);
            if (!browser)
                return false;
            captionSeen = WindowText(browser);
            if (c.action == EAction::PickFolder) {
                // The pick and the OK happen in one go, with no message handled
                // in between, so nothing the browser does later can move the
                // selection away first. A browser whose tree does not take the
                // pick is cancelled and the user browses again (below): a fresh
                // browser reads the folders anew.
                ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.GetString()));
                if (SelectedFolderName(browser).CompareNoCase(folderName) != 0) {
                    ::SendMessageA(::GetDlgItem(browser, IDCANCEL), BM_CLICK, 0, 0);
                    return true;
                }
                // Read before the click, while the browser still exists.
                okEnabled = ::IsWindowEnabled(::GetDlgItem(browser, IDOK)) != FALSE;
                ::SendMessageA(::GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
            } else if (c.action == EAction::PickComputer) {
                ::SendMessageA(browser, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(computer));
                // Wine checks the selection after our callback and disables OK for a
                // virtual folder (Windows lets the callback decide), so OK is sent
                // as the command a click on the enabled button gives.
                ::PostMessageA(browser, WM_COMMAND, IDOK, 0);
            } else {
                Press(::GetDlgItem(browser, IDCANCEL));
            }
            return true;
        }});
        BOOL result = FALSE;
        EXPECT_TRUE(PlaySteps(steps, [&]() { result = picker.Browse(nullptr); }));
        // A tree that dropped the pick cancels that browse, so Browse runs again until the path
        // matches or the deadline passes. The signed difference keeps the comparison right across
        // a wrap of the tick count.
        const DWORD dwDeadline = ::GetTickCount() + kPatientWaitMs;
        while (c.action == EAction::PickFolder && picker.GetPath().CompareNoCase(folder) != 0 &&
               static_cast<LONG>(::GetTickCount() - dwDeadline) < 0)
            EXPECT_TRUE(PlaySteps(steps, [&]() { result = picker.Browse(nullptr); }));

        EXPECT_EQ(result, c.bExpected);
        if (ownCaption) {
            EXPECT_EQ(captionSeen, c.pszCaption);
        } else {
            // With no caption set, the browser must show some title of its own, not the one kept
            // for other cases.
            EXPECT_TRUE(!captionSeen.IsEmpty() && captionSeen != kBrowserCaption) << captionSeen.GetString();
        }
        if (c.action == EAction::PickFolder) {
            EXPECT_TRUE(okEnabled);
            EXPECT_EQ(picker.GetPath().CompareNoCase(folder), 0) << picker.GetPath().GetString();
        }
        // Browse has returned, so the browser window must be gone.
        EXPECT_FALSE(::IsWindow(browser));
    }
    ::ILFree(computer);
    ::OleUninitialize();
}

// ---------------------------------------------------------------- CSimPathDlg

TEST(SimPathDlgTest, OpensWithOkDisabledTheExplanationAndTheExample)
{
    // Before DoModal the members hold placeholder text; the explanation and the example appear
    // only once the dialog opens.
    CScriptedPathDlg dlg({});
    EXPECT_EQ(dlg.Example(), "Select \"Browse\"");
    EXPECT_EQ(dlg.Explain(), "");
    EXPECT_EQ(dlg.GetChosenPath(), "");

    SDialogView view = {};
    CString caption;
    std::vector<LONG> buttonTypes;
    bool enabledButtons[3] = {};
    const int buttons[] = {IDOK, IDCANCEL, IDC_BROWSE};
    std::vector<Step> steps = {
        {"look at the dialog and cancel it", [&]() {
            if (!dlg.m_hWnd)
                return false;
            view = Look(dlg.m_hWnd);
            caption = WindowText(dlg.m_hWnd);
            for (int i = 0; i < 3; ++i) {
                // BS_TYPEMASK keeps only the button type, so owner-drawn buttons compare equal
                // whatever other style bits they carry.
                buttonTypes.push_back(::GetWindowLongA(dlg.Item(buttons[i]), GWL_STYLE) & BS_TYPEMASK);
                enabledButtons[i] = ::IsWindowEnabled(dlg.Item(buttons[i])) != FALSE;
            }
            Press(dlg.Item(IDCANCEL));
            return true;
        }},
    };
    INT_PTR result = 0;
    EXPECT_TRUE(PlaySteps(steps, [&]() { result = dlg.DoModal(); }));

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(caption, kDialogCaption);
    EXPECT_FALSE(view.bOkEnabled);
    EXPECT_EQ(view.strExplain, kExplain);
    EXPECT_EQ(view.strExample, kExample);
    EXPECT_EQ(buttonTypes, std::vector<LONG>(3, BS_OWNERDRAW)) << "OK, Cancel and Browse are skinned buttons";
    EXPECT_FALSE(enabledButtons[0]);
    EXPECT_TRUE(enabledButtons[1]);
    EXPECT_TRUE(enabledButtons[2]);
    // No Browse click happened, so no picker was made.
    EXPECT_TRUE(dlg.m_calls.empty());
    EXPECT_EQ(dlg.GetChosenPath(), "");
}

TEST(SimPathDlgTest, BrowseOutcomesDriveTheOkButtonTheExampleAndTheChosenPath)
{
    enum class EEnd { ClickOk, ClickCancel, CloseBox };
    // Each case scripts the pickers' answers in order and how the dialog ends. "pick, then the
    // close box" ends with IDCANCEL yet keeps D:\FSX as the chosen path, so a successful pick sets
    // the chosen path, not OK.
    struct SCase
    {
        const char* pszName;
        std::vector<SBrowseAnswer> answers;
        EEnd end;
        INT_PTR nExpectedResult;
        const char* pszExpectedChosen;
    } const cases[] = {
        {"cancelled browse, then Cancel", {{false, "My Computer"}}, EEnd::ClickCancel, IDCANCEL, ""},
        {"pick, then OK", {{true, "D:\\Games\\FSX"}}, EEnd::ClickOk, IDOK, "D:\\Games\\FSX"},
        {"pick, cancelled browse, then OK",
         {{true, "D:\\Games\\FSX"}, {false, "Network"}},
         EEnd::ClickOk,
         IDOK,
         "D:\\Games\\FSX"},
        {"drive root", {{true, "E:\\"}}, EEnd::ClickOk, IDOK, "E:\\"},
        {"a second pick replaces the first",
         {{true, "D:\\FSX"}, {true, "C:\\Program Files\\Microsoft Games\\Flight Simulator X"}},
         EEnd::ClickOk,
         IDOK,
         "C:\\Program Files\\Microsoft Games\\Flight Simulator X"},
        {"two cancelled browses, then the close box",
         {{false, ""}, {false, "Desktop"}},
         EEnd::CloseBox,
         IDCANCEL,
         ""},
        {"pick, then the close box", {{true, "D:\\FSX"}}, EEnd::CloseBox, IDCANCEL, "D:\\FSX"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CScriptedPathDlg dlg(c.answers);
        std::vector<SDialogView> views;
        std::vector<SBoxSeen> boxes;

        // The ending step goes after the browse steps, so it runs only after the last look.
        std::vector<Step> steps = BrowseSteps(dlg, c.answers, views, boxes);
        steps.push_back({"end the dialog", [&]() {
            switch (c.end) {
            case EEnd::ClickOk:
                Press(dlg.Item(IDOK));
                break;
            case EEnd::ClickCancel:
                Press(dlg.Item(IDCANCEL));
                break;
            case EEnd::CloseBox:
                ::PostMessageA(dlg.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            return true;
        }});
        INT_PTR result = 0;
        EXPECT_TRUE(PlaySteps(steps, [&]() { result = dlg.DoModal(); }));

        EXPECT_EQ(result, c.nExpectedResult);
        EXPECT_EQ(dlg.GetChosenPath(), c.pszExpectedChosen);

        // Before any click and after each one: OK is enabled once a pick has
        // succeeded, and 1030 shows the latest successful pick.
        ASSERT_EQ(views.size(), c.answers.size() + 1);
        // A model replayed over the views. For "pick, cancelled browse, then OK": view 0 has OK
        // off and kExample; view 1 has OK on and D:\Games\FSX; view 2 is the same after the failed
        // browse, which counts one box.
        bool picked = false;
        CString shown = kExample;
        size_t failures = 0;
        for (size_t i = 0; i < views.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "after " << i << " browse(s)");
            if (i > 0 && c.answers[i - 1].bChosen) {
                picked = true;
                shown = c.answers[i - 1].pszPath;
            } else if (i > 0) {
                ++failures;
            }
            EXPECT_EQ(views[i].bOkEnabled, picked);
            EXPECT_EQ(views[i].strExample, shown);
            EXPECT_EQ(views[i].strExplain, kExplain);
        }
        if (c.end == EEnd::ClickOk) {
            // After OK the member holds the text of the static shown last.
            EXPECT_EQ(dlg.Example(), shown) << "OK reads the statics back";
        }

        ASSERT_EQ(boxes.size(), failures);
        for (const SBoxSeen& box : boxes) {
            EXPECT_EQ(box.strText, kBrowseFailed);
            // The box caption is the test program's application name.
            EXPECT_EQ(box.strCaption, "path_dialog_tests");
            EXPECT_TRUE(box.bExclamation);
        }
        ASSERT_EQ(dlg.m_calls.size(), c.answers.size()) << "a fresh picker for each click";
        for (const SPickerCall& call : dlg.m_calls) {
            EXPECT_EQ(call.strCaption, kBrowserCaption);
            // No picker gets an owner, which leaves the path dialog usable while a browser is
            // open.
            EXPECT_TRUE(call.bOwnerless);
        }
    }
}

// The real dialog with the real browser: the path dialog stays usable while
// the ownerless browser is open, and the folder picked reaches 1030. A
// browser whose tree does not take the pick is cancelled, as a user would;
// the dialog then says the browse chose nothing, the box is answered and
// the user browses again.
TEST(SimPathDlgTest, RealBrowserPickReachesTheDialog)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    CTempFolder temp;
    const CString folder = WithoutTrailingBackslash(temp.Path());
    int nLastSlash = -1;
    // Finds the last backslash. With none, nLastSlash stays -1 and Mid(0) gives the whole path.
    for (int i = folder.Find('\\'); i >= 0; i = folder.Find('\\', i + 1))
        nLastSlash = i;
    const CString folderName = folder.Mid(nLastSlash + 1);
    CSimPathDlg dlg;
    HWND browser = nullptr;
    bool dialogEnabledDuringBrowse = false;
    SDialogView after = {};
    std::vector<SBoxSeen> boxes;

    // Browse was pressed and neither its browser nor, after a cancel, its
    // box has been seen yet: pressing again would only queue a second browse.
    bool bBrowsePending = false;
    std::vector<Step> steps = {
        {"wait for the dialog", [&]() { return dlg.m_hWnd != nullptr; }},
        {"pick the folder in a browser, answering the box of each one cancelled", [&]() {
            // A box means the browse just cancelled has ended. After answering it the step returns
            // false, so a later tick presses Browse again.
            if (HWND box = FindMessageBox(dlg.m_hWnd)) {
                boxes.push_back(ReadAndCloseBox(box));
                bBrowsePending = false;
                return false;
            }
            browser = FindThreadDialog(kBrowserCaption);
            if (!browser) {
                // Browse is pressed once per attempt; until a browser or a box shows up, later
                // ticks only wait.
                if (!bBrowsePending) {
                    Press(::GetDlgItem(dlg.m_hWnd, IDC_BROWSE));
                    bBrowsePending = true;
                }
                return false;
            }
            // The browser has no owner, so the dialog is expected to stay enabled while it is
            // open.
            dialogEnabledDuringBrowse = ::IsWindowEnabled(dlg.m_hWnd) != FALSE;
            // The pick and the OK in one go, with no message handled in
            // between (see RealBrowserCancelFolderAndVirtualFolder).
            ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.GetString()));
            if (SelectedFolderName(browser).CompareNoCase(folderName) != 0) {
                // Its box comes next; bBrowsePending stays set until it is answered.
                ::SendMessageA(::GetDlgItem(browser, IDCANCEL), BM_CLICK, 0, 0);
                return false;
            }
            ::SendMessageA(::GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
            return true;
        }},
        {"wait for the browser to close, then press OK", [&]() {
            // Waits until the browser window is destroyed, so Browse has returned its pick to the
            // dialog before the dialog is read.
            if (::IsWindow(browser))
                return false;
            after = Look(dlg.m_hWnd);
            Press(::GetDlgItem(dlg.m_hWnd, IDOK));
            return true;
        }},
    };
    INT_PTR result = 0;
    EXPECT_TRUE(PlaySteps(steps, [&]() { result = dlg.DoModal(); }));
    ::OleUninitialize();

    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialogEnabledDuringBrowse);
    EXPECT_TRUE(after.bOkEnabled);
    EXPECT_EQ(after.strExample.CompareNoCase(folder), 0) << after.strExample.GetString();
    EXPECT_EQ(dlg.GetChosenPath().CompareNoCase(folder), 0) << dlg.GetChosenPath().GetString();
    // There may be no boxes, or one for each browser that dropped the pick.
    for (const SBoxSeen& box : boxes) {
        EXPECT_EQ(box.strText, kBrowseFailed) << "only a cancelled browse raises a box";
    }
}

// ---------------------------------------------------------------- several simulator folders found

namespace {

// The explanation the dialog shows when a folder has been offered.
const char kSeveralFound[] = "Flight Simulator X was found in more than one folder. Press OK to use the folder shown "
                             "below, or \"Browse\" to pick another.";

// The size a static control's text needs at the control's own font, laid out
// as the control lays it out, against the control's client area.
struct STextFit
{
    SIZE needed;
    SIZE available;
    bool Fits() const { return needed.cx <= available.cx && needed.cy <= available.cy; }
};

STextFit MeasureStatic(HWND hStatic, UINT nLayout)
{
    RECT rcClient = {};
    ::GetClientRect(hStatic, &rcClient);
    // DT_CALCRECT only measures, starting from the client rectangle. With DT_WORDBREAK the width
    // stays and the height grows to the wrapped text; with DT_SINGLELINE the width grows to the
    // whole line.
    RECT rcText = rcClient;
    std::wstring text = Utf8ToWide(WindowText(hStatic));
    HDC hDC = ::GetDC(hStatic);
    // The control's own font is measured, and the old object is put back before the DC is
    // released.
    HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(hStatic, WM_GETFONT, 0, 0)));
    ::DrawTextW(hDC, &text[0], static_cast<int>(text.size()), &rcText, DT_CALCRECT | DT_EXPANDTABS | nLayout);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hStatic, hDC);
    return {{rcText.right - rcText.left, rcText.bottom - rcText.top},
            {rcClient.right - rcClient.left, rcClient.bottom - rcClient.top}};
}

} // namespace

TEST(SimPathDlgTest, OfferedFolderIsChosenWithOkEnabledAndBrowsePicksAnother)
{
    // A non-ASCII path checks that the offer reaches the statics and the chosen path unchanged.
    const CString offered = "D:\\Игры\\Steam\\steamapps\\common\\FSX\\";
    enum class EEnd { ClickOk, ClickCancel };
    struct SCase
    {
        const char* pszName;
        std::vector<SBrowseAnswer> answers;
        EEnd end;
        INT_PTR nExpectedResult;
        CString strExpectedChosen;
    } const cases[] = {
        {"OK at once", {}, EEnd::ClickOk, IDOK, offered},
        {"Cancel", {}, EEnd::ClickCancel, IDCANCEL, offered},
        {"another folder picked, then OK", {{true, "C:\\模拟飞行\\FSX"}}, EEnd::ClickOk, IDOK, "C:\\模拟飞行\\FSX"},
        {"a cancelled browse keeps the offer", {{false, ""}}, EEnd::ClickOk, IDOK, offered},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CScriptedPathDlg dlg(c.answers);
        // Offered before DoModal, so the dialog opens with it.
        dlg.OfferFolder(offered);
        std::vector<SDialogView> views;
        std::vector<SBoxSeen> boxes;
        std::vector<Step> steps = BrowseSteps(dlg, c.answers, views, boxes);
        steps.push_back({"end the dialog", [&]() {
            Press(dlg.Item(c.end == EEnd::ClickOk ? IDOK : IDCANCEL));
            return true;
        }});
        INT_PTR result = 0;
        EXPECT_TRUE(PlaySteps(steps, [&]() { result = dlg.DoModal(); }));

        EXPECT_EQ(result, c.nExpectedResult);
        // The chosen path is checked only after OK; on Cancel the last view must still show the
        // offer.
        if (result == IDOK) {
            EXPECT_EQ(dlg.GetChosenPath(), c.strExpectedChosen);
        }
        ASSERT_EQ(views.size(), c.answers.size() + 1);
        // With an offer, OK is on from the start and stays on through any browse, cancelled ones
        // included.
        EXPECT_TRUE(views[0].bOkEnabled);
        EXPECT_EQ(views[0].strExample, offered);
        for (const SDialogView& view : views) {
            EXPECT_TRUE(view.bOkEnabled);
            EXPECT_EQ(view.strExplain, kSeveralFound);
        }
        // A cancelled browse leaves the offer shown; a pick replaces it with the new folder.
        EXPECT_EQ(views.back().strExample, c.strExpectedChosen);
    }
}

TEST(SimPathDlgTest, EveryTextFitsItsControlAtTheTemplatesFont)
{
    const struct
    {
        const char* pszName;
        CString strOffered; // empty: nothing offered
    } cases[] = {
        {"nothing found", ""},
        {"a folder offered", "C:\\Program Files (x86)\\Steam\\steamapps\\common\\FSX\\"},
        {"a Cyrillic and Chinese folder offered", "D:\\Игры\\Steam\\steamapps\\common\\FSX 模拟飞行\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CScriptedPathDlg dlg({});
        if (!c.strOffered.IsEmpty())
            dlg.OfferFolder(c.strOffered);
        STextFit explain = {}, example = {};
        bool bEllipsis = false;
        std::vector<Step> steps = {{"measure the texts", [&]() {
            if (!dlg.m_hWnd)
                return false;
            // The explanation wraps over lines, and the example is measured as one line.
            explain = MeasureStatic(dlg.Item(IDC_EXPLAIN), DT_WORDBREAK);
            example = MeasureStatic(dlg.Item(IDC_EXAMPLE), DT_SINGLELINE);
            // SS_ELLIPSISMASK isolates the ellipsis bits, so only the path-ellipsis style passes.
            bEllipsis = (::GetWindowLongW(dlg.Item(IDC_EXAMPLE), GWL_STYLE) & SS_ELLIPSISMASK) == SS_PATHELLIPSIS;
            Press(dlg.Item(IDCANCEL));
            return true;
        }}};
        EXPECT_TRUE(PlaySteps(steps, [&]() { dlg.DoModal(); }));
        EXPECT_TRUE(explain.Fits()) << "1025 needs " << explain.needed.cx << " x " << explain.needed.cy << ", has "
                                    << explain.available.cx << " x " << explain.available.cy;
        EXPECT_TRUE(example.Fits()) << "1030 needs " << example.needed.cx << " x " << example.needed.cy << ", has "
                                    << example.available.cx << " x " << example.available.cy;
        EXPECT_TRUE(bEllipsis) << "a longer folder is shortened in the middle on screen";
    }
}

// The shell's own browser under Wine with a folder named outside the code page.
TEST(FolderPickerTest, RealBrowserReturnsAFolderNamedInAnyScript)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    CTempFolder temp;
    // The name mixes Cyrillic and Chinese letters, so the path goes to the browser through the
    // wide message.
    const CString folder = temp / "Дождь 雨";
    ASSERT_TRUE(CreateFolder(folder));
    BOOL result = FALSE;
    CFolderPicker picker;
    picker.SetCaption(kBrowserCaption);
    std::vector<Step> steps = {{"pick the folder in the browser", [&]() {
        HWND browser = FindThreadDialog(kBrowserCaption);
        if (!browser)
            return false;
        const std::wstring wide = Utf8ToWide(folder);
        ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
        ::SendMessageW(::GetDlgItem(browser, IDOK), BM_CLICK, 0, 0);
        return true;
    }}};
    // Like a user, browse again while the browser's tree drops the pick.
    const DWORD dwDeadline = ::GetTickCount() + kPatientWaitMs;
    // A do-while loop, so at least one browse runs before the path is compared.
    do {
        EXPECT_TRUE(PlaySteps(steps, [&]() { result = picker.Browse(nullptr); }));
    } while (picker.GetPath().CompareNoCase(folder) != 0 && static_cast<LONG>(::GetTickCount() - dwDeadline) < 0);
    ::OleUninitialize();
    EXPECT_TRUE(result);
    // An exact comparison, so the name must come back just as it was created.
    EXPECT_EQ(picker.GetPath(), folder);
}

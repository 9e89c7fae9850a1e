#include "framework/Utf8.h"
#include "res/resource.h"
#include "tests/PixelProbe.h"
#include "tests/PostedTicksDlg.h"
#include "tests/SimFolder.h"
#include "tests/SwitcherDlgRunner.h"
#include "tests/TestSupport.h"
#include "tests/TextureFixture.h"
#include "ui/BackgroundDialog.h"
#include "ui/OffscreenDC.h"
#include "ui/PercentProgressCtrl.h"
#include "ui/SplashPicture.h"
#include "ui/StatusLine.h"
#include "ui/SwitcherDlg.h"
#include "ui/XPButton.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);

// A visible top-level window with a framework object, so owner-draw
// requests of its children are reflected to their own objects.
class CHostWindow : public CWnd
{
public:
    CHostWindow(int x, int y, int cx, int cy)
    {
        ::InitCommonControls();
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        CreateEx(0, cls, "ui test host", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr);
    }
    ~CHostWindow() override { DestroyWindow(); }

    HWND AddChild(const char* pszClass, const char* pszText, DWORD dwStyle, int x, int y, int cx, int cy, int nID)
    {
        return ::CreateWindowExA(0, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), AfxGetInstanceHandle(), nullptr);
    }
};

bool HasUpdateRegion(HWND hWnd)
{
    return ::GetUpdateRect(hWnd, nullptr, FALSE) != FALSE;
}

CString Percent(int n)
{
    CString s;
    s.Format("%d%%", n);
    return s;
}

} // namespace

// ---------------------------------------------------------------- COffscreenDC

TEST(OffscreenDCTest, DrawsAtTheTargetsCoordinatesAndCopiesOnlyTheClipBoxWhenDone)
{
    CPixelCanvas target(60, 40, RGB(0, 0, 255));
    CDC& dc = target.DC();
    // Logical (10, 0) is the target's device (0, 0).
    dc.SetWindowOrg(10, 0);
    CRgn clip;
    CRect rcClipDevice(5, 5, 45, 35);
    clip.CreateRectRgnIndirect(rcClipDevice);
    dc.SelectClipRgn(&clip);
    dc.SetBkColor(RGB(0, 255, 0));
    {
        COffscreenDC mem(&dc);
        EXPECT_TRUE(mem.IsOffscreen());
        EXPECT_TRUE(mem.GetCoveredRect() == CRect(15, 5, 55, 35));
        mem.FillSolidRect(CRect(20, 10, 30, 20), RGB(255, 0, 0));
        EXPECT_EQ(target.Pixel(12, 12), RGB(0, 0, 255)) << "nothing reaches the target before the end";
    }
    dc.SelectClipRgn(nullptr);
    // Device = logical - 10.
    EXPECT_EQ(target.Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(target.Pixel(19, 19), RGB(255, 0, 0));
    EXPECT_EQ(target.Pixel(20, 10), RGB(0, 255, 0)) << "the rest of the clip box has the target's background";
    EXPECT_EQ(target.Pixel(5, 5), RGB(0, 255, 0));
    EXPECT_EQ(target.Pixel(44, 34), RGB(0, 255, 0));
    EXPECT_EQ(target.Pixel(4, 5), RGB(0, 0, 255)) << "outside the clip box stays untouched";
    EXPECT_EQ(target.Pixel(45, 34), RGB(0, 0, 255));
    EXPECT_EQ(target.Pixel(44, 35), RGB(0, 0, 255));
}

TEST(OffscreenDCTest, PrintingTargetIsDrawnIntoDirectlyAndKeepsItsHandle)
{
    CPixelCanvas target(20, 20, RGB(0, 0, 255));
    CDC& dc = target.DC();
    dc.m_bPrinting = TRUE;
    dc.SetBkColor(RGB(0, 255, 0));
    HDC hdc = dc.GetSafeHdc();
    {
        COffscreenDC mem(&dc);
        EXPECT_FALSE(mem.IsOffscreen());
        EXPECT_EQ(mem.GetSafeHdc(), hdc);
        EXPECT_EQ(target.Pixel(3, 3), RGB(0, 255, 0)) << "the fill lands at once";
        mem.FillSolidRect(CRect(0, 0, 4, 4), RGB(255, 0, 0));
        EXPECT_EQ(target.Pixel(3, 3), RGB(255, 0, 0));
    }
    dc.m_bPrinting = FALSE;
    // The borrowed DC is still alive and usable.
    EXPECT_EQ(::GetObjectType(hdc), static_cast<DWORD>(OBJ_MEMDC));
    dc.FillSolidRect(CRect(10, 10, 11, 11), RGB(1, 2, 3));
    EXPECT_EQ(target.Pixel(10, 10), RGB(1, 2, 3));
}

// A control that paints often draws through a buffer it keeps: the same
// pixels as through a memory DC of its own, whatever the drawing before
// left selected or set in the buffer's DC, and at any size.
TEST(OffscreenDCTest, ABufferDrawsWhatAFreshMemoryDCDraws)
{
    // The drawings after the first use the DC's defaults it changed.
    const std::function<void(CDC&, const CRect&)> drawings[] = {
        [](CDC& dc, const CRect& rc) {
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(200, 0, 0));
            dc.SelectObject(::GetStockObject(BLACK_BRUSH));
            dc.RoundRect(CRect(rc.left + 2, rc.top + 2, rc.left + 12, rc.top + 12), CPoint(4, 4));
            CRect text = rc;
            dc.DrawText("Ab 12", text, DT_SINGLELINE | DT_LEFT | DT_TOP);
        },
        [](CDC& dc, const CRect& rc) {
            // The fresh DC's white brush fills the inside.
            dc.RoundRect(CRect(rc.left + 2, rc.top + 2, rc.left + 12, rc.top + 12), CPoint(4, 4));
        },
        [](CDC& dc, const CRect& rc) {
            CRect text = rc;
            dc.DrawText("Ab 12", text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            dc.FillSolidRect(CRect(rc.left, rc.top, rc.left + 4, rc.top + 4), RGB(0, 0, 200));
        },
    };
    const SIZE sizes[] = {{40, 20}, {90, 30}, {30, 60}};
    COffscreenBuffer buffer;
    for (const SIZE& size : sizes) {
        for (const auto& draw : drawings) {
            SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
            CPixelCanvas fresh(size.cx, size.cy, RGB(0, 255, 0));
            CPixelCanvas buffered(size.cx, size.cy, RGB(0, 255, 0));
            const CRect rc(0, 0, size.cx, size.cy);
            {
                COffscreenDC mem(&fresh.DC());
                draw(mem, rc);
            }
            {
                COffscreenDC mem(&buffered.DC(), &buffer);
                EXPECT_TRUE(mem.IsOffscreen());
                draw(mem, rc);
            }
            EXPECT_EQ(buffered.CountDifferent(fresh), 0);
            EXPECT_LT(fresh.Count(fresh.Bounds(), RGB(255, 255, 255)), size.cx * size.cy) << "something was drawn";
        }
    }
}

// ---------------------------------------------------------------- CPercentProgressCtrl

namespace {

class CCountingProgress : public CPercentProgressCtrl
{
public:
    int m_nPaints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            ++m_nPaints;
        return CPercentProgressCtrl::WindowProc(message, wParam, lParam);
    }
};

class ProgressTest : public testing::Test
{
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 20;

    void SetUp() override
    {
        HWND h = m_host.AddChild(PROGRESS_CLASSA, "", 0, 10, 10, kWidth, kHeight, IDC_PROGRESS);
        ASSERT_TRUE(h);
        ASSERT_TRUE(m_bar.SubclassWindow(h));
        m_bar.UpdateWindow();
    }

    // The face as OnPaint would draw it over the whole client area.
    void PaintInto(CPixelCanvas& canvas)
    {
        CRect rc;
        m_bar.GetClientRect(rc);
        m_bar.PaintFace(canvas.DC(), rc);
    }

    CHostWindow m_host{40, 40, 300, 120};
    CCountingProgress m_bar;
};

} // namespace

TEST(ProgressWithoutWindowTest, SetPosRefusesButSettingsAreKept)
{
    CPercentProgressCtrl bar;
    bar.SetRange(0, 16);
    EXPECT_EQ(bar.SetStep(4), 1);
    EXPECT_EQ(bar.SetStep(1), 4);
    bar.SetShowText(FALSE);
    EXPECT_EQ(bar.SetPos(5), -1);
    EXPECT_EQ(bar.StepIt(), -1);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.GetLastBarWidth(), -1);
    EXPECT_EQ(bar.GetLabel(), "0%");
}

TEST_F(ProgressTest, SixteenStepsTakeTheLabelFromZeroToOneHundred)
{
    m_bar.SetRange(0, 16);
    m_bar.SetPos(0);
    m_bar.SetStep(1);
    m_bar.SetShowText(TRUE);
    EXPECT_EQ(m_bar.GetLabel(), "0%");
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        int paints = m_bar.m_nPaints;
        EXPECT_EQ(m_bar.StepIt(), k - 1);
        EXPECT_EQ(m_bar.GetLabel(), Percent(k * 100 / 16));
        EXPECT_EQ(m_bar.GetLastBarWidth(), k * kWidth / 16);
        EXPECT_EQ(m_bar.m_nPaints, paints + 1) << "a wider bar is painted before StepIt returns";

        // The painted label is the text "k*100/16 %": the same face as with that text set.
        CPixelCanvas withPercent(kWidth, kHeight), withText(kWidth, kHeight);
        PaintInto(withPercent);
        m_bar.SetWindowText(Percent(k * 100 / 16));
        PaintInto(withText);
        m_bar.SetWindowText("");
        EXPECT_TRUE(withPercent.SameAs(withText));
    }
    EXPECT_EQ(m_bar.GetLabel(), "100%");
}

TEST_F(ProgressTest, PositionsAboveTheRangeAreNotClamped)
{
    m_bar.SetRange(0, 16);
    m_bar.SetPos(16);
    EXPECT_EQ(m_bar.StepIt(), 16);
    EXPECT_EQ(m_bar.GetPos(), 17);
    EXPECT_EQ(m_bar.SetPos(20), 17);
    EXPECT_EQ(m_bar.GetLabel(), "125%");

    const COLORREF bar = RGB(200, 0, 0);
    m_bar.SetBarColour(bar);
    CPixelCanvas face(kWidth, kHeight);
    PaintInto(face);
    EXPECT_EQ(face.CountNotBlendOf(face.Bounds(), bar, ::GetSysColor(COLOR_WINDOW)), 0)
        << "only the bar and the label over it";
    EXPECT_GT(face.CountNearer(face.Bounds(), ::GetSysColor(COLOR_WINDOW), bar), 0);
    m_bar.SetShowText(FALSE);
    PaintInto(face);
    EXPECT_EQ(face.Count(face.Bounds(), bar), kWidth * kHeight) << "the bar covers the whole face";
}

TEST_F(ProgressTest, FaceShowsBarRestAndTheLabelInTwoColours)
{
    const COLORREF bar = RGB(200, 0, 0);
    const COLORREF rest = ::GetSysColor(COLOR_WINDOW);
    const COLORREF textOverBar = ::GetSysColor(COLOR_WINDOW);
    const COLORREF textOverRest = ::GetSysColor(COLOR_HIGHLIGHT);
    ASSERT_NE(rest, textOverRest);
    m_bar.SetBarColour(bar);
    m_bar.SetRange(0, 100);
    m_bar.SetPos(40);
    const int boundary = kWidth * 40 / 100;
    m_bar.SetWindowText("WWWWWWWWWW");

    CPixelCanvas face(kWidth, kHeight);
    PaintInto(face);
    CRect barPart(0, 0, boundary, kHeight), restPart(boundary, 0, kWidth, kHeight);
    EXPECT_EQ(face.Count(CRect(0, 0, 1, kHeight), bar), kHeight) << "left edge is bar";
    EXPECT_EQ(face.Count(CRect(kWidth - 1, 0, kWidth, kHeight), rest), kHeight) << "right edge is background";
    // Text edges may be smoothed: each half holds blends of its own two colours only.
    EXPECT_EQ(face.CountNotBlendOf(barPart, bar, textOverBar), 0);
    EXPECT_EQ(face.CountNotBlendOf(restPart, rest, textOverRest), 0);
    EXPECT_GT(face.CountNearer(barPart, textOverBar, bar), 0) << "label drawn over the bar";
    EXPECT_GT(face.CountNearer(restPart, textOverRest, rest), 0) << "label drawn over the rest";

    // The control on the screen shows the same face.
    m_bar.UpdateWindow();
    CPixelCanvas screen(kWidth, kHeight);
    screen.CaptureClient(m_bar.m_hWnd);
    EXPECT_TRUE(screen.SameAs(face));

    // Without a label only the two fills remain.
    m_bar.SetShowText(FALSE);
    PaintInto(face);
    EXPECT_EQ(face.Count(barPart, bar), boundary * kHeight);
    EXPECT_EQ(face.Count(restPart, rest), (kWidth - boundary) * kHeight);
}

TEST_F(ProgressTest, SetShowTextRedrawsOnlyOnAChange)
{
    m_bar.UpdateWindow();
    m_bar.SetShowText(TRUE);
    EXPECT_FALSE(HasUpdateRegion(m_bar.m_hWnd));
    m_bar.SetShowText(FALSE);
    EXPECT_TRUE(HasUpdateRegion(m_bar.m_hWnd));
}

TEST_F(ProgressTest, StoredTextReplacesThePercentage)
{
    m_bar.SetRange(0, 16);
    m_bar.SetPos(4);
    m_bar.UpdateWindow();

    m_bar.SetWindowText("Installing");
    EXPECT_EQ(m_bar.GetLabel(), "Installing");
    CString read;
    m_bar.GetWindowText(read);
    EXPECT_EQ(read, "Installing");
    EXPECT_TRUE(HasUpdateRegion(m_bar.m_hWnd));
    m_bar.UpdateWindow();

    m_bar.SetWindowText("Installing");
    EXPECT_FALSE(HasUpdateRegion(m_bar.m_hWnd)) << "the same text again: no redraw";
    m_bar.SetWindowText("installing");
    EXPECT_TRUE(HasUpdateRegion(m_bar.m_hWnd)) << "comparison is case-sensitive";
    m_bar.UpdateWindow();

    m_bar.SetWindowText("");
    EXPECT_EQ(m_bar.GetLabel(), "25%");
    EXPECT_TRUE(HasUpdateRegion(m_bar.m_hWnd));
    m_bar.UpdateWindow();

    // A null text empties a stored one, and is a no-op when there is none.
    m_bar.SetWindowText(nullptr);
    EXPECT_FALSE(HasUpdateRegion(m_bar.m_hWnd));
    m_bar.SetWindowText("Scanning");
    m_bar.UpdateWindow();
    m_bar.SetWindowText(nullptr);
    EXPECT_EQ(m_bar.GetLabel(), "25%");
    EXPECT_TRUE(HasUpdateRegion(m_bar.m_hWnd));
}

TEST_F(ProgressTest, GetTextStaysInsideTheCallersBuffer)
{
    m_bar.SetWindowText("Installing"); // 10 characters
    // The control is a Unicode window: sizes and counts are UTF-16 characters.
    const struct
    {
        int size;
        LRESULT copied;
        const wchar_t* text;
    } cases[] = {{0, 0, L""}, {1, 0, L""}, {4, 3, L"Ins"}, {10, 9, L"Installin"}, {11, 10, L"Installing"},
                 {32, 10, L"Installing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        wchar_t buffer[48];
        std::fill(buffer, buffer + 48, L'#');
        wchar_t* text = buffer + 8;
        LRESULT n = ::SendMessageW(m_bar.m_hWnd, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(n, c.copied);
        if (c.size > 0) {
            EXPECT_EQ(std::wstring(text), c.text);
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(buffer[i], L'#') << "guard before, character " << i;
        for (int i = 8 + c.size; i < 48; ++i)
            EXPECT_EQ(buffer[i], L'#') << "guard after, character " << i;
    }
    EXPECT_EQ(::SendMessageW(m_bar.m_hWnd, WM_GETTEXT, 16, 0), 0) << "no buffer";

    // A text outside the code page is kept whole, and a cut never splits a
    // character into bytes.
    m_bar.SetWindowText("Дождь 雨");
    EXPECT_EQ(m_bar.GetLabel(), "Дождь 雨");
    wchar_t cut[4] = {0};
    EXPECT_EQ(::SendMessageW(m_bar.m_hWnd, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(cut)), 3);
    EXPECT_EQ(std::wstring(cut), L"Дож");
}

TEST_F(ProgressTest, RedrawsOnlyWhenTheBarWidthChangesOrAfterAResize)
{
    m_bar.SetRange(0, 1000);
    int paints = m_bar.m_nPaints;
    EXPECT_EQ(m_bar.SetPos(1), 0);
    EXPECT_EQ(m_bar.GetLastBarWidth(), 0);
    EXPECT_EQ(m_bar.m_nPaints, paints + 1) << "first width after the unknown -1";

    EXPECT_EQ(m_bar.SetPos(2), 1) << "previous position even without a redraw";
    EXPECT_EQ(m_bar.m_nPaints, paints + 1) << "0.32 px is still 0 px";
    EXPECT_EQ(m_bar.GetPos(), 2);

    ::SetWindowPos(m_bar.m_hWnd, nullptr, 0, 0, kWidth + 40, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m_bar.GetLastBarWidth(), -1);
    m_bar.UpdateWindow();
    paints = m_bar.m_nPaints;
    EXPECT_EQ(m_bar.SetPos(2), 2);
    EXPECT_EQ(m_bar.m_nPaints, paints + 1) << "same width, but the size changed";
}

TEST_F(ProgressTest, WithoutPaintingAtOnceAStepWaitsForTheOwnersPass)
{
    m_bar.SetRange(0, 16);
    m_bar.SetPos(0);
    m_bar.UpdateWindow();
    m_bar.SetPaintAtOnce(FALSE);
    const int paints = m_bar.m_nPaints;
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(m_bar.StepIt(), k - 1);
    EXPECT_GT(m_bar.GetLastBarWidth(), 0) << "the new width is known";
    EXPECT_EQ(m_bar.m_nPaints, paints) << "not painted";
    EXPECT_FALSE(HasUpdateRegion(m_bar.m_hWnd)) << "nor marked: the owner's pass draws it";
    EXPECT_FALSE(m_bar.IsFaceCurrent());

    // The owner's pass draws the three steps at once, as a paint would.
    CPixelCanvas drawn(kWidth, kHeight, kMagenta);
    m_bar.DrawFaceInto(drawn.DC());
    EXPECT_TRUE(m_bar.IsFaceCurrent());
    CPixelCanvas painted(kWidth, kHeight, kMagenta);
    PaintInto(painted);
    EXPECT_EQ(drawn.CountDifferent(painted), 0);
    EXPECT_EQ(m_bar.GetLabel(), Percent(3 * 100 / 16));

    // A paint the system asks for in between shows the newest step.
    m_bar.StepIt();
    EXPECT_FALSE(m_bar.IsFaceCurrent());
    m_bar.Invalidate(TRUE);
    m_bar.UpdateWindow();
    EXPECT_EQ(m_bar.m_nPaints, paints + 1);
    EXPECT_TRUE(m_bar.IsFaceCurrent());

    m_bar.SetPaintAtOnce(TRUE);
    m_bar.StepIt();
    EXPECT_EQ(m_bar.m_nPaints, paints + 2) << "painting at once again";
}

TEST_F(ProgressTest, EmptyRangePaintsNothingAndSettlesTheRepaint)
{
    const struct
    {
        int lower, upper, pos;
    } ranges[] = {{5, 5, 5}, {5, 5, 9}, {7, 3, 4}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.lower * 100 + r.upper);
        m_bar.SetRange(r.lower, r.upper);
        m_bar.SetPos(r.pos);
        CPixelCanvas face(kWidth, kHeight, kMagenta);
        PaintInto(face);
        EXPECT_EQ(face.Count(face.Bounds(), kMagenta), kWidth * kHeight);

        m_bar.Invalidate(TRUE);
        int paints = m_bar.m_nPaints;
        m_bar.UpdateWindow();
        EXPECT_EQ(m_bar.m_nPaints, paints + 1);
        EXPECT_FALSE(HasUpdateRegion(m_bar.m_hWnd)) << "the paint request was completed";
    }
}

// ---------------------------------------------------------------- CStatusLine

namespace {

// What reaches, on this thread, the status line and its parent: the text
// requests, and the colour requests a static makes each time it paints.
struct SStaticTraffic
{
    HWND hLine = nullptr;
    int nSetTexts = 0;
    int nPaints = 0;
};
SStaticTraffic s_traffic;

LRESULT CALLBACK WatchStatic(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && p->message == WM_SETTEXT && p->hwnd == s_traffic.hLine)
        ++s_traffic.nSetTexts;
    if (nCode == HC_ACTION && p->message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(p->lParam) == s_traffic.hLine)
        ++s_traffic.nPaints;
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace

TEST(StatusLineTest, TextForTheNextPaintIsStoredAndDrawnOnlyWhenPainted)
{
    CHostWindow host(0, 0, 300, 60);
    CStatusLine line;
    ASSERT_TRUE(line.SubclassWindow(host.AddChild("STATIC", "", SS_LEFT, 10, 10, 260, 20, IDC_STATUS)));
    // The first paints are done before counting starts.
    ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    s_traffic = SStaticTraffic();
    s_traffic.hLine = line.m_hWnd;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &WatchStatic, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);

    // A plain text change is the control's own: stored and painted at once.
    line.SetWindowText("Installing VCRainMoving0000.bmp");
    EXPECT_EQ(s_traffic.nSetTexts, 1);
    EXPECT_GE(s_traffic.nPaints, 1);

    s_traffic.nSetTexts = s_traffic.nPaints = 0;
    EXPECT_TRUE(line.SetTextForNextPaint("Installing DX9VCRainMoving0000.bmp")) << "the strip is to be marked";
    EXPECT_EQ(s_traffic.nSetTexts, 1) << "the control is still told of the text";
    EXPECT_EQ(s_traffic.nPaints, 0) << "nothing is drawn yet";
    EXPECT_EQ(WindowText(line.m_hWnd), "Installing DX9VCRainMoving0000.bmp");
    // Until the line paints, later texts need no mark of their own.
    EXPECT_FALSE(line.SetTextForNextPaint("Installing VCRainStopped0000.bmp"));
    EXPECT_EQ(s_traffic.nSetTexts, 2);
    EXPECT_EQ(WindowText(line.m_hWnd), "Installing VCRainStopped0000.bmp");

    // The caller marks the line; the next paint draws it.
    line.Invalidate();
    line.UpdateWindow();
    EXPECT_GE(s_traffic.nPaints, 1);
    // Drawn: the next text needs its strip marked again.
    EXPECT_TRUE(line.SetTextForNextPaint("Installing DX9VCRainStopped0000.bmp"));
    line.Invalidate();
    line.UpdateWindow();

    // A text only stored is told to the control and drawn by nothing.
    s_traffic.nSetTexts = s_traffic.nPaints = 0;
    line.StoreText("Installing DX9VCRainMoving0001.bmp");
    EXPECT_EQ(s_traffic.nSetTexts, 1);
    EXPECT_EQ(s_traffic.nPaints, 0);
    EXPECT_EQ(WindowText(line.m_hWnd), "Installing DX9VCRainMoving0001.bmp");
    RECT rcUpdate;
    EXPECT_FALSE(::GetUpdateRect(line.m_hWnd, &rcUpdate, FALSE)) << "nothing is marked for painting";

    // The next plain change paints at once again.
    s_traffic.nPaints = 0;
    line.SetWindowText("Current VC Rain files are DX 9");
    EXPECT_GE(s_traffic.nPaints, 1);
    EXPECT_EQ(WindowText(line.m_hWnd), "Current VC Rain files are DX 9");
    ::UnhookWindowsHookEx(hHook);
}

namespace {

// The text the system holds for a window, read without asking the window.
CString SystemsCopyOfText(HWND hWnd)
{
    wchar_t buf[256] = {};
    ::InternalGetWindowText(hWnd, buf, 256);
    return WideToUtf8(buf);
}

} // namespace

TEST(StatusLineTest, StoredTextsReachTheSystemOnceWhenTheLineDrawsOrCommits)
{
    CHostWindow host(0, 0, 300, 60);
    CStatusLine line;
    ASSERT_TRUE(line.SubclassWindow(host.AddChild("STATIC", "", SS_LEFT, 10, 10, 260, 20, IDC_STATUS)));
    line.SetWindowText("Installing VCRainMoving0000.bmp");

    line.StoreText("Installing DX9VCRainMoving0000.bmp");
    line.StoreText("Installing VCRainStopped0000.bmp");
    // Whoever asks the line reads the newest text; the system still holds
    // the one before, as no stored text has been handed over yet.
    EXPECT_EQ(WindowText(line.m_hWnd), "Installing VCRainStopped0000.bmp");
    EXPECT_EQ(::GetWindowTextLengthW(line.m_hWnd), 32);
    EXPECT_EQ(SystemsCopyOfText(line.m_hWnd), "Installing VCRainMoving0000.bmp");
    wchar_t shortBuffer[5] = {L'x', L'x', L'x', L'x', L'x'};
    EXPECT_EQ(::GetWindowTextW(line.m_hWnd, shortBuffer, 5), 4) << "what fits, ended";
    EXPECT_EQ(std::wstring(shortBuffer), L"Inst");

    line.CommitText();
    EXPECT_EQ(SystemsCopyOfText(line.m_hWnd), "Installing VCRainStopped0000.bmp");

    // Drawing the line, by its paint or into another DC, hands the held text over first.
    line.StoreText("Installing DX9VCRainStopped0000.bmp");
    line.Invalidate();
    line.UpdateWindow();
    EXPECT_EQ(SystemsCopyOfText(line.m_hWnd), "Installing DX9VCRainStopped0000.bmp");
    line.StoreText("Installing VCRainMoving0001.bmp");
    CPixelCanvas canvas(260, 20);
    line.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC().GetSafeHdc()), PRF_CLIENT);
    EXPECT_EQ(SystemsCopyOfText(line.m_hWnd), "Installing VCRainMoving0001.bmp");

    // A text set the ordinary way replaces a held one, and a later commit
    // has nothing to hand over.
    line.StoreText("Installing DX9VCRainMoving0001.bmp");
    line.SetWindowText("Current VC Rain files are DX 9");
    line.CommitText();
    EXPECT_EQ(WindowText(line.m_hWnd), "Current VC Rain files are DX 9");
    EXPECT_EQ(SystemsCopyOfText(line.m_hWnd), "Current VC Rain files are DX 9");
}

// ---------------------------------------------------------------- CXPButton

namespace {

class CCountingButton : public CXPButton
{
public:
    int m_nTrackRequests = 0;

protected:
    BOOL RequestMouseTracking() override
    {
        ++m_nTrackRequests;
        return CXPButton::RequestMouseTracking();
    }
};

struct FramePens
{
    COLORREF left, top, right, bottom;
};
const FramePens kHoverPens = {RGB(250, 196, 88), RGB(252, 210, 121), RGB(251, 202, 106), RGB(229, 151, 0)};
const FramePens kFocusPens = {RGB(153, 198, 252), RGB(162, 201, 255), RGB(162, 189, 252), RGB(162, 201, 255)};

class ButtonTest : public testing::Test
{
protected:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 26;

    void SetUp() override
    {
        HWND h = m_host.AddChild("BUTTON", "DX 9", BS_PUSHBUTTON, 10, 10, kWidth, kHeight, IDC_DX9);
        ASSERT_TRUE(h);
        ASSERT_TRUE(m_button.SubclassWindow(h));
        m_inner = CRect(0, 0, kWidth, kHeight);
        m_inner.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    }
    void TearDown() override { PumpWaitingMessages(); }

    void SetHover(bool bHover) { ::SendMessageA(m_button.m_hWnd, bHover ? WM_MOUSEHOVER : WM_MOUSELEAVE, 0, 0); }

    void Draw(CPixelCanvas& canvas, UINT state, const char* caption)
    {
        m_button.DrawFace(canvas.DC(), canvas.Bounds(), state, caption);
    }

    // The gradient's colour in row y of the inner rectangle.
    COLORREF GradientAt(int y, BOOL hover, BOOL active) const
    {
        return CXPButton::GradientColour((y - m_inner.top) * 63 / m_inner.Height(), hover, active);
    }

    // Whether the width-2 horizontal pen line at y shows in either row it may straddle.
    static bool HorizontalLineAt(const CPixelCanvas& c, int x, int y, COLORREF cr)
    {
        return c.Pixel(x, y - 1) == cr || c.Pixel(x, y) == cr;
    }

    CHostWindow m_host{40, 200, 300, 100};
    CCountingButton m_button;
    CRect m_inner;
};

} // namespace

TEST(ButtonGradientTest, ColoursFollowTheTableForEveryState)
{
    const struct
    {
        BOOL hover, active;
        int redGreenDivisor, blueDivisor;
        COLORREF brush63;
    } states[] = {{TRUE, TRUE, 4, 3, RGB(240, 240, 234)},
                  {TRUE, FALSE, 4, 5, RGB(240, 240, 243)},
                  {FALSE, TRUE, 3, 4, RGB(234, 234, 240)},
                  {FALSE, FALSE, 3, 5, RGB(234, 234, 243)}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.hover * 2 + s.active);
        EXPECT_EQ(CXPButton::GradientColour(0, s.hover, s.active), RGB(255, 255, 255));
        EXPECT_EQ(CXPButton::GradientColour(63, s.hover, s.active), s.brush63);
        for (int i = 0; i < 64; ++i) {
            int rg = 255 - i / s.redGreenDivisor, b = 255 - i / s.blueDivisor;
            EXPECT_EQ(CXPButton::GradientColour(i, s.hover, s.active), RGB(rg, rg, b)) << i;
        }
    }
}

TEST(ButtonGradientTest, RowsUseBrushRowTimes63OverHeightAndNeverTheLast)
{
    const int heights[] = {1, 2, 17, 63, 64, 65, 200};
    for (int h : heights) {
        for (int state = 0; state < 4; ++state) {
            BOOL hover = state & 2, active = state & 1;
            SCOPED_TRACE(testing::Message() << "height " << h << " state " << state);
            CPixelCanvas canvas(6, h + 2, kMagenta);
            CXPButton::FillGradient(canvas.DC(), CRect(1, 1, 5, h + 1), hover, active);
            EXPECT_EQ(canvas.Pixel(1, 1), RGB(255, 255, 255)) << "first row uses brush 0";
            int lastIndex = (h - 1) * 63 / h;
            EXPECT_LE(lastIndex, 62);
            EXPECT_EQ(canvas.Pixel(4, h), CXPButton::GradientColour(lastIndex, hover, active));
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(canvas.Pixel(2, y + 1), CXPButton::GradientColour(y * 63 / h, hover, active)) << y;
            EXPECT_EQ(canvas.Pixel(0, 1), kMagenta) << "nothing outside the rectangle";
            EXPECT_EQ(canvas.Pixel(2, 0), kMagenta);
            EXPECT_EQ(canvas.Pixel(2, h + 1), kMagenta);
            EXPECT_EQ(canvas.Pixel(5, 1), kMagenta);
        }
    }
}

TEST_F(ButtonTest, AttachingMakesTheButtonOwnerDrawn)
{
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST_F(ButtonTest, OutlineCornersAndGradientOfAPlainFace)
{
    CPixelCanvas canvas(kWidth, kHeight);
    const COLORREF behind = RGB(0, 128, 0);
    canvas.DC().SetBkColor(behind);
    Draw(canvas, 0, "");
    EXPECT_EQ(canvas.Pixel(0, 0), behind) << "rounded corner shows the target's background colour";
    EXPECT_EQ(canvas.Pixel(kWidth - 1, kHeight - 1), behind);
    EXPECT_EQ(canvas.Pixel(0, kHeight / 2), RGB(0, 0, 0)) << "outline";
    EXPECT_EQ(canvas.Pixel(kWidth - 1, kHeight / 2), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(kWidth / 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(kWidth / 2, kHeight - 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(m_inner.left - 1, kHeight / 2), RGB(255, 255, 255)) << "white inside the outline";
    for (int y = m_inner.top; y < m_inner.bottom; ++y)
        for (int x : {m_inner.left, m_inner.left + 5, m_inner.right - 1})
            EXPECT_EQ(canvas.Pixel(x, y), GradientAt(y, FALSE, FALSE)) << x << "," << y;
    EXPECT_EQ(canvas.Count(m_inner, RGB(0, 0, 0)), 0) << "no caption, no frame";
}

TEST_F(ButtonTest, FrameColoursHoverWinsOverFocus)
{
    const struct
    {
        UINT state;
        bool hover;
        const FramePens* pens;
    } cases[] = {{0, false, nullptr}, {ODS_FOCUS, false, &kFocusPens}, {0, true, &kHoverPens},
                 {ODS_FOCUS, true, &kHoverPens}, {ODS_SELECTED, false, nullptr}};
    const int midX = kWidth / 2, midY = kHeight / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " hover " << c.hover);
        SetHover(c.hover);
        CPixelCanvas canvas(kWidth, kHeight);
        Draw(canvas, c.state, "");
        BOOL active = c.state != 0;
        if (c.pens) {
            EXPECT_EQ(canvas.Pixel(m_inner.left, midY), c.pens->left);
            EXPECT_EQ(canvas.Pixel(m_inner.right - 1, midY), c.pens->right);
            EXPECT_TRUE(HorizontalLineAt(canvas, midX, m_inner.top, c.pens->top));
            EXPECT_TRUE(HorizontalLineAt(canvas, midX, m_inner.bottom, c.pens->bottom));
        } else {
            EXPECT_EQ(canvas.Pixel(m_inner.left, midY), GradientAt(midY, FALSE, active));
            EXPECT_EQ(canvas.Pixel(m_inner.right - 1, midY), GradientAt(midY, FALSE, active));
            EXPECT_EQ(canvas.Pixel(midX, m_inner.top), RGB(255, 255, 255));
        }
        // Away from the frame the gradient shows the state's tint.
        EXPECT_EQ(canvas.Pixel(midX, midY), GradientAt(midY, c.hover, active));
        EXPECT_EQ(m_button.HadFocus(), (c.state & ODS_FOCUS) != 0);
        EXPECT_EQ(m_button.WasActive(), active);
    }
    SetHover(false);
}

TEST_F(ButtonTest, ActiveFlagComesFromFocusPressOrDefault)
{
    const struct
    {
        UINT state;
        BOOL active;
    } cases[] = {{0, FALSE}, {ODS_FOCUS, TRUE}, {ODS_SELECTED, TRUE}, {ODS_DEFAULT, TRUE}, {ODS_DISABLED, FALSE}};
    for (const auto& c : cases) {
        CPixelCanvas canvas(kWidth, kHeight);
        Draw(canvas, c.state, "");
        EXPECT_EQ(m_button.WasActive(), c.active) << c.state;
        // Mid-face, where no frame reaches.
        int midY = kHeight / 2;
        EXPECT_EQ(canvas.Pixel(kWidth / 2, midY), GradientAt(midY, FALSE, c.active)) << c.state;
    }
}

TEST_F(ButtonTest, PressingMovesTheCaptionOnePixelRightAndDown)
{
    CPixelCanvas normal(kWidth, kHeight), pressed(kWidth, kHeight);
    Draw(normal, 0, "DX 9");
    Draw(pressed, ODS_SELECTED, "DX 9");
    std::vector<POINT> a = normal.PointsOf(m_inner, RGB(0, 0, 0));
    std::vector<POINT> b = pressed.PointsOf(m_inner, RGB(0, 0, 0));
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].x, a[i].x + 1);
        EXPECT_EQ(b[i].y, a[i].y + 1);
    }
    // Centred with integer halves of the measured size.
    CSize size = normal.DC().GetTextExtent("DX 9");
    int x = (m_inner.left + m_inner.right) / 2 - size.cx / 2;
    int y = (m_inner.top + m_inner.bottom) / 2 - size.cy / 2;
    for (const POINT& p : a) {
        EXPECT_GE(p.x, x);
        EXPECT_LT(p.x, x + size.cx);
        EXPECT_GE(p.y, y);
        EXPECT_LT(p.y, y + size.cy);
    }
}

TEST_F(ButtonTest, DisabledCaptionIsEmbossedAndHidesTheAmpersand)
{
    CPixelCanvas enabled(kWidth, kHeight), disabled(kWidth, kHeight);
    Draw(enabled, 0, "&Ab");
    Draw(disabled, ODS_DISABLED, "&Ab");
    const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
    auto span = [](const std::vector<POINT>& pts) {
        auto mm = std::minmax_element(pts.begin(), pts.end(),
                                      [](const POINT& p, const POINT& q) { return p.x < q.x; });
        return mm.second->x - mm.first->x + 1;
    };
    std::vector<POINT> black = enabled.PointsOf(m_inner, RGB(0, 0, 0));
    std::vector<POINT> grey = disabled.PointsOf(m_inner, shadow);
    ASSERT_FALSE(black.empty());
    ASSERT_FALSE(grey.empty()) << "embossed text is drawn in the shadow colour";
    EXPECT_EQ(disabled.Count(m_inner, RGB(0, 0, 0)), 0);
    CSize withAmp = enabled.DC().GetTextExtent("&Ab"), withoutAmp = enabled.DC().GetTextExtent("Ab");
    EXPECT_GT(span(black), withoutAmp.cx) << "an enabled button prints the ampersand";
    EXPECT_LE(span(black), withAmp.cx);
    EXPECT_LE(span(grey), withoutAmp.cx + 1) << "a disabled button takes it as a mnemonic";
}

TEST_F(ButtonTest, EmptyCaptionDrawsOnlyOutlineGradientAndFrame)
{
    SetHover(true);
    CPixelCanvas withCaption(kWidth, kHeight), empty(kWidth, kHeight);
    Draw(withCaption, ODS_FOCUS, "DX 10");
    Draw(empty, ODS_FOCUS, "");
    EXPECT_GT(withCaption.Count(m_inner, RGB(0, 0, 0)), 0);
    EXPECT_EQ(empty.Count(m_inner, RGB(0, 0, 0)), 0);
    EXPECT_EQ(empty.Pixel(m_inner.left, kHeight / 2), kHoverPens.left);
    SetHover(false);
}

TEST_F(ButtonTest, MouseMessagesDriveHoverAndTracking)
{
    HWND h = m_button.m_hWnd;
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_button.m_nTrackRequests, 1);
    EXPECT_TRUE(m_button.IsTracking());
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    EXPECT_EQ(m_button.m_nTrackRequests, 1) << "no second request while tracking";

    m_button.UpdateWindow();
    EXPECT_EQ(::SendMessageA(h, WM_MOUSEHOVER, 0, MAKELPARAM(6, 5)), 1);
    EXPECT_TRUE(m_button.IsHovering());
    EXPECT_TRUE(HasUpdateRegion(h)) << "hover repaints";

    // The face the system asks for now has the hover frame (through the parent's reflection).
    CPixelCanvas face(kWidth, kHeight);
    ::SendMessageA(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(face.DC().GetSafeHdc()), PRF_CLIENT);
    EXPECT_EQ(face.Pixel(m_inner.left, kHeight / 2), kHoverPens.left);
    EXPECT_GT(face.Count(m_inner, RGB(0, 0, 0)), 0) << "caption read from the window";

    m_button.UpdateWindow();
    EXPECT_EQ(::SendMessageA(h, WM_MOUSELEAVE, 0, 0), 0);
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_FALSE(m_button.IsTracking());
    EXPECT_TRUE(HasUpdateRegion(h));
    ::SendMessageA(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(face.DC().GetSafeHdc()), PRF_CLIENT);
    EXPECT_NE(face.Pixel(m_inner.left, kHeight / 2), kHoverPens.left);

    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_button.m_nTrackRequests, 2) << "after a leave the next move asks again";
}

TEST_F(ButtonTest, RealPointerEntersAndLeaves)
{
    // Other test programs share this desktop and open their windows in the
    // middle of the screen: the host goes to the bottom right corner, above
    // every ordinary window, so that the pointer meets only this button.
    const int nScreenX = ::GetSystemMetrics(SM_CXSCREEN), nScreenY = ::GetSystemMetrics(SM_CYSCREEN);
    ::SetWindowPos(m_host.m_hWnd, HWND_TOPMOST, nScreenX - 300, nScreenY - 100, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    CRect rc;
    m_button.GetWindowRect(rc);
    const POINT inside = {rc.left + 20, rc.top + 10};
    ASSERT_EQ(::WindowFromPoint(inside), m_button.m_hWnd);
    const POINT outside = {rc.left + 20, rc.top - 40};
    // A move to where the pointer already stands is no move, and one the
    // system hands another program's window while that has the input is
    // lost to this one: like a user, the test moves the pointer on, a pixel
    // to and fro, until the button has seen it.
    int nMoves = 0;
    const auto moveTo = [&](const POINT& pt) { ::SetCursorPos(pt.x + (nMoves++ % 2), pt.y); };
    EXPECT_TRUE(PumpUntil([&]() {
        if (m_button.IsHovering())
            return true;
        // Once the button tracks the pointer, the pointer rests: the hover
        // comes only after it has stood still for the hover time.
        if (!m_button.IsTracking())
            moveTo(inside);
        return false;
    }));
    EXPECT_TRUE(PumpUntil([&]() {
        if (!m_button.IsHovering() && !m_button.IsTracking())
            return true;
        moveTo(outside);
        return false;
    }));
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_FALSE(m_button.IsTracking());
}

// ---------------------------------------------------------------- CBackgroundDialog

namespace {

COLORREF PictureColour(int x, int y)
{
    return RGB(40 * x + 10, 50 * y + 5, 99);
}

// Four one-colour quadrants.
COLORREF QuadrantColour(int x, int y, int w, int h)
{
    static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    return colours[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)];
}

} // namespace

TEST(BackgroundDialogTest, ModeAcceptsOnlyTileCentreAndStretch)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    EXPECT_EQ(dlg.GetBackgroundMode(), 0);
    const struct
    {
        int set, expected;
    } steps[] = {{1, 1}, {3, 1}, {-1, 1}, {2, 2}, {0, 0}, {100, 0}};
    for (const auto& s : steps) {
        dlg.SetBackgroundMode(s.set);
        EXPECT_EQ(dlg.GetBackgroundMode(), s.expected) << "after " << s.set;
    }
}

TEST(BackgroundDialogTest, LoadsTheProgramsBackgroundPicture)
{
    CBackgroundDialog dlg(IDD_SWITCHER_DIALOG);
    dlg.SetBackgroundBitmap(9999);
    EXPECT_EQ(dlg.GetBackgroundBitmap().GetSafeHandle(), nullptr) << "a missing resource leaves it empty";
    dlg.SetBackgroundBitmap(IDB_BACKGROUND);
    BITMAP bm = {};
    ASSERT_NE(dlg.GetBackgroundBitmap().GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 654);
    EXPECT_EQ(bm.bmHeight, 467);

    // Stretched over a smaller client, the picture's corners land in the corners.
    dlg.SetBackgroundMode(2);
    CPixelCanvas client(327, 234);
    dlg.PaintBackground(client.DC(), client.Bounds());
    EXPECT_EQ(client.Count(client.Bounds(), kMagenta), 0) << "the whole client area is covered";
}

TEST(BackgroundDialogTest, TileRepeatsThePictureFromTheTopLeft)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    dlg.AttachBackgroundBitmap(MakeTestBitmap(3, 2, PictureColour));
    dlg.SetBackgroundMode(0);
    CPixelCanvas client(10, 5);
    dlg.PaintBackground(client.DC(), client.Bounds());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(client.Pixel(x, y), PictureColour(x % 3, y % 2)) << x << "," << y;
}

TEST(BackgroundDialogTest, CentreUsesIntegerHalvesAndTheTopLeftWhenLarger)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    dlg.AttachBackgroundBitmap(MakeTestBitmap(3, 2, PictureColour));
    dlg.SetBackgroundMode(1);
    dlg.SetBackgroundMode(3); // ignored: stays centred
    CPixelCanvas client(10, 5);
    dlg.PaintBackground(client.DC(), client.Bounds());
    // (10 - 3) / 2 = 3 and (5 - 2) / 2 = 1.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 3 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(client.Pixel(x, y), inside ? PictureColour(x - 3, y - 1) : kMagenta) << x << "," << y;
        }

    // A picture larger than the client area: drawn from its top-left, cut at the right and bottom.
    dlg.AttachBackgroundBitmap(MakeTestBitmap(6, 4, PictureColour));
    CPixelCanvas small(4, 3);
    dlg.PaintBackground(small.DC(), small.Bounds());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(small.Pixel(x, y), PictureColour(x, y)) << x << "," << y;
}

TEST(BackgroundDialogTest, StretchScalesToLargerAndSmallerClients)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    dlg.AttachBackgroundBitmap(MakeTestBitmap(8, 8, [](int x, int y) { return QuadrantColour(x, y, 8, 8); }));
    dlg.SetBackgroundMode(2);
    const SIZE sizes[] = {{40, 20}, {4, 4}, {2, 6}};
    for (const SIZE& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.cx << "x" << s.cy);
        CPixelCanvas client(s.cx, s.cy);
        dlg.PaintBackground(client.DC(), client.Bounds());
        for (int y = 0; y < s.cy; ++y)
            for (int x = 0; x < s.cx; ++x)
                EXPECT_EQ(client.Pixel(x, y), QuadrantColour(x, y, s.cx, s.cy)) << x << "," << y;
    }
}

// The stretched picture is kept between paints: a new picture replaces
// it, and each paint copies only the area it may draw in.
TEST(BackgroundDialogTest, StretchedCopyFollowsANewPictureAndTheClipBox)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    dlg.SetBackgroundMode(2);
    dlg.AttachBackgroundBitmap(MakeTestBitmap(8, 8, [](int x, int y) { return QuadrantColour(x, y, 8, 8); }));
    CPixelCanvas first(16, 16);
    dlg.PaintBackground(first.DC(), first.Bounds());
    EXPECT_EQ(first.Pixel(15, 15), QuadrantColour(15, 15, 16, 16));

    const COLORREF plain = RGB(1, 2, 3);
    dlg.AttachBackgroundBitmap(MakeTestBitmap(8, 8, [plain](int, int) { return plain; }));
    CPixelCanvas second(16, 16);
    CRgn clip;
    clip.CreateRectRgnIndirect(CRect(4, 4, 10, 12));
    second.DC().SelectClipRgn(&clip);
    dlg.PaintBackground(second.DC(), second.Bounds());
    second.DC().SelectClipRgn(nullptr);
    EXPECT_EQ(second.Count(CRect(4, 4, 10, 12), plain), 6 * 8) << "the new picture inside the clip box";
    EXPECT_EQ(second.Count(second.Bounds(), kMagenta), 16 * 16 - 6 * 8) << "nothing outside it";
}

TEST(BackgroundDialogTest, EraseOfARealDialogWithAndWithoutPicture)
{
    CBackgroundDialog dlg(IDD_SIMPATH_DIALOG);
    const COLORREF dialogColour =
        AfxGetApp()->GetDialogBrush() ? AfxGetApp()->GetDialogBkColor() : ::GetSysColor(COLOR_3DFACE);
    LRESULT plainResult = 0, pictureResult = 0;
    int plainDialogPixels = -1, pictureCorners = 0;
    CRect rc;
    CModalDriver driver([&]() {
        if (!dlg.m_hWnd)
            return false;
        dlg.GetClientRect(rc);
        CPixelCanvas canvas(rc.Width(), rc.Height());
        plainResult = ::SendMessageA(dlg.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.DC().GetSafeHdc()), 0);
        plainDialogPixels = canvas.Count(canvas.Bounds(), dialogColour);

        dlg.AttachBackgroundBitmap(
            MakeTestBitmap(8, 8, [](int x, int y) { return QuadrantColour(x, y, 8, 8); }));
        dlg.SetBackgroundMode(2);
        pictureResult =
            ::SendMessageA(dlg.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.DC().GetSafeHdc()), 0);
        int w = rc.Width(), h = rc.Height();
        const POINT corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (const POINT& p : corners)
            pictureCorners += canvas.Pixel(p.x, p.y) == QuadrantColour(p.x, p.y, w, h);
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
    EXPECT_NE(plainResult, 0);
    EXPECT_EQ(plainDialogPixels, rc.Width() * rc.Height()) << "no picture: the dialog's own erase";
    EXPECT_NE(pictureResult, 0);
    EXPECT_EQ(pictureCorners, 4) << "the picture is stretched over the whole client area";
}

// ---------------------------------------------------------------- CSplashPicture

namespace {

const UINT_PTR kSplashTimerId = 1;

bool SplashIsGone()
{
    return CSplashPicture::GetCurrent() == nullptr;
}

// The splash timer's one tick, sent by the test rather than waited for.
void TickSplash(HWND hSplash)
{
    ::SendMessageA(hSplash, WM_TIMER, kSplashTimerId, 0);
}

class SplashTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (CSplashPicture* pSplash = CSplashPicture::GetCurrent())
            TickSplash(pSplash->m_hWnd);
        CSplashPicture::EnableSplashPicture(FALSE);
    }
};

} // namespace

TEST_F(SplashTest, DisabledShowsNothing)
{
    CSplashPicture::EnableSplashPicture(FALSE);
    CSplashPicture::ShowSplashPicture(nullptr);
    EXPECT_EQ(CSplashPicture::GetCurrent(), nullptr);
}

TEST_F(SplashTest, ShowsThePictureCentredOnceAndRemovesItself)
{
    CSplashPicture::EnableSplashPicture(TRUE);
    CSplashPicture::ShowSplashPicture(nullptr);
    CSplashPicture* splash = CSplashPicture::GetCurrent();
    ASSERT_NE(splash, nullptr);
    HWND h = splash->m_hWnd;
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(h, GWL_STYLE)) & (WS_POPUP | WS_CAPTION | WS_BORDER),
              static_cast<DWORD>(WS_POPUP));

    CRect rc;
    ::GetWindowRect(h, rc);
    EXPECT_EQ(rc.Width(), 499);
    EXPECT_EQ(rc.Height(), 320);
    RECT area;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(rc.left, area.left + (area.right - area.left - 499) / 2);
    EXPECT_EQ(rc.top, area.top + (area.bottom - area.top - 320) / 2);

    // The screen shows bitmap 135.
    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(IDB_SPLASH));
    CPixelCanvas expected(499, 320), shown(499, 320);
    {
        CDC mem;
        mem.CreateCompatibleDC(&expected.DC());
        mem.SelectObject(&picture);
        expected.DC().BitBlt(0, 0, 499, 320, &mem, 0, 0, SRCCOPY);
    }
    shown.CaptureClient(h);
    EXPECT_TRUE(shown.SameAs(expected));

    // A second request while it is up does nothing.
    CSplashPicture::ShowSplashPicture(nullptr);
    EXPECT_EQ(CSplashPicture::GetCurrent(), splash);
    EXPECT_EQ(splash->m_hWnd, h);

    // Its timer's tick removes it.
    TickSplash(h);
    EXPECT_TRUE(SplashIsGone());
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(SplashTest, GoesAwayByItselfWithNothingButItsOwnTimer)
{
    CSplashPicture::EnableSplashPicture(TRUE);
    CSplashPicture::ShowSplashPicture(nullptr);
    ASSERT_NE(CSplashPicture::GetCurrent(), nullptr);
    HWND h = CSplashPicture::GetCurrent()->m_hWnd;
    EXPECT_TRUE(PumpUntil(SplashIsGone, h));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(SplashTest, ClosingRepaintsTheMainWindowAtOnce)
{
    CHostWindow mainWnd(100, 100, 600, 400);
    CWinApp* app = AfxGetApp();
    CWnd* oldMain = app->m_pMainWnd;
    app->m_pMainWnd = &mainWnd;

    CSplashPicture::EnableSplashPicture(TRUE);
    CSplashPicture::ShowSplashPicture(&mainWnd);
    ASSERT_NE(CSplashPicture::GetCurrent(), nullptr);
    HWND h = CSplashPicture::GetCurrent()->m_hWnd;
    EXPECT_EQ(::GetWindow(h, GW_OWNER), mainWnd.m_hWnd);
    mainWnd.Invalidate(TRUE);

    // No message loop runs here: the main window is painted by the splash as it goes.
    TickSplash(h);
    EXPECT_TRUE(SplashIsGone());
    EXPECT_FALSE(HasUpdateRegion(mainWnd.m_hWnd));
    app->m_pMainWnd = oldMain;
}

// ---------------------------------------------------------------- Main dialog template

namespace {

// One control's text, measured with the control's own font as a
// left-aligned static wraps it at its client width.
struct STextFit
{
    int id = 0;
    CString text;
    CRect client;
    CRect needed;
    int lineHeight = 0;
    bool dialogFont = false; // the control draws with the font of the dialog's template
};

STextFit MeasureText(HWND hDlg, int nID)
{
    STextFit fit;
    fit.id = nID;
    HWND hCtl = ::GetDlgItem(hDlg, nID);
    fit.text = WindowText(hCtl);
    ::GetClientRect(hCtl, fit.client);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(hCtl, WM_GETFONT, 0, 0));
    fit.dialogFont = font && font == reinterpret_cast<HFONT>(::SendMessageA(hDlg, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(hCtl);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc, &tm);
    fit.lineHeight = tm.tmHeight;
    RECT r = {0, 0, fit.client.Width(), 0};
    ::DrawTextA(dc, fit.text, -1, &r, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
    fit.needed = r;
    ::SelectObject(dc, old);
    ::ReleaseDC(hCtl, dc);
    return fit;
}

void ExpectFits(const STextFit& fit, const char* pszWhen)
{
    EXPECT_TRUE(fit.dialogFont) << pszWhen << ", control " << fit.id;
    EXPECT_LE(fit.needed.Width(), fit.client.Width())
        << pszWhen << ", control " << fit.id << ": \"" << fit.text.GetString() << '"';
    EXPECT_LE(fit.needed.Height(), fit.client.Height())
        << pszWhen << ", control " << fit.id << " (line height " << fit.lineHeight << "): \"" << fit.text.GetString()
        << '"';
}

// The dialog's direct children, by id, in the dialog's client coordinates.
std::vector<std::pair<int, CRect>> ChildRects(HWND hDlg)
{
    std::vector<std::pair<int, CRect>> rects;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect rc;
        ::GetWindowRect(h, rc);
        ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
        rects.emplace_back(::GetDlgCtrlID(h), rc);
    }
    return rects;
}

CRect DialogUnits(HWND hDlg, int x, int y, int cx, int cy)
{
    RECT r = {x, y, x + cx, y + cy};
    ::MapDialogRect(hDlg, &r);
    return r;
}

// One step of driving the dialog to a switch that fails at once (no
// archive, a folder that is not there): the welcome tick, then at the scan stage atScan (if any) and a
// click on nButton. Returns the result box once it is up, else null.
HWND StepToResultBox(CPostedTicksDlg& dlg, int& phase, int nButton, const std::function<void(HWND)>& atScan = nullptr)
{
    HWND h = dlg.m_hWnd;
    if (!h || !::IsWindowVisible(h))
        return nullptr;
    if (phase == 0) {
        if (dlg.GetStage() == CSwitcherDlg::STAGE_READY) {
            dlg.PostTick();
            phase = 1;
        }
        return nullptr;
    }
    if (phase == 1) {
        if (dlg.GetStage() == CSwitcherDlg::STAGE_SCAN) {
            if (atScan)
                atScan(h);
            ::PostMessageA(::GetDlgItem(h, nButton), BM_CLICK, 0, 0);
            phase = 2;
        }
        return nullptr;
    }
    // The failure's log line cannot go to a folder that is not there: that box is answered.
    if (HWND hLogBox = FindThreadDialog(AfxGetApp()->m_pszAppName))
        ::SendMessageA(hLogBox, WM_COMMAND, IDOK, 0);
    return FindThreadDialog("RE Dovu Vovuzuri");
}

} // namespace

TEST(MainDialogTemplateTest, WelcomeAndSwitchTextsFitTheirControlsWhichNeverOverlap)
{
    CSplashPicture::EnableSplashPicture(FALSE);
    CTempFolder dir;
    const char* folders[] = {
        "D:\\FSX\\",
        "C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\",
    };
    for (const char* folder : folders) {
        // No archive: nothing is written into the folder, and a switch fails at once.
        CPostedTicksDlg dlg(dir / "missing.exe");
        dlg.SetSimFolder(folder);
        dlg.m_strItemName = "RE Dovu Vovuzuri";

        int phase = 0;
        std::vector<STextFit> welcome, switching;
        std::vector<std::pair<int, CRect>> rects;
        CRect client, unitsClient, dx10, unitsDx10, dx9, unitsDx9;
        const auto measureWelcome = [&](HWND h) {
            for (int id : {IDC_INTRO, IDC_INSTALL_INTRO, IDC_INSTRUCTIONS})
                welcome.push_back(MeasureText(h, id));
            rects = ChildRects(h);
            ::GetClientRect(h, client);
            unitsClient = DialogUnits(h, 0, 0, 327, 234);
            ::GetWindowRect(::GetDlgItem(h, IDC_DX10), dx10);
            ::GetWindowRect(::GetDlgItem(h, IDC_DX9), dx9);
            ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&dx10), 2);
            ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&dx9), 2);
            unitsDx10 = DialogUnits(h, 229, 211, 37, 16);
            unitsDx9 = DialogUnits(h, 275, 211, 37, 16);
        };
        CModalDriver driver([&]() {
            HWND box = StepToResultBox(dlg, phase, IDC_DX10, measureWelcome);
            if (!box)
                return false;
            for (int id : {IDC_INTRO, IDC_INSTALL_INTRO, IDC_INSTRUCTIONS})
                switching.push_back(MeasureText(dlg.m_hWnd, id));
            ::SendMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        dlg.DoModal();
        ASSERT_TRUE(driver.Finished()) << folder;

        ASSERT_EQ(welcome.size(), 3u);
        EXPECT_EQ(welcome[1].text, CString("Flight Simulator X was found at:\n") + folder +
                                       "\nReady to format your RE Dovu Vovuzuri");
        EXPECT_GE(welcome[1].needed.Height(), 3 * welcome[1].lineHeight) << "three lines are measured";
        for (const STextFit& fit : welcome)
            ExpectFits(fit, folder);
        ASSERT_EQ(switching.size(), 3u);
        EXPECT_EQ(switching[1].text, "Installation of the RE Dovu Vovuzuri is in process.");
        for (const STextFit& fit : switching)
            ExpectFits(fit, "switching");

        ASSERT_GE(rects.size(), 7u);
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RECT both;
                EXPECT_FALSE(::IntersectRect(&both, rects[i].second, rects[j].second))
                    << "controls " << rects[i].first << " and " << rects[j].first << " overlap";
            }
        }
        EXPECT_TRUE(client == unitsClient) << "the dialog keeps its size";
        EXPECT_TRUE(dx10 == unitsDx10) << "the buttons stay";
        EXPECT_TRUE(dx9 == unitsDx9);
    }
}

// What the dialog shows once a switch has hidden its buttons, bar and status
// line and changed its texts: the picture where the controls were and the
// new texts over it, exactly what a full repaint draws. A control left
// standing, or a text the picture was painted over, differs.
TEST(MainDialogPaintTest, TheSwitchingDialogShowsWhatAFullRepaintDraws)
{
    CSplashPicture::EnableSplashPicture(FALSE);
    CTempFolder dir;
    // No archive: the switch changes the texts, fails at once and asks for its box.
    CPostedTicksDlg dlg(dir / "missing.exe");
    dlg.SetSimFolder("D:\\FSX\\");
    dlg.m_strItemName = "RE Dovu Vovuzuri";

    int phase = 0;
    CString installIntro;
    std::unique_ptr<CPixelCanvas> shown, repainted;
    CModalDriver driver([&]() {
        HWND box = StepToResultBox(dlg, phase, IDC_DX10);
        if (!box)
            return false;
        HWND h = dlg.m_hWnd;
        installIntro = WindowText(::GetDlgItem(h, IDC_INSTALL_INTRO));
        CRect client;
        ::GetClientRect(h, client);
        shown.reset(new CPixelCanvas(client.Width(), client.Height()));
        shown->CaptureClient(h);
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        repainted.reset(new CPixelCanvas(client.Width(), client.Height()));
        repainted->CaptureClient(h);
        ::SendMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    dlg.DoModal();
    ASSERT_TRUE(driver.Finished());
    ASSERT_TRUE(shown && repainted);
    EXPECT_EQ(installIntro, "Installation of the RE Dovu Vovuzuri is in process.");
    EXPECT_EQ(shown->CountDifferent(*repainted), 0);
}

namespace {

// What the dialog shows against what a full repaint of it draws, compared
// pixel by pixel; afterwards the dialog shows the full repaint.
struct SPaintCheck
{
    int nDifferent = 0;
    CString strStatus;
    CString strBar;
};

SPaintCheck CompareWithFullRepaint(CSwitcherDlg& dlg)
{
    SPaintCheck check;
    const HWND h = dlg.m_hWnd;
    CRect client;
    ::GetClientRect(h, client);
    CPixelCanvas shown(client.Width(), client.Height());
    shown.CaptureClient(h);
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CPixelCanvas repainted(client.Width(), client.Height());
    repainted.CaptureClient(h);
    check.nDifferent = shown.CountDifferent(repainted);
    check.strStatus = ::IsWindowVisible(::GetDlgItem(h, IDC_STATUS)) ? WindowText(::GetDlgItem(h, IDC_STATUS)) : "";
    check.strBar = ::IsWindowVisible(::GetDlgItem(h, IDC_PROGRESS)) ? dlg.GetProgress().GetLabel() : "";
    return check;
}

} // namespace

// While a switch runs, its pump paints only what changed: the status
// line's strip with its new text and the bar's new step. At every pass of
// the pump, after its paint, and once the result box is up, the dialog
// shows exactly what a full repaint draws. A new text drawn over the old
// one, a step left unpainted, a control left standing or the space around
// them painted over would differ. The pump's clock makes every call a pass,
// or one call in three, so that a pass has both a new text and a new step
// to paint.
TEST(MainDialogPaintTest, EveryPumpOfASwitchShowsWhatAFullRepaintDraws)
{
    CSplashPicture::EnableSplashPicture(FALSE);
    const struct
    {
        const char* what;
        int button;
        bool fromDx10;
        const char* result;
    } cases[] = {
        // The status line is hidden at the start and shown with the first name.
        {"DX 9", IDC_DX9, true, "All VC rain textures successfully formatted to DX 9"},
        // The scan's verdict stays on the status line until the first name replaces it.
        {"DX 10", IDC_DX10, false, "All VC rain textures successfully formatted to DX 10"},
    };
    const DWORD clockSteps[] = {1000, CPumpThrottle::kIntervalMs / 3 + 1};
    for (const auto& c : cases) {
      for (const DWORD dwStep : clockSteps) {
        SCOPED_TRACE(testing::Message() << c.what << ", clock step " << dwStep << " ms");
        CSimFolder sim;
        if (c.fromDx10)
            sim.FillDx10();
        else
            sim.FillDx9();
        CPostedTicksDlg dlg(PayloadArchive());
        PrepareDialog(dlg, sim.Root());

        // Every call of the pump is a pass; each pass is followed by a check
        // made from the queue it empties, after its paint.
        DWORD dwNow = 0;
        bool bCheckPosted = false;
        std::vector<SPaintCheck> checks;
        dlg.SetClock([&]() {
            if (dlg.IsSwitchRunning() && !bCheckPosted) {
                bCheckPosted = true;
                dlg.PostCall([&]() {
                    bCheckPosted = false;
                    checks.push_back(CompareWithFullRepaint(dlg));
                });
            }
            return dwNow += dwStep;
        });

        int phase = 0;
        SPaintCheck atBox;
        CString boxText;
        CModalDriver driver([&]() {
            HWND box = StepToResultBox(dlg, phase, c.button);
            if (!box)
                return false;
            boxText = WindowText(::GetDlgItem(box, 0xFFFF));
            atBox = CompareWithFullRepaint(dlg);
            ::SendMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        dlg.DoModal();
        ASSERT_TRUE(driver.Finished());
        EXPECT_EQ(boxText, c.result);
        EXPECT_EQ(atBox.nDifferent, 0) << "with the result box up";

        std::set<std::string> statuses, bars;
        int nWrong = 0;
        int nBothNew = 0;
        for (size_t i = 0; i < checks.size(); ++i) {
            const SPaintCheck& check = checks[i];
            statuses.insert(check.strStatus.GetString());
            bars.insert(check.strBar.GetString());
            if (i > 0 && check.strStatus != checks[i - 1].strStatus && check.strBar != checks[i - 1].strBar)
                ++nBothNew;
            if (check.nDifferent != 0 && ++nWrong <= 3)
                ADD_FAILURE() << check.nDifferent << " pixels differ from a full repaint, status \""
                              << check.strStatus.GetString() << "\", bar " << check.strBar.GetString();
        }
        EXPECT_EQ(nWrong, 0) << "of " << checks.size() << " passes";
        if (dwStep >= CPumpThrottle::kIntervalMs) {
            // Every name was on the line and every step on the bar at some pass.
            EXPECT_GE(statuses.size(), 32u);
            EXPECT_GE(bars.size(), 16u);
        } else {
            EXPECT_GT(nBothNew, 0) << "no pass had a new text and a new step";
        }
      }
    }
}

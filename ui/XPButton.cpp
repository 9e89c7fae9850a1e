/*
 * Draws an owner-drawn push button's face and follows the pointer over it. DrawItem hands the item
 * state to DrawFace, which draws into a memory DC backed by the button's buffer: a rounded
 * outline, a 64-shade gradient, a frame when focused or hovered, then the caption. Mouse moves ask
 * once per entry for hover and leave notices, whose handlers set the hover flag and invalidate, so
 * the next DrawItem picks colours from it. The pens are made once and selected around each line.
 */
#include "ui/XPButton.h"
#include <array>

BEGIN_MESSAGE_MAP(CXPButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CXPButton::CXPButton()
{
    m_penBoundary.CreatePen(PS_INSIDEFRAME, 1, RGB(0, 0, 0));
    m_penHoverLeft.CreatePen(PS_INSIDEFRAME, 3, RGB(250, 196, 88));
    m_penHoverTop.CreatePen(PS_INSIDEFRAME, 2, RGB(252, 210, 121));
    m_penHoverRight.CreatePen(PS_INSIDEFRAME, 3, RGB(251, 202, 106));
    m_penHoverBottom.CreatePen(PS_INSIDEFRAME, 2, RGB(229, 151, 0));
    m_penFocusLeft.CreatePen(PS_INSIDEFRAME, 3, RGB(153, 198, 252));
    m_penFocusTop.CreatePen(PS_INSIDEFRAME, 2, RGB(162, 201, 255));
    m_penFocusRight.CreatePen(PS_INSIDEFRAME, 3, RGB(162, 189, 252));
    m_penFocusBottom.CreatePen(PS_INSIDEFRAME, 2, RGB(162, 201, 255));
}

CXPButton::~CXPButton() = default;

void CXPButton::PreSubclassWindow()
{
    // Added before the base class attaches, so the button never paints itself and every face comes
    // through DrawItem.
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC dc;
    // The DC belongs to the system; Detach keeps this CDC's destructor from deleting it.
    dc.Attach(lpDrawItemStruct->hDC);
    CString strCaption;
    GetWindowText(strCaption);
    DrawFace(dc, CRect(lpDrawItemStruct->rcItem), lpDrawItemStruct->itemState, strCaption, &m_buffer);
    dc.Detach();
}

COLORREF CXPButton::GradientColour(int i, BOOL bHover, BOOL bActive)
{
    // Larger i is darker. For i = 60 with hover and active: red and green 255-15 = 240, blue
    // 255-20 = 235; with neither: red and green 235, blue 243.
    int redGreen = 255 - (bHover ? i / 4 : i / 3);
    int blue = 255 - (bHover ? (bActive ? i / 3 : i / 5) : (bActive ? i / 4 : i / 5));
    return RGB(redGreen, redGreen, blue);
}

void CXPButton::FillGradient(CDC& dc, const CRect& rc, BOOL bHover, BOOL bActive)
{
    // Made and released on every drawing; the face is small.
    std::array<CBrush, 64> brushes;
    for (int i = 0; i < 64; ++i)
        brushes[static_cast<size_t>(i)].CreateSolidBrush(GradientColour(i, bHover, bActive));
    int nHeight = rc.Height();
    // An empty rectangle runs no rows, so GradientIndex never divides by a zero height.
    for (int y = rc.top; y < rc.bottom; ++y) {
        CRect row(rc.left, y, rc.right, y + 1);
        // Since the row is below the height, the index stays under 63; a 20-row face ends at
        // 19*63/20 = 59.
        dc.FillRect(row, &brushes[static_cast<size_t>(GradientIndex(y - rc.top, nHeight))]);
    }
}

void CXPButton::DrawFace(CDC& dc, const CRect& rcItem, UINT nState, const CString& strCaption,
                         COffscreenBuffer* pBuffer)
{
    COffscreenDC mem(&dc, pBuffer);
    CRect rc = rcItem;

    {
        // The fresh memory DC's white brush fills the outline's inside.
        CSelectObject pen(mem, m_penBoundary);
        mem.RoundRect(rc, CPoint(10, 10));
    }

    // Kept for DrawFrame and the getters, which report the last drawing's state.
    m_bFocus = (nState & ODS_FOCUS) != 0;
    m_bActive = (nState & (ODS_FOCUS | ODS_SELECTED | ODS_DEFAULT)) != 0;
    bool bPressed = (nState & ODS_SELECTED) != 0;

    // The inset leaves the rounded outline's edge showing around the gradient.
    rc.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    FillGradient(mem, rc, m_bHover, m_bActive);
    if (m_bFocus || m_bHover)
        DrawFrame(mem, rc);

    if (strCaption.IsEmpty())
        return;
    CSize size = mem.GetTextExtent(strCaption);
    int x = (rc.left + rc.right) / 2 - size.cx / 2;
    int y = (rc.top + rc.bottom) / 2 - size.cy / 2;
    // A pressed face moves the caption one pixel down and right.
    if (bPressed) {
        ++x;
        ++y;
    }
    int nOldMode = mem.SetBkMode(TRANSPARENT);
    if (nState & ODS_DISABLED)
        mem.DrawState(CPoint(x, y), size, strCaption, DST_PREFIXTEXT | DSS_DISABLED, nullptr);
    else
        mem.TextOut(x, y, strCaption);
    mem.SetBkMode(nOldMode);
}

void CXPButton::DrawFrame(CDC& dc, const CRect& rc)
{
    // Hover wins over focus.
    bool bFocusSet = m_bFocus && !m_bHover;
    CPen* pLeft = bFocusSet ? &m_penFocusLeft : &m_penHoverLeft;
    CPen* pTop = bFocusSet ? &m_penFocusTop : &m_penHoverTop;
    CPen* pRight = bFocusSet ? &m_penFocusRight : &m_penHoverRight;
    CPen* pBottom = bFocusSet ? &m_penFocusBottom : &m_penHoverBottom;

    auto line = [&dc](CPen& pen, int x1, int y1, int x2, int y2) {
        CSelectObject selected(dc, pen);
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // The four lines move the current position, so it is put back afterwards.
    CPoint ptOld = dc.GetCurrentPosition();
    line(*pLeft, rc.left, rc.bottom - 3, rc.left, rc.top + 2);
    line(*pRight, rc.right - 1, rc.bottom - 3, rc.right - 1, rc.top + 2);
    line(*pTop, rc.left + 2, rc.top, rc.right - 2, rc.top);
    line(*pBottom, rc.left + 2, rc.bottom, rc.right - 2, rc.bottom);
    dc.MoveTo(ptOld.x, ptOld.y);
}

BOOL CXPButton::RequestMouseTracking()
{
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    // A one-millisecond hover time makes WM_MOUSEHOVER follow almost at once.
    tme.dwHoverTime = 1;
    return ::_TrackMouseEvent(&tme);
}

void CXPButton::OnMouseMove(UINT, CPoint)
{
    // Tracking ends with each leave, which clears the flag, so the next entry asks again.
    if (!m_bTracking)
        m_bTracking = RequestMouseTracking();
    Default();
}

LRESULT CXPButton::OnMouseHover(WPARAM, LPARAM)
{
    m_bHover = TRUE;
    Invalidate(TRUE);
    return 1;
}

LRESULT CXPButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate(FALSE);
    return 0;
}

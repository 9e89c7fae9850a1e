#pragma once
#include "framework/Framework.h"
#include "ui/OffscreenDC.h"

// A push button that draws its own face: a rounded outline, a vertical
// gradient tinted by state, an orange frame under the pointer or a blue
// one with the focus, and the caption on top. It makes itself owner-drawn
// when attached and follows the pointer with _TrackMouseEvent.
class CXPButton : public CButton
{
public:
    CXPButton();
    ~CXPButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The whole face for an item state (ODS_xxx); updates the focus and active
    // flags. With a buffer, it is drawn in there instead of in a memory DC of its own.
    void DrawFace(CDC& dc, const CRect& rcItem, UINT nState, const CString& strCaption,
                  COffscreenBuffer* pBuffer = nullptr);

    // Colour of gradient brush i (0 to 63) for the hover and active flags.
    static COLORREF GradientColour(int i, BOOL bHover, BOOL bActive);
    // The brush a row uses: 0 for the first, at most 62 for the last.
    static int GradientIndex(int nRow, int nHeight) { return nRow * 63 / nHeight; }
    // Fills rc row by row with the gradient.
    static void FillGradient(CDC& dc, const CRect& rc, BOOL bHover, BOOL bActive);

    BOOL IsHovering() const { return m_bHover; }
    BOOL IsTracking() const { return m_bTracking; }
    BOOL HadFocus() const { return m_bFocus; }
    BOOL WasActive() const { return m_bActive; }

protected:
    void PreSubclassWindow() override;
    // Asks for WM_MOUSEHOVER and WM_MOUSELEAVE; returns whether that worked.
    virtual BOOL RequestMouseTracking();

    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void DrawFrame(CDC& dc, const CRect& rc);

    CPen m_penBoundary;
    CPen m_penHoverLeft;
    CPen m_penHoverTop;
    CPen m_penHoverRight;
    CPen m_penHoverBottom;
    CPen m_penFocusLeft;
    CPen m_penFocusTop;
    CPen m_penFocusRight;
    CPen m_penFocusBottom;
    BOOL m_bHover = FALSE;
    BOOL m_bTracking = FALSE;
    BOOL m_bFocus = FALSE;
    BOOL m_bActive = FALSE;
    // A click draws the face several times (focus, pressed, released): the
    // drawings share one memory DC.
    COffscreenBuffer m_buffer;
};

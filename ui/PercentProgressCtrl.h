#pragma once
#include "framework/Framework.h"
#include "ui/OffscreenDC.h"
#include <climits>

// A progress control whose face the program draws: a solid bar over a
// solid background and a centred label ("%d%%" or a text of its own), the
// label in one colour over the bar and another over the rest. Range,
// position and step live here; the common control's own stay unused.
class CPercentProgressCtrl : public CProgressCtrl
{
public:
    CPercentProgressCtrl();
    ~CPercentProgressCtrl() override;

    void SetBarColour(COLORREF crBar) { m_crBarClr = crBar; }
    void SetShowText(BOOL bShow);
    void SetRange(int nLower, int nUpper);
    // Returns the previous position, or -1 (and changes nothing) without a window.
    int SetPos(int nPos);
    int StepIt() { return SetPos(m_nPos + m_nStepSize); }
    // Returns the previous step.
    int SetStep(int nStep);
    // TRUE (the default): a SetPos that moves the bar repaints it before it
    // returns. FALSE: the owner draws the face in its own paint passes
    // (DrawFaceInto) whenever IsFaceCurrent says it is behind; SetPos only
    // records the position, and a paint the system asks for shows it too.
    void SetPaintAtOnce(BOOL bAtOnce) { m_bPaintAtOnce = bAtOnce; }

    int GetPos() const { return m_nPos; }
    // The bar's width at the last redraw SetPos asked for; -1 when unknown.
    int GetLastBarWidth() const { return m_nBarWidth; }
    // What the label reads now: the stored text, else the percentage done.
    CString GetLabel() const;
    // Draws the face over rcClient; nothing at all for an empty range.
    // With a buffer, it is drawn in there instead of in a memory DC of its own.
    void PaintFace(CDC& dc, const CRect& rcClient, COffscreenBuffer* pBuffer = nullptr);
    // Draws the face straight into dc, in the bar's client coordinates, for
    // a caller that draws several things off screen in one go; the bar then
    // counts as painted at its position.
    void DrawFaceInto(CDC& dc);
    // Whether the face was last painted at the position the bar has now.
    bool IsFaceCurrent() const { return m_nPaintedPos == m_nPos; }

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    bool HasEmptyRange() const { return m_nMin >= m_nMax; }
    double Fraction() const;
    // The face over rcClient into dc as it is, with no memory DC of its own.
    void DrawFace(CDC& dc, const CRect& rcClient);

    int m_nPos = 0;
    int m_nStepSize = 1;
    int m_nMax = 100;
    int m_nMin = 0;
    CString m_strText;
    BOOL m_bShowText = TRUE;
    int m_nBarWidth = -1;
    BOOL m_bPaintAtOnce = TRUE;
    COLORREF m_crBarClr;
    COLORREF m_crBgClr;
    COLORREF m_crTextClr;
    COLORREF m_crTextBarClr;
    // The bar is painted at every step of a switch: its paints share one memory DC.
    COffscreenBuffer m_buffer;
    // The position the face was last painted at.
    int m_nPaintedPos = INT_MIN;
};

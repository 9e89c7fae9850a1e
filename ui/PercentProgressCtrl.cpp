#include "ui/PercentProgressCtrl.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Truncates toward zero like a C cast, but an empty range's infinity or
// NaN, or a far-off position, cannot overflow the int.
int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = 1e9;
    if (value > limit)
        return static_cast<int>(limit);
    if (value < -limit)
        return -static_cast<int>(limit);
    return static_cast<int>(value);
}

} // namespace

BEGIN_MESSAGE_MAP(CPercentProgressCtrl, CProgressCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
END_MESSAGE_MAP()

CPercentProgressCtrl::CPercentProgressCtrl()
    : m_crBarClr(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crBgClr(::GetSysColor(COLOR_WINDOW)),
      m_crTextClr(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextBarClr(::GetSysColor(COLOR_WINDOW))
{
}

CPercentProgressCtrl::~CPercentProgressCtrl() = default;

void CPercentProgressCtrl::SetShowText(BOOL bShow)
{
    if (::IsWindow(m_hWnd) && bShow != m_bShowText)
        Invalidate(TRUE);
    m_bShowText = bShow;
}

void CPercentProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nMin = nLower;
    m_nMax = nUpper;
}

int CPercentProgressCtrl::SetPos(int nPos)
{
    if (!::IsWindow(m_hWnd))
        return -1;
    int nOldPos = m_nPos;
    m_nPos = nPos;
    CRect rc;
    GetClientRect(rc);
    int nBarWidth = TruncToInt(Fraction() * static_cast<double>(rc.right - rc.left));
    if (nBarWidth != m_nBarWidth) {
        m_nBarWidth = nBarWidth;
        // Drawn in the owner's passes, the bar is not marked: the pass draws
        // every face not current anyway, and marking the window would be a
        // round trip to the window server at every step.
        if (m_bPaintAtOnce)
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return nOldPos;
}

int CPercentProgressCtrl::SetStep(int nStep)
{
    int nOldStep = m_nStepSize;
    m_nStepSize = nStep;
    return nOldStep;
}

double CPercentProgressCtrl::Fraction() const
{
    return static_cast<double>(m_nPos - m_nMin) / static_cast<double>(m_nMax - m_nMin);
}

CString CPercentProgressCtrl::GetLabel() const
{
    if (!m_strText.IsEmpty())
        return m_strText;
    CString label;
    label.Format("%d%%", TruncToInt(Fraction() * 100.0));
    return label;
}

void CPercentProgressCtrl::PaintFace(CDC& dc, const CRect& rcClient, COffscreenBuffer* pBuffer)
{
    if (HasEmptyRange())
        return;
    COffscreenDC mem(&dc, pBuffer);
    DrawFace(mem, rcClient);
}

void CPercentProgressCtrl::DrawFaceInto(CDC& dc)
{
    CRect rc;
    GetClientRect(rc);
    if (!HasEmptyRange())
        DrawFace(dc, rc);
    m_nPaintedPos = m_nPos;
}

void CPercentProgressCtrl::DrawFace(CDC& mem, const CRect& rcClient)
{
    CRect rcBar = rcClient;
    rcBar.right = rcClient.left + TruncToInt(static_cast<double>(rcClient.right - rcClient.left) * Fraction());
    CRect rcRest = rcClient;
    rcRest.left = rcBar.right;
    mem.FillSolidRect(rcBar, m_crBarClr);
    mem.FillSolidRect(rcRest, m_crBgClr);
    if (!m_bShowText)
        return;

    CString label = GetLabel();
    mem.SetBkMode(TRANSPARENT);
    const struct
    {
        CRect rcClip;
        COLORREF crText;
    } halves[] = {{rcBar, m_crTextBarClr}, {rcRest, m_crTextClr}};
    for (const auto& half : halves) {
        // Clip regions are in device units; the off-screen DC has moved its origin.
        CRect rcDevice = half.rcClip;
        mem.LPtoDP(rcDevice);
        CRgn rgn;
        rgn.CreateRectRgnIndirect(rcDevice);
        mem.SelectClipRgn(&rgn);
        mem.SetTextColor(half.crText);
        CRect rcText = rcClient;
        mem.DrawText(label, rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    mem.SelectClipRgn(nullptr);
}

BOOL CPercentProgressCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPercentProgressCtrl::OnPaint()
{
    // Begin and end painting even for an empty range, so the request is
    // validated instead of coming back forever.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    PaintFace(dc, rc, &m_buffer);
    m_nPaintedPos = m_nPos;
}

void CPercentProgressCtrl::OnSize(UINT, int, int)
{
    Default();
    m_nBarWidth = -1;
}

LRESULT CPercentProgressCtrl::OnSetText(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    // The control's window is a Unicode one: texts arrive as UTF-16.
    const wchar_t* pszText = reinterpret_cast<const wchar_t*>(lParam);
    const CString strText = pszText ? WideToUtf8(pszText) : CString();
    if (m_strText != strText) {
        m_strText = strText;
        Invalidate(TRUE);
    }
    return result;
}

// Copies the stored text (never the drawn percentage). The copy always
// ends with a NUL inside the buffer: at most size - 1 characters are
// copied, and their number is returned; 0 without a buffer.
LRESULT CPercentProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam)
{
    wchar_t* pszBuffer = reinterpret_cast<wchar_t*>(lParam);
    size_t nSize = static_cast<size_t>(wParam);
    if (!pszBuffer || nSize == 0)
        return 0;
    const std::wstring text = Utf8ToWide(m_strText);
    size_t nCopy = std::min(text.size(), nSize - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nCopy), pszBuffer);
    pszBuffer[nCopy] = L'\0';
    return static_cast<LRESULT>(nCopy);
}

#include "ui/StatusLine.h"

BEGIN_MESSAGE_MAP(CStatusLine, CStatic)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_PAINT()
END_MESSAGE_MAP()

bool CStatusLine::SetTextForNextPaint(const CString& strText)
{
    StoreText(strText);
    const bool bMark = !m_bStripMarked;
    m_bStripMarked = true;
    return bMark;
}

void CStatusLine::OnPaint()
{
    // Whatever text is stored now is drawn: the next one needs its strip marked again.
    m_bStripMarked = false;
    Default();
}

void CStatusLine::StoreText(const CString& strText)
{
    m_bPaintLater = true;
    SetWindowText(strText);
    m_bPaintLater = false;
}

LRESULT CStatusLine::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The static control's own handling stores the text and paints it at
    // once; storing it is all that is wanted here.
    if (m_bPaintLater)
        return ::DefWindowProcW(m_hWnd, WM_SETTEXT, wParam, lParam);
    return Default();
}

#include "ui/StatusLine.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CStatusLine, CStatic)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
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
    CommitText();
    Default();
}

LRESULT CStatusLine::OnPrintClient(WPARAM, LPARAM)
{
    CommitText();
    return Default();
}

void CStatusLine::StoreText(const CString& strText)
{
    m_bHoldText = true;
    SetWindowText(strText);
    m_bHoldText = false;
}

void CStatusLine::CommitText()
{
    if (!m_bTextHeld)
        return;
    m_bTextHeld = false;
    ::DefWindowProcW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_strHeld.c_str()));
}

LRESULT CStatusLine::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (!m_bTextHeld)
        return Default();
    wchar_t* pszBuffer = reinterpret_cast<wchar_t*>(lParam);
    if (wParam == 0 || !pszBuffer)
        return 0;
    const size_t nCopied = std::min(m_strHeld.size(), static_cast<size_t>(wParam) - 1);
    m_strHeld.copy(pszBuffer, nCopied);
    pszBuffer[nCopied] = L'\0';
    return static_cast<LRESULT>(nCopied);
}

LRESULT CStatusLine::OnGetTextLength(WPARAM, LPARAM)
{
    return m_bTextHeld ? static_cast<LRESULT>(m_strHeld.size()) : Default();
}

LRESULT CStatusLine::OnSetText(WPARAM wParam, LPARAM lParam)
{
    if (m_bHoldText) {
        m_strHeld = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        m_bTextHeld = true;
        return TRUE;
    }
    // A text set the ordinary way replaces any held one.
    m_bTextHeld = false;
    // The static control's own handling stores the text and paints it at
    // once; storing it is all that is wanted here.
    if (m_bPaintLater)
        return ::DefWindowProcW(m_hWnd, WM_SETTEXT, wParam, lParam);
    return Default();
}

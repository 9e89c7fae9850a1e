/*
 * Borrows the window's DC, then restores its selections and releases it to the same window.
 */
#include "framework/ClientDC.h"
#include "framework/Wnd.h"

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    RestoreSelections();
    const HDC hDC = Detach();
    if (hDC)
        ::ReleaseDC(m_hWnd, hDC);
}

/*
 * Pairs GetWindowDC with ReleaseDC and restores selections before the handle is released.
 */
#include "framework/WindowDC.h"
#include "framework/Wnd.h"

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    RestoreSelections();
    const HDC hDC = Detach();
    if (hDC)
        ::ReleaseDC(m_hWnd, hDC);
}

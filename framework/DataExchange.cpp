/*
 * DDX_Control subclasses a dialog control into a member window object once. DDX_Text copies a
 * control's text in the direction that m_bSaveAndValidate selects.
 */
#include "framework/DataExchange.h"
#include "framework/Wnd.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control that is already bound is left alone on later exchanges instead of being subclassed
    // again.
    if (rControl.m_hWnd)
        return;
    rControl.SubclassWindow(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hCtl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // An ID with no control in the dialog is skipped in either direction.
    if (!hCtl)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = WindowTextOf(hCtl);
    } else {
        ::SetWindowTextW(hCtl, Utf8ToWide(value).c_str());
    }
}

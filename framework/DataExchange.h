#pragma once
#include "framework/String.h"

class CWnd;

// The direction and the window of one data exchange.
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
};

// Binds a control of the dialog to a member object, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Copies a control's text to or from a string member.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

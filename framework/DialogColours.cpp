/*
 * Set creates the background brush and stores both colours. Apply puts those colours into the DC
 * and returns the brush, but only for dialog, static, button and message-box requests.
 */
#include "framework/DialogColours.h"

void CDialogColours::Set(COLORREF crBk, COLORREF crText)
{
    m_brush.CreateSolidBrush(crBk);
    m_crBk = crBk;
    m_crText = crText;
}

HBRUSH CDialogColours::Apply(HDC hdc, UINT nCtlColor) const
{
    // Edit, list box and scroll bar requests fall through to null, so they keep their default
    // colours.
    bool bDialogKind = nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN ||
                       nCtlColor == CTLCOLOR_MSGBOX;
    if (!IsSet() || !bDialogKind)
        return nullptr;
    ::SetBkColor(hdc, m_crBk);
    ::SetTextColor(hdc, m_crText);
    return GetBrush();
}

#pragma once
#include "framework/Brush.h"

// The application-wide background and text colour of dialogs and message
// boxes that do not paint their own: the framework's dialogs ask for them
// in CWnd::OnCtlColor, other dialogs of the thread through the framework's
// hook (FrameworkHook.h). Unset until Set is called.
class CDialogColours
{
public:
    void Set(COLORREF crBk, COLORREF crText);
    bool IsSet() const { return m_brush.GetSafeHandle() != nullptr; }
    HBRUSH GetBrush() const { return m_brush; }
    COLORREF GetBkColor() const { return m_crBk; }
    COLORREF GetTextColor() const { return m_crText; }

    // For a colour request of kind nCtlColor (CTLCOLOR_xxx): the brush, with
    // both colours set into hdc. Null, hdc untouched, when the colours are
    // unset or the request is for an edit, list box or scroll bar.
    HBRUSH Apply(HDC hdc, UINT nCtlColor) const;

private:
    CBrush m_brush;
    COLORREF m_crBk = 0;
    COLORREF m_crText = 0;
};

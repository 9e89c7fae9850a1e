#pragma once
#include "framework/Wnd.h"

class CButton : public CWnd
{
public:
    // Called for owner-drawn buttons with the system's drawing request.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

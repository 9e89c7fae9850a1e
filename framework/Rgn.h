/*
 * A region owned through CGdiObject; the HRGN conversion passes it to region calls.
 */
#pragma once
#include "framework/GdiObject.h"

class CRgn : public CGdiObject
{
public:
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

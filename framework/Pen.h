/*
 * A pen that creates its GDI object through CGdiObject::Attach, so a failed creation returns FALSE
 * and keeps any pen already held.
 */
#pragma once
#include "framework/GdiObject.h"

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColour) { CreatePen(nPenStyle, nWidth, crColour); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColour)
    {
        return Attach(::CreatePen(nPenStyle, nWidth, crColour));
    }
};

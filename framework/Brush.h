/*
 * A solid GDI brush that converts to HBRUSH; the colour constructor creates it at once.
 */
#pragma once
#include "framework/GdiObject.h"

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColour) { CreateSolidBrush(crColour); }
    BOOL CreateSolidBrush(COLORREF crColour) { return Attach(::CreateSolidBrush(crColour)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

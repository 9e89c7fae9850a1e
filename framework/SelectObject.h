#pragma once
#include "framework/DC.h"
#include "framework/GdiObject.h"

// Selects a pen, brush, font or bitmap into a device context for the
// guard's lifetime and puts back the object it replaced when it goes, on
// every path, also when an exception passes. Not copyable.
class CSelectObject
{
public:
    CSelectObject(CDC& dc, CGdiObject& object) : m_dc(dc), m_hOld(dc.SelectObject(&object)) {}
    ~CSelectObject()
    {
        if (m_hOld)
            m_dc.SelectObject(m_hOld);
    }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

private:
    CDC& m_dc;
    HGDIOBJ m_hOld; // null when the selection failed: nothing to put back
};

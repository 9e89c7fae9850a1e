#include "ui/OffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* pDC) : m_pDC(pDC)
{
    pDC->GetClipBox(&m_rect);
    if (!pDC->IsPrinting() && CreateCompatibleDC(pDC)) {
        CRect device = m_rect;
        pDC->LPtoDP(&device);
        if (m_bitmap.CreateCompatibleBitmap(pDC, device.Width(), device.Height())) {
            SelectObject(&m_bitmap);
            SetMapMode(pDC->GetMapMode());
            SetWindowOrg(m_rect.left, m_rect.top);
            m_bMemDC = TRUE;
        } else {
            // No memory for the bitmap: better drawn with flicker than not at all.
            DeleteDC();
        }
    }
    if (!m_bMemDC)
        AttachBorrowed(*pDC);
    FillSolidRect(m_rect, pDC->GetBkColor());
}

COffscreenDC::~COffscreenDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        // The bitmap member goes before the base class lets go of the DC.
        RestoreSelections();
    } else {
        // Borrowed handles: put back what was selected, never release them.
        Detach();
    }
}

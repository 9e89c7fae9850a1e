#include "ui/OffscreenDC.h"
#include <algorithm>

HDC COffscreenBuffer::Prepare(CDC& target, int cx, int cy)
{
    if (m_dc.GetSafeHdc() && cx <= m_size.cx && cy <= m_size.cy)
        return m_dc.GetSafeHdc();
    const CSize size(std::max<LONG>(std::max(cx, 1), m_size.cx), std::max<LONG>(std::max(cy, 1), m_size.cy));
    m_dc.DeleteDC();
    m_bitmap.DeleteObject();
    m_size = CSize();
    if (!m_dc.CreateCompatibleDC(&target) || !m_bitmap.CreateTrueColourBitmap(size.cx, size.cy)) {
        m_dc.DeleteDC();
        m_bitmap.DeleteObject();
        return nullptr;
    }
    m_dc.SelectObject(&m_bitmap);
    m_size = size;
    return m_dc.GetSafeHdc();
}

COffscreenDC::COffscreenDC(CDC* pDC, COffscreenBuffer* pBuffer) : m_pDC(pDC)
{
    pDC->GetClipBox(&m_rect);
    if (!pDC->IsPrinting()) {
        CRect device = m_rect;
        pDC->LPtoDP(&device);
        if (pBuffer) {
            if (HDC hBuffer = pBuffer->Prepare(*pDC, device.Width(), device.Height())) {
                Attach(hBuffer);
                m_nSavedBufferState = ::SaveDC(hBuffer);
                m_bMemDC = TRUE;
            }
        } else if (CreateCompatibleDC(pDC)) {
            if (m_bitmap.CreateCompatibleBitmap(pDC, device.Width(), device.Height())) {
                SelectObject(&m_bitmap);
                m_bMemDC = TRUE;
            } else {
                // No memory for the bitmap: better drawn with flicker than not at all.
                DeleteDC();
            }
        }
        if (m_bMemDC) {
            SetMapMode(pDC->GetMapMode());
            SetWindowOrg(m_rect.left, m_rect.top);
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
        if (m_nSavedBufferState) {
            // The buffer keeps its DC, as it was before this drawing.
            ::RestoreDC(GetSafeHdc(), m_nSavedBufferState);
            Detach();
        }
    } else {
        // Borrowed handles: put back what was selected, never release them.
        Detach();
    }
}

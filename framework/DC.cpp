/*
 * Wraps an HDC and remembers, for pens, brushes, bitmaps and fonts, the object that the first
 * SelectObject of each kind replaced. RestoreSelections puts those back, and Detach, DeleteDC and
 * the destructor all call it first. Attach marks a handle as borrowed; CreateCompatibleDC marks
 * its context as owned, and only an owned context is deleted on destruction. Text calls convert
 * the UTF-8 CString to UTF-16 for the wide API. Drawing uses m_hDC, while extent and position
 * queries use m_hAttribDC.
 */
#include "framework/DC.h"
#include "framework/Brush.h"
#include "framework/Rgn.h"
#include "framework/Utf8.h"

CDC::~CDC()
{
    // The selections are put back first, so the context no longer holds the caller's objects when
    // it is deleted or handed back.
    RestoreSelections();
    if (m_bOwnsDC)
        DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    // A null handle leaves the object as it was and returns FALSE.
    if (!hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_bOwnsDC = false;
    return TRUE;
}

void CDC::AttachBorrowed(const CDC& dc)
{
    Attach(dc.m_hDC);
    // Attach has just set both handles to dc.m_hDC; this line copies the separate attribute handle
    // on top.
    m_hAttribDC = dc.m_hAttribDC;
    m_bPrinting = dc.m_bPrinting;
}

HDC CDC::Detach()
{
    // This must run while m_hDC is still set, because RestoreSelections does nothing once the
    // handle is null.
    RestoreSelections();
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwnsDC = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    HDC h = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    if (!h)
        return FALSE;
    m_hDC = m_hAttribDC = h;
    m_bOwnsDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // The restore comes before the handle is cleared, for the same reason as in Detach.
    RestoreSelections();
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwnsDC = false;
    return ::DeleteDC(h);
}

HGDIOBJ CDC::SelectObject(CGdiObject* pObject)
{
    return SelectObject(pObject ? pObject->m_hObject : nullptr);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    // A failed selection returns null and records nothing.
    if (!m_hDC || !hObject)
        return nullptr;
    HGDIOBJ old = ::SelectObject(m_hDC, hObject);
    if (!old || old == HGDI_ERROR)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    // The new object's type picks the slot; a kind not listed here, such as a region, records
    // nothing.
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        slot = &m_hOriginalPen;
        break;
    case OBJ_BRUSH:
        slot = &m_hOriginalBrush;
        break;
    case OBJ_BITMAP:
        slot = &m_hOriginalBitmap;
        break;
    case OBJ_FONT:
        slot = &m_hOriginalFont;
        break;
    }
    // Only the first replaced object of each kind is kept. For example, selecting pen A and then
    // pen B records the original pen, not A, so a restore returns the context to its starting
    // state.
    if (slot && !*slot)
        *slot = old;
    return old;
}

void CDC::RestoreSelections()
{
    if (!m_hDC)
        return;
    // Each recorded object is reselected and its slot cleared, so a second call does nothing.
    for (HGDIOBJ* slot : {&m_hOriginalPen, &m_hOriginalBrush, &m_hOriginalBitmap, &m_hOriginalFont}) {
        if (*slot) {
            ::SelectObject(m_hDC, *slot);
            *slot = nullptr;
        }
    }
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    // The device context keeps a copy of the region; the caller may delete its own.
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColour)
{
    ::SetBkColor(m_hDC, crColour);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    const std::wstring text = Utf8ToWide(str);
    return ::TextOutW(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    std::wstring text = Utf8ToWide(str);
    // DrawTextW takes a writable buffer, so the converted text is kept in a non-const string.
    return ::DrawTextW(m_hDC, &text[0], static_cast<int>(text.size()), lpRect, nFormat);
}

BOOL CDC::DrawState(CPoint pt, CSize size, const char* pszText, UINT nFlags, CBrush* pBrush)
{
    HBRUSH brush = pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr;
    const std::wstring text = Utf8ToWide(pszText);
    // With no output function, lData carries the text pointer and wData its length; nFlags decides
    // how DrawStateW reads them.
    return ::DrawStateW(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
                        static_cast<WPARAM>(text.size()), pt.x, pt.y, size.cx, size.cy, nFlags);
}

CSize CDC::GetTextExtent(const CString& str) const
{
    SIZE size = {0, 0};
    const std::wstring text = Utf8ToWide(str);
    ::GetTextExtentPoint32W(m_hAttribDC, text.c_str(), static_cast<int>(text.size()), &size);
    return CSize(size);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT ptCorner)
{
    return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptCorner.x, ptCorner.y);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT pt = {0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &pt);
    return CPoint(pt);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is passed through for raster operations that need none.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

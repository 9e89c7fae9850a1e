#include "ui/BackgroundDialog.h"

BEGIN_MESSAGE_MAP(CBackgroundDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBackgroundDialog::CBackgroundDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CBackgroundDialog::~CBackgroundDialog() = default;

void CBackgroundDialog::SetBackgroundMode(int nMode)
{
    if (nMode == BKMODE_TILE || nMode == BKMODE_CENTER || nMode == BKMODE_STRETCH)
        m_nMode = nMode;
}

void CBackgroundDialog::SetBackgroundBitmap(UINT nIDResource)
{
    m_bmpStretched.DeleteObject();
    m_bmpBackground.LoadBitmap(nIDResource);
}

void CBackgroundDialog::AttachBackgroundBitmap(HBITMAP hBitmap)
{
    m_bmpStretched.DeleteObject();
    if (hBitmap)
        m_bmpBackground.Attach(hBitmap);
    else
        m_bmpBackground.DeleteObject();
}

void CBackgroundDialog::PaintBackground(CDC& dc, const CRect& rcClient)
{
    if (!m_bmpBackground.GetSafeHandle())
        return;
    int x0 = rcClient.left;
    int y0 = rcClient.top;
    int W = rcClient.Width();
    int H = rcClient.Height();
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc))
        return;
    mem.SelectObject(&m_bmpBackground);
    BITMAP bm = {};
    m_bmpBackground.GetBitmap(&bm);
    int w = bm.bmWidth;
    int h = bm.bmHeight;
    if (w <= 0 || h <= 0)
        return;

    switch (m_nMode) {
    case BKMODE_TILE:
        // Each copy is as large as the client area; the source's edge cuts it to one tile.
        for (int y = 0; y < H; y += h)
            for (int x = 0; x < W; x += w)
                dc.BitBlt(x0 + x, y0 + y, W, H, &mem, 0, 0, SRCCOPY);
        break;
    case BKMODE_CENTER: {
        int x = w < W ? (W - w) / 2 : 0;
        int y = h < H ? (H - h) / 2 : 0;
        dc.BitBlt(x0 + x, y0 + y, W, H, &mem, 0, 0, SRCCOPY);
        break;
    }
    case BKMODE_STRETCH: {
        // Every hidden or re-texted static repaints part of the dialog, so the
        // picture is stretched once per client size and then only copied.
        if (!m_bmpStretched.GetSafeHandle() || m_sizeStretched.cx != W || m_sizeStretched.cy != H) {
            m_bmpStretched.DeleteObject();
            CDC scaled;
            if (!scaled.CreateCompatibleDC(&dc) || !m_bmpStretched.CreateCompatibleBitmap(&dc, W, H))
                return;
            scaled.SelectObject(&m_bmpStretched);
            // The picture is always shrunk onto the dialog; the default
            // stretch mode ANDs the dropped pixels together and speckles the
            // rain, so drop them instead.
            scaled.SetStretchBltMode(COLORONCOLOR);
            scaled.StretchBlt(0, 0, W, H, &mem, 0, 0, w, h, SRCCOPY);
            m_sizeStretched = CSize(W, H);
        }
        CDC scaled;
        if (!scaled.CreateCompatibleDC(&dc))
            return;
        scaled.SelectObject(&m_bmpStretched);
        CRect rcClip;
        if (dc.GetClipBox(&rcClip) == NULLREGION)
            break;
        dc.BitBlt(rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height(), &scaled, rcClip.left - x0,
                  rcClip.top - y0, SRCCOPY);
        break;
    }
    }
}

BOOL CBackgroundDialog::OnEraseBkgnd(CDC* pDC)
{
    Default();
    if (!m_bmpBackground.GetSafeHandle())
        return TRUE;
    CRect rc;
    GetClientRect(rc);
    PaintBackground(*pDC, rc);
    return TRUE;
}

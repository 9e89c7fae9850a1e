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
    DropStretched();
    m_bmpBackground.LoadBitmap(nIDResource);
}

void CBackgroundDialog::AttachBackgroundBitmap(HBITMAP hBitmap)
{
    DropStretched();
    if (hBitmap)
        m_bmpBackground.Attach(hBitmap);
    else
        m_bmpBackground.DeleteObject();
}

void CBackgroundDialog::DropStretched()
{
    // The DC lets go of the bitmap before the bitmap goes.
    m_dcStretched.DeleteDC();
    m_bmpStretched.DeleteObject();
}

bool CBackgroundDialog::PaintStretched(CDC& dc, const CRect& rcClient)
{
    if (!m_bmpBackground.GetSafeHandle())
        return false;
    const int W = rcClient.Width();
    const int H = rcClient.Height();
    // Every hidden or re-texted control repaints part of the dialog: the
    // picture is stretched once per client size into a memory DC that is
    // kept, and each erase copies only its clip box from there.
    if (!m_dcStretched.GetSafeHdc() || m_sizeStretched.cx != W || m_sizeStretched.cy != H) {
        DropStretched();
        BITMAP bm = {};
        m_bmpBackground.GetBitmap(&bm);
        CDC mem;
        if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || !mem.CreateCompatibleDC(&dc) ||
            !m_dcStretched.CreateCompatibleDC(&dc) || !m_bmpStretched.CreateCompatibleBitmap(&dc, W, H)) {
            DropStretched();
            return false;
        }
        mem.SelectObject(&m_bmpBackground);
        m_dcStretched.SelectObject(&m_bmpStretched);
        // The picture is always shrunk onto the dialog; the default stretch
        // mode ANDs the dropped pixels together and speckles the rain, so
        // drop them instead.
        m_dcStretched.SetStretchBltMode(COLORONCOLOR);
        m_dcStretched.StretchBlt(0, 0, W, H, &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        m_sizeStretched = CSize(W, H);
    }
    CRect rcClip;
    if (dc.GetClipBox(&rcClip) != NULLREGION)
        dc.BitBlt(rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height(), &m_dcStretched,
                  rcClip.left - rcClient.left, rcClip.top - rcClient.top, SRCCOPY);
    return true;
}

void CBackgroundDialog::PaintBackground(CDC& dc, const CRect& rcClient)
{
    if (!m_bmpBackground.GetSafeHandle())
        return;
    if (m_nMode == BKMODE_STRETCH) {
        PaintStretched(dc, rcClient);
        return;
    }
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

    if (m_nMode == BKMODE_TILE) {
        // Each copy is as large as the client area; the source's edge cuts it to one tile.
        for (int y = 0; y < H; y += h)
            for (int x = 0; x < W; x += w)
                dc.BitBlt(x0 + x, y0 + y, W, H, &mem, 0, 0, SRCCOPY);
    } else {
        int x = w < W ? (W - w) / 2 : 0;
        int y = h < H ? (H - h) / 2 : 0;
        dc.BitBlt(x0 + x, y0 + y, W, H, &mem, 0, 0, SRCCOPY);
    }
}

BOOL CBackgroundDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(rc);
    // A stretched picture covers every pixel: the dialog's own erase under
    // it would never be seen.
    if (m_nMode == BKMODE_STRETCH && PaintStretched(*pDC, rc))
        return TRUE;
    Default();
    PaintBackground(*pDC, rc);
    return TRUE;
}

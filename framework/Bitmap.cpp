/*
 * Fills a CBitmap from a resource, a device-compatible bitmap or a 32-bit DIB section, each handed
 * over through Attach. CreateDib32 builds the DIB description shared by the last case.
 */
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/WinApp.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Only the low 16 bits are passed, because MAKEINTRESOURCEW carries a 16-bit resource number.
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource & 0xFFFF)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

BOOL CBitmap::CreateTrueColourBitmap(int nWidth, int nHeight)
{
    return Attach(CreateDib32(nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitmap) const
{
    return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitmap);
}

HBITMAP CreateDib32(int nWidth, int nHeight, DWORD** ppBits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    // A negative height makes the DIB top-down, so the first row sits at the start of the pixel
    // buffer.
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    // pBits starts null, so a caller asking for the bits gets null along with a null bitmap when
    // creation fails.
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (ppBits)
        *ppBits = static_cast<DWORD*>(pBits);
    return hBitmap;
}

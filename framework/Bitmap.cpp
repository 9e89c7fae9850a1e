#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/WinApp.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource & 0xFFFF)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

BOOL CBitmap::CreateTrueColourBitmap(CDC* pDC, int nWidth, int nHeight)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    return Attach(::CreateDIBSection(pDC->GetSafeHdc(), &info, DIB_RGB_COLORS, &pBits, nullptr, 0));
}

int CBitmap::GetBitmap(BITMAP* pBitmap) const
{
    return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitmap);
}

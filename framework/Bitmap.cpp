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

int CBitmap::GetBitmap(BITMAP* pBitmap) const
{
    return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitmap);
}

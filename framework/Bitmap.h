#pragma once
#include "framework/GdiObject.h"

class CDC;

class CBitmap : public CGdiObject
{
public:
    // Loads a bitmap resource of the program (a 16-bit resource number).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // A 32 bits per pixel top-down DIB section (CreateDib32): copied to a
    // target of any colour depth, it is converted by the copy.
    BOOL CreateTrueColourBitmap(int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitmap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// A 32 bits per pixel top-down DIB section; its pixels, one DWORD each, are
// at *ppBits when asked for. Null when there is no memory for it.
HBITMAP CreateDib32(int nWidth, int nHeight, DWORD** ppBits = nullptr);

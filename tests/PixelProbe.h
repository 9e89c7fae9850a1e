#pragma once
#include "framework/Framework.h"
#include <algorithm>
#include <cmath>
#include <vector>

// Whether p lies on the way from colour a to colour b, as an anti-aliased
// edge between the two does. Sets *pT to how far (0 = a, 1 = b).
inline bool IsBlendOf(COLORREF p, COLORREF a, COLORREF b, double* pT = nullptr)
{
    const int pc[] = {GetRValue(p), GetGValue(p), GetBValue(p)};
    const int ac[] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int bc[] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    // The widest channel gives the mix; every channel must agree with it.
    int widest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(bc[i] - ac[i]) > std::abs(bc[widest] - ac[widest]))
            widest = i;
    double t = bc[widest] == ac[widest] ? 0.0
                                        : static_cast<double>(pc[widest] - ac[widest]) / (bc[widest] - ac[widest]);
    if (t < 0.0 || t > 1.0)
        return false;
    for (int i = 0; i < 3; ++i) {
        // Each channel rounds on its own.
        if (std::fabs(pc[i] - (ac[i] + t * (bc[i] - ac[i]))) > 3.0)
            return false;
    }
    if (pT)
        *pT = t;
    return true;
}

// A 32-bit top-down DIB section in a memory DC: paint into DC(), then read
// exact pixels back.
class CPixelCanvas
{
public:
    CPixelCanvas(int nWidth, int nHeight, COLORREF crFill = RGB(255, 0, 255))
        : m_nWidth(nWidth), m_nHeight(nHeight)
    {
        m_hBitmap = CreateDib32(nWidth, nHeight, &m_pBits);
        m_dc.CreateCompatibleDC(nullptr);
        m_dc.SelectObject(m_hBitmap);
        Fill(crFill);
    }
    ~CPixelCanvas()
    {
        m_dc.DeleteDC();
        ::DeleteObject(m_hBitmap);
    }
    CPixelCanvas(const CPixelCanvas&) = delete;
    CPixelCanvas& operator=(const CPixelCanvas&) = delete;

    CDC& DC() { return m_dc; }
    HBITMAP Bitmap() const { return m_hBitmap; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    CRect Bounds() const { return CRect(0, 0, m_nWidth, m_nHeight); }

    void Fill(COLORREF cr)
    {
        ::GdiFlush();
        for (int i = 0; i < m_nWidth * m_nHeight; ++i)
            m_pBits[i] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    }
    void SetPixel(int x, int y, COLORREF cr)
    {
        ::GdiFlush();
        m_pBits[y * m_nWidth + x] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    }
    COLORREF Pixel(int x, int y) const
    {
        ::GdiFlush();
        DWORD p = m_pBits[y * m_nWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // How many pixels of the area have the colour.
    int Count(const CRect& rc, COLORREF cr) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += Pixel(x, y) == cr;
        return n;
    }
    // Pixels of the area that are no blend of a and b.
    int CountNotBlendOf(const CRect& rc, COLORREF a, COLORREF b) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += !IsBlendOf(Pixel(x, y), a, b);
        return n;
    }
    // Pixels of the area that are blends of a and b nearer to b.
    int CountNearer(const CRect& rc, COLORREF b, COLORREF a) const
    {
        int n = 0;
        double t = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += IsBlendOf(Pixel(x, y), a, b, &t) && t > 0.5;
        return n;
    }
    std::vector<POINT> PointsOf(const CRect& rc, COLORREF cr) const
    {
        std::vector<POINT> pts;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (Pixel(x, y) == cr)
                    pts.push_back(POINT{x, y});
        return pts;
    }
    // Pixels that differ from the other canvas's at the same place; every
    // pixel counts as different when the sizes differ.
    int CountDifferent(const CPixelCanvas& other) const
    {
        if (other.m_nWidth != m_nWidth || other.m_nHeight != m_nHeight)
            return std::max(m_nWidth * m_nHeight, other.m_nWidth * other.m_nHeight);
        ::GdiFlush();
        int n = 0;
        for (int i = 0; i < m_nWidth * m_nHeight; ++i)
            n += (m_pBits[i] & 0xFFFFFF) != (other.m_pBits[i] & 0xFFFFFF);
        return n;
    }
    bool SameAs(const CPixelCanvas& other) const { return CountDifferent(other) == 0; }
    // Copies what a window shows on the screen (its client area from 0,0).
    void CaptureClient(HWND hWnd)
    {
        HDC hdc = ::GetDC(hWnd);
        ::BitBlt(m_dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(hWnd, hdc);
    }
    // For looking at a picture by eye.
    bool SaveBmp(const char* pszPath) const
    {
        ::GdiFlush();
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = m_nWidth;
        ih.biHeight = -m_nHeight;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        DWORD nBits = static_cast<DWORD>(m_nWidth * m_nHeight * 4);
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + nBits;
        HANDLE h = ::CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD n = 0;
        bool ok = ::WriteFile(h, &fh, sizeof(fh), &n, nullptr) && ::WriteFile(h, &ih, sizeof(ih), &n, nullptr) &&
                  ::WriteFile(h, m_pBits, nBits, &n, nullptr);
        ::CloseHandle(h);
        return ok;
    }

private:
    int m_nWidth;
    int m_nHeight;
    HBITMAP m_hBitmap = nullptr;
    DWORD* m_pBits = nullptr;
    CDC m_dc;
};

// A 32-bit DIB section whose pixels come from a function of (x, y), for
// pictures that tests attach. The caller owns the handle.
template <class F>
HBITMAP MakeTestBitmap(int nWidth, int nHeight, F colourAt)
{
    DWORD* pBits = nullptr;
    HBITMAP h = CreateDib32(nWidth, nHeight, &pBits);
    for (int y = 0; h && y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            COLORREF cr = colourAt(x, y);
            pBits[y * nWidth + x] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
        }
    return h;
}

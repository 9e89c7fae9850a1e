#pragma once
#include "framework/Rect.h"
#include "framework/String.h"

class CGdiObject;
class CBrush;
class CRgn;

// A device context. Whatever is selected into it through SelectObject is
// put back when the object is destroyed, on every path; a context it
// created itself (CreateCompatibleDC) is deleted, a borrowed one
// (Attach) is only handed back.
class CDC
{
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    BOOL IsPrinting() const { return m_bPrinting; }
    HDC GetSafeHdc() const { return m_hDC; }

    // Returns the object that was selected before.
    HGDIOBJ SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    int SelectClipRgn(CRgn* pRgn);
    // Puts back what the first selection of each kind replaced.
    void RestoreSelections();

    COLORREF SetBkColor(COLORREF crColour) { return ::SetBkColor(m_hDC, crColour); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF crColour) { return ::SetTextColor(m_hDC, crColour); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    CPoint SetWindowOrg(int x, int y);
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

    void FillSolidRect(LPCRECT lpRect, COLORREF crColour);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    BOOL TextOut(int x, int y, const CString& str);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    BOOL DrawState(CPoint pt, CSize size, const char* pszText, UINT nFlags, CBrush* pBrush = nullptr);
    CSize GetTextExtent(const CString& str) const;
    BOOL RoundRect(LPCRECT lpRect, POINT ptCorner);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    CPoint GetCurrentPosition() const;
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);

    BOOL m_bPrinting = FALSE;

protected:
    // Draws through another context's handle, with its printing flag, and
    // never releases it; Detach hands it back.
    void AttachBorrowed(const CDC& dc);

private:
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    bool m_bOwnsDC = false;
    // What the first selection of each object kind replaced.
    HGDIOBJ m_hOriginalPen = nullptr;
    HGDIOBJ m_hOriginalBrush = nullptr;
    HGDIOBJ m_hOriginalBitmap = nullptr;
    HGDIOBJ m_hOriginalFont = nullptr;
};

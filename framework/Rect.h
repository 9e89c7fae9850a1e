/*
 * RECT with constructors and size helpers; the default rectangle is all zeros.
 */
#pragma once
#include "framework/Point.h"
#include "framework/Size.h"

class CRect : public RECT
{
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& rc) { left = rc.left; top = rc.top; right = rc.right; bottom = rc.bottom; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    /* Moves each side inward: (0,0,100,50) deflated by (10,5) becomes (10,5,90,45), and negative
       amounts grow the rectangle. */
    void DeflateRect(int dx, int dy) { left += dx; top += dy; right -= dx; bottom -= dy; }

    /* Lets a CRect be passed straight to Win32 calls that take LPRECT or LPCRECT. */
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT& rc) const
    {
        return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
    }
};

/*
 * POINT with constructors; the default one zeroes both coordinates.
 */
#pragma once
#include <windows.h>

class CPoint : public POINT
{
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    explicit CPoint(const POINT& pt) { x = pt.x; y = pt.y; }
};

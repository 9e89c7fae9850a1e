/*
 * SIZE with constructors; the default one makes a zero size.
 */
#pragma once
#include <windows.h>

class CSize : public SIZE
{
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    explicit CSize(const SIZE& size) { cx = size.cx; cy = size.cy; }
};

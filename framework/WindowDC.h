#pragma once
#include "framework/DC.h"

class CWnd;

// The whole window's device context, frame included: GetWindowDC in the
// constructor, ReleaseDC in the destructor.
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};

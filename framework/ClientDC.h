#pragma once
#include "framework/DC.h"

class CWnd;

// The client area's device context: GetDC in the constructor, ReleaseDC in
// the destructor.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

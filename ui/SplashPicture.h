#pragma once
#include "framework/Framework.h"

// A borderless window that shows bitmap 135 centred for 750 ms and then
// removes itself. At most one is up at a time; it deletes itself when its
// window goes.
class CSplashPicture : public CWnd
{
public:
    // Its one timer: the picture goes at the first tick.
    static const UINT_PTR kTimerId = 1;
    static const UINT kShowPeriodMs = 750;

    CSplashPicture();
    ~CSplashPicture() override;

    static void EnableSplashPicture(BOOL bEnable = TRUE) { c_bShowSplashWnd = bEnable; }
    // Shows the picture when enabled and none is up; the parent may be null.
    static void ShowSplashPicture(CWnd* pParentWnd = nullptr);
    // The picture window that is up, or null.
    static CSplashPicture* GetCurrent() { return c_pSplashWnd; }

    BOOL Create(CWnd* pParentWnd = nullptr);
    // Destroys the window, and with it this object.
    void HideSplashPicture();

protected:
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;

    static BOOL c_bShowSplashWnd;
    static CSplashPicture* c_pSplashWnd;
};

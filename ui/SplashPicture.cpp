/*
 * Shows one borderless bitmap window that removes itself at its first timer tick. Showing stays
 * off until enabled, and the static pointer marks the window that is up and blocks a second one.
 * OnTimer destroys the window, PostNcDestroy then deletes the object, and its destructor clears
 * the pointer.
 */
#include "ui/SplashPicture.h"
#include "res/resource.h"

BOOL CSplashPicture::c_bShowSplashWnd = FALSE;
CSplashPicture* CSplashPicture::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashPicture, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashPicture::CSplashPicture() = default;

CSplashPicture::~CSplashPicture()
{
    // Only the current window clears the pointer, so GetCurrent stops naming this object once it
    // is deleted.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashPicture::ShowSplashPicture(CWnd* pParentWnd)
{
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    c_pSplashWnd = new CSplashPicture;
    if (!c_pSplashWnd->Create(pParentWnd)) {
        // A window that died while being created has deleted its object
        // already and cleared the pointer; otherwise delete it here.
        delete c_pSplashWnd;
        return;
    }
    c_pSplashWnd->UpdateWindow();
}

BOOL CSplashPicture::Create(CWnd* pParentWnd)
{
    if (!m_bitmap.LoadBitmap(IDB_SPLASH))
        return FALSE;
    BITMAP bm = {};
    m_bitmap.GetBitmap(&bm);
    // No background brush: OnPaint's bitmap covers the whole client area, since the window is
    // sized to it.
    const char* pszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    if (!pszClass)
        return FALSE;
    return CreateEx(0, pszClass, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

void CSplashPicture::HideSplashPicture()
{
    DestroyWindow();
    // This object is gone now; only the application is touched.
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd)
        pApp->m_pMainWnd->UpdateWindow();
}

void CSplashPicture::PostNcDestroy()
{
    delete this;
}

int CSplashPicture::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Centred before the visible window first shows, rather than left at its created 0,0.
    CenterWindow();
    SetTimer(kTimerId, kShowPeriodMs, nullptr);
    return 0;
}

void CSplashPicture::OnPaint()
{
    CPaintDC dc(this);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc))
        return;
    BITMAP bm = {};
    m_bitmap.GetBitmap(&bm);
    mem.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
}

void CSplashPicture::OnTimer(UINT_PTR)
{
    // Destroys the window and this object, so nothing that touches members may follow.
    HideSplashPicture();
}

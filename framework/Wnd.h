#pragma once
#include "framework/DC.h"
#include "framework/MessageMap.h"
#include "framework/String.h"
#include "framework/Utf8.h"

class CDataExchange;

// A window handle with a message map. A window attached to a CWnd (created
// through it or subclassed by it) sends its messages through the map;
// messages nobody maps go to the window's original procedure. Exceptions
// never leave the window procedure: a file error is shown in a stop-icon
// message box with its standard text.
class CWnd
{
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The CWnd attached to a handle, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The window class of dialogs.
    static const char kDialogClassName[];
    // Attaches a window being created to the CWnd waiting for it
    // (HookWindowCreate); false when none waits for a window of its class.
    static bool AttachCreatingWindow(HWND hWnd);

    BOOL SubclassWindow(HWND hWnd);
    virtual void PreSubclassWindow() {}

    virtual BOOL CreateEx(DWORD dwExStyle, const char* pszClassName, const char* pszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
    }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    // A null text stays null: controls may tell it from an empty one.
    void SetWindowText(const char* pszString)
    {
        ::SetWindowTextW(m_hWnd, pszString ? Utf8ToWide(pszString).c_str() : nullptr);
    }
    void GetWindowText(CString& rString) const;
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hRgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, hRgnUpdate, flags);
    }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    int MessageBox(const char* pszText, const char* pszCaption = nullptr, UINT nType = MB_OK);

    // Data exchange between controls and members; FALSE never happens here
    // (there is no validation), TRUE is returned for the callers' sake.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Owner-draw requests of a parent arrive here (WM_DRAWITEM).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    HWND m_hWnd = nullptr;

    static LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on to the original procedure.
    LRESULT Default();
    virtual void PostNcDestroy() {}

    // Default handlers: the original procedure's answer.
    int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
    void OnPaint() { Default(); }
    void OnTimer(UINT_PTR) { Default(); }
    // Answers with the program-wide dialog colours where they are set.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT DispatchCtlColor(WPARAM wParam, LPARAM lParam);
    // CTLCOLOR_STATIC, CTLCOLOR_DLG, ... of the colour request being handled.
    UINT GetCurrentCtlColor() const { return m_msgCurrent.message - WM_CTLCOLORMSGBOX; }

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The handle the next window created by this thread is attached to
    // (set by CreateEx and modal dialogs before they create the window).
    static void HookWindowCreate(CWnd* pWnd, const char* pszClassName);
    static bool UnhookWindowCreate();

private:
    friend class CWinApp;
    void Attach(HWND hWnd);
    void Detach();
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT nCode, UINT nID) const;

    WNDPROC m_pfnSuper = nullptr;
    MSG m_msgCurrent = {};
};

// A window's whole text (any control's, this process's or another's).
CString WindowTextOf(HWND hWnd);

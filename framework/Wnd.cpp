/*
 * Connects Win32 windows to CWnd objects and routes their messages through message maps. A window
 * is attached either by SubclassWindow or during CreateEx, which parks the object and class name
 * in file-wide statics that the framework hook hands to AttachCreatingWindow while the window is
 * being created. An attached window runs AfxWndProc, which finds its object in CWndMap, records
 * the message for Default, and passes it through WindowProc, OnWndMsg and the map chain, falling
 * back to the window's previous procedure. On WM_NCDESTROY the previous procedure is put back and
 * the object is detached before PostNcDestroy.
 */
#include "framework/Wnd.h"
#include "framework/DataExchange.h"
#include "framework/FrameworkHook.h"
#include "framework/WinApp.h"
#include "framework/WndMap.h"

namespace {

// One user-interface thread: the pending window is a plain static.
CWnd* s_pWndInit = nullptr;
// Class name of the awaited window: a window of another class created in between is not taken.
CString s_strInitClass;

} // namespace

const char CWnd::kDialogClassName[] = "#32770";

bool CWnd::AttachCreatingWindow(HWND hWnd)
{
    // The buffer starts zeroed, so a failed GetClassNameW leaves an empty name that matches no
    // awaited class.
    wchar_t name[64] = {0};
    ::GetClassNameW(hWnd, name, 64);
    if (!s_pWndInit || s_strInitClass.CompareNoCase(WideToUtf8(name)) != 0)
        return false;
    CWnd* pWnd = s_pWndInit;
    // Cleared before subclassing, so a second window of the same class created during set-up is
    // not attached to this object too.
    s_pWndInit = nullptr;
    pWnd->SubclassWindow(hWnd);
    return true;
}

void CWnd::HookWindowCreate(CWnd* pWnd, const char* pszClassName)
{
    InstallFrameworkHook();
    s_pWndInit = pWnd;
    s_strInitClass = pszClassName;
}

bool CWnd::UnhookWindowCreate()
{
    // True when AttachCreatingWindow took the pending object; either way the slot is cleared so
    // that no later window is attached by mistake.
    bool attached = s_pWndInit == nullptr;
    s_pWndInit = nullptr;
    return attached;
}

CWnd::~CWnd()
{
    // Skipped when the handle now maps to another object, so destroying a stale CWnd leaves the
    // live one's procedure in place.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // The window outlives its object: hand it back to its own procedure.
        if (m_pfnSuper)
            ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    return CWndMap::Lookup(hWnd);
}

void CWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    CWndMap::Add(hWnd, this);
}

void CWnd::Detach()
{
    if (m_hWnd)
        CWndMap::Remove(m_hWnd, this);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // A handle already attached to any CWnd is refused, so a window never has two objects.
    if (!hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    // Attached before the procedure is swapped: as soon as AfxWndProc gets messages, its lookup
    // must find this object.
    Attach(hWnd);
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* pszClassName, const char* pszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    HookWindowCreate(this, pszClassName);
    HWND hWnd = ::CreateWindowExW(dwExStyle, Utf8ToWide(pszClassName).c_str(),
                                  pszWindowName ? Utf8ToWide(pszWindowName).c_str() : nullptr, dwStyle, x, y, nWidth,
                                  nHeight, hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    UnhookWindowCreate();
    // Success needs the hook to have attached this very handle; a window that was created but not
    // attached returns FALSE even though it exists.
    return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = WindowTextOf(m_hWnd);
}

CString WindowTextOf(HWND hWnd)
{
    const int n = ::GetWindowTextLengthW(hWnd);
    if (n <= 0)
        return CString();
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    // The length reported can exceed the text actually copied, so the count copied decides how
    // much is converted; the extra element holds the terminator.
    const int nCopied = ::GetWindowTextW(hWnd, &text[0], n + 1);
    return WideToUtf8(text.c_str(), nCopied > 0 ? nCopied : 0);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // For example, removing WS_VISIBLE and adding WS_BORDER gives (style & ~WS_VISIBLE) |
    // WS_BORDER; an unchanged style answers FALSE and nothing is written.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
    // Extra flags such as SWP_FRAMECHANGED are combined with no-move and no-size, so only the
    // frame is refreshed.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | nFlags);
    return TRUE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcWnd, rcArea;
    ::GetWindowRect(m_hWnd, &rcWnd);
    // Centres over the owner when it is visible and not minimized, and over the work area
    // otherwise.
    HWND hOwner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
        ::GetWindowRect(hOwner, &rcArea);
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
    int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    // For example, a window 400 wide in an area spanning 0 to 1920 gets x = 0 + (1920 - 400) / 2 =
    // 760; a window wider than the area gets an x left of the area.
    int x = rcArea.left + (rcArea.right - rcArea.left - w) / 2;
    int y = rcArea.top + (rcArea.bottom - rcArea.top - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(const char* pszText, const char* pszCaption, UINT nType)
{
    if (!pszCaption)
        pszCaption = AfxGetApp() ? AfxGetApp()->m_pszAppName : "Error";
    return ::MessageBoxW(m_hWnd, Utf8ToWide(pszText).c_str(), Utf8ToWide(pszCaption).c_str(), nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CWnd::FindEntry(UINT message, UINT nCode, UINT nID) const
{
    // Walks the map and then its bases, most derived first, so a derived class's entry wins for
    // the same message; each table ends at the first entry with a null thunk.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnThunk; ++e) {
            if (e->nMessage == message && e->nCode == nCode && e->nID == nID)
                return e;
        }
    }
    return nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    if (message == WM_COMMAND) {
        // For WM_COMMAND, the notification code is the high word and the control ID is the low
        // word; other messages match entries with code and ID zero.
        entry = FindEntry(WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        *pResult = DispatchCtlColor(wParam, lParam);
        return TRUE;
    } else {
        entry = FindEntry(message, 0, 0);
    }
    if (entry) {
        *pResult = entry->pfnThunk(this, wParam, lParam);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        // Owner-draw requests go back to the control's own object.
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        CWnd* pChild = dis ? FromHandlePermanent(dis->hwndItem) : nullptr;
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    return FALSE;
}

LRESULT CWnd::DispatchCtlColor(WPARAM wParam, LPARAM lParam)
{
    // For example, WM_CTLCOLORSTATIC gives CTLCOLOR_STATIC, because both ranges follow the same
    // order from WM_CTLCOLORMSGBOX.
    UINT nCtlColor = GetCurrentCtlColor();
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    CWnd temp;
    CWnd* pCtl = FromHandlePermanent(hCtl);
    // A control with no CWnd gets a temporary one that holds only its handle and is never put in
    // the map; the handle is cleared before the destructor runs.
    if (!pCtl) {
        temp.m_hWnd = hCtl;
        pCtl = &temp;
    }
    HBRUSH brush = nullptr;
    // A mapped AFX_WM_CTLCOLOR handler receives the DC and the control through wParam and lParam.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(AFX_WM_CTLCOLOR, 0, 0);
    if (entry) {
        brush = reinterpret_cast<HBRUSH>(entry->pfnThunk(this, reinterpret_cast<WPARAM>(&dc),
                                                         reinterpret_cast<LPARAM>(pCtl)));
    } else {
        brush = CWnd::OnCtlColor(&dc, pCtl, nCtlColor);
    }
    temp.m_hWnd = nullptr;
    // The DC belongs to the message, so it is detached before dc goes out of scope.
    dc.Detach();
    return reinterpret_cast<LRESULT>(brush);
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    CWinApp* app = AfxGetApp();
    HBRUSH brush = app ? app->GetDialogColours().Apply(pDC->GetSafeHdc(), nCtlColor) : nullptr;
    // A null brush, because no application exists or no colours are set for this kind of control,
    // falls back to the original procedure's answer.
    return brush ? brush : reinterpret_cast<HBRUSH>(Default());
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_msgCurrent.message, m_msgCurrent.wParam, m_msgCurrent.lParam);
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);

    // The outer message is saved and restored, so a message sent from inside a handler leaves
    // Default and GetCurrentCtlColor answering for the outer one.
    MSG saved = pWnd->m_msgCurrent;
    pWnd->m_msgCurrent.hwnd = hWnd;
    pWnd->m_msgCurrent.message = message;
    pWnd->m_msgCurrent.wParam = wParam;
    pWnd->m_msgCurrent.lParam = lParam;

    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        AfxReportCurrentException();
        // A window whose creation failed is not created.
        result = message == WM_CREATE ? -1 : 0;
    }

    if (message == WM_NCDESTROY) {
        WNDPROC super = pWnd->m_pfnSuper;
        if (super)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        pWnd->Detach();
        // pWnd is not touched after this call.
        pWnd->PostNcDestroy(); // may delete the object
        return result;
    }
    // A handler may have destroyed the window, and a self-deleting object with it.
    if (FromHandlePermanent(hWnd) == pWnd)
        pWnd->m_msgCurrent = saved;
    return result;
}

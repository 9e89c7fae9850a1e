#include "framework/FrameworkHook.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

const wchar_t kColourProcProp[] = L"Framework.ColourProc";

// One user-interface thread: the hook is a plain static.
HHOOK s_hCbtHook = nullptr;

const CDialogColours* AppColours()
{
    CWinApp* app = AfxGetApp();
    return app && app->GetDialogColours().IsSet() ? &app->GetDialogColours() : nullptr;
}

bool IsDialogClass(HWND hWnd)
{
    wchar_t name[16] = {0};
    ::GetClassNameW(hWnd, name, 16);
    return WideToUtf8(name) == CWnd::kDialogClassName;
}

// Answers the colour requests of a dialog the program did not create itself.
LRESULT CALLBACK ColourProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kColourProcProp));
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const CDialogColours* colours = AppColours();
        HBRUSH brush = colours ? colours->Apply(reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX) : nullptr;
        if (brush)
            return reinterpret_cast<LRESULT>(brush);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropW(hWnd, kColourProcProp);
    }
    return ::CallWindowProcW(old, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CbtHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (!CWnd::AttachCreatingWindow(hWnd) && IsDialogClass(hWnd) && AppColours() &&
            !CWnd::FromHandlePermanent(hWnd)) {
            WNDPROC old = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ColourProc)));
            ::SetPropW(hWnd, kColourProcProp, reinterpret_cast<HANDLE>(old));
        }
    }
    return ::CallNextHookEx(s_hCbtHook, nCode, wParam, lParam);
}

} // namespace

void InstallFrameworkHook()
{
    if (!s_hCbtHook)
        s_hCbtHook = ::SetWindowsHookExW(WH_CBT, CbtHookProc, nullptr, ::GetCurrentThreadId());
}

void RemoveFrameworkHook()
{
    // Dialogs coloured so far keep their procedure until they are destroyed.
    if (s_hCbtHook)
        ::UnhookWindowsHookEx(s_hCbtHook);
    s_hCbtHook = nullptr;
}

bool IsFrameworkHookInstalled()
{
    return s_hCbtHook != nullptr;
}

#include "framework/FrameworkHook.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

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

// A dialog the program did not create itself (a message box, the folder
// browser): the object answers its colour requests as the framework's own
// dialogs do (CWnd::OnCtlColor), passes everything else on, and goes with
// the window.
class CColouredDialog : public CWnd
{
protected:
    void PostNcDestroy() override { delete this; }
};

LRESULT CALLBACK CbtHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (!CWnd::AttachCreatingWindow(hWnd) && IsDialogClass(hWnd) && AppColours() &&
            !CWnd::FromHandlePermanent(hWnd)) {
            CColouredDialog* pDialog = new CColouredDialog;
            if (!pDialog->SubclassWindow(hWnd))
                delete pDialog;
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

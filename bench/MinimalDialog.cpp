// The least a program like ours does before its dialog is visible: the same
// system libraries loaded, OLE started, one modal dialog from a template.
// The benchmark times its start-up against the real program's.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    // The libraries the program imports, each used once so that none is dropped.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    if (FAILED(::OleInitialize(nullptr)))
        return 1;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &hKey) == ERROR_SUCCESS)
        ::RegCloseKey(hKey);
    IMalloc* pMalloc = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)))
        pMalloc->Release();
    const INT_PTR nResult = ::DialogBoxParamA(hInstance, MAKEINTRESOURCEA(1), nullptr, &DialogProc, 0);
    ::OleUninitialize();
    return nResult == -1 ? 1 : 0;
}

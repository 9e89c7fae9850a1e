/*
 * Keeps the current application object in a file-wide pointer and builds the program's start-up,
 * message loop and shut-down on it. AfxWinMain takes the object the constructor registered, runs
 * InitInstance, and then runs either the message loop or ExitInstance directly. ExitInstance
 * undoes a successful AfxOleInit and removes the framework hook that SetDialogBkColor installs.
 * The free Afx functions read the same pointer for the instance handle, the box owner and the
 * caption, and fall back to the module handle or an empty caption when no object exists.
 */
#include "framework/WinApp.h"
#include "framework/FileException.h"
#include "framework/FrameworkHook.h"
#include "framework/ProgramPath.h"
#include "framework/Utf8.h"
#include "framework/Wnd.h"
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

namespace {
CWinApp* s_pApp = nullptr;
CWinApp* s_pPreviousApp = nullptr;
// Set only when OleInitialize succeeded, so ExitInstance never calls OleUninitialize without a
// matching initialization.
bool s_bOleInitialized = false;
} // namespace

CWinApp::CWinApp()
{
    // A second application object (a test's) stands in until it goes.
    s_pPreviousApp = s_pApp;
    s_pApp = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
    m_strAppName = GetProgramTitle();
    // m_pszAppName points into m_strAppName's buffer, so it stays valid as long as the object and
    // that string are unchanged.
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp()
{
    // Only the current object puts back the one it replaced; destroying an object that was already
    // replaced leaves the pointer alone.
    if (s_pApp == this)
        s_pApp = s_pPreviousApp;
    // An application object that stood in for another leaves the hook to it.
    if (!s_pApp)
        RemoveFrameworkHook();
}

int CWinApp::Run()
{
    MSG msg;
    // GetMessageW answers 0 for WM_QUIT and -1 on failure, and both end the loop; the exit code is
    // then ExitInstance's.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    if (s_bOleInitialized) {
        ::OleUninitialize();
        s_bOleInitialized = false;
    }
    RemoveFrameworkHook();
    return 0;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // The wide command line: an argument outside the code page arrives whole.
    int nArgs = 0;
    LPWSTR* ppszArgs = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
    if (!ppszArgs)
        return;
    // Starts at 1 to skip the program name; the third argument tells ParseParam whether this is
    // the final argument.
    for (int i = 1; i < nArgs; ++i) {
        const CString strArg = WideToUtf8(ppszArgs[i]);
        const char* param = strArg;
        // "/x" and "-x" both pass "x" with bFlag TRUE; an empty argument has param[0] == '\0' and
        // passes as a non-flag.
        BOOL bFlag = param[0] == '/' || param[0] == '-';
        if (bFlag)
            ++param;
        rCmdInfo.ParseParam(param, bFlag, i == nArgs - 1);
    }
    ::LocalFree(ppszArgs);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText)
{
    m_dialogColours.Set(clrCtlBk, clrCtlText);
    InstallFrameworkHook();
}

CWinApp* AfxGetApp()
{
    return s_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    // With no application object alive, the executable's module handle is answered.
    return s_pApp ? s_pApp->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

HWND AfxGetBoxOwner()
{
    if (s_pApp && s_pApp->m_pMainWnd && ::IsWindow(s_pApp->m_pMainWnd->m_hWnd))
        return s_pApp->m_pMainWnd->m_hWnd;
    // Not the active window itself: that may be a popup owned by another
    // window (a splash picture) that goes by itself and takes its boxes along.
    HWND hActive = ::GetActiveWindow();
    return hActive ? ::GetAncestor(hActive, GA_ROOTOWNER) : nullptr;
}

int AfxMessageBox(const char* pszText, UINT nType)
{
    // For example, MB_YESNO alone becomes MB_YESNO | MB_ICONEXCLAMATION, while MB_ICONSTOP stays
    // as it is.
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;
    HWND hOwner = AfxGetBoxOwner();
    const char* caption = s_pApp ? s_pApp->m_pszAppName : "";
    return ::MessageBoxW(hOwner, Utf8ToWide(pszText).c_str(), Utf8ToWide(caption).c_str(), nType);
}

void AfxReportCurrentException()
{
    try {
        // Rethrows the exception being handled; without one, the language calls std::terminate.
        throw;
    } catch (const CFileException& e) {
        e.ReportError(MB_ICONSTOP);
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), MB_ICONSTOP);
    } catch (...) {
        AfxMessageBox("An unexpected error occurred.", MB_ICONSTOP);
    }
}

BOOL AfxOleInit()
{
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    s_bOleInitialized = true;
    return TRUE;
}

void AfxEnableControlContainer() {}

const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Names must outlive the registration: keep them for the process.
    static std::set<std::string> s_names;
    CString name;
    // All four parameters are part of the name, so equal arguments share one class and different
    // ones get different classes.
    name.Format("FrameworkWnd:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto it = s_names.find(name.GetString());
    if (it != s_names.end())
        return it->c_str();
    const std::wstring wideName = Utf8ToWide(name);
    WNDCLASSW wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = wideName.c_str();
    // An existing class of the same name is accepted, and its name is kept like a newly registered
    // one.
    if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    // The returned pointer is into a set element, and std::set never moves its elements on later
    // inserts.
    return s_names.insert(name.GetString()).first->c_str();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_hInstance = hInstance;
    int code = 0;
    // A failed InitInstance, or one that leaves no live main window, skips the loop, but
    // ExitInstance still runs its cleanup.
    if (app->InitInstance() && app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd))
        code = app->Run();
    else
        code = app->ExitInstance();
    return code;
}

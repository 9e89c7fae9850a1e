#pragma once
#include "framework/CommandLineInfo.h"
#include "framework/DialogColours.h"
#include "framework/String.h"

class CWnd;

// The application object. There is one per program; AfxWinMain runs its
// InitInstance and, only when that returns TRUE with a main window, a
// message loop. Any other outcome ends the program.
class CWinApp
{
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance();

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);

    // Colours of every dialog and message box of the program that does not
    // paint its own background.
    void SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText);
    const CDialogColours& GetDialogColours() const { return m_dialogColours; }
    HBRUSH GetDialogBrush() const { return m_dialogColours.GetBrush(); }
    COLORREF GetDialogBkColor() const { return m_dialogColours.GetBkColor(); }
    COLORREF GetDialogTextColor() const { return m_dialogColours.GetTextColor(); }

    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
    // The program file's name without its extension: the caption of the
    // framework's message boxes.
    const char* m_pszAppName = nullptr;

private:
    CString m_strAppName;
    CDialogColours m_dialogColours;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The framework message box: the application's name as caption and, when
// the type names no icon, the exclamation icon. Its owner is AfxGetBoxOwner().
int AfxMessageBox(const char* pszText, UINT nType = MB_OK);
// The window a framework box belongs to, so that it stays up until answered:
// the main window once it has one (also while it is still hidden, opening),
// else the top owner of this thread's active window, else none.
HWND AfxGetBoxOwner();
// Only inside a catch block: shows the exception being handled in a
// stop-icon framework message box, a file error with its standard text.
// What the window and dialog procedures do with whatever escapes a handler.
void AfxReportCurrentException();

BOOL AfxOleInit();
// The program hosts no controls of other programs; kept for the start-up sequence.
void AfxEnableControlContainer();
// Registers (once) a window class with the default window procedure and
// returns its name.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                HICON hIcon = nullptr);

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

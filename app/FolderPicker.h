#pragma once
#include "framework/Framework.h"
#include <shlobj.h>

// The shell's folder browser with a caption of the caller's choosing. Its OK
// button stays enabled for every selection; Browse succeeds only for a
// folder that has a file-system path.
class CFolderPicker
{
public:
    CFolderPicker() = default;
    virtual ~CFolderPicker() = default;
    CFolderPicker(const CFolderPicker&) = delete;
    CFolderPicker& operator=(const CFolderPicker&) = delete;

    void SetCaption(const char* pszCaption) { m_strCaption = pszCaption; }
    // Runs the browser (owner may be null). FALSE when the allocator is
    // unavailable, the user cancels, or the folder has no file-system path.
    virtual BOOL Browse(CWnd* pOwner);
    // The chosen folder as the shell gives it: a backslash only for a drive root.
    CString GetPath() const { return m_strPath; }

    // lpData carries the picker. Always answers 0.
    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

protected:
    // The shell calls, replaceable so tests need not open the real browser.
    virtual HRESULT GetShellAllocator(IMalloc** ppMalloc);
    virtual PIDLIST_ABSOLUTE RunBrowser(BROWSEINFOW& bi);

    CString m_strCaption;
    CString m_strPath;
};

#pragma once
#include <windows.h>

// The thread's window-creation hook. It attaches the window a CWnd is
// creating (CWnd::HookWindowCreate) to that object, and gives every other
// dialog of the thread (message boxes, the shell's folder browser) the
// application's dialog colours while they are set. Installed on first need;
// CWinApp removes it when the application ends.
void InstallFrameworkHook();
void RemoveFrameworkHook();
bool IsFrameworkHookInstalled();

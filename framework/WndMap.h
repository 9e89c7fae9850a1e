#pragma once
#include <windows.h>

class CWnd;

// Which CWnd each window handle is attached to. Every message of an attached
// window asks it, so it is answered inside the process: a window property
// would cost a round trip to the window server per message.
class CWndMap
{
public:
    // The CWnd attached to a handle, or null.
    static CWnd* Lookup(HWND hWnd);
    static void Add(HWND hWnd, CWnd* pWnd);
    // Forgets a handle only while it still names this CWnd.
    static void Remove(HWND hWnd, const CWnd* pWnd);
};

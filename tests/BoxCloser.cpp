/*
 * A 10 ms thread timer, while an instance is registered in the static pointer, walks this thread's
 * top-level windows and presses OK on each message box after recording it. Construction registers
 * the instance and starts the timer; destruction stops the timer and unregisters it.
 */
#include "tests/BoxCloser.h"
#include "tests/TestSupport.h"

CBoxCloser* CBoxCloser::s_pActive = nullptr;

CBoxCloser::CBoxCloser()
{
    s_pActive = this;
    // With no window, SetTimer returns a fresh ID, which is kept for KillTimer; OnTick fires only
    // while some message loop dispatches WM_TIMER.
    m_nTimer = ::SetTimer(nullptr, 0, 10, &CBoxCloser::OnTick);
}

CBoxCloser::~CBoxCloser()
{
    ::KillTimer(nullptr, m_nTimer);
    s_pActive = nullptr;
}

BOOL CALLBACK CBoxCloser::CloseIfBox(HWND hWnd, LPARAM lParam)
{
    // A message box: a visible dialog with the message's static and an OK button.
    char szClass[16] = {0};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd) || !::GetDlgItem(hWnd, 0xFFFF) ||
        !::GetDlgItem(hWnd, IDOK))
        return TRUE;
    CBoxCloser* self = reinterpret_cast<CBoxCloser*>(lParam);
    self->boxes.push_back({WindowText(hWnd).GetString(), MessageBoxText(hWnd).GetString(), MessageBoxIcon(hWnd)});
    if (self->onBox)
        self->onBox(self->boxes.back());
    ::SendMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK CBoxCloser::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_pActive)
        ::EnumThreadWindows(::GetCurrentThreadId(), &CBoxCloser::CloseIfBox, reinterpret_cast<LPARAM>(s_pActive));
}

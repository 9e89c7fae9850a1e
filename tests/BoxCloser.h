#pragma once
#include "framework/Framework.h"
#include <functional>
#include <string>
#include <vector>

// Closes every message box of this thread as soon as a modal loop lets its
// timer through, and records what each showed. Independent of the modal
// driver, so boxes raised inside a driver step are closed too. One at a time.
class CBoxCloser
{
public:
    // What a message box showed.
    struct SBox
    {
        std::string caption;
        std::string text;
        std::string icon; // "information", "exclamation", "stop", "question", "none" or "other"
    };

    CBoxCloser();
    ~CBoxCloser();
    CBoxCloser(const CBoxCloser&) = delete;
    CBoxCloser& operator=(const CBoxCloser&) = delete;

    std::vector<SBox> boxes;
    // Called with each box while it is still up, before it is closed.
    std::function<void(const SBox&)> onBox;

private:
    static BOOL CALLBACK CloseIfBox(HWND hWnd, LPARAM lParam);
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);

    static CBoxCloser* s_pActive;
    UINT_PTR m_nTimer = 0;
};

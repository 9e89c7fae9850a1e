#pragma once
#include "framework/Framework.h"
#include <string>

// The main dialog's status line: a transparent static whose text can also
// be changed without the control painting it at once. The caller then
// marks the strip behind the line, and picture and text are drawn together
// with the next pass over the message queue: no old text under the new one,
// and no drawing for texts that are replaced before anyone could see them.
// The strip needs marking once until the line next paints, however many
// texts come in between.
class CStatusLine : public CStatic
{
public:
    // Sets the text like SetWindowText (the control gets WM_SETTEXT), but
    // leaves the drawing to the next paint. Returns whether the caller must
    // mark the strip behind the line for that paint: false when it was
    // marked after the line last painted.
    bool SetTextForNextPaint(const CString& strText);
    // Only stores the text (the control gets WM_SETTEXT); drawing it is
    // wholly the caller's. The line keeps it and answers for its text
    // itself until it draws or CommitText hands it to the system: one call
    // to the system for any number of texts instead of one each.
    void StoreText(const CString& strText);
    // Gives the system the newest stored text, for whoever reads the
    // control's text without asking the line.
    void CommitText();

protected:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    bool m_bPaintLater = false;
    // StoreText's text, not yet given to the system.
    bool m_bHoldText = false;
    bool m_bTextHeld = false;
    std::wstring m_strHeld;
    // A text waits for the next paint and its strip is marked.
    bool m_bStripMarked = false;
};

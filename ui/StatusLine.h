#pragma once
#include "framework/Framework.h"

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
    // wholly the caller's.
    void StoreText(const CString& strText);

protected:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    bool m_bPaintLater = false;
    // A text waits for the next paint and its strip is marked.
    bool m_bStripMarked = false;
};

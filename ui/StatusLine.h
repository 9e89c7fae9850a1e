#pragma once
#include "framework/Framework.h"

// The main dialog's status line: a transparent static whose text can also
// be changed without the control painting it at once. The caller then
// marks the strip behind the line, and picture and text are drawn together
// with the next pass over the message queue: no old text under the new one,
// and no drawing for texts that are replaced before anyone could see them.
class CStatusLine : public CStatic
{
public:
    // Sets the text like SetWindowText (the control gets WM_SETTEXT), but
    // leaves the drawing to the next paint.
    void SetTextForNextPaint(const CString& strText);

protected:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    bool m_bPaintLater = false;
};

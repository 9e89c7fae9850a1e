#pragma once
#include "framework/Framework.h"

// A dialog that paints a bitmap over its client area when its background
// is erased: tiled (mode 0), centred (1) or stretched (2).
class CBackgroundDialog : public CDialog
{
public:
    CBackgroundDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CBackgroundDialog() override;

    enum { BKMODE_TILE = 0, BKMODE_CENTER = 1, BKMODE_STRETCH = 2 };

    // Other values than 0, 1 and 2 are ignored.
    void SetBackgroundMode(int nMode);
    int GetBackgroundMode() const { return m_nMode; }
    // Loads a bitmap resource of the program; on failure the old picture stays.
    void SetBackgroundBitmap(UINT nIDResource);
    // Takes over a bitmap handle the caller made (null clears the picture).
    void AttachBackgroundBitmap(HBITMAP hBitmap);
    const CBitmap& GetBackgroundBitmap() const { return m_bmpBackground; }

    // Draws the picture over rcClient in the current mode; nothing without one.
    void PaintBackground(CDC& dc, const CRect& rcClient);

protected:
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    // Copies the clip box from the picture stretched to rcClient's size,
    // stretching it first when the size changed; false when there is no
    // picture or no memory for the stretched copy.
    bool PaintStretched(CDC& dc, const CRect& rcClient);
    void DropStretched();

    CBitmap m_bmpBackground;
    int m_nMode = BKMODE_TILE;
    // The picture stretched to the client size it was last drawn at, and the
    // memory DC it stays selected into (declared after it: the DC goes first).
    CBitmap m_bmpStretched;
    CDC m_dcStretched;
    CSize m_sizeStretched;

    DECLARE_MESSAGE_MAP()
};

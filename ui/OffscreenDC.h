#pragma once
#include "framework/Framework.h"

// Draws into a memory bitmap over the target's clip box and copies it to
// the target in one BitBlt when destroyed, so a face is never seen half
// drawn. Drawing uses the target's logical coordinates. A printing target
// is drawn into directly. Either way the covered area starts filled with
// the target's background colour.
class COffscreenDC : public CDC
{
public:
    explicit COffscreenDC(CDC* pDC);
    ~COffscreenDC() override;

    // The covered rectangle, in the target's logical coordinates.
    const CRect& GetCoveredRect() const { return m_rect; }
    BOOL IsOffscreen() const { return m_bMemDC; }

private:
    // Selected into the memory DC; the CDC base puts the old bitmap back.
    CBitmap m_bitmap;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};

#pragma once
#include "framework/Framework.h"

// A memory DC and the bitmap selected into it, kept by a control that
// paints often so that each paint does not make and release its own. The
// bitmap grows to the largest area asked for. It holds 32 bits per pixel
// whatever the target's depth, so no paint has to ask the display for its
// depth (under Wine each such question is three round trips to the server).
class COffscreenBuffer
{
public:
    // The DC with a bitmap of at least cx by cy pixels compatible with the
    // target selected; null when there is no memory for it.
    HDC Prepare(CDC& target, int cx, int cy);

private:
    CBitmap m_bitmap;
    CDC m_dc; // declared after the bitmap: it lets go of it first
    CSize m_size;
};

// Draws into a memory bitmap over the target's clip box and copies it to
// the target in one BitBlt when destroyed, so a face is never seen half
// drawn. Drawing uses the target's logical coordinates. A printing target
// is drawn into directly. Either way the covered area starts filled with
// the target's background colour. With a buffer, its DC and bitmap are
// drawn into (its DC's state put back afterwards) instead of new ones.
class COffscreenDC : public CDC
{
public:
    explicit COffscreenDC(CDC* pDC, COffscreenBuffer* pBuffer = nullptr);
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
    // The buffer's DC is borrowed: its state as saved before drawing.
    int m_nSavedBufferState = 0;
};

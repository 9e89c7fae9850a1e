#pragma once
#include "framework/Wnd.h"

// The common progress control. The program draws its face itself, so the
// control's own range and position are never used.
class CProgressCtrl : public CWnd
{
};

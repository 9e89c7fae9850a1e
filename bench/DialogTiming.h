#pragma once
#include "framework/String.h"

// The whole switch through the main dialog, from the click until the result
// box is asked for. The dialog's window creation is watched through a hook
// that is set once for all runs.

struct CSwitchTime
{
    double dWork;       // from the click until the result box is asked for
    double dSetGrowth;  // working set during the switch above its size at the click, bytes
};

CSwitchTime TimeSwitch(const CString& strExe, const CString& strSim, int nButton, const char* pszExpected);

void HookWindowCreation();
void UnhookWindowCreation();

#pragma once
#include "framework/String.h"
#include <windows.h>

// The system's own text for an error code, in the user's language, whole as
// the system gives it (it usually ends with a line break); empty when the
// system has no text for the code.
CString SystemErrorText(DWORD dwError);
// The same text as one line: without the line break and blanks at its end,
// and with the code in decimal when the system has no text for it.
CString SystemErrorLine(DWORD dwError);

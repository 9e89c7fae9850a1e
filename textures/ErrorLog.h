#pragma once
#include "framework/String.h"
#include <optional>

// The error log VCRainError.txt of one simulator folder: plain text,
// written in text mode (each "\n" is stored as a carriage return and a line
// feed), only ever appended to. What is told in a box is up to the caller:
// the log answers with its failure instead of showing one.
class CErrorLog
{
public:
    explicit CErrorLog(const CString& strSimFolder);

    // AddBackslash(simulator folder) + "VCRainError.txt"; before a folder is
    // known (start-up failures) the program's own folder stands in for it,
    // never the root of the current drive.
    CString GetPath() const;

    // Appends the message exactly as given and, when asked, the header after
    // it: the date, the program's folder and the simulator folder as given.
    // Returns nothing when all of it was written; else the system's error
    // code of the failure that stopped the writing, and what was not yet
    // written stays unwritten.
    std::optional<DWORD> Append(const CString& strMessage, bool bWithHeader) const;

    // How a failure of Append is told: "Failed with error %d: %s" with the
    // system's text for the code, whole as the system gives it.
    static CString FailureText(DWORD dwError);

private:
    CString m_strSimFolder;
};

#pragma once
#include "framework/Framework.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

// How long a wait for something to appear or end may last before the test
// gives up: far beyond what any run needs, so that only a real fault makes
// it run out, never a slow or busy machine. Nothing asserts on how long a
// wait took.
const DWORD kPatientWaitMs = 120000;

// Another way to run a test program: started with argv[1] equal to the
// switch, main calls pfnRun(argc, argv) instead of running the tests and
// returns its result. For a test that needs a child process of its own;
// define one object at namespace scope.
class CChildMode
{
public:
    CChildMode(const char* pszSwitch, int (*pfnRun)(int argc, char** argv));
};

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The folder's path with a trailing backslash.
    const CString& Path() const { return m_strPath; }
    CString operator/(const char* pszName) const { return m_strPath + pszName; }

private:
    CString m_strPath;
};

// Paths are UTF-8, any script.
void WriteBytes(const char* pszPath, const std::string& bytes);
std::string ReadBytes(const char* pszPath);
// -1 when the file does not exist.
long long FileSizeOf(const char* pszPath);
bool PathIsFile(const char* pszPath);
void RemoveTree(const char* pszPath);
bool CreateFolder(const char* pszPath);
// The build's payload file of that name (a texture of either set, or the
// empty log), read once per test run.
const std::string& PayloadBytes(const std::string& name);
inline const std::string& PayloadBytes(const char* pszName) { return PayloadBytes(std::string(pszName)); }
inline const std::string& PayloadBytes(const CString& strName) { return PayloadBytes(strName.GetString()); }

// Plays steps on the user-interface thread while a modal loop (a dialog,
// a message box, the shell's folder browser) runs: every few milliseconds
// the current step runs until it returns true, then the next one. Start it
// before the call that blocks. Its timer belongs to the thread, so it keeps
// ticking inside modal loops opened within modal loops, and inside a step
// that itself waits in one.
//
// When the deadline passes before the last step is done, it closes every
// dialog and message box of the thread, innermost first, and again on each
// tick until none is left, so that the blocking call returns whatever was
// open; when the driver goes, the test fails with the step it stood at and
// the windows that were up.
class CModalDriver
{
public:
    struct SStep
    {
        const char* pszName; // says what the step waits for, in a timeout's failure
        std::function<bool()> run;
    };

    // __builtin_FILE and __builtin_LINE name the test line that made the
    // driver in the failure it reports.
    explicit CModalDriver(std::function<bool()> step, DWORD timeoutMs = kPatientWaitMs,
                          const char* pszFile = __builtin_FILE(), int nLine = __builtin_LINE());
    explicit CModalDriver(std::vector<SStep> steps, DWORD timeoutMs = kPatientWaitMs,
                          const char* pszFile = __builtin_FILE(), int nLine = __builtin_LINE());
    ~CModalDriver();
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;

    bool Finished() const { return m_bFinished; }
    bool TimedOut() const { return m_bTimedOut; }
    // What the test is told when the deadline passed; empty until then.
    const std::string& FailureText() const { return m_strFailure; }
    // Where the driver reads the time, in milliseconds; the system's tick
    // count unless a test hands in a clock of its own. The deadline counts
    // from the clock's reading now.
    void SetClock(std::function<DWORD()> clock);

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR nIDEvent, DWORD);
    void Tick();
    void GiveUp();
    // Remembers at which tick each window of the thread was first seen.
    void NoteWindows();
    // The thread's windows, the loop opened last first: by the tick that
    // first saw them, then by how deep their chain of owners runs. Not by
    // the Z order, which the activity of other programs on the display can
    // reshuffle even between an owner and its own box.
    std::vector<HWND> InnermostFirst();

    std::vector<SStep> m_steps;
    size_t m_nStep = 0;
    DWORD m_dwTimeoutMs;
    std::function<DWORD()> m_clock;
    DWORD m_dwStart;
    const char* m_pszFile;
    int m_nLine;
    UINT_PTR m_nTimer = 0;
    bool m_bInStep = false;
    bool m_bFinished = false;
    bool m_bTimedOut = false;
    std::string m_strFailure;
    std::map<HWND, int> m_closeRequests; // after the deadline, per window
    unsigned m_nTicks = 0;
    std::map<HWND, unsigned> m_firstSeen;
};

// The top-level window of this thread with the class "#32770" and the
// given caption (any caption when null), or null.
HWND FindThreadDialog(const char* pszCaption = nullptr);
// The message text of a message box (its static 0xFFFF).
CString MessageBoxText(HWND hBox);
CString WindowText(HWND hWnd);
// The text in upper case, letters of every script as the system folds them.
CString Upper(const CString& str);
// Which standard icon a message box of this process shows: "information",
// "exclamation", "stop", "question", "none", or "other".
std::string MessageBoxIcon(HWND hBox);
// Dispatches every message now waiting for this thread.
void PumpWaitingMessages();
// Pumps this thread's messages (only those of hOnlyFor, when given) until
// the condition holds or the time runs out; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, HWND hOnlyFor = nullptr, DWORD timeoutMs = kPatientWaitMs);

/*
 * Builds a static table of message rows for each window class and chains it to the base class's
 * table. BEGIN_MESSAGE_MAP opens GetThisMessageMap with the ThisClass and TheBaseClass typedefs.
 * The ON_ macros add rows whose thunks cast the CWnd back to ThisClass and unpack wParam and
 * lParam. END_MESSAGE_MAP closes the array with an all-zero row and links the base table through
 * pfnGetBaseMap, so a lookup can go on in the base class's map.
 */
#pragma once
#include <windows.h>

class CWnd;

// One row of a message-map table: the message (for WM_COMMAND also the
// notification code and control id) and a thunk that unpacks the message's
// parameters and calls the handler on the derived class.
struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    // Zero except in WM_COMMAND rows such as ON_BN_CLICKED, which put the notification code here.
    UINT nCode;
    // The control or command id in WM_COMMAND rows; zero in every other row.
    UINT nID;
    // Receives the window as a CWnd and casts it to the class that declared the map, so a row fits
    // only objects of that class or classes derived from it.
    LRESULT (*pfnThunk)(CWnd* pWnd, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP
{
    // Points at the base class's GetThisMessageMap, set by END_MESSAGE_MAP.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // Ends with a row whose nMessage and pfnThunk are zero.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Stands for all WM_CTLCOLORxxx messages in a table; the handler is told
// which kind of control asks (CTLCOLOR_STATIC, CTLCOLOR_DLG, ...).
#define AFX_WM_CTLCOLOR 0x0019

// Goes inside the class body; GetMessageMap is marked override, so a base class must declare it
// virtual.
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const                      \
    {                                                                       \
        return GetThisMessageMap();                                         \
    }                                                                       \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                         \
    {                                                                       \
        typedef theClass ThisClass;                                         \
        typedef baseClass TheBaseClass;                                     \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The rows and the map are function-local statics, so every call of GetThisMessageMap returns the
// same address.
#define END_MESSAGE_MAP()                                                              \
        {0, 0, 0, nullptr}};                                                           \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
        return &messageMap;                                                            \
    }

// Each thunk is a captureless lambda, which converts to the plain function pointer that pfnThunk
// needs; the (void) casts keep bodies that ignore some parameters from warning.
#define AFX_THUNK(body) [](CWnd* pWnd, WPARAM wParam, LPARAM lParam) -> LRESULT { \
        ThisClass* pThis = static_cast<ThisClass*>(pWnd);                          \
        (void)pThis; (void)wParam; (void)lParam;                                   \
        body }

#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, AFX_THUNK(return pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, AFX_THUNK(pThis->OnPaint(); return 0;)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, AFX_THUNK(return reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon());)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, AFX_THUNK(pThis->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)},
#define ON_WM_SIZE() \
    {WM_SIZE, 0, 0, AFX_THUNK(pThis->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)},
// Coordinates go through short so that negative positions stay negative: a LOWORD of 0xFFFF
// becomes -1, not 65535.
#define ON_WM_MOUSEMOVE()                                                                               \
    {WM_MOUSEMOVE, 0, 0, AFX_THUNK(pThis->OnMouseMove(static_cast<UINT>(wParam),                       \
                                       CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))); \
                                   return 0;)},
// Wraps the raw HDC in a temporary CDC for the handler and detaches it before returning, so the
// CDC no longer holds the window's device context when it goes.
#define ON_WM_ERASEBKGND()                                              \
    {WM_ERASEBKGND, 0, 0, AFX_THUNK(CDC dc; dc.Attach(reinterpret_cast<HDC>(wParam)); \
                                    LRESULT r = pThis->OnEraseBkgnd(&dc); dc.Detach(); return r;)},
// One row answers every WM_CTLCOLORxxx message; the kind of control is taken from
// GetCurrentCtlColor, not from the message parameters.
#define ON_WM_CTLCOLOR() \
    {AFX_WM_CTLCOLOR, 0, 0, AFX_THUNK(return reinterpret_cast<LRESULT>(pThis->OnCtlColor(                  \
                                          reinterpret_cast<CDC*>(wParam), reinterpret_cast<CWnd*>(lParam), \
                                          pThis->GetCurrentCtlColor()));)},
#define ON_MESSAGE(message, memberFxn) {message, 0, 0, AFX_THUNK(return pThis->memberFxn(wParam, lParam);)},
// Leaves nCode zero; the handler takes no parameters and the row returns 0.
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, static_cast<UINT>(id), AFX_THUNK(pThis->memberFxn(); return 0;)},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AFX_THUNK(pThis->memberFxn(); return 0;)},

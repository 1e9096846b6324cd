// The class library's object root, command targets and message maps.
//
// A class declares DECLARE_MESSAGE_MAP() and lists its handlers between
// BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). Lookup walks
// from the object's own map to its bases' maps; the first entry that matches
// the message (and, for commands and notifications, the code and the id
// range) is called. Each entry holds a small typed thunk that unpacks the
// message into the handler's arguments, so a handler with the wrong
// signature does not compile. Handlers are ordinary (non-virtual) member
// functions; the _EX forms answer whether they handled the message, and a
// FALSE answer lets the search go on.
//
// Command codes: for WM_COMMAND the code is the notification code (0 for a
// menu or accelerator command, the same as BN_CLICKED); for WM_NOTIFY and
// for notifications reflected to the control that sent them, the message
// travels in the code's high word (MAKELONG(code, WM_NOTIFY),
// MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)).
#pragma once

#include "WinUser.h"

class CCmdTarget;

// The message a handler thunk unpacks, and where it puts the answer.
struct AFX_MSGARGS
{
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;           // the command or control id
    void* pExtra = nullptr; // AFX_NOTIFY* for notifications
    LRESULT result = 0;
};

// Answers whether the handler took the message (the _EX handlers may
// decline).
typedef BOOL (*AFX_PMSGTHUNK)(CCmdTarget* target, AFX_MSGARGS& args);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode; // low word of the code (see above)
    UINT nID;
    UINT nLastID;
    AFX_PMSGTHUNK pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg hands a notification handler.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler, when asked.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
};

#define CN_COMMAND 0
#define WM_REFLECT_BASE 0xBC00

class CObject
{
  public:
    virtual ~CObject() = default;

  protected:
    CObject() = default;
};

class CCmdTarget : public CObject
{
  public:
    // Routes a command or notification to this object's handler: TRUE when
    // one took it (or, with pHandlerInfo, exists; it is then not called).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The first entry of the object's maps for a message, code and id.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    // Calls the matching entries in order until one takes the message.
    BOOL DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGARGS& args);

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
  protected:                                                                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        typedef theClass ThisClass;                                                                          \
        typedef baseClass TheBaseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, nullptr                                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// An entry whose thunk runs `body` with `self` (the object as ThisClass) and
// `args` (AFX_MSGARGS&) in scope and answers TRUE.
#define AFX_MSG_ENTRY(message, code, id, lastId, body)                                                       \
    {static_cast<UINT>(message), static_cast<UINT>(static_cast<WORD>(code)), static_cast<UINT>(id),          \
     static_cast<UINT>(lastId),                                                                              \
     [](CCmdTarget* target, AFX_MSGARGS& args) -> BOOL                                                       \
     {                                                                                                       \
         ThisClass* self = static_cast<ThisClass*>(target);                                                  \
         (void)self;                                                                                         \
         (void)args;                                                                                         \
         body;                                                                                               \
         return TRUE;                                                                                        \
     }},
// The same for a thunk that answers what `expr` answers.
#define AFX_MSG_ENTRY_EX(message, code, id, lastId, expr)                                                    \
    {static_cast<UINT>(message), static_cast<UINT>(static_cast<WORD>(code)), static_cast<UINT>(id),          \
     static_cast<UINT>(lastId),                                                                              \
     [](CCmdTarget* target, AFX_MSGARGS& args) -> BOOL                                                       \
     {                                                                                                       \
         ThisClass* self = static_cast<ThisClass*>(target);                                                  \
         (void)args;                                                                                         \
         return (expr) ? TRUE : FALSE;                                                                       \
     }},

// Commands and control notifications. Handlers: void f(); the _RANGE forms
// void f(UINT id); the _EX forms BOOL f(UINT id).
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn())
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    AFX_MSG_ENTRY_EX(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn(args.nID))
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn(args.nID))
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, code, id, id, self->memberFxn())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    AFX_MSG_ENTRY(WM_COMMAND, code, id, idLast, self->memberFxn(args.nID))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Notifications (WM_NOTIFY). Handlers: void f(NMHDR*, LRESULT*); the _RANGE
// form void f(UINT id, NMHDR*, LRESULT*); the _EX_RANGE form BOOL f(UINT id,
// NMHDR*, LRESULT*).
#define AFX_NOTIFY_ARGS                                                                                      \
    static_cast<AFX_NOTIFY*>(args.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(args.pExtra)->pResult
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    AFX_MSG_ENTRY(WM_NOTIFY, code, id, id, self->memberFxn(AFX_NOTIFY_ARGS))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    AFX_MSG_ENTRY(WM_NOTIFY, code, id, idLast, self->memberFxn(args.nID, AFX_NOTIFY_ARGS))
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                                      \
    AFX_MSG_ENTRY_EX(WM_NOTIFY, code, id, idLast, self->memberFxn(args.nID, AFX_NOTIFY_ARGS))

// Notifications reflected to the control that sent them. Handlers: void f()
// (BOOL f() for the _EX form); void f(NMHDR*, LRESULT*) for WM_NOTIFY.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->memberFxn())
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    AFX_MSG_ENTRY_EX(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->memberFxn())
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, self->memberFxn(AFX_NOTIFY_ARGS))

// Any message. Handler: LRESULT f(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSG_ENTRY(message, 0, 0, 0, args.result = self->memberFxn(args.wParam, args.lParam))

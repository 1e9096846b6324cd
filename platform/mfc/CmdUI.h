// The class library's command-UI updates: a CCmdUI names one command (a
// toolbar button, a dialog's control) and is routed to a command target as
// CN_UPDATE_COMMAND_UI, where an ON_UPDATE_COMMAND_UI handler enables,
// checks or names it. What Enable and SetCheck change depends on the user
// interface object: the base class changes the window m_pOther (a control);
// a toolbar's own kind changes its button.
#pragma once

#include "CmdTarget.h"

class CWnd;

// The code of an update (low word of OnCmdMsg's code; WM_COMMAND message).
#define CN_UPDATE_COMMAND_UI 0xFFFF
// Sent to control bars (wParam: disable-if-no-handler) when the owner is
// idle, so that they update their buttons.
#define WM_IDLEUPDATECMDUI 0x0363

class CCmdUI
{
  public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CWnd* m_pOther = nullptr; // the control updated by the base class, or null
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // m_pOther enabled or disabled (a control that loses the focus hands it
    // to the next control of its dialog).
    virtual void Enable(BOOL on = TRUE);
    // 0 clear, 1 checked, 2 indeterminate: BM_SETCHECK on m_pOther when it is
    // a button.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to the target; without a handler and with
    // disableIfNoHandler, a command that has no command handler either is
    // disabled. Answers whether an update handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// Handlers: void f(CCmdUI*). The _RANGE form covers the ids first..last
// (the id is m_nID).
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    AFX_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,                                                  \
                  self->memberFxn(static_cast<CCmdUI*>(args.pExtra)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    AFX_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,                                              \
                  self->memberFxn(static_cast<CCmdUI*>(args.pExtra)))

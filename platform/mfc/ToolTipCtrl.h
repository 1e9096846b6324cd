// The class library's tooltip control (CToolTipCtrl, over the platform's
// "tooltips_class32"), the thread's own tooltip behind CWnd::EnableToolTips,
// and AfxRegisterWndClass.
//
// A window that enables tooltips has its mouse messages relayed to the
// thread's tooltip on their way through AfxPreTranslateMessage: the child
// under the pointer (OnToolHitTest) becomes the tool, with the window as
// its owner and the child's control id as the tool id, so the window is
// asked for the text with WM_NOTIFY TTN_NEEDTEXTA from that id.
#pragma once

#include "WinToolTip.h"
#include "Wnd.h"

class CToolTipCtrl : public CWnd
{
  public:
    // A pop-up tooltip window owned by the parent's top-level window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool over a rectangle of a window (the whole client area when null)
    // or the window itself (id 0 without a rectangle: TTF_IDISHWND).
    BOOL AddTool(CWnd* wnd, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT toolRect = nullptr,
                 UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId = 0);
    void RelayEvent(LPMSG msg);
    void Activate(BOOL activate);
    void Pop();
    int GetToolCount() const;
    void SetDelayTime(UINT delay);
    void SetDelayTime(DWORD which, int time);
    int SetMaxTipWidth(int width);

  protected:
    void FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const;
};

// The thread's tooltip behind EnableToolTips, or null before a window of
// the thread enabled tooltips (or after its window went away).
CToolTipCtrl* AfxGetThreadToolTip();
// Offers a mouse message to the thread's tooltip when it goes to a window
// (or a child of one) that enabled tooltips.
void AfxRelayToolTipMessage(const MSG* msg);

// A window class for class-library windows with these class styles, cursor,
// background and icon, registered once; answers its name.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);

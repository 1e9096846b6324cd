// CWnd, the class library's window object, as the system uses it.
//
// A CWnd is attached to a window of the platform: when it creates the window
// (Create, CreateEx) or subclasses one that exists (SubclassWindow,
// SubclassDlgItem). Its window then runs AfxWndProc, which hands each message
// to WindowProc: WM_COMMAND goes to OnCommand (a control's notification is
// first offered to the control itself, reflected, then routed through
// OnCmdMsg to the message map), WM_NOTIFY to OnNotify, everything else to the
// message map; what no handler takes goes to DefWindowProc, the window's
// procedure from before the subclassing. When the window is destroyed the
// object is detached and PostNcDestroy is called.
//
// FromHandle answers the attached object of a window, or a temporary one
// that lives until the thread's next idle time; such pointers must not be
// kept. The calling thread's handle maps hold the attachments, so a CWnd is
// used on the thread of its window.
//
// RunModalLoop runs the thread's messages until EndModalLoop: each message
// first goes through PreTranslateMessage of its window and the windows above
// it, ContinueModal is asked after each, and WM_KICKIDLE is sent when the
// queue runs empty. The loop is handed to the platform's modal road
// (UiDriver.h), so a test driver can step it and a run without a display
// presses the default button.
#pragma once

#include "AfxString.h"
#include "CmdTarget.h"
#include "Rect.h"
#include "WinControlPaint.h"
#include "WinUser.h"

class CDataExchange;
struct CCreateContext;

// The class library's own messages.
#define WM_KICKIDLE 0x036A
#define MSGF_DIALOGBOX 0

// CWnd::m_nFlags.
#define WF_CONTINUEMODAL 0x0001
#define WF_MODALLOOP 0x0002
// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

class CWnd : public CCmdTarget
{
  public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Frees the thread's temporary objects (done at idle time).
    static void DeleteTempMap();
    BOOL Attach(HWND hwnd);
    HWND Detach();

    // A class name of null uses the class library's own window class.
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    // A child window (WS_CHILD is added) with a control id.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, CCreateContext* context = nullptr);
    virtual BOOL DestroyWindow();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR buffer, int count) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, LPSTR buffer, int count) const;
    int GetDlgItemText(int id, CString& text) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The id of the checked button among first..last, 0 when none is.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* GetParent() const;
    CWnd* GetWindow(UINT relation) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // Captioned with the application's name when the caption is null.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // Data exchange between the controls and the object's members.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    virtual BOOL PreTranslateMessage(MSG* msg);
    // Keyboard and mouse messages go to IsDialogMessage.
    BOOL PreTranslateInput(LPMSG msg);
    BOOL IsDialogMessage(LPMSG msg);

    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, to the default procedure.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification of this control, reflected back to it by its parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers a parent's WM_COMMAND or WM_NOTIFY to the control that sent it.
    static BOOL ReflectChildMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    int m_nFlags = 0;
    int m_nModalResult = 0;

  protected:
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Default handlers: each passes its message to Default.
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnDestroy();
    void OnNcDestroy();
    int OnCreate(LPCREATESTRUCTA cs);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnEnable(BOOL enable);
    void OnShowWindow(BOOL show, UINT status);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* wnd);
    UINT OnGetDlgCode();
    BOOL OnQueryEndSession();

    WNDPROC m_pfnSuper = nullptr;

    friend class CWndInternals;

    DECLARE_MESSAGE_MAP()
};

// The window procedure of attached windows.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Offers a message to PreTranslateMessage of its window and of each window
// above it; TRUE when one took it.
BOOL AfxPreTranslateMessage(MSG* msg);
// Takes, pre-translates and dispatches one message; FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// The object that the next window created on this thread attaches to.
void AfxHookWindowCreate(CWnd* wnd);
// Forgets a hooked object whose window was not created; TRUE when none was
// left waiting.
BOOL AfxUnhookWindowCreate();

// Window-message entries. Handlers have the signatures of CWnd's defaults.
// Owner drawing and control colours, reflected to the control's own object
// (include Dc.h where ON_WM_CTLCOLOR_REFLECT is used). The reflected colour
// handler is HBRUSH CtlColor(CDC*, UINT nCtlColor); answering null leaves the
// message to the parent.
#define WM_CTLCOLOR 0x0019
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    AFX_MSG_ENTRY_EX(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                 \
                     (args.result = reinterpret_cast<LRESULT>(self->CtlColor(                               \
                          CDC::FromHandle(reinterpret_cast<HDC>(args.wParam)), static_cast<UINT>(args.lParam)))) != 0)
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                                    \
                  self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(args.lParam)))
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                                 \
                  self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(args.lParam)))

#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, 0, 0, 0, self->OnTimer(static_cast<UINT_PTR>(args.wParam)))
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, 0, 0, 0, self->OnClose())
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, 0, 0, 0, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, self->OnNcDestroy())
#define ON_WM_CREATE()                                                                                       \
    AFX_MSG_ENTRY(WM_CREATE, 0, 0, 0,                                                                        \
                  args.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(args.lParam)))
#define AFX_MOUSE_ENTRY(message, memberFxn)                                                                  \
    AFX_MSG_ENTRY(message, 0, 0, 0, self->memberFxn(static_cast<UINT>(args.wParam), CPoint(args.lParam)))
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0,                                                                    \
                  args.result = self->OnMouseWheel(                                                          \
                      LOWORD(args.wParam), static_cast<short>(HIWORD(args.wParam)), CPoint(args.lParam)))
#define AFX_KEY_ENTRY(message, memberFxn)                                                                    \
    AFX_MSG_ENTRY(message, 0, 0, 0,                                                                          \
                  self->memberFxn(static_cast<UINT>(args.wParam), LOWORD(args.lParam), HIWORD(args.lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SETFOCUS()                                                                                     \
    AFX_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0,                                                                      \
                  self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(args.wParam))))
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0,                                                                     \
                  self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(args.wParam))))
#define ON_WM_SIZE()                                                                                         \
    AFX_MSG_ENTRY(                                                                                           \
        WM_SIZE, 0, 0, 0,                                                                                    \
        self->OnSize(static_cast<UINT>(args.wParam), GET_X_LPARAM(args.lParam), GET_Y_LPARAM(args.lParam)))
#define ON_WM_MOVE()                                                                                         \
    AFX_MSG_ENTRY(WM_MOVE, 0, 0, 0, self->OnMove(GET_X_LPARAM(args.lParam), GET_Y_LPARAM(args.lParam)))
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, 0, 0, 0, self->OnEnable(static_cast<BOOL>(args.wParam)))
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0,                                                                    \
                  self->OnShowWindow(static_cast<BOOL>(args.wParam), static_cast<UINT>(args.lParam)))
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, 0, 0, 0, self->OnCancelMode())
#define ON_WM_CAPTURECHANGED()                                                                               \
    AFX_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0,                                                                \
                  self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(args.lParam))))
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, args.result = self->OnGetDlgCode())
#define ON_WM_QUERYENDSESSION()                                                                              \
    AFX_MSG_ENTRY(WM_QUERYENDSESSION, 0, 0, 0, args.result = self->OnQueryEndSession())

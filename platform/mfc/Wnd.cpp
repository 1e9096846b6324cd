#include "Wnd.h"

#include "AfxGlobals.h"
#include "DataExchange.h"
#include "UiDriver.h"
#include "WinDialog.h"
#include "WinMessage.h"
#include "WinMessageBox.h"
#include "WinWindow.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// What the class library keeps per thread: the attachments of windows to
// objects, the temporary objects, the object waiting for its window, the
// message being handled, and the window whose notifications are locked out
// while it exchanges data with its controls.
struct CThreadState
{
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    CWnd* wndInit = nullptr;
    MSG lastSentMsg{};
    HWND lockoutNotifyWindow = nullptr;
    bool hookInstalled = false;
};

CThreadState& ThreadState()
{
    thread_local CThreadState state;
    return state;
}

const char kAfxWndClass[] = "AfxWnd";

void RegisterAfxWndClass()
{
    // The class library's own window class, registered once per process.
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kAfxWndClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}
} // namespace

// Reaches the parts of CWnd that the attachment machinery needs.
class CWndInternals
{
  public:
    static void Subclass(CWnd* wnd, HWND hwnd)
    {
        wnd->PreSubclassWindow();
        auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
        if (old != AfxWndProc)
            wnd->m_pfnSuper = old;
    }
    static void FinishNcDestroy(CWnd* wnd)
    {
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        wnd->PostNcDestroy();
    }
};

namespace
{
void CreationHook(HWND hwnd)
{
    CThreadState& state = ThreadState();
    CWnd* wnd = state.wndInit;
    if (!wnd)
        return;
    state.wndInit = nullptr;
    if (wnd->Attach(hwnd))
        CWndInternals::Subclass(wnd, hwnd);
}

// A CWnd's modal loop as the platform's modal road drives it.
class CWndModalLoop final : public platform::IModalLoop
{
  public:
    CWndModalLoop(CWnd* wnd, DWORD flags) : m_wnd(wnd), m_flags(flags) {}

    HWND Window() const override { return m_wnd->m_hWnd; }
    bool IsRunning() const override { return m_wnd->m_hWnd && (m_wnd->m_nFlags & WF_CONTINUEMODAL); }
    void End(INT_PTR result) override { m_wnd->EndModalLoop(static_cast<int>(result)); }

    bool RunUntilIdle() override
    {
        while (IsRunning())
        {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            {
                Idle();
                if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                    break;
                continue;
            }
            if (!AfxPumpMessage())
            {
                m_wnd->EndModalLoop(-1);
                return false;
            }
            if (!m_wnd->ContinueModal())
                break;
        }
        return IsRunning();
    }

  private:
    void Idle()
    {
        if ((m_flags & MLF_SHOWONIDLE) && !m_shown && IsRunning())
        {
            m_wnd->ShowWindow(SW_SHOWNORMAL);
            m_shown = true;
        }
        if (!(m_flags & MLF_NOKICKIDLE))
        {
            LPARAM count = 0;
            MSG msg;
            while (IsRunning() && m_wnd->SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, count++) &&
                   !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            {
            }
        }
        CWnd::DeleteTempMap();
    }

    CWnd* m_wnd;
    DWORD m_flags;
    bool m_shown = false;
};
} // namespace

// ----- Attachment -----

CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    auto& temporary = ThreadState().temporary;
    auto it = temporary.find(hwnd);
    if (it != temporary.end())
        return it->second.get();
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hwnd;
    CWnd* result = wnd.get();
    temporary.emplace(hwnd, std::move(wnd));
    return result;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto& permanent = ThreadState().permanent;
    auto it = permanent.find(hwnd);
    return it == permanent.end() ? nullptr : it->second;
}

void CWnd::DeleteTempMap()
{
    auto temporary = std::move(ThreadState().temporary);
    ThreadState().temporary.clear();
    for (auto& entry : temporary)
        entry.second->m_hWnd = nullptr;
}

BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    ThreadState().permanent[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd)
    {
        auto& permanent = ThreadState().permanent;
        auto it = permanent.find(hwnd);
        if (it != permanent.end() && it->second == this)
            permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

void AfxHookWindowCreate(CWnd* wnd)
{
    CThreadState& state = ThreadState();
    if (!state.hookInstalled)
    {
        platform::SetWindowCreationHook(CreationHook);
        state.hookInstalled = true;
    }
    state.wndInit = wnd;
}

BOOL AfxUnhookWindowCreate()
{
    CThreadState& state = ThreadState();
    if (!state.wndInit)
        return TRUE;
    state.wndInit = nullptr;
    return FALSE;
}

// ----- Creation and destruction -----

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
    {
        RegisterAfxWndClass();
        cs.lpszClass = kAfxWndClass;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    CREATESTRUCTA cs{param, AfxGetInstanceHandle(),   idOrMenu,   parent,    height, width, y,
                     x,     static_cast<LONG>(style), windowName, className, exStyle};
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    return hwnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hwnd = m_hWnd;
    bool permanent = FromHandlePermanent(hwnd) == this;
    BOOL result = ::DestroyWindow(hwnd);
    // A window that never ran AfxWndProc did not detach itself. (An object
    // that did may be gone by now: PostNcDestroy may delete it.)
    if (permanent && FromHandlePermanent(hwnd) == this)
        Detach();
    else if (!permanent)
        m_hWnd = nullptr;
    return result;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!IsWindow(hwnd) || !Attach(hwnd))
        return FALSE;
    CWndInternals::Subclass(this, hwnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
    {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// ----- Messages -----

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CThreadState& state = ThreadState();
    MSG previous = state.lastSentMsg;
    state.lastSentMsg = MSG{hwnd, message, wParam, lParam, 0, POINT{}};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    ThreadState().lastSentMsg = previous;
    return result;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
    // A handler that replaced OnNcDestroy without calling it: detach anyway.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd)
        CWndInternals::FinishNcDestroy(wnd);
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT dummy = 0;
    if (!result)
        result = &dummy;
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header && header->hwndFrom && OnNotify(wParam, lParam, result);
    }
    // Owner drawing and control colours go to the control's object first.
    HWND control = nullptr;
    if (message == WM_DRAWITEM && lParam)
        control = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    else if (message == WM_MEASUREITEM && lParam)
        control = ::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        control = reinterpret_cast<HWND>(lParam);
    if (control && control != m_hWnd && ReflectChildMessage(control, message, wParam, lParam, result))
        return TRUE;
    AFX_MSGARGS args;
    args.wParam = wParam;
    args.lParam = lParam;
    if (!DispatchToMap(message, 0, 0, args))
        return FALSE;
    *result = args.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& msg = ThreadState().lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control)
    {
        if (id == 0)
            return FALSE;
        code = CN_COMMAND;
    }
    else
    {
        if (ThreadState().lockoutNotifyWindow == m_hWnd)
            return TRUE; // the notification of a data exchange in progress
        LRESULT reflected = 0;
        if (ReflectChildMessage(control, WM_COMMAND, wParam, lParam, &reflected))
            return TRUE;
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (ThreadState().lockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectChildMessage(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT dummy = 0;
    if (!result)
        result = &dummy;
    if (message == WM_COMMAND)
    {
        if (!CWnd::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{result, header};
        return CWnd::OnCmdMsg(0, MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    AFX_MSGARGS args;
    args.wParam = wParam;
    args.lParam = lParam;
    UINT reflected = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        // One reflected colour message, with the kind of control.
        reflected = WM_CTLCOLOR;
        args.lParam = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);
    }
    else if (message != WM_DRAWITEM && message != WM_MEASUREITEM)
        return FALSE;
    if (!DispatchToMap(WM_REFLECT_BASE + reflected, 0, 0, args))
        return FALSE;
    *result = reflected == WM_CTLCOLOR ? args.result : TRUE;
    return TRUE;
}

BOOL CWnd::ReflectChildMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    return wnd ? wnd->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG msg)
{
    if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
        (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST))
        return IsDialogMessage(msg);
    return FALSE;
}

BOOL CWnd::IsDialogMessage(LPMSG msg)
{
    return IsDialogMessageA(m_hWnd, msg);
}

BOOL AfxPreTranslateMessage(MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd))
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
            if (wnd->PreTranslateMessage(msg))
                return TRUE;
    return FALSE;
}

BOOL AfxPumpMessage()
{
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0))
    {
        // Leave the quit request for the loops outside this one.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    if (!AfxPreTranslateMessage(&msg))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return TRUE;
}

int CWnd::RunModalLoop(DWORD flags)
{
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    CWndModalLoop loop(this, flags);
    platform::RunModalLoop(loop);
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE;
}

void CWnd::EndModalLoop(int result)
{
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);
    }
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CThreadState& state = ThreadState();
    HWND previousLockout = state.lockoutNotifyWindow;
    state.lockoutNotifyWindow = m_hWnd;
    CDataExchange dx(this, saveAndValidate);
    BOOL ok = TRUE;
    try
    {
        DoDataExchange(&dx);
    }
    catch (const CDataExchangeFailure&)
    {
        ok = FALSE;
    }
    ThreadState().lockoutNotifyWindow = previousLockout;
    return ok;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ----- Window state -----

void CWnd::SetWindowText(LPCSTR text)
{
    SetWindowTextA(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR buffer, int count) const
{
    return GetWindowTextA(m_hWnd, buffer, count);
}

void CWnd::GetWindowText(CString& text) const
{
    int length = GetWindowTextLength();
    LPSTR buffer = text.GetBuffer(length);
    GetWindowTextA(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return GetWindowTextLengthA(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int id)
{
    return static_cast<int>(SetWindowLongPtrA(m_hWnd, GWLP_ID, id));
}

void CWnd::SetDlgItemText(int id, LPCSTR text)
{
    SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, LPSTR buffer, int count) const
{
    return static_cast<int>(GetDlgItemTextA(m_hWnd, id, buffer, count));
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text.Empty();
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            return id;
    return 0;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetWindow(UINT relation) const
{
    return FromHandle(::GetWindow(m_hWnd, relation));
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace
{
BOOL Modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    SetWindowLongA(hwnd, index, static_cast<LONG>(changed));
    if (flags)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return Modify(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return Modify(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// ----- Default handlers -----

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    Default();
    CWndInternals::FinishNcDestroy(this);
}

int CWnd::OnCreate(LPCREATESTRUCTA)
{
    return static_cast<int>(Default());
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnCancelMode()
{
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}

BOOL CWnd::OnQueryEndSession()
{
    return static_cast<BOOL>(Default());
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

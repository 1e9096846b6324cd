#include "ToolTipCtrl.h"

#include "AfxResource.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace
{
// The thread's tooltip. Kept in a process-wide table so that it stays
// reachable; the object deletes itself with its window.
class CThreadToolTip : public CToolTipCtrl
{
  public:
    HWND lastOwner = nullptr;
    INT_PTR lastHit = -1;

  protected:
    void PostNcDestroy() override;
};

std::mutex& TipsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::thread::id, CThreadToolTip*>& Tips()
{
    static std::map<std::thread::id, CThreadToolTip*> tips;
    return tips;
}

void CThreadToolTip::PostNcDestroy()
{
    {
        std::lock_guard<std::mutex> lock(TipsMutex());
        auto it = Tips().find(std::this_thread::get_id());
        if (it != Tips().end() && it->second == this)
            Tips().erase(it);
    }
    delete this;
}

CThreadToolTip* ThreadTip()
{
    std::lock_guard<std::mutex> lock(TipsMutex());
    auto it = Tips().find(std::this_thread::get_id());
    return it == Tips().end() ? nullptr : it->second;
}

CThreadToolTip* EnsureThreadTip(CWnd* owner)
{
    if (CThreadToolTip* tip = ThreadTip())
        return tip;
    auto* tip = new CThreadToolTip;
    if (!tip->Create(owner))
    {
        delete tip;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(TipsMutex());
    Tips()[std::this_thread::get_id()] = tip;
    return tip;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}
} // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    HWND owner = parent ? parent->m_hWnd : nullptr;
    return CWnd::CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0,
                          0, 0, owner, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const
{
    info = TOOLINFOA{};
    info.cbSize = sizeof(TOOLINFOA);
    if (toolId == 0 && wnd)
    {
        // The window itself is the tool, owned by its parent.
        HWND parent = ::GetParent(wnd->m_hWnd);
        info.hwnd = parent ? parent : wnd->m_hWnd;
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    }
    else
    {
        info.hwnd = wnd ? wnd->m_hWnd : nullptr;
        info.uId = toolId;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT toolRect, UINT_PTR toolId)
{
    if (!m_hWnd || !wnd || !wnd->m_hWnd || (toolRect && toolId == 0))
        return FALSE;
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    if (toolRect)
        info.rect = *toolRect;
    else if (!(info.uFlags & TTF_IDISHWND))
        ::GetClientRect(wnd->m_hWnd, &info.rect);
    info.hinst = AfxGetResourceHandle();
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect, UINT_PTR toolId)
{
    return AddTool(wnd, MAKEINTRESOURCEA(textId), toolRect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFOA info;
    FillInToolInfo(info, wnd, toolId);
    info.hinst = AfxGetResourceHandle();
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId)
{
    UpdateTipText(MAKEINTRESOURCEA(textId), wnd, toolId);
}

void CToolTipCtrl::RelayEvent(LPMSG msg)
{
    if (m_hWnd && msg)
        SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CToolTipCtrl::Activate(BOOL activate)
{
    SendMessage(TTM_ACTIVATE, activate);
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP);
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::SetDelayTime(UINT delay)
{
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(delay, 0));
}

void CToolTipCtrl::SetDelayTime(DWORD which, int time)
{
    SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(time, 0));
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}

CToolTipCtrl* AfxGetThreadToolTip()
{
    return ThreadTip();
}

BOOL CWnd::EnableToolTips(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    if (enable)
    {
        m_nFlags |= WF_TOOLTIPS;
        return EnsureThreadTip(this) != nullptr;
    }
    m_nFlags &= ~WF_TOOLTIPS;
    if (CThreadToolTip* tip = ThreadTip(); tip && tip->lastOwner == m_hWnd)
    {
        tip->Pop();
        tip->lastOwner = nullptr;
        tip->lastHit = -1;
    }
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    HWND child = ::ChildWindowFromPoint(m_hWnd, point);
    if (!child || child == m_hWnd || !::IsWindowVisible(child))
        return -1;
    int id = ::GetDlgCtrlID(child);
    if (info)
    {
        *info = TOOLINFOA{};
        info->cbSize = sizeof(TOOLINFOA);
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        RECT r;
        ::GetWindowRect(child, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::MapWindowPoints(nullptr, m_hWnd, corners, 2);
        info->rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return id;
}

void AfxRelayToolTipMessage(const MSG* msg)
{
    if (!msg || !IsMouseMessage(msg->message))
        return;
    CWnd* owner = nullptr;
    for (HWND hwnd = msg->hwnd; hwnd && !owner; hwnd = ::GetParent(hwnd))
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd); wnd && (wnd->m_nFlags & WF_TOOLTIPS))
            owner = wnd;
    CThreadToolTip* tip = ThreadTip();
    if (!owner || !tip)
        return;
    POINT point = msg->pt;
    ::ScreenToClient(owner->m_hWnd, &point);
    TOOLINFOA info{};
    INT_PTR hit = owner->OnToolHitTest(CPoint(point), &info);
    if (hit != tip->lastHit || owner->m_hWnd != tip->lastOwner)
    {
        // One tool at a time: the one under the pointer.
        if (tip->lastOwner && ::IsWindow(tip->lastOwner) && tip->lastHit != -1)
        {
            TOOLINFOA old{};
            old.cbSize = sizeof(TOOLINFOA);
            old.hwnd = tip->lastOwner;
            old.uId = static_cast<UINT_PTR>(tip->lastHit);
            tip->SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        }
        tip->lastOwner = owner->m_hWnd;
        tip->lastHit = hit;
        if (hit != -1)
            tip->SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    // The tool rectangles are the owner's: hand the position over in its
    // coordinates.
    MSG relayed = *msg;
    relayed.hwnd = owner->m_hWnd;
    relayed.lParam = MAKELPARAM(point.x, point.y);
    tip->RelayEvent(&relayed);
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::mutex mutex;
    static std::set<std::string> names;
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%x:%llx:%llx:%llx", classStyle,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(cursor)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(background)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = names.insert(name);
    if (added)
    {
        WNDCLASSA wc{};
        wc.style = classStyle;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->c_str();
        if (!RegisterClassA(&wc))
        {
            names.erase(it);
            return nullptr;
        }
    }
    return it->c_str();
}

#include "WinToolTip.h"

#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::ws
{
namespace
{
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;

struct CTool
{
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    bool callback = false;
    std::string text;
    LPARAM lParam = 0;
};

class CToolTipData : public CWindowData
{
  public:
    std::vector<CTool> tools;
    bool active = true;
    int current = -1; // the tool under the pointer
    bool shown = false;
    UINT initial = 500, autoPop = 5000, reshow = 100;
    int maxWidth = -1;
    std::string shownText;
    HFONT font = nullptr;
};

bool SameTool(const CTool& tool, HWND hwnd, UINT_PTR id)
{
    return tool.hwnd == hwnd && tool.id == id;
}

int FindTool(const CToolTipData& data, const TOOLINFOA* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < data.tools.size(); ++i)
        if (SameTool(data.tools[i], info->hwnd, info->uId))
            return static_cast<int>(i);
    return -1;
}

void SetText(CTool& tool, const TOOLINFOA& info)
{
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
    tool.text.clear();
    if (tool.callback || !info.lpszText)
        return;
    if (IS_INTRESOURCE(info.lpszText))
    {
        char buffer[1024] = {};
        LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
                    sizeof buffer);
        tool.text = buffer;
    }
    else
        tool.text = info.lpszText;
}

// The screen rectangle of a tool.
RECT ToolScreenRect(const CTool& tool)
{
    RECT r{};
    if (tool.flags & TTF_IDISHWND)
        GetWindowRect(reinterpret_cast<HWND>(tool.id), &r);
    else
    {
        r = tool.rect;
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(tool.hwnd, nullptr, corners, 2);
        r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return r;
}

int ToolAt(const CToolTipData& data, POINT screen)
{
    for (size_t i = 0; i < data.tools.size(); ++i)
    {
        RECT r = ToolScreenRect(data.tools[i]);
        if (PtInRect(&r, screen))
            return static_cast<int>(i);
    }
    return -1;
}

// The tool's text now: its own, or its window's answer to TTN_NEEDTEXTA.
std::string TextOf(HWND tip, CTool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    info.hinst = nullptr;
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (!info.lpszText)
        return info.szText[sizeof info.szText - 1] ? std::string(info.szText, sizeof info.szText)
                                                   : info.szText;
    if (IS_INTRESOURCE(info.lpszText))
    {
        char buffer[1024] = {};
        LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
                    sizeof buffer);
        return buffer;
    }
    if (info.lpszText == LPSTR_TEXTCALLBACKA)
        return {};
    return info.lpszText;
}

void Notify(HWND tip, const CTool& tool, UINT code)
{
    NMHDR header{tip, tool.id, code};
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

void Pop(HWND tip, CToolTipData& data)
{
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    KillTimer(tip, kLeaveTimer);
    if (!data.shown)
        return;
    data.shown = false;
    ShowWindow(tip, SW_HIDE);
    if (data.current >= 0 && data.current < static_cast<int>(data.tools.size()))
        Notify(tip, data.tools[data.current], TTN_POP);
}

void Show(HWND tip, CToolTipData& data)
{
    KillTimer(tip, kShowTimer);
    if (!data.active || data.current < 0 || data.current >= static_cast<int>(data.tools.size()))
        return;
    std::string text = TextOf(tip, data.tools[data.current]);
    WindowPtr window = Find(tip);
    if (text.empty() || !window)
        return; // nothing to show
    data.shownText = text;
    window->text = text; // the tip's text is also its window text
    // Measured on the screen's context: the hidden tip has no surface yet.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, data.font ? data.font : GetStockObject(DEFAULT_GUI_FONT));
    RECT extent{0, 0, data.maxWidth > 0 ? data.maxWidth : 10000, 0};
    DrawTextA(dc, text.c_str(), -1, &extent,
              DT_CALCRECT | DT_NOPREFIX | (data.maxWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    POINT at{};
    GetCursorPos(&at);
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y + 20, extent.right + 8, extent.bottom + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    data.shown = true;
    InvalidateRect(tip, nullptr, TRUE);
    Notify(tip, data.tools[data.current], TTN_SHOW);
    SetTimer(tip, kPopTimer, data.autoPop, nullptr);
    // The pointer may leave without a relayed move (to another program's
    // window); look now and then.
    SetTimer(tip, kLeaveTimer, 100, nullptr);
}

void Relay(HWND tip, CToolTipData& data, const MSG& msg)
{
    switch (msg.message)
    {
    case WM_MOUSEMOVE:
    {
        POINT screen = msg.pt;
        if (msg.hwnd)
        {
            screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(msg.hwnd, &screen);
        }
        int tool = ToolAt(data, screen);
        if (tool == data.current)
        {
            if (!data.shown && tool >= 0 && data.active)
                SetTimer(tip, kShowTimer, data.initial, nullptr); // rests again: the delay starts anew
            return;
        }
        bool wasShown = data.shown;
        Pop(tip, data);
        data.current = tool;
        if (tool >= 0 && data.active)
            SetTimer(tip, kShowTimer, wasShown ? data.reshow : data.initial, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Pop(tip, data);
        return;
    default:
        return;
    }
}

void PaintTip(HWND hwnd, CToolTipData& data)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
    HGDIOBJ old = SelectObject(dc, data.font ? data.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT text{client.left + 4, client.top + 2, client.right - 4, client.bottom - 2};
    DrawTextA(dc, data.shownText.c_str(), -1, &text, DT_NOPREFIX | (data.maxWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
    {
        window->data = std::make_unique<CToolTipData>();
        window->exStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto* data = DataOf<CToolTipData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    switch (message)
    {
    case TTM_ADDTOOLA:
    {
        if (!info || info->cbSize < sizeof(TOOLINFOA) - sizeof(LPARAM) || !info->hwnd)
            return FALSE;
        int at = FindTool(*data, info);
        CTool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.instance = info->hinst;
        tool.lParam = info->cbSize >= sizeof(TOOLINFOA) ? info->lParam : 0;
        SetText(tool, *info);
        if (at >= 0)
            data->tools[at] = tool;
        else
            data->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA:
    {
        int at = FindTool(*data, info);
        if (at < 0)
            return 0;
        if (at == data->current)
        {
            Pop(hwnd, *data);
            data->current = -1;
        }
        else if (at < data->current)
            --data->current;
        data->tools.erase(data->tools.begin() + at);
        return 0;
    }
    case TTM_UPDATETIPTEXTA:
    {
        int at = FindTool(*data, info);
        if (at >= 0)
        {
            data->tools[at].instance = info->hinst;
            SetText(data->tools[at], *info);
            if (data->shown && at == data->current)
            {
                data->shownText = TextOf(hwnd, data->tools[at]);
                if (WindowPtr alive = Find(hwnd))
                    alive->text = data->shownText;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    }
    case TTM_GETTEXTA:
    {
        auto* out = reinterpret_cast<TOOLINFOA*>(lParam);
        int at = FindTool(*data, out);
        if (out && out->lpszText && at >= 0)
        {
            std::string text = data->tools[at].callback ? std::string() : data->tools[at].text;
            size_t room = wParam ? static_cast<size_t>(wParam) : 80;
            size_t n = std::min(text.size(), room - 1);
            std::memcpy(out->lpszText, text.data(), n);
            out->lpszText[n] = 0;
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(data->tools.size());
    case TTM_RELAYEVENT:
        if (lParam)
            Relay(hwnd, *data, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_ACTIVATE:
        data->active = wParam != 0;
        if (!data->active)
            Pop(hwnd, *data);
        return 0;
    case TTM_POP:
        Pop(hwnd, *data);
        return 0;
    case TTM_SETDELAYTIME:
    {
        int ms = static_cast<short>(LOWORD(lParam));
        switch (wParam)
        {
        case TTDT_AUTOMATIC:
            data->initial = ms < 0 ? 500 : ms;
            data->autoPop = ms < 0 ? 5000 : 10 * ms;
            data->reshow = ms < 0 ? 100 : ms / 5;
            break;
        case TTDT_INITIAL:
            data->initial = ms < 0 ? 500 : ms;
            break;
        case TTDT_AUTOPOP:
            data->autoPop = ms < 0 ? 5000 : ms;
            break;
        case TTDT_RESHOW:
            data->reshow = ms < 0 ? 100 : ms;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? data->autoPop : wParam == TTDT_RESHOW ? data->reshow : data->initial;
    case TTM_SETMAXTIPWIDTH:
    {
        int old = data->maxWidth;
        data->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case WM_SETFONT:
        data->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font ? data->font : GetStockObject(DEFAULT_GUI_FONT));
    case WM_TIMER:
        if (wParam == kShowTimer)
            Show(hwnd, *data);
        else if (wParam == kPopTimer)
            Pop(hwnd, *data);
        else if (wParam == kLeaveTimer && data->current >= 0 &&
                 data->current < static_cast<int>(data->tools.size()))
        {
            POINT at{};
            GetCursorPos(&at);
            RECT r = ToolScreenRect(data->tools[data->current]);
            if (!PtInRect(&r, at))
            {
                Pop(hwnd, *data);
                data->current = -1;
            }
        }
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_PAINT:
        PaintTip(hwnd, *data);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterToolTipClass()
{
    RegisterBuiltInClass(TOOLTIPS_CLASSA, ToolTipProc, 0);
}
} // namespace platform::ws

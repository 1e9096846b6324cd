#include "WinScroll.h"

#include "WinError.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <algorithm>
#include <climits>

namespace platform::ws
{
namespace
{
// The state of a bar of a window of this thread; null (last error set) for
// a bad window or bar. SB_CTL is the control's own bar.
CScrollState* BarOf(HWND hwnd, int bar)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return nullptr;
    if (bar < SB_HORZ || bar > SB_CTL)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &window->scroll[bar];
}

// The page no longer than the range, the position inside the range less the
// page.
void Normalise(CScrollState& state)
{
    long long length = static_cast<long long>(state.max) - state.min + 1;
    if (length < 0)
        length = 0;
    if (state.page > length)
        state.page = static_cast<UINT>(length);
    long long top =
        static_cast<long long>(state.max) - std::max<long long>(static_cast<long long>(state.page) - 1, 0);
    top = std::max<long long>(top, state.min);
    state.pos = static_cast<int>(std::clamp<long long>(state.pos, state.min, top));
    state.trackPos = static_cast<int>(std::clamp<long long>(state.trackPos, state.min, top));
}

void RedrawBar(HWND hwnd, int bar, BOOL redraw)
{
    if (redraw && bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
}

class CGripData : public CWindowData
{
  public:
    bool dragging = false;
    POINT start{};    // screen point of the press
    SIZE startSize{}; // the top-level window's size then
};

void PaintGrip(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Three pairs of diagonal lines in the lower right corner.
    int size = std::min(client.right, client.bottom);
    for (int line = 0; line < 3; ++line)
    {
        int offset = 4 * line + 2;
        for (int pass = 0; pass < 2; ++pass)
        {
            HBRUSH brush = GetSysColorBrush(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
            int d = offset + pass;
            for (int i = 0; i < size - d; ++i)
            {
                RECT dot{client.right - 1 - i, client.bottom - size + d + i, client.right - i,
                         client.bottom - size + d + i + 1};
                if (dot.left >= client.right - size + d)
                    FillRect(dc, &dot, brush);
            }
        }
    }
    EndPaint(hwnd, &ps);
}

void PaintBar(HWND hwnd, const CScrollState& state, bool vertical)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_SCROLLBAR));
    long long length = static_cast<long long>(state.max) - state.min + 1;
    int track = vertical ? client.bottom : client.right;
    if (length > 0 && track > 0)
    {
        long long page = std::max<long long>(state.page, 1);
        int thumb = static_cast<int>(std::max<long long>(track * page / length, 8));
        thumb = std::min(thumb, track);
        long long room = length - page;
        int at = room > 0 ? static_cast<int>((track - thumb) * (state.pos - state.min) / room) : 0;
        RECT r = vertical ? RECT{client.left, at, client.right, at + thumb}
                          : RECT{at, client.top, at + thumb, client.bottom};
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    EndPaint(hwnd, &ps);
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    bool grip = (window->style & (SBS_SIZEGRIP | SBS_SIZEBOX)) != 0;
    switch (message)
    {
    case WM_NCCREATE:
        if (grip)
            window->data = std::make_unique<CGripData>();
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case SBM_SETPOS:
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
        return SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
    case SBM_GETRANGE:
        return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam),
                             static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    case WM_SETCURSOR:
        if (grip)
        {
            SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
            return TRUE;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (auto* data = DataOf<CGripData>(window))
        {
            WindowPtr top = TopLevelOf(window);
            if (!top)
                return 0;
            data->dragging = true;
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &pt);
            data->start = pt;
            data->startSize = SIZE{top->rect.right - top->rect.left, top->rect.bottom - top->rect.top};
            SetCapture(hwnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (auto* data = DataOf<CGripData>(window); data && data->dragging)
        {
            WindowPtr top = TopLevelOf(window);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &pt);
            if (top)
                SizeWithinLimits(top->hwnd, data->startSize.cx + pt.x - data->start.x,
                                 data->startSize.cy + pt.y - data->start.y);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (auto* data = DataOf<CGripData>(window); data && data->dragging)
        {
            data->dragging = false;
            if (message == WM_LBUTTONUP && GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_PAINT:
        if (grip)
            PaintGrip(hwnd);
        else
            PaintBar(hwnd, window->scroll[SB_CTL], (window->style & SBS_VERT) != 0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
} // namespace

MINMAXINFO TrackingLimits(HWND hwnd)
{
    MINMAXINFO info{};
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    info.ptMaxSize = POINT{screenW, screenH};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{SHRT_MAX, SHRT_MAX};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

SIZE SizeWithinLimits(HWND hwnd, int width, int height)
{
    MINMAXINFO limits = TrackingLimits(hwnd);
    auto within = [](int value, LONG low, LONG high)
    { return std::max<int>(std::min<int>(value, high), low); };
    SIZE size{
        within(width, limits.ptMinTrackSize.x, std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x)),
        within(height, limits.ptMinTrackSize.y, std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y))};
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void RegisterScrollBarClass()
{
    RegisterBuiltInClass(WC_SCROLLBARA, ScrollBarProc, 0);
}
} // namespace platform::ws

using namespace platform::ws;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info || info->cbSize != sizeof(SCROLLINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CScrollState* state = BarOf(hwnd, bar);
    if (!state)
        return 0;
    if (info->fMask & SIF_RANGE)
    {
        state->min = info->nMin;
        state->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        state->page = info->nPage;
    if (info->fMask & SIF_POS)
        state->pos = info->nPos;
    Normalise(*state);
    RedrawBar(hwnd, bar, redraw);
    return state->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (!info || info->cbSize != sizeof(SCROLLINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CScrollState* state = BarOf(hwnd, bar);
    if (!state)
        return FALSE;
    if (info->fMask & SIF_RANGE)
    {
        info->nMin = state->min;
        info->nMax = state->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = state->page;
    if (info->fMask & SIF_POS)
        info->nPos = state->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = state->trackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    CScrollState* state = BarOf(hwnd, bar);
    if (!state)
        return 0;
    int old = state->pos;
    state->pos = pos;
    Normalise(*state);
    RedrawBar(hwnd, bar, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    CScrollState* state = BarOf(hwnd, bar);
    return state ? state->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    CScrollState* state = BarOf(hwnd, bar);
    if (!state)
        return FALSE;
    if (static_cast<long long>(maxPos) - minPos > INT_MAX)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    state->min = minPos;
    state->max = maxPos;
    Normalise(*state);
    RedrawBar(hwnd, bar, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    CScrollState* state = BarOf(hwnd, bar);
    if (!state || !minPos || !maxPos)
        return FALSE;
    *minPos = state->min;
    *maxPos = state->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                 : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL
                                  : 0;
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    if (!bits)
        return FALSE;
    DWORD style = show ? (window->style | bits) : (window->style & ~bits);
    if (style != window->style)
    {
        window->style = style;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    if (!scrollRect)
        for (HWND child : std::vector<HWND>(window->children))
            if (WindowPtr c = Find(child))
                SetWindowPos(child, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT area{};
    GetClientRect(hwnd, &area);
    if (scrollRect)
        IntersectRect(&area, &area, scrollRect);
    if (clipRect)
        IntersectRect(&area, &area, clipRect);
    InvalidateRect(hwnd, &area, TRUE);
    return TRUE;
}

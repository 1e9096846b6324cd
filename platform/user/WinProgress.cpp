#include "WinProgress.h"

#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <algorithm>

namespace platform::ws
{
namespace
{
class CProgressData : public CWindowData
{
  public:
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

void Paint(HWND hwnd, const CProgressData& data)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    auto fill = [&](RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); };
    fill(RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
    fill(RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_BTNSHADOW);
    fill(RECT{client.left, client.bottom - 1, client.right, client.bottom}, COLOR_BTNHIGHLIGHT);
    fill(RECT{client.right - 1, client.top, client.right, client.bottom}, COLOR_BTNHIGHLIGHT);
    RECT inside{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    fill(inside, COLOR_BTNFACE);
    long long span = static_cast<long long>(data.high) - data.low;
    if (span > 0 && inside.right > inside.left)
    {
        long long done = static_cast<long long>(data.position) - data.low;
        LONG width = static_cast<LONG>(done * (inside.right - inside.left) / span);
        fill(RECT{inside.left, inside.top, inside.left + width, inside.bottom}, COLOR_HIGHLIGHT);
    }
    EndPaint(hwnd, &ps);
}

// Moves the position (kept inside the range) and answers the old one.
LRESULT MoveTo(HWND hwnd, CProgressData& data, long long position)
{
    int old = data.position;
    data.position = static_cast<int>(std::clamp<long long>(position, data.low, std::max(data.low, data.high)));
    if (data.position != old)
        InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return 0;
    if (message == WM_NCCREATE)
        window->data = std::make_unique<CProgressData>();
    auto* data = DataOf<CProgressData>(window);
    if (!data)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message)
    {
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
    {
        LRESULT old = MAKELRESULT(data->low, data->high);
        if (message == PBM_SETRANGE)
        {
            data->low = static_cast<short>(LOWORD(lParam));
            data->high = static_cast<short>(HIWORD(lParam));
        }
        else
        {
            data->low = static_cast<int>(wParam);
            data->high = static_cast<int>(lParam);
        }
        MoveTo(hwnd, *data, data->position);
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{data->low, data->high};
        return wParam ? data->low : data->high;
    case PBM_SETPOS:
        return MoveTo(hwnd, *data, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return MoveTo(hwnd, *data, static_cast<long long>(data->position) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return data->position;
    case PBM_SETSTEP:
    {
        int old = data->step;
        data->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT:
    {
        // Past the end the bar starts again from the bottom of the range.
        long long next = static_cast<long long>(data->position) + data->step;
        if (next > data->high)
            next = data->low + (next - data->high);
        return MoveTo(hwnd, *data, next);
    }
    case WM_PAINT:
        Paint(hwnd, *data);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterProgressClass()
{
    RegisterBuiltInClass(PROGRESS_CLASSA, ProgressProc, 0);
}
} // namespace platform::ws

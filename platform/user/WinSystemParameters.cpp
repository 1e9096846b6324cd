#include "WinSystemParameters.h"

#include "WinError.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinUser.h"
#include "WinWindow.h"
#include "WindowSystem.h"

#include <mutex>
#include <optional>

namespace
{
struct CWorkArea
{
    std::mutex mutex;
    std::optional<RECT> area; // set by a test; else the screen less the taskbar
};

CWorkArea& WorkArea()
{
    // The work area of the one monitor.
    static CWorkArea workArea;
    return workArea;
}
} // namespace

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID parameter, UINT)
{
    if (action != SPI_GETWORKAREA || !parameter)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT* area = static_cast<RECT*>(parameter);
    {
        CWorkArea& workArea = WorkArea();
        std::lock_guard<std::mutex> lock(workArea.mutex);
        if (workArea.area)
        {
            *area = *workArea.area;
            return TRUE;
        }
    }
    area->left = 0;
    area->top = 0;
    area->right = GetSystemMetrics(SM_CXSCREEN);
    area->bottom = GetSystemMetrics(SM_CYSCREEN) - platform::kTaskbarHeight;
    return TRUE;
}

namespace platform
{
BOOL SetWorkArea(const RECT* area)
{
    CWorkArea& workArea = WorkArea();
    std::lock_guard<std::mutex> lock(workArea.mutex);
    if (!area)
    {
        workArea.area.reset();
        return TRUE;
    }
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT inside;
    if (IsRectEmpty(area) || !IntersectRect(&inside, area, &screen) || !EqualRect(&inside, area))
        return FALSE;
    workArea.area = *area;
    return TRUE;
}

BOOL ChangeSysColor(int index, COLORREF color)
{
    if (!GdiSetSysColor(index, color))
        return FALSE;
    for (HWND top : ws::TopLevelOrder())
    {
        ws::WindowPtr window = ws::FindAnyThread(top);
        if (!window || window->thread != std::this_thread::get_id())
            continue;
        SendMessageA(top, WM_SYSCOLORCHANGE, 0, 0);
        if (IsWindow(top))
            ws::InvalidateTree(window); // frames and faces in the new colour
    }
    return TRUE;
}
} // namespace platform

#include "WindowDC.h"

#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "WinPaint.h"

namespace platform::ws
{
HDC CreateSurfaceDC(const WindowPtr& top, HWND window, POINT origin, const CRectList& clip)
{
    gdi::CSurface surface;
    if (!top || !platform::GetTopLevelSurface(top->hwnd, &surface))
        return nullptr;
    HWND topLevel = top->hwnd;
    // An empty clip still gives a context; it draws nothing.
    CRectList visible = clip;
    if (visible.empty())
        visible.push_back(RECT{0, 0, 0, 0});
    return gdi::CreateSurfaceDC(
        surface, origin, visible, [topLevel](const RECT& rect) { NoteSurfaceChanged(topLevel, rect); }, window);
}

void DeleteSurfaceDC(HDC dc)
{
    if (dc)
        gdi::ReleaseSurfaceDC(dc);
}

namespace
{
HDC WindowContext(HWND hwnd, bool wholeWindow)
{
    return wholeWindow ? GetWholeWindowDC(hwnd) : GetClientDC(hwnd);
}

int ReleaseWindowContext(HWND, HDC dc)
{
    return gdi::ReleaseSurfaceDC(dc) ? 1 : 0;
}
} // namespace

void InstallWindowContexts()
{
    gdi::WindowContextHooks hooks;
    hooks.getDC = WindowContext;
    hooks.releaseDC = ReleaseWindowContext;
    gdi::SetWindowContextHooks(hooks);
}
} // namespace platform::ws

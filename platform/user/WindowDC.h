// Contexts that draw into a top-level window's surface: the window
// system's side of GetDC, GetWindowDC and BeginPaint.
#pragma once

#include "RectList.h"
#include "WindowSystem.h"

namespace platform::ws
{
// A context on the surface of a top-level window whose device origin lies at
// `origin` (surface coordinates) and that draws only inside `clip` (surface
// coordinates). What it draws is noted as changed for the display.
HDC CreateSurfaceDC(const WindowPtr& top, HWND window, POINT origin, const CRectList& clip);
// Installs GetDC, GetWindowDC and ReleaseDC of windows into the GDI.
void InstallWindowContexts();
void DeleteSurfaceDC(HDC dc);
} // namespace platform::ws

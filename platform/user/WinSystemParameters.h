// System-wide parameters of the stand-in window system.
//
// The desktop is the window system's screen (SM_CXSCREEN x SM_CYSCREEN,
// 1920 x 1080) with a taskbar of kTaskbarHeight pixels along its bottom
// edge, so the work area, where windows are placed, is 1920 x 1040 at the
// origin.
#pragma once

#include "WinTypes.h"

#define SPI_GETWORKAREA 0x0030

namespace platform
{
constexpr int kTaskbarHeight = 40;
}

// SPI_GETWORKAREA fills the RECT at `parameter`; any other action, or a
// null parameter, gives FALSE with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT uiParameter, LPVOID parameter, UINT winIni);

namespace platform
{
// Sets the work area (tests; a null rectangle goes back to the screen less
// the taskbar). FALSE for an empty rectangle or one off the screen.
BOOL SetWorkArea(const RECT* area);
// Sets a system colour as the user's display settings would: the GDI's
// colour changes, every top-level window of the calling thread gets
// WM_SYSCOLORCHANGE and is drawn again. FALSE for a bad index.
BOOL ChangeSysColor(int index, COLORREF color);
} // namespace platform

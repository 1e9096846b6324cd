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

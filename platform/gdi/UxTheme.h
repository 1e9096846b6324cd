// The visual-styles library, "UxTheme.dll", as a built-in module: loaded
// with LoadLibraryA and reached through GetProcAddress like the system's.
// No visual style is active here: OpenThemeData answers null, so callers
// draw their classic faces. A test hook installs a fake theme instead,
// which opens for every class, paints plain faces and records every call.
#pragma once

#include "WinCom.h"
#include "WinGdi.h"
#include "WinModule.h"
#include "WinTypes.h"

#include <string>
#include <vector>

typedef HANDLE HTHEME;

enum THEMESIZE
{
    TS_MIN = 0,
    TS_TRUE = 1,
    TS_DRAW = 2,
};

#ifndef E_HANDLE
#define E_HANDLE ((HRESULT)0x80070006L)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif

// The exports. Handles not opened by OpenThemeData (or closed since) give
// E_HANDLE.
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                      DWORD flags2, const RECT* rect);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind,
                         SIZE* size);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* content);
BOOL IsThemeActive();
BOOL IsAppThemed();

namespace platform
{
// GetProcAddress of the built-in "UxTheme.dll".
FARPROC UxThemeProcAddress(LPCSTR procName);

// One call into the fake theme, as it recorded it.
struct ThemeCall
{
    std::string function;   // "OpenThemeData", "DrawThemeBackground", ...
    std::wstring classList; // OpenThemeData's class list
    HWND window = nullptr;
    HTHEME theme = nullptr;
    HDC dc = nullptr;
    int part = 0;
    int state = 0;
    RECT rect{0, 0, 0, 0};
    bool hasClip = false;
    RECT clip{0, 0, 0, 0};
    std::wstring text; // DrawThemeText's text
    DWORD flags = 0;
};

// Installs the fake theme (and clears its record): OpenThemeData then
// answers a theme for any class, DrawThemeBackground fills the rectangle
// with `face` (inside the clip rectangle when given), DrawThemeText draws
// the text with DrawTextW, GetThemePartSize answers `partSize`, and every
// call is recorded. Themes opened before stay valid until closed.
void InstallFakeTheme(COLORREF face = RGB(200, 220, 240), SIZE partSize = SIZE{16, 16});
// Back to no visual style.
void RemoveFakeTheme();
// The calls recorded since the fake theme was installed or last read.
std::vector<ThemeCall> TakeThemeCalls();
} // namespace platform

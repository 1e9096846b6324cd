// Input of the stand-in window system: the key state, the cursor position
// and shape, the window under a point, cursors and icons from resources,
// and keyboard accelerators.
//
// Pointer and keyboard input enter through the Inject... functions of
// DisplayBackend.h (a display, or the step driver of UiDriver.h). Pointer
// input goes, when its queue reaches it, to the window that has the mouse
// captured, else to the window under its point: WindowFromPoint's, which
// passes over hidden and disabled windows and those that answer
// WM_NCHITTEST with HTTRANSPARENT (group boxes, plain statics). That window
// gets WM_SETCURSOR first (unless the mouse is captured), then the message
// in its client coordinates, or the non-client message (WM_NC...) in screen
// coordinates when the point is on its frame.
#pragma once

#include <cstdint>
#include <vector>

#include "WinUser.h"

// Standard cursors and icons (LoadCursor / LoadIcon with no instance).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// LoadImage types and flags.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

#define VK_MENU 0x12
#define VK_F1 0x70


// The key's state: the high bit while it is down, the low bit toggled by
// each press. GetAsyncKeyState answers the same, with its high bit.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

BOOL GetCursorPos(LPPOINT point);
// Moves the cursor; the window under it learns of it as of a move of the
// mouse.
BOOL SetCursorPos(int x, int y);
// The window of the calling thread under a screen point (see above); null
// when there is none.
HWND WindowFromPoint(POINT point);
// The child of a window (or the window itself) whose rectangle holds a
// point of its client area, hidden and disabled ones included; null
// outside the window.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// The cursor shown while the pointer is over the program's windows; answers
// the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// A standard cursor or icon (no instance) or one of a module's resources
// (RT_GROUP_CURSOR, RT_GROUP_ICON); null with ERROR_RESOURCE_NAME_NOT_FOUND
// when there is none. Loaded cursors and icons are shared: DestroyCursor
// and DestroyIcon answer TRUE and keep them.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// IMAGE_ICON and IMAGE_CURSOR as above, the group's image nearest width by
// height drawn (0 by 0: the system's size; LR_DEFAULTSIZE the same);
// IMAGE_BITMAP is not offered (null).
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

// Draws an icon or cursor at its size (DrawIcon) or scaled to width by
// height (0: its own), alpha blended over the context. FALSE for a standard
// icon or an image that is not a device-independent bitmap (PNG images are
// not decoded).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#define DI_NORMAL 0x0003
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);

// The longest time between the presses of a double click, in milliseconds.
UINT GetDoubleClickTime();
BOOL MessageBeep(UINT type);

// An accelerator table of a module's resources (RT_ACCELERATOR); null when
// there is none.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
BOOL DestroyAcceleratorTable(HACCEL table);
// A WM_KEYDOWN or WM_SYSKEYDOWN (virtual-key entries, with the Shift, Ctrl
// and Alt they name held and no other) or a WM_CHAR (character entries)
// that an entry of the table matches becomes one WM_COMMAND (HIWORD 1, the
// entry's command) sent to the window; TRUE when it did.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);

namespace platform
{
// Sets a key's state without any message (for tests, and for displays that
// learn of modifiers only with other input).
void SetKeyDown(UINT virtualKey, bool down);
// The standard id (32512 for IDC_ARROW, ...) of a standard cursor; 0 for
// others and for a resource cursor.
int StandardCursorId(HCURSOR cursor);
// How many times MessageBeep was called.
int MessageBeepCount();
// The pixels (0xAARRGGBB, top row first) of the image an icon or cursor
// draws with; false for a standard one or an image that cannot be decoded.
bool IconPixels(HICON icon, int& width, int& height, std::vector<uint32_t>& pixels);
} // namespace platform

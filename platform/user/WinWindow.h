// Windows of the stand-in window system: classes, creation and destruction,
// the parent and sibling tree, ids, texts, styles, enabling, visibility,
// keyboard focus, mouse capture and rectangles.
//
// Nothing is drawn: the system is headless, and a window is the state the
// platform keeps for it plus the procedure that answers its messages. Each
// window belongs to the thread that created it; calling these functions for
// a window of another thread fails with ERROR_WINDOW_OF_OTHER_THREAD (such
// threads post messages instead, WinMessage.h).
//
// The screen is 1920 x 1080 pixels. A framed window (caption, dialog frame or
// sizing border) has a frame of SM_CXDLGFRAME + SM_CXBORDER pixels on each
// side and, with a caption, SM_CYCAPTION more at its top; a plain border is
// SM_CXBORDER wide.
#pragma once

#include "WinUser.h"

// Registers a window class; its atom, or 0 (ERROR_CLASS_ALREADY_EXISTS).
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Removes a registered class (the built-in ones stay).
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Creates a window. With WS_CHILD the menu argument is the control id and the
// rectangle is in the parent's client coordinates; without it the parent
// becomes the owner and the rectangle is in screen coordinates. The window
// gets WM_NCCREATE (FALSE refuses), WM_CREATE (-1 refuses), WM_SHOWWINDOW
// when it is visible, WM_SIZE and WM_MOVE. Null with the last error set on
// failure.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the windows it owns, then itself: WM_DESTROY, its children (each
// the same way), WM_NCDESTROY. Its timers and queued messages go with it.
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd); // may be called from any thread
BOOL IsChild(HWND parent, HWND hwnd);
// The parent of a child window, the owner of any other.
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
int GetClassNameA(HWND hwnd, LPSTR buffer, int count);

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);

// The text travels through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, so
// that controls answer with their own (a combo box with its selection).
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int count);
int GetWindowTextLengthA(HWND hwnd);
// The same in wide characters (Utf8.h converts; counts are WCHARs).
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count);
int GetWindowTextLengthW(HWND hwnd);

// Answers whether the window was disabled before. Disabling sends
// WM_CANCELMODE and takes the focus from the window and its children.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
// Whether the window is minimised (ShowWindow with SW_MINIMIZE,
// SW_SHOWMINIMIZED or SW_SHOWMINNOACTIVE, until SW_RESTORE or
// SW_SHOWNORMAL).
BOOL IsIconic(HWND hwnd);
// Whether the window and every window above it are visible.
BOOL IsWindowVisible(HWND hwnd);

// Moves the keyboard focus (WM_KILLFOCUS to the old window, WM_SETFOCUS to
// the new one) and answers the window that had it.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL GetWindowRect(HWND hwnd, LPRECT rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect); // origin 0, 0
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
// Maps points from one window's client coordinates to another's (null: the
// screen); answers the offset as MAKELONG(dx, dy), 0 on failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Grows a client rectangle by the frame that windows of the style have (no
// window has a menu bar here).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
int GetSystemMetrics(int index);

// Default handling: texts (WM_NCCREATE, WM_SETTEXT, WM_GETTEXT,
// WM_GETTEXTLENGTH), WM_CLOSE destroys the window, WM_MOUSEWHEEL goes on to
// the parent, WM_QUERYENDSESSION answers TRUE; anything else answers 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform
{
// Called on the creating thread with each new window of that thread before
// the window receives its first message (the class library attaches its
// window objects here). Installs the calling thread's hook and answers the
// previous one; null removes it.
typedef void (*WindowCreationHook)(HWND hwnd);
// Sets a system metric (tests); answers the old value. The screen's size
// (SM_CXSCREEN, SM_CYSCREEN) carries over to the virtual screen and to the
// GDI's screen.
int SetSystemMetric(int index, int value);
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook);
} // namespace platform

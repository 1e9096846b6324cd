// Scroll bars of the stand-in window system: the range, page and position
// of a window's own bars (WS_HSCROLL, WS_VSCROLL) and of scroll bar
// controls ("ScrollBar"), the size grip (SBS_SIZEGRIP) that sizes its
// top-level window within the limits of WM_GETMINMAXINFO, and ScrollWindow.
//
// The bars keep their state only: nothing draws a window's own bars, and a
// program scrolls through SetScrollInfo and the WM_HSCROLL/WM_VSCROLL
// messages it sends itself (as a test or the step driver does).
#pragma once

#include "WinUser.h"

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// Scroll bar control styles and messages.
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_SIZEBOX 0x0008L
#define SBS_SIZEGRIP 0x0010L
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
#define WC_SCROLLBARA "ScrollBar"

// ScrollWindowEx flags.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

struct SCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

// Sets the parts of a bar that fMask names; the page is held to the range's
// length and the position to min..max - page + 1. Answers the position; 0
// for a bad window, bar or structure size.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// Answer the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
// Adds or removes WS_HSCROLL / WS_VSCROLL.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// Moves the window's content by (dx, dy): the children (with a null
// scroll rectangle) and the client area, which is invalidated to be drawn
// again at its new place.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

namespace platform::ws
{
// The window's tracking limits: the system's, then its own answer to
// WM_GETMINMAXINFO.
MINMAXINFO TrackingLimits(HWND hwnd);
// Sizes a top-level window (its top-left corner stays) as a user dragging
// its lower right corner would: within the tracking limits. Answers the
// size it got.
SIZE SizeWithinLimits(HWND hwnd, int width, int height);
void RegisterScrollBarClass();
} // namespace platform::ws

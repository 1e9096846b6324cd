// Painting in the stand-in window system.
//
// Every top-level window has a surface of 32-bit pixels (blue, green, red,
// fourth byte; rows top-down) as large as its window rectangle, into which
// the window and its children paint: the frame (borders, edges, caption,
// scroll bars) by the system, the client areas through their WM_PAINT.
//
// Each window has an update region, the part of its client area to be
// painted again. InvalidateRect adds to it (also to the children's, unless
// the window clips its children), showing, moving and sizing windows add the
// parts uncovered; when a thread's queue holds no posted message it answers
// WM_PAINT for such a window (parents before their children). BeginPaint
// sends WM_ERASEBKGND first when the invalidation asked for it, empties the
// update region and answers a context clipped to the region painted; its
// drawing reaches only the visible part of the window: inside every window
// above it, outside its children with WS_CLIPCHILDREN and outside the
// siblings above it with WS_CLIPSIBLINGS.
//
// A window's context (GetDC) draws on its whole client area, a window context
// (GetWindowDC) on the whole window, frame included, so that a control can
// draw over its own edge. The display learns of the parts painted (see
// DisplayBackend.h).
#pragma once

#include "WinUser.h"

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase; // the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

#define WM_NCPAINT 0x0085

// A null rectangle is the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The bounds of the update region (client coordinates); FALSE when it is
// empty. With erase set, WM_ERASEBKGND is sent now if the region asks for it.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Sends WM_PAINT now to the window and to its children that wait for one.
BOOL UpdateWindow(HWND hwnd);
// Invalidates or validates (a rectangle of) the window, and with its
// children (RDW_ALLCHILDREN, or unless the window clips them without
// RDW_NOCHILDREN); RDW_FRAME draws the frame again; RDW_UPDATENOW and
// RDW_ERASENOW paint now. Regions are not offered: the region must be null.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// GetDC and GetWindowDC of a window (WinGdi.h) come from here: the client
// area's context and the whole window's, frame included.

namespace platform
{
// Reads one pixel of a top-level window's surface as a COLORREF (surface
// coordinates, the window rectangle's top-left corner at 0, 0); false
// outside it or for a window that is not top-level.
bool ReadSurfacePixel(HWND topLevel, int x, int y, COLORREF* rgb);
// Paints every window of the calling thread that waits for WM_PAINT, as the
// message loop would, and answers how many WM_PAINT it sent.
int PaintPendingWindows();
} // namespace platform

// The seam between the window system and a display that shows its top-level
// windows (the X11 backend) or none (headless, the default).
//
// The window system owns every pixel: each top-level window (any window
// without WS_CHILD: frames, dialogs, pop-ups, tooltips, drop-down lists) has
// a 32-bit surface as large as its window rectangle, frame included, into
// which its whole tree paints. A display backend mirrors those windows:
// the window system tells it what happens to them (IDisplayBackend), and
// the backend hands the user's input back through the Inject... functions,
// which queue it as a keyboard and a mouse would.
//
// Threads. A backend is installed by the thread that runs the windows (the
// user-interface thread) and is called on that thread only, with one
// exception: Wake, which PostMessage calls from any thread. The Inject...
// functions must be called on the user-interface thread too (typically from
// inside Wait, while the backend reads its connection).
//
// Waiting. When the installing thread's message loop finds its queue empty
// it calls the backend's Wait with the time until its next timer falls due
// (INFINITE when none); Wait returns when input was injected, Wake was
// called, or the time is up. Before waiting the window system reports the
// parts of surfaces painted since the last report (SurfaceChanged), so the
// display is up to date whenever the program is idle.
#pragma once

#include "WinProcessThreads.h"
#include "WinUser.h"

#include <string>

namespace gdi
{
struct CSurface;
}

namespace platform
{
// What a backend learns of a top-level window when it appears.
struct CTopLevelInfo
{
    HWND hwnd = nullptr;
    HWND owner = nullptr; // the top-level window it belongs to (dialogs, pop-ups), or null
    RECT rect{};          // the window rectangle in screen coordinates, frame included
    RECT client{};        // the client area in the surface's coordinates
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title; // UTF-8
    bool visible = false;
};

class IDisplayBackend
{
  public:
    virtual ~IDisplayBackend() = default;

    // A top-level window was created (before it is first shown), or existed
    // when the backend was installed.
    virtual void WindowCreated(const CTopLevelInfo& window) = 0;
    // It was shown or hidden.
    virtual void WindowShown(HWND hwnd, bool visible) = 0;
    // Its window rectangle (screen coordinates) moved or changed size; after
    // a change of size its surface is a new one of the new size, painted
    // anew before the next SurfaceChanged.
    virtual void WindowMoved(HWND hwnd, const RECT& rect) = 0;
    virtual void WindowRetitled(HWND hwnd, const std::string& title) = 0;
    // It is being destroyed; its surface goes with it.
    virtual void WindowDestroyed(HWND hwnd) = 0;
    // Parts of its surface changed: rectangles in surface coordinates, each
    // inside the surface, count at least 1.
    virtual void SurfaceChanged(HWND hwnd, const RECT* rects, int count) = 0;
    // The pointer shape the window system wants while the pointer is over a
    // window of this top-level window (SetCursor); null hides it.
    virtual void CursorChanged(HWND hwnd, HCURSOR cursor) { (void)hwnd, (void)cursor; }
    // The mouse was captured by a window of this top-level window (the
    // display should keep sending pointer input while a button is down
    // outside it), or released (null).
    virtual void CaptureChanged(HWND topLevel) { (void)topLevel; }

    // Waits at most timeoutMs milliseconds (INFINITE: no limit) for input,
    // a Wake or the time; see above.
    virtual void Wait(DWORD timeoutMs) = 0;
    // Ends a Wait in progress, or the next one at once. Any thread.
    virtual void Wake() = 0;
};

// Installs a backend for the calling thread's windows (null uninstalls it)
// and answers the previous one. On install the backend learns of every
// top-level window the thread already has (WindowCreated, then
// SurfaceChanged for the whole of each visible one). The backend must
// stay alive until it is uninstalled.
IDisplayBackend* InstallDisplayBackend(IDisplayBackend* backend);
// The installed backend, or null (headless).
IDisplayBackend* CurrentDisplayBackend();

// Reports now (SurfaceChanged) the parts of the calling thread's surfaces
// painted since the last report.
void FlushDisplay();

// The pixels of a top-level window of the calling thread; false for other
// windows. The surface stays valid until the window changes size or is
// destroyed.
bool GetTopLevelSurface(HWND hwnd, gdi::CSurface* surface);

// Input, as the display delivers it. Screen coordinates; keyFlags are the
// MK_ flags of the buttons and modifiers held. Pointer input goes to the
// window that has the mouse captured, else to the window under the point
// (WindowFromPoint); keyboard input to the window with the focus. Each
// call only queues the input: the message loop delivers it in order.

// The pointer moved to a point.
void InjectPointerMove(POINT screen, WPARAM keyFlags);
// A button (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON) went down or up at a
// point. A second press of the same button soon and near enough becomes a
// double click for windows whose class asks for them (CS_DBLCLKS).
void InjectPointerButton(POINT screen, UINT button, bool down, WPARAM keyFlags);
// The wheel turned by delta (WHEEL_DELTA per notch, positive away from the
// user) with the pointer at a point; it goes to the focus window.
void InjectWheel(POINT screen, int delta, WPARAM keyFlags);
// A key went down or up (a virtual key; repeats are further downs). The key
// state (GetKeyState, GetAsyncKeyState) follows. The characters a key types
// come apart, through InjectChar: TranslateMessage adds none for these keys.
void InjectKey(UINT virtualKey, bool down);
// The same for input without a keyboard layout of its own (the step driver):
// with translate set, TranslateMessage types the key's character.
void InjectKeyStroke(UINT virtualKey, bool down, bool translate);
// A character was typed (a Unicode code point), after its key went down.
void InjectChar(char32_t character);
// The display went away: every modal loop of the calling thread ends with
// IDCANCEL and message boxes answer IDCANCEL, now and from now on. Called
// from inside Wait; the backend still gets the usual calls afterwards.
void InjectDisplayLost();
bool IsDisplayLost();
// The user asked to close a top-level window (its close box): WM_CLOSE.
void InjectCloseRequest(HWND hwnd);
// The window manager moved or resized a top-level window (screen
// coordinates, frame included).
void InjectWindowMoved(HWND hwnd, const RECT& rect);
// The display activated a top-level window (it gets the focus back where
// it left it) or took the activation away.
void InjectActivation(HWND hwnd, bool active);
// The screen's size and work area follow the display's with
// platform::SetSystemMetric(SM_CXSCREEN / SM_CYSCREEN, ...) (WinWindow.h) and
// platform::SetWorkArea (WinSystemParameters.h).
//
// The whole surface of a top-level window must be shown again (an expose):
// reported with the next SurfaceChanged.
void InjectExpose(HWND hwnd, const RECT& rect);
} // namespace platform

// The inside of the stand-in window system, shared by its parts (windows,
// queues, controls, dialogs) and by nothing else.
//
// A window is a CWindow kept in a process-wide table under its HWND, an
// opaque number that is never reused, so that a destroyed or made-up handle
// is reported instead of followed. Each window belongs to the thread that
// created it: only PostMessage and IsWindow may be called from other threads;
// everything else touches the window's fields and must run on its thread.
// Each thread has one message queue (posted messages, guarded by a mutex,
// since any thread may post) and its own timers, focus and capture.
#pragma once

#include "WinUser.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::ws
{
// The state a built-in window class keeps for each of its windows.
class CWindowData
{
  public:
    virtual ~CWindowData() = default;
};

struct CWindowClass
{
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbWndExtra = 0;
    HINSTANCE instance = nullptr;
    bool builtIn = false; // registered by the platform; cannot be removed
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
};

struct CTimer
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    LONGLONG period = 0; // in performance-counter ticks
    LONGLONG due = 0;
    TIMERPROC proc = nullptr;
};

// The window of keyboard input that goes to whatever window has the focus
// when the message is taken (PostKeyboardInput).
inline HWND const kFocusWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
// The window of pointer input, which goes to the capture window or the
// window under its screen point (MSG::pt) when the queue reaches it.
inline HWND const kPointerWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(-3));

// One thread's message queue. The posted list and the quit request are
// guarded by the mutex; the rest is touched by the owning thread only.
class CThreadQueue
{
  public:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;

    std::vector<CTimer> timers;
    UINT_PTR nextThreadTimerId = 1;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    // The display went away: modal loops end as cancelled.
    bool displayLost = false;
};

// A bit of a key message's lParam that the platform leaves unused: the key
// came from a display that delivers the characters it types itself
// (InjectChar), so TranslateMessage adds none.
inline constexpr LPARAM kCharacterComesApart = LPARAM(1) << 25;

// A scroll bar's range, page and position (SetScrollInfo): the window's
// horizontal and vertical bars and a scroll bar control's own.
struct CScrollState
{
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

struct CWindow
{
    HWND hwnd = nullptr;
    std::shared_ptr<const CWindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    UINT_PTR id = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // in z-order, topmost first
    RECT rect{};                // window rectangle: parent-client coordinates for a child, screen otherwise
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra; // the class's extra bytes (the dialog's longs live here)
    HFONT font = nullptr;
    std::unique_ptr<CWindowData> data;
    std::shared_ptr<CThreadQueue> queue;
    std::thread::id thread;
    bool destroying = false;
    HWND lastFocus = nullptr; // a top-level window's focus when it was deactivated
    CScrollState scroll[3];   // SB_HORZ, SB_VERT, SB_CTL
    HICON icons[2] = {};      // WM_SETICON: ICON_SMALL, ICON_BIG

    // Painting: the part of the client area waiting for WM_PAINT, in client
    // coordinates (rectangles that do not overlap), whether WM_ERASEBKGND
    // comes first, and whether the frame must be drawn again.
    std::vector<RECT> update;
    bool erase = false;
    bool frameDirty = false;
    bool painting = false;
    unsigned paints = 0; // BeginPaint calls
    // A WM_PAINT for the region was taken from the queue and not dispatched:
    // the queue answers no other until the region grows.
    bool paintTaken = false;
    // A top-level window's surface, as large as its window rectangle.
    std::vector<uint32_t> pixels;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The parts of the surface painted since the display last learnt of them.
    std::vector<RECT> changed;
};

typedef std::shared_ptr<CWindow> WindowPtr;

// The calling thread's queue, created on first use.
const std::shared_ptr<CThreadQueue>& CurrentQueue();

// The window of a handle from any thread, or null.
WindowPtr FindAnyThread(HWND hwnd);
// The window of a handle that belongs to the calling thread, or null with the
// last error set (ERROR_INVALID_WINDOW_HANDLE, ERROR_WINDOW_OF_OTHER_THREAD).
WindowPtr Find(HWND hwnd);

// The class registered under a name (compared without regard to case), the
// built-in classes included; null when there is none.
std::shared_ptr<const CWindowClass> FindClass(const std::string& name);

// Calls the window's current procedure, keeping the window alive meanwhile.
LRESULT CallProc(const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends WM_COMMAND with the window's id and a notification code to its parent.
void NotifyParent(const WindowPtr& window, UINT code);

// The window's built-in class state, of the type the class keeps.
template <class T> T* DataOf(const WindowPtr& window)
{
    return window ? dynamic_cast<T*>(window->data.get()) : nullptr;
}

// Registers the built-in control classes (button, edit, static, list box,
// combo box) and the dialog class through RegisterBuiltInClass; called once,
// when the class table is first used.
void RegisterBuiltInClasses();
void RegisterBuiltInClass(const char* name, WNDPROC proc, int cbWndExtra);

// Copies text into a caller's buffer of count characters (terminator
// included) without cutting a character in two; answers the bytes copied.
int CopyText(const std::string& text, LPSTR buffer, int count);

// Whether a window and every window above it are enabled and visible: what a
// user can reach with the mouse or the keyboard.
bool IsReachable(HWND hwnd);

// The top-level windows of the process, topmost first.
std::vector<HWND> TopLevelOrder();
// Puts a top-level window first in the order (or last), topmost windows
// staying above the others.
void RaiseTopLevel(HWND hwnd, bool bottom = false);

// The scroll bars a window shows in its frame (WS_VSCROLL, WS_HSCROLL); a
// combo box has none: its scroll styles are its drop-down list's.
DWORD FrameScrollBars(const CWindow& window);
// The frame widths of a window, its client origin in screen coordinates and
// its client size.
RECT Insets(const CWindow& window);
POINT ClientOrigin(const WindowPtr& window);
SIZE ClientSize(const CWindow& window);
// The top-level window above a window (itself for one).
WindowPtr TopLevelOf(const WindowPtr& window);

// Turns queued pointer input (kPointerWindow) into the message of the
// window it goes to; false when it goes to none and is dropped. Runs
// outside the queue's lock: it sends WM_NCHITTEST and WM_SETCURSOR.
bool ResolvePointer(MSG& msg);
// The key state (GetKeyState) follows the keyboard and button messages as
// they are taken from the queue.
void NoteInputTaken(const MSG& msg);
// Ends the display backend's wait when the queue is its thread's.
void WakeDisplay(const CThreadQueue& queue);
// DefWindowProc's answers to WM_NCHITTEST (screen point), WM_SETCURSOR and
// WM_ERASEBKGND (the class brush over the clip box).
LRESULT DefaultHitTest(const WindowPtr& window, POINT screen);
LRESULT DefaultSetCursor(const WindowPtr& window, HWND over, int hit, UINT mouseMessage);
LRESULT DefaultErase(const WindowPtr& window, HDC dc);

// Painting (WinPaint.cpp): whether any window of the calling thread waits
// for WM_PAINT, and that window (the topmost top-level's first, parents
// before children); the surface bookkeeping of a top-level window.
HWND NextWindowToPaint();
// The window the queue answers WM_PAINT for, drawing the frames that wait
// on the way; null when none (or none that the filter takes).
HWND TakePaintWindow(HWND filter, bool remove);
// The context of a window's client area; the surface's changed parts.
HDC GetClientDC(HWND hwnd);
HDC GetWholeWindowDC(HWND hwnd);
// Draws a window's frame (WM_NCPAINT's default); the visible part of a
// window in its surface's coordinates.
void DrawFrame(const WindowPtr& window);
std::vector<RECT> VisibleRegionOf(const WindowPtr& window, bool wholeWindow);
void NoteSurfaceChanged(HWND topLevel, const RECT& rect);
void SurfaceFollowsWindow(const WindowPtr& window);
// Reports the changed parts of the thread's surfaces to the display.
void FlushSurfaceChanges();
// Invalidates a window with its frame and all its children, erasing.
void InvalidateTree(const WindowPtr& window);
// The window system's part of creation, showing, moving and destruction:
// surfaces, invalidation and the display's notices.
void OnWindowCreated(const WindowPtr& window);
void OnWindowShown(const WindowPtr& window, bool visible);
void OnWindowMoved(const WindowPtr& window, const RECT& oldRect, bool sized);
void OnWindowDestroyed(const WindowPtr& window);
void OnWindowTextChanged(const WindowPtr& window);
} // namespace platform::ws

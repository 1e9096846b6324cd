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
} // namespace platform::ws

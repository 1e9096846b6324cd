// One connection to an X11 display server, as the display backend uses it:
// the screen and visual it draws with, the atoms it speaks to the window
// manager with, whether shared-memory images work, and what happens when the
// server goes away.
//
// Xlib treats a broken connection as fatal: by default it prints a few lines
// and exits. A connection opened here instead only records that it is lost
// (Lost() turns true and stays so, every later Xlib call on it does nothing)
// and the process goes on, so that its modal loops can end as cancelled and
// the program take its own failure road.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace platform::x11
{
class CX11Connection
{
  public:
    // Opens the display named (":1"; "" for $DISPLAY). Null, with the reason
    // in error, when no server answers there.
    static std::unique_ptr<CX11Connection> Open(const std::string& name, std::string& error);
    ~CX11Connection();
    CX11Connection(const CX11Connection&) = delete;
    CX11Connection& operator=(const CX11Connection&) = delete;

    Display* display() const { return m_display; }
    const std::string& Name() const { return m_name; }
    int Screen() const { return m_screen; }
    Window Root() const { return m_root; }
    Visual* VisualOf() const { return m_visual; }
    int Depth() const { return m_depth; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    // Whether images may travel through shared memory (MIT-SHM on a local
    // server); cleared when the server refuses a segment.
    bool ShmUsable() const { return m_shm; }
    void DisableShm() { m_shm = false; }
    int ShmCompletionEvent() const { return m_shmCompletion; }
    // Whether a window manager runs that puts its own frame and title
    // around managed windows: they then show only their client area (the
    // window system's frame would be a second one). Tests may set it.
    bool WindowManagerFrames() const { return m_windowManager; }
    void SetWindowManagerFrames(bool frames) { m_windowManager = frames; }
    // The file descriptor to wait on for the server's events.
    int Fd() const;

    // Whether the connection broke (the server went away).
    bool Lost() const { return m_lost; }

    // Runs a few requests and answers whether the server refused any of
    // them (X errors are otherwise reported asynchronously and ignored by
    // the backend, since a window may be destroyed by the server's side at
    // any time).
    template <class F> bool Trapped(F&& requests)
    {
        BeginTrap();
        requests();
        return EndTrap();
    }

    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmWindowType = 0;
    Atom netWmWindowTypeDialog = 0;
    Atom netWmWindowTypeNormal = 0;
    Atom netWmState = 0;
    Atom netWmStateModal = 0;

  private:
    CX11Connection() = default;
    void BeginTrap();
    bool EndTrap();

    static int OnIoError(Display* display);
    static void OnIoErrorExit(Display* display, void* self);
    static int OnError(Display* display, XErrorEvent* error);

    Display* m_display = nullptr;
    std::string m_name;
    int m_screen = 0;
    Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_shm = false;
    bool m_windowManager = false;
    int m_shmCompletion = -1;
    bool m_lost = false;
    int m_trapDepth = 0;
    bool m_trapped = false;
};
} // namespace platform::x11

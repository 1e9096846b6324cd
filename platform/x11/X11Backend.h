// The display backend that shows the window system's top-level windows on an
// X11 server and feeds the server's input back into the window system.
//
// Each top-level window becomes an X window of its rectangle, showing its
// surface (CX11Window); pointer, wheel and key events become the window
// system's injected input; the close box, moves and resizes by the window
// manager, focus changes and exposes reach the window as the system's own
// messages. Exposes are repainted from the surface as it stands, without
// running any paint code.
//
// Wait serves the X connection, the posted-message queue (Wake writes to an
// event descriptor that Wait polls beside the connection) and the timers
// (its time-out), so a PostMessage from another thread wakes a modal loop at
// once.
//
// When the server goes away, every modal loop of the thread ends as
// cancelled (and any started later ends so at once), and the process is
// marked to leave by its failure road: at exit it writes one line saying the
// display was lost and exits with status 1, whatever status it was leaving
// with.
#pragma once

#include "DisplayBackend.h"
#include "X11Connection.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace platform::x11
{
class CX11Window;

class CX11Backend final : public IDisplayBackend
{
  public:
    // Connects to a display (":1"; "" for $DISPLAY). Null, with the reason
    // in error, when no server answers there.
    static std::unique_ptr<CX11Backend> Open(const std::string& displayName, std::string& error);
    // A backend for a display that never answered (why: the connection's
    // error): lost from the start.
    static std::unique_ptr<CX11Backend> Unreachable(const std::string& why);
    ~CX11Backend() override;

    CX11Connection& Connection() { return *m_connection; }
    bool Lost() const { return m_lost; }
    // The X window that shows a top-level window, or 0.
    Window XWindowOf(HWND hwnd) const;

    void WindowCreated(const CTopLevelInfo& window) override;
    void WindowShown(HWND hwnd, bool visible) override;
    void WindowMoved(HWND hwnd, const RECT& rect) override;
    void WindowRetitled(HWND hwnd, const std::string& title) override;
    void WindowDestroyed(HWND hwnd) override;
    void SurfaceChanged(HWND hwnd, const RECT* rects, int count) override;
    void CaptureChanged(HWND topLevel) override;
    void CursorChanged(HWND hwnd, HCURSOR cursor) override;
    void Wait(DWORD timeoutMs) override;
    void Wake() override;

  private:
    explicit CX11Backend(std::unique_ptr<CX11Connection> connection);
    explicit CX11Backend(const std::string& why);
    // Handles every event the connection holds or can read without waiting.
    void Pump();
    void Handle(XEvent& event);
    void OnKey(XKeyEvent& event, bool down);
    void OnButton(const XButtonEvent& event, bool down);
    void OnLost();
    // Tells the window system, once, that its display is gone.
    void ReportLost();
    CX11Window* WindowOf(HWND hwnd) const;
    CX11Window* WindowOf(Window window) const;
    void ShowWhole(CX11Window& window);
    void GiveFocusToOwner(HWND hwnd);
    Cursor XCursorOf(HCURSOR cursor);

    std::unique_ptr<CX11Connection> m_connection;
    std::map<HWND, std::unique_ptr<CX11Window>> m_windows;
    std::map<Window, HWND> m_handles;
    std::map<HWND, HWND> m_owners; // of the windows that have one
    int m_wakeFd = -1;
    std::atomic<bool> m_woken{false};
    bool m_lost = false;
    bool m_lostReported = false;
    Window m_grab = 0;
    // The display's cursors for the window system's shapes, made once.
    std::map<unsigned, Cursor> m_cursors;
    Cursor m_blankCursor = 0;
    // Exposed parts waiting for the last expose of their series.
    std::map<Window, RECT> m_exposed;
};

// The road by which a program leaves when its display went away: the first
// call arranges that the process, when it exits, writes "<program>: <what>"
// to standard error and exits with status 1. Later calls change nothing.
void LeaveByFailureAtExit(const std::string& what);
} // namespace platform::x11

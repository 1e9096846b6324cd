// One top-level window of the window system shown on an X display: an X
// window of the window's rectangle (frame included, since the window system
// draws the frame into the surface), titled with the window's text, owned
// (transient) by its owner's X window, and showing the surface through an
// image of its size.
#pragma once

#include "DisplayBackend.h"
#include "X11Image.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace platform::x11
{
class CX11Connection;

class CX11Window
{
  public:
    // ownerWindow: the X window of the owner, or 0.
    CX11Window(CX11Connection& connection, const CTopLevelInfo& info, Window ownerWindow);
    ~CX11Window();
    CX11Window(const CX11Window&) = delete;
    CX11Window& operator=(const CX11Window&) = delete;

    HWND Handle() const { return m_hwnd; }
    Window Id() const { return m_window; }
    bool Mapped() const { return m_mapped; }
    // Pop-ups without a caption (tooltips, drop-down lists) go around the
    // window manager: no frame of its own, no focus of their own.
    bool Unmanaged() const { return m_unmanaged; }
    const RECT& Rect() const { return m_rect; }

    void Show(bool visible);
    // The window system moved or resized the window (screen coordinates).
    void Move(const RECT& rect);
    void Retitle(const std::string& title);
    // Puts parts of the surface (surface coordinates) on the window.
    void Present(const gdi::CSurface& surface, const RECT* rects, int count);
    // The surface's rectangle of a rectangle of the X window (an expose).
    RECT SurfaceRectOf(const RECT& shown) const;

    // What the server reported. MapNotify and UnmapNotify:
    void OnMapped(bool mapped) { m_mapped = mapped; }
    // ConfigureNotify: answers whether the window's place or size now
    // differs from what the window system holds (the window manager moved
    // it), with the new rectangle in rect.
    bool OnConfigured(const XConfigureEvent& event, RECT& rect);

  private:
    void EnsureImage(int width, int height);
    // Where the X window is: the window rectangle, or its client area when
    // the window manager frames it.
    RECT XRect() const;

    CX11Connection& m_connection;
    HWND m_hwnd = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
    RECT m_rect{}; // where the window system has it, screen coordinates
    bool m_mapped = false;
    bool m_unmanaged = false;
    // What of the window the X window leaves out on each side (the window
    // system's frame, where the window manager draws its own): zero or the
    // client area's insets.
    RECT m_insets{};
    // The request number of our last move or resize.
    unsigned long m_configureSerial = 0;
    std::unique_ptr<CX11Image> m_image;
};
} // namespace platform::x11

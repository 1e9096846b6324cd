#include "X11Window.h"

#include "X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::x11
{
namespace
{
int WidthOf(const RECT& r)
{
    return std::max<int>(r.right - r.left, 1);
}

int HeightOf(const RECT& r)
{
    return std::max<int>(r.bottom - r.top, 1);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

CX11Window::CX11Window(CX11Connection& connection, const CTopLevelInfo& info, Window ownerWindow)
    : m_connection(connection), m_hwnd(info.hwnd), m_rect(info.rect)
{
    Display* d = connection.display();
    m_unmanaged = (info.style & WS_POPUP) && (info.style & WS_CAPTION) != WS_CAPTION;
    if (connection.WindowManagerFrames() && !m_unmanaged && (info.style & WS_CAPTION) == WS_CAPTION)
        m_insets = RECT{info.client.left, info.client.top, WidthOf(m_rect) - info.client.right,
                        HeightOf(m_rect) - info.client.bottom};
    const RECT shown = XRect();

    XSetWindowAttributes attributes{};
    // No background: the server leaves exposed parts alone until the
    // surface is put there, instead of flashing a colour first.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.override_redirect = m_unmanaged ? True : False;
    attributes.colormap = DefaultColormap(d, connection.Screen());
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask;
    m_window = XCreateWindow(d, connection.Root(), shown.left, shown.top, WidthOf(shown), HeightOf(shown),
                             0, connection.Depth(), InputOutput, connection.VisualOf(),
                             CWBackPixmap | CWBorderPixel | CWBitGravity | CWOverrideRedirect | CWColormap |
                                 CWEventMask,
                             &attributes);
    m_gc = XCreateGC(d, m_window, 0, nullptr);

    // The window manager places the window where the window system has it
    // and, for windows without a sizing frame, keeps its size.
    XSizeHints* size = XAllocSizeHints();
    if (size)
    {
        size->flags = USPosition | PPosition | PSize;
        size->x = shown.left;
        size->y = shown.top;
        size->width = WidthOf(shown);
        size->height = HeightOf(shown);
        if (!(info.style & WS_THICKFRAME))
        {
            size->flags |= PMinSize | PMaxSize;
            size->min_width = size->max_width = size->width;
            size->min_height = size->max_height = size->height;
        }
        XSetWMNormalHints(d, m_window, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints)
    {
        hints->flags = InputHint | StateHint;
        hints->input = m_unmanaged ? False : True;
        hints->initial_state = NormalState;
        XSetWMHints(d, m_window, hints);
        XFree(hints);
    }
    XClassHint* classHint = XAllocClassHint();
    if (classHint)
    {
        char name[] = "orbryn";
        char className[] = "Orbryn";
        classHint->res_name = program_invocation_short_name && *program_invocation_short_name
                                  ? program_invocation_short_name
                                  : name;
        classHint->res_class = className;
        XSetClassHint(d, m_window, classHint);
        XFree(classHint);
    }
    Atom protocols[] = {connection.wmDeleteWindow};
    XSetWMProtocols(d, m_window, protocols, 1);
    if (ownerWindow)
        XSetTransientForHint(d, m_window, ownerWindow);
    const bool dialog = ownerWindow || (info.style & DS_MODALFRAME) || (info.exStyle & WS_EX_DLGMODALFRAME);
    Atom type = dialog ? connection.netWmWindowTypeDialog : connection.netWmWindowTypeNormal;
    XChangeProperty(d, m_window, connection.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    Retitle(info.title);
    EnsureImage(WidthOf(shown), HeightOf(shown));
    if (info.visible)
        Show(true);
}

CX11Window::~CX11Window()
{
    m_image.reset();
    if (m_connection.Lost())
        return;
    Display* d = m_connection.display();
    XFreeGC(d, m_gc);
    XDestroyWindow(d, m_window);
    XFlush(d);
}

RECT CX11Window::XRect() const
{
    return RECT{m_rect.left + m_insets.left, m_rect.top + m_insets.top, m_rect.right - m_insets.right,
                m_rect.bottom - m_insets.bottom};
}

void CX11Window::EnsureImage(int width, int height)
{
    if (m_image && m_image->Width() == width && m_image->Height() == height)
        return;
    m_image.reset();
    m_image = std::make_unique<CX11Image>(m_connection, width, height);
}

void CX11Window::Show(bool visible)
{
    if (m_connection.Lost())
        return;
    Display* d = m_connection.display();
    if (visible)
    {
        // A window manager may have moved it while hidden; the window
        // system's place holds when it is shown again.
        m_configureSerial = NextRequest(d);
        XMoveWindow(d, m_window, XRect().left, XRect().top);
        XMapRaised(d, m_window);
    }
    else
        XUnmapWindow(d, m_window);
    XFlush(d);
}

void CX11Window::Move(const RECT& rect)
{
    if (SameRect(rect, m_rect) || m_connection.Lost())
    {
        m_rect = rect;
        return;
    }
    m_rect = rect;
    const RECT shown = XRect();
    Display* d = m_connection.display();
    XSizeHints* size = XAllocSizeHints();
    if (size)
    {
        long supplied = 0;
        XGetWMNormalHints(d, m_window, size, &supplied);
        size->flags |= USPosition | PPosition | PSize;
        size->x = shown.left;
        size->y = shown.top;
        size->width = WidthOf(shown);
        size->height = HeightOf(shown);
        if (size->flags & PMaxSize)
        {
            size->min_width = size->max_width = size->width;
            size->min_height = size->max_height = size->height;
        }
        XSetWMNormalHints(d, m_window, size);
        XFree(size);
    }
    m_configureSerial = NextRequest(d);
    XMoveResizeWindow(d, m_window, shown.left, shown.top, WidthOf(shown), HeightOf(shown));
    XFlush(d);
}

void CX11Window::Retitle(const std::string& title)
{
    if (m_connection.Lost())
        return;
    Display* d = m_connection.display();
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    // Both names, as UTF-8: window managers read _NET_WM_NAME, older tools
    // WM_NAME.
    XChangeProperty(d, m_window, m_connection.netWmName, m_connection.utf8String, 8, PropModeReplace, bytes,
                    int(title.size()));
    XChangeProperty(d, m_window, XA_WM_NAME, m_connection.utf8String, 8, PropModeReplace, bytes,
                    int(title.size()));
    XFlush(d);
}

void CX11Window::Present(const gdi::CSurface& surface, const RECT* rects, int count)
{
    if (m_connection.Lost() || !surface.first)
        return;
    // The X window shows the surface without the insets: the surface's
    // rectangles move by them.
    const int width = surface.width - m_insets.left - m_insets.right;
    const int height = surface.height - m_insets.top - m_insets.bottom;
    EnsureImage(std::max(width, 1), std::max(height, 1));
    std::vector<RECT> moved(rects, rects + count);
    for (RECT& r : moved)
        OffsetRect(&r, -m_insets.left, -m_insets.top);
    m_image->Show(surface, m_insets.left, m_insets.top, moved.data(), count, m_window, m_gc);
}

RECT CX11Window::SurfaceRectOf(const RECT& shown) const
{
    RECT r = shown;
    OffsetRect(&r, m_insets.left, m_insets.top);
    return r;
}

bool CX11Window::OnConfigured(const XConfigureEvent& event, RECT& rect)
{
    // Reports the server made before handling our last move are out of
    // date: the window system's place is newer.
    if (event.serial < m_configureSerial)
        return false;
    int x = event.x, y = event.y;
    if (!event.send_event)
    {
        // A real configure event is relative to the parent, which is the
        // window manager's frame when there is one.
        Window child = 0;
        if (!XTranslateCoordinates(m_connection.display(), m_window, m_connection.Root(), 0, 0, &x, &y,
                                   &child))
            return false;
    }
    rect = RECT{x - m_insets.left, y - m_insets.top, x + event.width + m_insets.right,
                y + event.height + m_insets.bottom};
    if (SameRect(rect, m_rect))
        return false;
    m_rect = rect;
    return true;
}
} // namespace platform::x11

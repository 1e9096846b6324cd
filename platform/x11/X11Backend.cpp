#include "X11Backend.h"

#include "X11Keys.h"
#include "X11Window.h"

#include "GdiObjects.h"
#include "WinInput.h"

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::x11
{
namespace
{
std::mutex g_leaveMutex;
std::string* g_leaveWhat = nullptr; // kept until exit, on purpose

void LeaveNow()
{
    std::string what;
    {
        std::lock_guard<std::mutex> lock(g_leaveMutex);
        what = *g_leaveWhat;
    }
    std::fflush(nullptr);
    const char* program = program_invocation_short_name && *program_invocation_short_name
                              ? program_invocation_short_name
                              : "orbryn";
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::fflush(stderr);
    // Nothing else of the process runs after this: its static objects may
    // still hold windows of the display that is gone.
    _exit(1);
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
} // namespace

void LeaveByFailureAtExit(const std::string& what)
{
    std::lock_guard<std::mutex> lock(g_leaveMutex);
    if (g_leaveWhat)
        return;
    g_leaveWhat = new std::string(what);
    std::atexit(&LeaveNow);
}

std::unique_ptr<CX11Backend> CX11Backend::Open(const std::string& displayName, std::string& error)
{
    std::unique_ptr<CX11Connection> connection = CX11Connection::Open(displayName, error);
    if (!connection)
        return nullptr;
    return std::unique_ptr<CX11Backend>(new CX11Backend(std::move(connection)));
}

CX11Backend::CX11Backend(std::unique_ptr<CX11Connection> connection) : m_connection(std::move(connection))
{
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Held keys repeat as further presses without releases between them,
    // as the window system's keys do.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_connection->display(), True, &supported);
}

std::unique_ptr<CX11Backend> CX11Backend::Unreachable(const std::string& why)
{
    return std::unique_ptr<CX11Backend>(new CX11Backend(why));
}

CX11Backend::CX11Backend(const std::string& why) : m_lost(true)
{
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    LeaveByFailureAtExit(why);
    ReportLost();
}

CX11Backend::~CX11Backend()
{
    m_windows.clear();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

Window CX11Backend::XWindowOf(HWND hwnd) const
{
    CX11Window* window = WindowOf(hwnd);
    return window ? window->Id() : 0;
}

CX11Window* CX11Backend::WindowOf(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

CX11Window* CX11Backend::WindowOf(Window window) const
{
    auto it = m_handles.find(window);
    return it == m_handles.end() ? nullptr : WindowOf(it->second);
}

void CX11Backend::WindowCreated(const CTopLevelInfo& info)
{
    if (m_lost || WindowOf(info.hwnd))
        return;
    CX11Window* owner = info.owner ? WindowOf(info.owner) : nullptr;
    auto window = std::make_unique<CX11Window>(*m_connection, info, owner ? owner->Id() : 0);
    if (info.owner)
        m_owners[info.hwnd] = info.owner;
    m_handles[window->Id()] = info.hwnd;
    m_windows[info.hwnd] = std::move(window);
}

void CX11Backend::WindowShown(HWND hwnd, bool visible)
{
    CX11Window* window = m_lost ? nullptr : WindowOf(hwnd);
    if (!window)
        return;
    if (!visible)
        GiveFocusToOwner(hwnd);
    window->Show(visible);
}

void CX11Backend::GiveFocusToOwner(HWND hwnd)
{
    // A dialog that goes hands the keyboard back to the window it belongs
    // to, as the owner is activated again there; X would give it to the
    // root.
    auto owner = m_owners.find(hwnd);
    CX11Window* window = WindowOf(hwnd);
    CX11Window* to = owner == m_owners.end() ? nullptr : WindowOf(owner->second);
    if (!window || !to || !to->Mapped() || !window->Mapped())
        return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_connection->display(), &focus, &revert);
    if (focus == window->Id())
        XSetInputFocus(m_connection->display(), to->Id(), RevertToParent, CurrentTime);
}

void CX11Backend::WindowMoved(HWND hwnd, const RECT& rect)
{
    if (CX11Window* window = m_lost ? nullptr : WindowOf(hwnd))
        window->Move(rect);
}

void CX11Backend::WindowRetitled(HWND hwnd, const std::string& title)
{
    if (CX11Window* window = m_lost ? nullptr : WindowOf(hwnd))
        window->Retitle(title);
}

void CX11Backend::WindowDestroyed(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    if (!m_lost)
        GiveFocusToOwner(hwnd);
    m_owners.erase(hwnd);
    if (m_grab == it->second->Id())
        m_grab = 0;
    m_exposed.erase(it->second->Id());
    m_handles.erase(it->second->Id());
    m_windows.erase(it);
}

void CX11Backend::SurfaceChanged(HWND hwnd, const RECT* rects, int count)
{
    CX11Window* window = m_lost ? nullptr : WindowOf(hwnd);
    gdi::CSurface surface;
    if (window && count > 0 && GetTopLevelSurface(hwnd, &surface))
        window->Present(surface, rects, count);
}

void CX11Backend::ShowWhole(CX11Window& window)
{
    gdi::CSurface surface;
    if (!GetTopLevelSurface(window.Handle(), &surface))
        return;
    const RECT whole{0, 0, surface.width, surface.height};
    window.Present(surface, &whole, 1);
}

void CX11Backend::CaptureChanged(HWND topLevel)
{
    if (m_lost)
        return;
    Display* d = m_connection->display();
    CX11Window* window = topLevel ? WindowOf(topLevel) : nullptr;
    if (window && window->Mapped())
    {
        // Pointer input keeps coming to the captured window when the
        // pointer leaves it, as a held button's does.
        if (XGrabPointer(d, window->Id(), True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
            m_grab = window->Id();
    }
    else if (m_grab)
    {
        XUngrabPointer(d, CurrentTime);
        m_grab = 0;
    }
    XFlush(d);
}

Cursor CX11Backend::XCursorOf(HCURSOR cursor)
{
    Display* d = m_connection->display();
    unsigned shape = XC_left_ptr;
    if (!cursor)
    {
        // No cursor: an empty one.
        if (!m_blankCursor)
        {
            char empty = 0;
            Pixmap pixmap = XCreateBitmapFromData(d, m_connection->Root(), &empty, 1, 1);
            XColor black{};
            m_blankCursor = XCreatePixmapCursor(d, pixmap, pixmap, &black, &black, 0, 0);
            XFreePixmap(d, pixmap);
        }
        return m_blankCursor;
    }
    // The standard shapes have the display's own; a program's cursors from
    // its resources show as the arrow.
    static const struct
    {
        LPCSTR id;
        unsigned shape;
    } kShapes[] = {
        {IDC_IBEAM, XC_xterm},
        {IDC_WAIT, XC_watch},
        {IDC_CROSS, XC_crosshair},
        {IDC_SIZENWSE, XC_bottom_right_corner},
        {IDC_SIZENESW, XC_bottom_left_corner},
        {IDC_SIZEWE, XC_sb_h_double_arrow},
        {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_SIZEALL, XC_fleur},
        {IDC_NO, XC_X_cursor},
        {IDC_HAND, XC_hand2},
    };
    for (const auto& entry : kShapes)
        if (LoadCursorA(nullptr, entry.id) == cursor)
            shape = entry.shape;
    auto it = m_cursors.find(shape);
    if (it != m_cursors.end())
        return it->second;
    const Cursor made = XCreateFontCursor(d, shape);
    m_cursors[shape] = made;
    return made;
}

void CX11Backend::CursorChanged(HWND hwnd, HCURSOR cursor)
{
    if (m_lost)
        return;
    const Cursor shape = XCursorOf(cursor);
    if (CX11Window* window = hwnd ? WindowOf(hwnd) : nullptr)
        XDefineCursor(m_connection->display(), window->Id(), shape);
    else
        for (const auto& [handle, shown] : m_windows)
            XDefineCursor(m_connection->display(), shown->Id(), shape);
    XFlush(m_connection->display());
}

void CX11Backend::Wake()
{
    const uint64_t one = 1;
    // A full counter already wakes the waiter; nothing is lost then.
    if (m_wakeFd >= 0 && write(m_wakeFd, &one, sizeof one) < 0 && errno != EAGAIN)
        return;
}

void CX11Backend::Wait(DWORD timeoutMs)
{
    if (m_lost)
    {
        // The thread's modal loops end by themselves now; a loop of its own
        // that still waits is woken by posts, else looks again now and then.
        if (!m_lostReported)
            return ReportLost();
        pollfd wake{m_wakeFd, POLLIN, 0};
        if (poll(&wake, 1, int(std::min<DWORD>(timeoutMs, 100))) > 0)
        {
            uint64_t count = 0;
            while (read(m_wakeFd, &count, sizeof count) > 0)
            {
            }
        }
        return;
    }
    Display* d = m_connection->display();
    // Events already read (by an earlier request's reply) are handled
    // before sleeping, else the poll below would not see them.
    if (XPending(d) > 0 || m_connection->Lost())
    {
        Pump();
        return;
    }
    pollfd fds[2] = {{m_connection->Fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int timeout = timeoutMs == INFINITE ? -1 : int(std::min<DWORD>(timeoutMs, INT_MAX));
    int ready = poll(fds, 2, timeout);
    if (ready < 0)
        return; // a signal: the loop looks again
    if (fds[1].revents & POLLIN)
    {
        uint64_t count = 0;
        while (read(m_wakeFd, &count, sizeof count) > 0)
        {
        }
    }
    if (fds[0].revents)
    {
        Pump();
        // A connection the server closed reads as readable with nothing in
        // it; Xlib notices when it reads.
        if ((fds[0].revents & (POLLHUP | POLLERR)) && !m_lost)
        {
            XSync(d, False);
            if (!m_lost)
                OnLost();
        }
    }
}

void CX11Backend::Pump()
{
    Display* d = m_connection->display();
    while (!m_connection->Lost() && XPending(d) > 0)
    {
        XEvent event;
        XNextEvent(d, &event);
        Handle(event);
    }
    if (m_connection->Lost())
        OnLost();
}

void CX11Backend::OnLost()
{
    if (m_lost)
        return;
    m_lost = true;
    LeaveByFailureAtExit("lost the connection to the X11 display " + m_connection->Name());
    ReportLost();
}

void CX11Backend::ReportLost()
{
    if (m_lostReported)
        return;
    m_lostReported = true;
    InjectDisplayLost();
}

void CX11Backend::OnKey(XKeyEvent& event, bool down)
{
    const KeySym base = XkbKeycodeToKeysym(m_connection->display(), KeyCode(event.keycode), 0, 0);
    const UINT key = VirtualKeyOf(base);
    // The characters come from the display's keyboard (its layout, Shift),
    // not from the window system's translation of the key.
    if (!down)
    {
        if (key)
            InjectKey(key, false);
        return;
    }
    char text[32];
    KeySym typed = NoSymbol;
    XLookupString(&event, text, sizeof text, &typed, nullptr);
    if (key)
        InjectKey(key, true);
    // Control and Alt make a key a command (an accelerator), not typing.
    const char32_t character = CharacterOf(typed);
    if (character && !(event.state & (ControlMask | Mod1Mask)))
        InjectChar(character);
}

void CX11Backend::OnButton(const XButtonEvent& event, bool down)
{
    const POINT at{event.x_root, event.y_root};
    WPARAM flags = KeyFlagsOf(event.state);
    UINT button = 0;
    WPARAM flag = 0;
    switch (event.button)
    {
    case Button1:
        button = VK_LBUTTON, flag = MK_LBUTTON;
        break;
    case Button2:
        button = VK_MBUTTON, flag = MK_MBUTTON;
        break;
    case Button3:
        button = VK_RBUTTON, flag = MK_RBUTTON;
        break;
    case Button4:
    case Button5:
        // Wheel notches arrive as presses (and releases) of buttons 4, 5.
        if (down)
            InjectWheel(at, event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, flags);
        return;
    default:
        return;
    }
    // The event's state is the one before it: the flags after it say
    // whether this button is still held.
    flags = down ? (flags | flag) : (flags & ~flag);
    InjectPointerButton(at, button, down, flags);
}

void CX11Backend::Handle(XEvent& event)
{
    CX11Window* window = WindowOf(event.xany.window);
    if (!window)
        return;
    const HWND hwnd = window->Handle();
    switch (event.type)
    {
    case Expose:
    {
        const RECT part{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                        event.xexpose.y + event.xexpose.height};
        auto it = m_exposed.find(window->Id());
        RECT all = it == m_exposed.end() ? part : Union(it->second, part);
        if (event.xexpose.count > 0)
        {
            m_exposed[window->Id()] = all;
            break;
        }
        m_exposed.erase(window->Id());
        gdi::CSurface surface;
        const RECT inSurface = window->SurfaceRectOf(all);
        if (GetTopLevelSurface(hwnd, &surface))
            window->Present(surface, &inSurface, 1);
        break;
    }
    case MapNotify:
        window->OnMapped(true);
        // A shown window that takes the keyboard gets it, as an activated
        // window does; a window manager may have done so already.
        if (!window->Unmanaged())
            XSetInputFocus(m_connection->display(), window->Id(), RevertToParent, CurrentTime);
        ShowWhole(*window);
        break;
    case UnmapNotify:
        window->OnMapped(false);
        break;
    case ConfigureNotify:
    {
        RECT rect{};
        if (window->OnConfigured(event.xconfigure, rect))
            InjectWindowMoved(hwnd, rect);
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == m_connection->wmProtocols &&
            Atom(event.xclient.data.l[0]) == m_connection->wmDeleteWindow)
            InjectCloseRequest(hwnd);
        break;
    case FocusIn:
    case FocusOut:
        // Focus moving inside the window, or keyboard grabs of the window
        // manager, change nothing of the activation.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer ||
            event.xfocus.detail == NotifyPointerRoot || event.xfocus.detail == NotifyDetailNone)
            break;
        InjectActivation(hwnd, event.type == FocusIn);
        break;
    case KeyPress:
    case KeyRelease:
        OnKey(event.xkey, event.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease:
        OnButton(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
    {
        // Only the newest place of a run of moves matters.
        Display* d = m_connection->display();
        XEvent next;
        while (XEventsQueued(d, QueuedAlready) > 0 && (XPeekEvent(d, &next), next.type == MotionNotify) &&
               next.xany.window == event.xany.window)
            XNextEvent(d, &event);
        InjectPointerMove(POINT{event.xmotion.x_root, event.xmotion.y_root}, KeyFlagsOf(event.xmotion.state));
        break;
    }
    case EnterNotify:
        InjectPointerMove(POINT{event.xcrossing.x_root, event.xcrossing.y_root},
                          KeyFlagsOf(event.xcrossing.state));
        break;
    default:
        break;
    }
}
} // namespace platform::x11

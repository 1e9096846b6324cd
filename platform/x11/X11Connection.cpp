#include "X11Connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::x11
{
namespace
{
// The open connections, so that the process-wide Xlib handlers find the
// connection a callback is about; and the handlers that were installed
// before ours, for displays that are not ours (a test's own connection).
std::mutex g_connectionsMutex;
std::vector<CX11Connection*> g_connections;
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIoErrorHandler = nullptr;
bool g_handlersInstalled = false;

CX11Connection* FindConnection(Display* display)
{
    std::lock_guard<std::mutex> lock(g_connectionsMutex);
    auto it = std::find_if(g_connections.begin(), g_connections.end(),
                           [&](CX11Connection* c) { return c->display() == display; });
    return it == g_connections.end() ? nullptr : *it;
}
} // namespace

std::unique_ptr<CX11Connection> CX11Connection::Open(const std::string& name, std::string& error)
{
    const char* shown = XDisplayName(name.empty() ? nullptr : name.c_str());
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display)
    {
        error = std::string("cannot open the X11 display ") + (shown && *shown ? shown : "(none)");
        return nullptr;
    }
    std::unique_ptr<CX11Connection> c(new CX11Connection);
    c->m_display = display;
    c->m_name = DisplayString(display);
    c->m_screen = DefaultScreen(display);
    c->m_root = RootWindow(display, c->m_screen);
    c->m_visual = DefaultVisual(display, c->m_screen);
    c->m_depth = DefaultDepth(display, c->m_screen);
    c->m_screenWidth = DisplayWidth(display, c->m_screen);
    c->m_screenHeight = DisplayHeight(display, c->m_screen);
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        g_connections.push_back(c.get());
        if (!g_handlersInstalled)
        {
            g_previousErrorHandler = XSetErrorHandler(&CX11Connection::OnError);
            g_previousIoErrorHandler = XSetIOErrorHandler(&CX11Connection::OnIoError);
            g_handlersInstalled = true;
        }
    }
    XSetIOErrorExitHandler(display, &CX11Connection::OnIoErrorExit, c.get());

    // Shared memory only works where the server runs on this machine; the
    // extension says it is there, the first segment proves it (see
    // CX11Image).
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps))
    {
        c->m_shm = true;
        c->m_shmCompletion = XShmGetEventBase(display) + ShmCompletion;
    }

    auto atom = [&](const char* atomName) { return XInternAtom(display, atomName, False); };
    c->wmProtocols = atom("WM_PROTOCOLS");
    c->wmDeleteWindow = atom("WM_DELETE_WINDOW");
    c->netWmName = atom("_NET_WM_NAME");
    c->utf8String = atom("UTF8_STRING");
    c->netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
    c->netWmWindowTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    c->netWmWindowTypeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    c->netWmState = atom("_NET_WM_STATE");
    c->netWmStateModal = atom("_NET_WM_STATE_MODAL");

    // A window manager of this age says so on the root window.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, c->m_root, atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &value) == Success &&
        value)
    {
        c->m_windowManager = items == 1 && format == 32;
        XFree(value);
    }
    return c;
}

CX11Connection::~CX11Connection()
{
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        g_connections.erase(std::remove(g_connections.begin(), g_connections.end(), this),
                            g_connections.end());
    }
    // A connection whose server went away stays open: closing it would talk
    // to a server that is not there.
    if (m_display && !m_lost)
        XCloseDisplay(m_display);
}

int CX11Connection::Fd() const
{
    return ConnectionNumber(m_display);
}

void CX11Connection::BeginTrap()
{
    if (m_trapDepth++ == 0)
    {
        XSync(m_display, False);
        m_trapped = false;
    }
}

bool CX11Connection::EndTrap()
{
    XSync(m_display, False);
    const bool refused = m_trapped;
    if (--m_trapDepth == 0)
        m_trapped = false;
    return refused;
}

int CX11Connection::OnIoError(Display* display)
{
    if (CX11Connection* c = FindConnection(display))
    {
        // Xlib marks the display dead before calling us: every later call on
        // it returns at once. The exit handler below keeps the process.
        c->m_lost = true;
        return 0;
    }
    return g_previousIoErrorHandler ? g_previousIoErrorHandler(display) : 0;
}

void CX11Connection::OnIoErrorExit(Display*, void* self)
{
    static_cast<CX11Connection*>(self)->m_lost = true;
}

int CX11Connection::OnError(Display* display, XErrorEvent* error)
{
    if (CX11Connection* c = FindConnection(display))
    {
        if (c->m_trapDepth > 0)
            c->m_trapped = true;
        return 0;
    }
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}
} // namespace platform::x11

#include "XvfbServer.h"

#include "PlatformRoot.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace testsupport
{
namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Where Xvfb's own messages go: a log beside the test's other files.
std::string LogPath()
{
    static int servers = 0;
    return platform::PlatformRoot() + "/xvfb-" + std::to_string(getpid()) + "-" + std::to_string(++servers) +
           ".log";
}

// A test's own connections must not take the test down when their server
// goes, nor when a window they look at went away meanwhile: Xlib's
// defaults would exit the process.
void QuietIoErrorExit(Display*, void*) {}

std::mutex g_usersMutex;
std::vector<Display*> g_users;
XErrorHandler g_otherErrors = nullptr;

int QuietError(Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> lock(g_usersMutex);
        if (std::find(g_users.begin(), g_users.end(), display) != g_users.end())
            return 0;
    }
    return g_otherErrors ? g_otherErrors(display, error) : 0;
}
} // namespace

CXvfbServer::CXvfbServer(int width, int height)
{
    Start(width, height);
}

CXvfbServer::~CXvfbServer()
{
    Stop();
}

void CXvfbServer::Start(int width, int height)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
    {
        m_why = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    const std::string log = LogPath();
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(ready[1]);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        // The server dies with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0)
        {
            dup2(out, 1);
            dup2(out, 2);
        }
        fcntl(ready[1], F_SETFD, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (child < 0)
    {
        close(ready[0]);
        m_why = std::string("cannot fork: ") + std::strerror(errno);
        return;
    }
    m_pid = child;

    // The server writes its display number when it listens.
    std::string number;
    const auto start = Clock::now();
    while (SecondsSince(start) < 15)
    {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) < 0 && errno != EINTR)
            break;
        char c = 0;
        if (p.revents & POLLIN)
        {
            const ssize_t got = read(ready[0], &c, 1);
            if (got == 1 && c != '\n')
            {
                number += c;
                continue;
            }
            if (got == 1 || !number.empty())
                break;
        }
        if (p.revents & POLLHUP)
            break;
    }
    close(ready[0]);
    if (number.empty())
    {
        int status = 0;
        const bool ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
        m_why = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "Xvfb is not installed (the xvfb package)"
                    : "Xvfb gave no display number (its log: " + log + ")";
        if (!ended)
            Kill();
        m_pid = -1;
        return;
    }
    m_name = ":" + number;

    // Listening is not yet answering: wait for a connection to succeed.
    while (SecondsSince(start) < 15)
    {
        if (Display* d = XOpenDisplay(m_name.c_str()))
        {
            XCloseDisplay(d);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_why = "Xvfb on " + m_name + " does not answer (its log: " + log + ")";
    Kill();
    m_pid = -1;
}

void CXvfbServer::Reap(double seconds)
{
    const auto start = Clock::now();
    while (m_pid > 0)
    {
        int status = 0;
        const pid_t got = waitpid(m_pid, &status, WNOHANG);
        if (got == m_pid || (got < 0 && errno == ECHILD))
        {
            m_pid = -1;
            return;
        }
        if (SecondsSince(start) > seconds)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CXvfbServer::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    Reap(10);
}

void CXvfbServer::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    Reap(5);
    Kill();
}

bool CCapture::SavePng(const std::string& path, std::string& error) const
{
    if (width <= 0 || height <= 0)
    {
        error = "nothing was captured";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = Pixel(x, y);
                row[size_t(x) * 3] = p[2];
                row[size_t(x) * 3 + 1] = p[1];
                row[size_t(x) * 3 + 2] = p[0];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    else
        ok = false;
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        error = path + ": the PNG could not be written";
    return ok;
}

CXTestUser::CXTestUser(const std::string& displayName)
{
    m_display = XOpenDisplay(displayName.c_str());
    if (!m_display)
        return;
    XSetIOErrorExitHandler(m_display, &QuietIoErrorExit, nullptr);
    {
        std::lock_guard<std::mutex> lock(g_usersMutex);
        g_users.push_back(m_display);
        static bool installed = false;
        if (!installed)
        {
            g_otherErrors = XSetErrorHandler(&QuietError);
            installed = true;
        }
    }
    int event = 0, error = 0, major = 0, minor = 0;
    m_xtest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

CXTestUser::~CXTestUser()
{
    Disconnect();
}

void CXTestUser::Disconnect()
{
    if (m_display)
    {
        {
            std::lock_guard<std::mutex> lock(g_usersMutex);
            g_users.erase(std::remove(g_users.begin(), g_users.end(), m_display), g_users.end());
        }
        XCloseDisplay(m_display);
    }
    m_display = nullptr;
}

void CXTestUser::Sync()
{
    if (m_display)
        XSync(m_display, False);
}

void CXTestUser::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Sync();
}

void CXTestUser::Press(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    Sync();
}

void CXTestUser::Release(unsigned button)
{
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    Sync();
}

void CXTestUser::ClickAt(int x, int y, unsigned button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void CXTestUser::Key(KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (!code)
        return;
    // A symbol on the key's second level needs Shift held.
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol &&
                         XkbKeycodeToKeysym(m_display, code, 0, 1) == symbol;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    Sync();
}

void CXTestUser::Type(const std::string& text)
{
    for (unsigned char c : text)
        Key(c == '\n' ? XK_Return : c == '\t' ? XK_Tab : KeySym(c));
}

Window CXTestUser::FindWindow(const std::string& title)
{
    Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
        return 0;
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(m_display, children[i], netName, 0, 1024, False, utf8, &type, &format, &items,
                               &after, &value) == Success &&
            value)
        {
            if (std::string(reinterpret_cast<char*>(value), items) == title)
                found = children[i];
            XFree(value);
        }
    }
    if (children)
        XFree(children);
    return found;
}

Window CXTestUser::WaitForWindow(const std::string& title, double seconds)
{
    const auto start = Clock::now();
    do
    {
        if (Window w = FindWindow(title))
            return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (SecondsSince(start) < seconds);
    return 0;
}

bool CXTestUser::IsShown(const std::string& title)
{
    return FindWindow(title) != 0;
}

bool CXTestUser::Geometry(Window window, int& x, int& y, int& width, int& height)
{
    XWindowAttributes attributes;
    Window child = 0;
    if (!XGetWindowAttributes(m_display, window, &attributes) ||
        !XTranslateCoordinates(m_display, window, attributes.root, 0, 0, &x, &y, &child))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

CCapture CXTestUser::Capture(Window window)
{
    CCapture capture;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return capture;
    XImage* image = XGetImage(m_display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return capture;
    capture.width = image->width;
    capture.height = image->height;
    capture.pixels.resize(size_t(capture.width) * capture.height * 4);
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint8_t
    {
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
        return uint8_t(value * 255 / top);
    };
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* p = capture.pixels.data() + (size_t(y) * capture.width + x) * 4;
            p[0] = channel(pixel, image->blue_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->red_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return capture;
}

std::string UnusedDisplayName()
{
    for (int n = 60000 + getpid() % 5000;; ++n)
    {
        const std::string number = std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number, ec) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock", ec))
            return ":" + number;
    }
}

std::string ArtefactPath(const std::string& name)
{
    const std::string folder = ORBRYN_TEST_ARTEFACTS;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + name;
}
} // namespace testsupport

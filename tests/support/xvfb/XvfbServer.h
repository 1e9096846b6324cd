// A private X server for tests that need a display: each CXvfbServer starts
// its own Xvfb on a display number the server picks as free (-displayfd),
// waits until it answers a connection, and stops it again (or kills it, for
// tests of a display that goes away). Where Xvfb cannot start, Started() is
// false and Why() says why in one line; ORBRYN_REQUIRE_XVFB skips the test
// with that line.
//
// CXTestUser is the person at that display: it moves the pointer, clicks and
// types through the XTest extension (real X input, as a keyboard and a
// mouse give it), finds windows by title and captures them (XGetImage) as
// 32-bit pixels that can be saved as PNG test artefacts.
#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#define ORBRYN_REQUIRE_XVFB(server)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (!(server).Started())                                                                             \
            GTEST_SKIP() << "Xvfb cannot start here: " << (server).Why();                                    \
    } while (0)

namespace testsupport
{
class CXvfbServer
{
  public:
    // A screen of width x height pixels at 24 bits (32 bits a pixel).
    explicit CXvfbServer(int width = 1920, int height = 1080);
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Why() const { return m_why; }
    // The display name, ":N".
    const std::string& Name() const { return m_name; }
    pid_t Pid() const { return m_pid; }

    // Ends the server at once (SIGKILL), as a crash would, and reaps it.
    void Kill();
    // Asks the server to stop (SIGTERM), then kills it when it does not.
    void Stop();

  private:
    void Start(int width, int height);
    void Reap(double seconds);

    pid_t m_pid = -1;
    std::string m_name;
    std::string m_why;
};

// A window's pixels: blue, green, red, 255 per pixel, rows top-down.
struct CCapture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Pixel(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * 4; }
    // Writes an 8-bit RGB PNG; false with the reason in error.
    bool SavePng(const std::string& path, std::string& error) const;
};

class CXTestUser
{
  public:
    explicit CXTestUser(const std::string& displayName);
    ~CXTestUser();
    CXTestUser(const CXTestUser&) = delete;
    CXTestUser& operator=(const CXTestUser&) = delete;

    // Whether the connection is open and the server has XTest.
    bool Ready() const { return m_display && m_xtest; }
    Display* display() const { return m_display; }
    // Closes the connection (before the server is killed on purpose).
    void Disconnect();

    void MoveTo(int x, int y);
    void Press(unsigned button);
    void Release(unsigned button);
    // Moves to a screen point and clicks a button there.
    void ClickAt(int x, int y, unsigned button = 1);
    // A key pressed and released (with Shift where the key symbol needs it).
    void Key(KeySym symbol);
    // Types ASCII text key by key.
    void Type(const std::string& text);
    // Waits until the server has handled every request sent so far.
    void Sync();

    // The first viewable top-level window whose title is the text given,
    // waited for up to seconds; 0 when none appeared.
    Window WaitForWindow(const std::string& title, double seconds);
    // Whether any top-level window with that title is still viewable.
    bool IsShown(const std::string& title);
    // A window's place on the screen: its top-left corner and size.
    bool Geometry(Window window, int& x, int& y, int& width, int& height);
    // The window's pixels as the server shows them; empty when it failed.
    CCapture Capture(Window window);

  private:
    Window FindWindow(const std::string& title);

    Display* m_display = nullptr;
    bool m_xtest = false;
};

// A display name where no server listens (and where Xvfb, which takes the
// lowest free numbers, starts none while the test runs).
std::string UnusedDisplayName();

// The folder where tests keep what a person should be able to look at
// (screenshots), created on first use: <build>/test-artefacts.
std::string ArtefactPath(const std::string& name);
} // namespace testsupport

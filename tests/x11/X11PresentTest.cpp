// Surfaces shown on a private Xvfb server through shared memory and through
// plain XPutImage: what the server then shows is the surface, pixel for
// pixel, also after only a part changed.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <ostream>

#include "X11Connection.h"
#include "X11Window.h"
#include "XvfbServer.h"

#include <chrono>
#include <thread>
#include <vector>

namespace
{
using platform::x11::CX11Connection;
using platform::x11::CX11Window;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

// A surface of its own pixels, filled with a pattern no two neighbours share.
struct COwnSurface
{
    std::vector<BYTE> bytes;
    gdi::CSurface surface;

    COwnSurface(int width, int height) : bytes(size_t(width) * height * 4)
    {
        surface.first = bytes.data();
        surface.stride = width * 4;
        surface.width = width;
        surface.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                BYTE* p = surface.Pixel(x, y);
                p[0] = BYTE(x * 7 + y);
                p[1] = BYTE(y * 5 + 3 * x);
                p[2] = BYTE((x ^ y) * 3);
                p[3] = 0;
            }
    }
};

// The number of pixels where the capture and the part of the surface it
// shows (all of it but the insets) differ.
int Differences(const CCapture& capture, const gdi::CSurface& surface, const RECT& insets)
{
    if (capture.width != surface.width - insets.left - insets.right ||
        capture.height != surface.height - insets.top - insets.bottom)
        return -1;
    int differ = 0;
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
        {
            const BYTE* s = surface.Pixel(x + insets.left, y + insets.top);
            const uint8_t* c = capture.Pixel(x, y);
            differ += s[0] != c[0] || s[1] != c[1] || s[2] != c[2];
        }
    return differ;
}

struct CRoad
{
    const char* name;
    bool shared;
    // A window manager frames the window: the X window shows the client
    // area only.
    bool framed;
};

// Test names say the case; gtest would print its bytes.
void PrintTo(const CRoad& c, std::ostream* os)
{
    *os << c.name;
}

class X11Present : public ::testing::TestWithParam<CRoad>
{
};

TEST_P(X11Present, TheServerShowsTheSurfaceExactly)
{
    CXvfbServer server;
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    std::unique_ptr<CX11Connection> connection = CX11Connection::Open(server.Name(), error);
    ASSERT_TRUE(connection) << error;
    ASSERT_TRUE(connection->ShmUsable()) << "Xvfb offers shared memory";
    if (!GetParam().shared)
        connection->DisableShm();
    connection->SetWindowManagerFrames(GetParam().framed);
    CXTestUser user(server.Name());
    ASSERT_TRUE(user.Ready());

    const int width = 173, height = 91; // odd sizes: no row is a multiple of anything
    platform::CTopLevelInfo info;
    info.hwnd = reinterpret_cast<HWND>(intptr_t(0x1234));
    info.rect = RECT{40, 30, 40 + width, 30 + height};
    info.style = WS_POPUP | WS_CAPTION;
    info.client = RECT{3, 22, width - 3, height - 3};
    const RECT insets = GetParam().framed ? RECT{3, 22, 3, 3} : RECT{0, 0, 0, 0};
    info.title = std::string("Present ") + GetParam().name;
    info.visible = true;
    CX11Window window(*connection, info, 0);
    ASSERT_NE(user.WaitForWindow(info.title, 10), Window(0));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(user.Geometry(window.Id(), x, y, w, h));
    EXPECT_EQ(x, 40 + insets.left);
    EXPECT_EQ(y, 30 + insets.top);
    EXPECT_EQ(w, width - insets.left - insets.right);
    EXPECT_EQ(h, height - insets.top - insets.bottom);

    COwnSurface own(width, height);
    const RECT whole{0, 0, width, height};
    window.Present(own.surface, &whole, 1);
    EXPECT_EQ(Differences(user.Capture(window.Id()), own.surface, insets), 0);

    // Only the parts reported travel: a changed pixel outside them stays
    // unseen, the ones inside show.
    own.surface.Pixel(5, 5)[1] ^= 0xFF;
    for (int yy = 20; yy < 40; ++yy)
        for (int xx = 100; xx < 150; ++xx)
            own.surface.Pixel(xx, yy)[0] = 0x11;
    const RECT parts[2] = {{100, 20, 150, 30}, {100, 30, 150, 40}};
    window.Present(own.surface, parts, 2);
    CCapture after = user.Capture(window.Id());
    EXPECT_EQ(Differences(after, own.surface, insets), GetParam().framed ? 0 : 1)
        << "(5, 5) is in the frame when framed";
    EXPECT_EQ(after.Pixel(120 - insets.left, 25 - insets.top)[0], 0x11);
    if (!GetParam().framed)
    {
        EXPECT_NE(after.Pixel(5, 5)[1], own.surface.Pixel(5, 5)[1]);
    }

    // Rectangles reaching past the surface are cut to it.
    const RECT beyond{-10, -10, width + 10, height + 10};
    window.Present(own.surface, &beyond, 1);
    EXPECT_EQ(Differences(user.Capture(window.Id()), own.surface, insets), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, X11Present,
                         ::testing::Values(CRoad{"SharedMemory", true, false},
                                           CRoad{"PutImage", false, false},
                                           CRoad{"FramedByWindowManager", true, true}),
                         [](const ::testing::TestParamInfo<CRoad>& info)
                         { return std::string(info.param.name); });

TEST(X11Connection, NoServerThereIsAOneLineError)
{
    const std::string name = testsupport::UnusedDisplayName();
    std::string error;
    EXPECT_EQ(CX11Connection::Open(name, error), nullptr);
    EXPECT_EQ(error, "cannot open the X11 display " + name);
}

TEST(X11Connection, AServerThatGoesAwayLeavesTheProcessRunning)
{
    CXvfbServer server;
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    std::unique_ptr<CX11Connection> connection = CX11Connection::Open(server.Name(), error);
    ASSERT_TRUE(connection) << error;
    server.Kill();
    // Xlib would end the process here; the connection only turns lost.
    XSync(connection->display(), False);
    EXPECT_TRUE(connection->Lost());
    XSync(connection->display(), False);
    XFlush(connection->display());
    EXPECT_TRUE(connection->Lost());
}
} // namespace

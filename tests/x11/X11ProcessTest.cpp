// Programs on a private Xvfb server, as a user runs them: windows reach the
// display because the environment names it, filterhost's About box is a
// window that a click on OK closes, and a server that goes away while a
// modal loop runs ends the loop as cancelled and the program with one line
// and a failure status, never a hang.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <ostream>

#include "ChildProcess.h"
#include "XvfbServer.h"

#include <chrono>
#include <thread>

namespace
{
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;
using x11test::CChildProcess;
using x11test::DisplayEnvironment;

struct CLostCase
{
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::string title;
    std::string out;     // what the program wrote to standard output
    std::string failure; // its one line, before the display's name
};

// Test names say the case; gtest would print its bytes.
void PrintTo(const CLostCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<CLostCase> LostCases()
{
    std::vector<CLostCase> cases = {
        {"ModalChild",
         X11_MODAL_CHILD,
         {},
         "X11 test dialog",
         "answer 2\n",
         "x11_modal_child: lost the connection to the X11 display "},
    };
#ifdef FILTERHOST_PATH
    cases.push_back({"FilterhostAbout",
                     FILTERHOST_PATH,
                     {"--about"},
                     "About Orbryn Zent",
                     "",
                     "filterhost: lost the connection to the X11 display "});
#endif
    return cases;
}

class X11LostServer : public ::testing::TestWithParam<CLostCase>
{
};

TEST_P(X11LostServer, EndsTheModalLoopAsCancelledAndTheProgramWithOneLine)
{
    const CLostCase& c = GetParam();
    CXvfbServer server;
    ORBRYN_REQUIRE_XVFB(server);
    CChildProcess program(c.program, c.args, DisplayEnvironment(server.Name()));
    {
        CXTestUser user(server.Name());
        ASSERT_TRUE(user.Ready());
        ASSERT_NE(user.WaitForWindow(c.title, 30), Window(0)) << program.Err();
    }
    server.Kill();
    ASSERT_TRUE(program.Wait(30)) << "the program hangs after its display went away";
    EXPECT_EQ(program.ExitStatus(), 1);
    EXPECT_EQ(program.Out(), c.out);
    EXPECT_EQ(program.Err(), c.failure + server.Name() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, X11LostServer, ::testing::ValuesIn(LostCases()),
                         [](const ::testing::TestParamInfo<CLostCase>& info)
                         { return std::string(info.param.name); });

TEST(X11Program, ADisplayThatNeverAnsweredCancelsTheDialogAndFails)
{
    const std::string name = testsupport::UnusedDisplayName();
    CChildProcess program(X11_MODAL_CHILD, {}, DisplayEnvironment(name));
    ASSERT_TRUE(program.Wait(30)) << "the program hangs without its display";
    EXPECT_EQ(program.ExitStatus(), 1);
    EXPECT_EQ(program.Out(), "answer 2\n");
    EXPECT_EQ(program.Err(), "x11_modal_child: cannot open the X11 display " + name + "\n");
}

#ifdef FILTERHOST_PATH
TEST(X11Program, FilterhostAboutIsAWindowThatAClickOnOKCloses)
{
    // A screen smaller than the window system's own: the box centres on
    // the display's.
    CXvfbServer server(1280, 800);
    ORBRYN_REQUIRE_XVFB(server);
    CChildProcess about(FILTERHOST_PATH, {"--about"}, DisplayEnvironment(server.Name()));
    CXTestUser user(server.Name());
    ASSERT_TRUE(user.Ready());
    const Window window = user.WaitForWindow("About Orbryn Zent", 30);
    ASSERT_NE(window, Window(0)) << about.Err();
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(user.Geometry(window, x, y, width, height));
    EXPECT_NEAR(x + width / 2, 1280 / 2, 1);
    EXPECT_LT(y + height, 800);
    // The screenshot once the box is painted: two captures in a row alike.
    CCapture capture, previous;
    for (int tries = 0; tries < 100 && (capture.pixels.empty() || capture.pixels != previous.pixels); ++tries)
    {
        previous = capture;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        capture = user.Capture(window);
    }
    std::string error;
    ASSERT_TRUE(capture.SavePng(testsupport::ArtefactPath("filterhost-about.png"), error)) << error;
    EXPECT_TRUE(about.Running()) << "the box waits for its user";

    // OK sits centred at the bottom of the client area: 50 x 14 dialog
    // units, 8 above its bottom edge (9 x 22 pixels at the fixed 6 x 13
    // dialog font). The frame is as thick at the bottom as at the sides.
    const int frame = (width - 230 * 6 / 4) / 2;
    const int okCentreY = y + height - frame - (8 + 7) * 13 / 8;
    user.ClickAt(x + width / 2, okCentreY);
    ASSERT_TRUE(about.Wait(30)) << "the About box stays after the click on OK";
    EXPECT_EQ(about.ExitStatus(), 0) << about.Err();
    EXPECT_EQ(about.Err(), "");
    EXPECT_FALSE(user.IsShown("About Orbryn Zent"));
}
#endif
} // namespace

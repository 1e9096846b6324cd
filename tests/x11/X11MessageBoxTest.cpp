// Message boxes on a private Xvfb server are windows their user answers
// from the keyboard: Return presses the default button, Escape answers
// Cancel where the box has it (OK for a box with only OK) and nothing
// otherwise.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <ostream>

#include "X11Backend.h"
#include "XvfbServer.h"

#include "WinMessage.h"
#include "WinMessageBox.h"

#include <X11/keysym.h>

#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;

struct CBoxCase
{
    const char* name;
    UINT type;
    std::vector<KeySym> keys;
    int answer;
};

// Test names say the case; gtest would print its bytes.
void PrintTo(const CBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

const CBoxCase kBoxCases[] = {
    {"OkReturn", MB_OK, {XK_Return}, IDOK},
    {"OkEscape", MB_OK, {XK_Escape}, IDOK},
    {"YesNoCancelDefaultNo", MB_YESNOCANCEL | MB_DEFBUTTON2, {XK_Return}, IDNO},
    {"YesNoCancelEscape", MB_YESNOCANCEL, {XK_Escape}, IDCANCEL},
    {"YesNoIgnoresEscape", MB_YESNO, {XK_Escape, XK_Return}, IDYES},
    {"RetryCancelTabToCancel", MB_RETRYCANCEL, {XK_Tab, XK_Return}, IDCANCEL},
};

class X11MessageBox : public ::testing::TestWithParam<CBoxCase>
{
};

TEST_P(X11MessageBox, IsAWindowAnsweredFromTheKeyboard)
{
    const CBoxCase& c = GetParam();
    testsupport::CXvfbServer server;
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    std::unique_ptr<platform::x11::CX11Backend> backend =
        platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    auto person = std::async(std::launch::async,
                             [&]
                             {
                                 testsupport::CXTestUser user(server.Name());
                                 const Window box = user.WaitForWindow("Box test", 20);
                                 if (!box)
                                     return false;
                                 std::this_thread::sleep_for(200ms);
                                 std::string ignored;
                                 if (std::string(c.name) == "YesNoCancelDefaultNo")
                                     user.Capture(box).SavePng(
                                         testsupport::ArtefactPath("x11-message-box.png"), ignored);
                                 for (KeySym key : c.keys)
                                 {
                                     // Each key after the box has taken the one before.
                                     std::this_thread::sleep_for(100ms);
                                     user.Key(key);
                                 }
                                 return true;
                             });
    const int answer =
        MessageBoxA(nullptr, "Save the preset?\nIt replaces the one of that name.", "Box test", c.type);
    EXPECT_TRUE(person.get()) << "the box never showed";
    EXPECT_EQ(answer, c.answer);
    platform::InstallDisplayBackend(previous);
}

INSTANTIATE_TEST_SUITE_P(Boxes, X11MessageBox, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<CBoxCase>& info)
                         { return std::string(info.param.name); });
} // namespace

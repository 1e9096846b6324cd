// Modal dialogs of the window system on a private Xvfb server, used the way
// a person uses them: real clicks and typing through XTest, a worker
// thread's message arriving while the loop waits, and what the server shows
// compared with what the window system painted.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "X11Backend.h"
#include "X11TestDialog.h"
#include "XvfbServer.h"

#include "WinMessage.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using platform::x11::CX11Backend;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;
using x11test::CDialogState;
using x11test::CStateRequest;
using x11test::CTestDialog;

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Pixels where the server's picture of the window and the window system's
// surface differ; -1 when their sizes do.
int Differences(const CCapture& capture, const CDialogState& state)
{
    if (capture.width != state.width || capture.height != state.height || state.surface.empty())
        return -1;
    int differ = 0;
    for (int y = 0; y < state.height; ++y)
        for (int x = 0; x < state.width; ++x)
        {
            const BYTE* s = state.surface.data() + (size_t(y) * state.width + x) * 4;
            const uint8_t* c = capture.Pixel(x, y);
            differ += s[0] != c[0] || s[1] != c[1] || s[2] != c[2];
        }
    return differ;
}

// A private server with the X11 backend installed for the test's thread.
class X11Dialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!server.Started())
            GTEST_SKIP() << "Xvfb cannot start here: " << server.Why();
        std::string error;
        backend = CX11Backend::Open(server.Name(), error);
        ASSERT_TRUE(backend) << error;
        previous = platform::InstallDisplayBackend(backend.get());
    }
    void TearDown() override
    {
        if (backend)
            platform::InstallDisplayBackend(previous);
        backend.reset();
    }

    CXvfbServer server;
    std::unique_ptr<CX11Backend> backend;
    platform::IDisplayBackend* previous = nullptr;
};

// The person at the display: clicks the check box and the edit, types, and
// compares what the server shows with the surface; "" when all went well.
std::string UseTheDialog(const std::string& display, CTestDialog& dialog)
{
    CXTestUser user(display);
    if (!user.Ready())
        return "no XTest connection";
    const Window window = user.WaitForWindow("X11 test dialog", 20);
    if (!window)
        return "the dialog never showed on the display";
    CStateRequest request;
    CDialogState state;
    if (!request.Ask(dialog.shown, state, 10s))
        return "the dialog did not answer";
    const POINT check = Centre(state.check), edit = Centre(state.edit);
    user.ClickAt(check.x, check.y);
    user.ClickAt(edit.x, edit.y);
    user.Type("Hello X11");
    // The loop takes the input in its own time.
    const auto start = std::chrono::steady_clock::now();
    while (request.Ask(dialog.shown, state, 10s) && (state.text != "Hello X11" || state.checked != 1) &&
           std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(20ms);
    std::string error;
    if (state.text != "Hello X11" || state.checked != 1)
    {
        user.Capture(window).SavePng(testsupport::ArtefactPath("x11-test-dialog-failed.png"), error);
        return "the controls show \"" + state.text + "\", check " + std::to_string(state.checked);
    }
    // What the server shows is the surface, once the display has caught up
    // with the painting.
    CCapture capture;
    int differ = -1;
    for (int tries = 0; tries < 100 && differ != 0; ++tries)
    {
        if (tries)
            std::this_thread::sleep_for(20ms);
        if (!request.Ask(dialog.shown, state, 10s))
            return "the dialog did not answer";
        capture = user.Capture(window);
        differ = Differences(capture, state);
    }
    if (!capture.SavePng(testsupport::ArtefactPath("x11-test-dialog.png"), error))
        return error;
    if (differ != 0)
        return "the window differs from its surface in " + std::to_string(differ) + " pixels (" +
               std::to_string(capture.width) + " x " + std::to_string(capture.height) + " against " +
               std::to_string(state.width) + " x " + std::to_string(state.height) + ")";
    const POINT ok = Centre(state.ok);
    user.ClickAt(ok.x, ok.y);
    return "";
}

TEST_F(X11Dialog, ClickedAndTypedIntoWithRealInputAndShownPixelForPixel)
{
    CTestDialog dialog(true);
    // The person uses the dialog on a thread of their own while the modal
    // loop runs on this one; when something goes wrong they cancel it.
    auto person = std::async(std::launch::async,
                             [&]
                             {
                                 std::string failure = UseTheDialog(server.Name(), dialog);
                                 if (!failure.empty() && dialog.shown)
                                     PostMessageA(dialog.shown, WM_COMMAND, IDCANCEL, 0);
                                 return failure;
                             });
    const INT_PTR answer = dialog.DoModal();
    EXPECT_EQ(person.get(), "");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(dialog.text, "Hello X11");
    EXPECT_EQ(dialog.checked, 1);
}

// The person answers a message box the dialog owns with Return, then types
// on with the pointer away from every window: the keyboard went back to the
// dialog with the box.
std::string AnswerTheBoxAndTypeOn(const std::string& display, CTestDialog& dialog)
{
    CXTestUser user(display);
    if (!user.Ready() || !user.WaitForWindow("X11 test dialog", 20))
        return "the dialog never showed on the display";
    user.MoveTo(1900, 1070);
    PostMessageA(dialog.shown, x11test::kMessageShowBox, 0, 0);
    const Window box = user.WaitForWindow("Box over dialog", 20);
    if (!box)
        return "the box never showed";
    Window transientFor = 0;
    if (!XGetTransientForHint(user.display(), box, &transientFor) ||
        transientFor != user.WaitForWindow("X11 test dialog", 1))
        return "the box is not the dialog's";
    user.Key(XK_Return);
    // The box's window goes away before MessageBoxA returns on the dialog's
    // thread: wait for the answer itself.
    for (int tries = 0; tries < 500 && (user.IsShown("Box over dialog") || dialog.boxAnswer == 0); ++tries)
        std::this_thread::sleep_for(10ms);
    if (dialog.boxAnswer != IDOK)
        return "the box answered " + std::to_string(dialog.boxAnswer);
    user.Type("ab");
    CStateRequest request;
    CDialogState state;
    const auto start = std::chrono::steady_clock::now();
    while (request.Ask(dialog.shown, state, 10s) && state.text != "ab" &&
           std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(20ms);
    if (state.text != "ab")
        return "the edit shows \"" + state.text + "\"";
    PostMessageA(dialog.shown, WM_COMMAND, IDOK, 0);
    return "";
}

TEST_F(X11Dialog, AMessageBoxItOwnsGivesTheKeyboardBack)
{
    CTestDialog dialog(true);
    auto person = std::async(std::launch::async,
                             [&]
                             {
                                 std::string failure = AnswerTheBoxAndTypeOn(server.Name(), dialog);
                                 if (!failure.empty() && dialog.shown)
                                 {
                                     // Ends the box (if it is up) and the dialog.
                                     CXTestUser user(server.Name());
                                     user.Key(XK_Escape);
                                     PostMessageA(dialog.shown, WM_COMMAND, IDCANCEL, 0);
                                 }
                                 return failure;
                             });
    const INT_PTR answer = dialog.DoModal();
    EXPECT_EQ(person.get(), "");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(dialog.text, "ab");
}

TEST_F(X11Dialog, AWorkerThreadsPostedMessageWakesTheWaitingLoop)
{
    // A dialog without an edit runs no timer: only the posted message can
    // wake its loop.
    CTestDialog dialog(false);
    std::chrono::steady_clock::time_point posted;
    std::thread worker(
        [&]
        {
            CXTestUser user(server.Name());
            if (!user.WaitForWindow("X11 quiet dialog", 20))
                return;
            // Idle for a while: the loop is asleep in its wait by then.
            std::this_thread::sleep_for(300ms);
            posted = std::chrono::steady_clock::now();
            PostMessageA(dialog.shown, x11test::kMessageWorker, 0, 0);
        });
    // Should the message never arrive, the server goes, which ends the
    // loop (as cancelled) instead of leaving the test hanging.
    std::atomic<bool> done{false};
    std::thread watchdog(
        [&]
        {
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(100ms);
            if (!done)
                kill(server.Pid(), SIGKILL);
        });
    const INT_PTR answer = dialog.DoModal();
    done = true;
    worker.join();
    watchdog.join();
    EXPECT_EQ(answer, x11test::kWorkerAnswer);
    ASSERT_TRUE(dialog.workerArrived);
    EXPECT_LT(dialog.workerArrival - posted, 5s) << "the wait is bounded by the wake-up, not by a poll";
    EXPECT_FALSE(backend->Lost());
}
} // namespace

// The dialog road end to end: filterhost --dialog on a private Xvfb, driven
// by a person's input (XTest: pointer moves, presses and releases) at known
// places of the main dialog. The dialog's placement and the brush settings
// are stored in the registry first, so the dialog opens at a known place with
// a brush that paints the unchanged picture back fully, and every control
// sits at a known point of the window.
//
// OK: a Radius drag, one mask-brush dab, two zoom-tool clicks, OK. The saved
// picture equals a replay of the recorded values without the dialog except in
// the dab, whose disc keeps the input; the screenshot taken before OK shows
// that picture at the new zoom. Cancel: no file, exit 1, one line, the
// command's stored values as they were.
#include "HostRun.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

using namespace e2e;

namespace
{
// The main dialog's place on the 1920 x 1080 screen (stored first) and the
// points of its controls in window coordinates (the window's top-left corner
// is 0, 0; the window frame and caption are drawn by the platform).
constexpr int kDialogLeft = 100, kDialogTop = 50, kDialogWidth = 1024, kDialogHeight = 768;
constexpr int kZoomToolX = 25, kZoomToolY = 50;
constexpr int kBrushToolX = 98, kBrushToolY = 50;
constexpr int kOkX = 664, kOkY = 50;
constexpr int kCancelX = 805, kCancelY = 50;
// The Radius slider: the thumb is the only thing drawn in row kThumbRow
// between the group box's left edge and the edit field (the track lies
// above it); it is pressed at its centre, in row kRadiusThumbY.
constexpr int kTrackLeft = 608, kTrackRight = 892, kThumbRow = 169, kRadiusThumbY = 167;
constexpr int kRadiusDrag = 52; // pixels to the right
// The image's top-left pixel while the view shows it at 100 % unscrolled,
// and the view's inner area (inside its border, left of and above the
// scroll bars), in window coordinates.
constexpr int kViewImageX = 11, kViewImageY = 74;
constexpr int kViewLeft = 11, kViewTop = 74, kViewRight = 569, kViewBottom = 700;
// Where the dab and the zoom clicks go.
constexpr int kClickX = 200, kClickY = 250;

constexpr UINT kWidth = 1600, kHeight = 1200;
constexpr int kBrushSize = 50; // the stored default brush size

const char* const kCommandValues[] = {"Radius",     "EdgeSharpness", "LineContrast", "PreventNoiseAmplification",
                                      "NoiseFactor", "NoiseLevel",   "RemoveJPEG"};

std::string Dword(const char* name, uint32_t value)
{
    char line[96];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, value);
    return line;
}

// The values of the plug-in's key in a registry store's text: name -> value
// text as stored.
std::map<std::string, std::string> StoredValues(const std::string& storePath)
{
    std::map<std::string, std::string> values;
    std::ifstream in(storePath);
    bool inKey = false;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] == '[')
            inKey = line == "[Software\\Vantrel\\Orbryn Zent\\2.3]";
        else if (inKey && line.size() > 2 && line[0] == '"')
        {
            const size_t end = line.find("\"=", 1);
            if (end != std::string::npos)
                values[line.substr(1, end - 1)] = line.substr(end + 2);
        }
    }
    return values;
}

const BYTE* Rgb(const CPngImage& image, int x, int y)
{
    return image.pixels.data() + (size_t(y) * image.width + size_t(x)) * 3;
}

bool SamePixel(const CPngImage& a, const CPngImage& b, int x, int y)
{
    return std::memcmp(Rgb(a, x, y), Rgb(b, x, y), 3) == 0;
}

// Whether a captured pixel (blue, green, red, 255) shows the picture's pixel.
bool Shows(const testsupport::CCapture& capture, int sx, int sy, const CPngImage& image, int x, int y)
{
    const uint8_t* s = capture.Pixel(sx, sy);
    const BYTE* p = Rgb(image, x, y);
    return s[2] == p[0] && s[1] == p[1] && s[0] == p[2];
}

class DialogRoadTest : public HostRunTest
{
  protected:
    void SetUp() override
    {
#ifndef ORBRYN_PLUGIN_BUILT
        GTEST_SKIP() << "this tree does not build the plug-in " << PLUGIN_PATH;
#endif
        ASSERT_TRUE(std::filesystem::exists(PLUGIN_PATH)) << PLUGIN_PATH;
        HostRunTest::SetUp();
        if (const char* d = std::getenv("DISPLAY"))
            m_savedDisplay = d;
        if (const char* h = std::getenv("ORBRYN_HEADLESS"))
            m_savedHeadless = h;
    }

    void TearDown() override
    {
        // A test that stopped early leaves its dialog open: its display goes,
        // and the run with it.
        if (m_host.joinable())
        {
            if (!m_finished())
                m_server->Kill();
            m_host.join();
        }
        m_server.reset();
        Restore("DISPLAY", m_savedDisplay);
        Restore("ORBRYN_HEADLESS", m_savedHeadless);
    }

    static void Restore(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }

    std::string StorePath() const { return m_root + "/registry/HKEY_CURRENT_USER.txt"; }

    // The plug-in's key as a previous session left it: the dialog's
    // placement, a brush that paints fully and hard, and the lines given.
    void StoreSettings(const std::string& more)
    {
        std::filesystem::create_directories(m_root + "/registry");
        std::ofstream out(StorePath());
        out << "ORBRYN-REGISTRY 1\n; hive HKEY_CURRENT_USER\n[Software\\Vantrel\\Orbryn Zent\\2.3]\n"
            << Dword("BrushHardness", 100) << Dword("BrushOpacity", 100) << Dword("BrushSize", kBrushSize)
            << Dword("DialogPlacementLeft", kDialogLeft) << Dword("DialogPlacementTop", kDialogTop)
            << Dword("DialogWidth", kDialogWidth) << Dword("DialogHeight", kDialogHeight) << more;
        ASSERT_TRUE(out.good());
    }

    // Starts filterhost on the server's display; the run ends in m_run.
    void StartHost(const std::vector<std::string>& args)
    {
        setenv("DISPLAY", m_server->Name().c_str(), 1);
        unsetenv("ORBRYN_HEADLESS");
        m_host = std::thread([this, args] { m_run = Host(args); });
    }

    // Waits for the run to end; a dialog still open after that is ended by
    // stopping its display, so a failing test never hangs.
    void JoinHost(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_finished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_finished())
        {
            ADD_FAILURE() << "filterhost did not end within " << seconds << " s; stopping its display";
            m_server->Kill();
        }
        m_host.join();
    }

    // The dialog's window at its stored place, or a failure.
    Window FindDialog(testsupport::CXTestUser& user, const std::string& title)
    {
        const Window window = user.WaitForWindow(title, 60);
        if (!window)
            return 0;
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(user.Geometry(window, x, y, w, h));
        EXPECT_EQ(x, kDialogLeft);
        EXPECT_EQ(y, kDialogTop);
        EXPECT_EQ(w, kDialogWidth);
        EXPECT_EQ(h, kDialogHeight);
        if (x != kDialogLeft || y != kDialogTop)
            return 0;
        return window;
    }

    void Click(testsupport::CXTestUser& user, int x, int y)
    {
        user.ClickAt(kDialogLeft + x, kDialogTop + y);
        user.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Presses the Radius slider's thumb and drags it to the right in small
    // steps, as a hand does.
    void DragRadius(testsupport::CXTestUser& user, Window dialog)
    {
        // The window shows before its controls have painted (a slow build
        // paints late): look again until the thumb is there.
        int first = -1, last = -1;
        for (int tries = 0; tries < 150 && first < 0; ++tries)
        {
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const testsupport::CCapture before = user.Capture(dialog);
            if (before.width <= kTrackRight)
                continue;
            const uint8_t* face = before.Pixel(kTrackLeft, kThumbRow);
            for (int x = kTrackLeft; x < kTrackRight; ++x)
                if (std::memcmp(before.Pixel(x, kThumbRow), face, 3) != 0)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (first >= 0 && last - first >= 20 && tries + 1 < 150)
                first = last = -1; // half painted
        }
        ASSERT_GE(first, 0) << "no slider thumb in row " << kThumbRow;
        ASSERT_LT(last - first, 20) << "more than a thumb in row " << kThumbRow;
        const int x = kDialogLeft + (first + last) / 2, y = kDialogTop + kRadiusThumbY;
        user.MoveTo(x, y);
        user.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        user.Press(1);
        for (int dx = 4; dx <= kRadiusDrag; dx += 4)
        {
            user.MoveTo(x + dx, y);
            user.Sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        user.Release(1);
        user.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    bool m_finished() const { return m_done.load(); }

    CRunResult Host(const std::vector<std::string>& args)
    {
        CRunResult r = HostRunTest::Host(args);
        m_done = true;
        return r;
    }

    std::string m_savedDisplay, m_savedHeadless;
    std::unique_ptr<testsupport::CXvfbServer> m_server;
    std::thread m_host;
    CRunResult m_run;
    std::atomic<bool> m_done{false};
};

// The capture of the window once it stopped changing for 1.5 s (the
// preview job done and painted: while a job runs its progress bar moves),
// within seconds.
testsupport::CCapture SettledCapture(testsupport::CXTestUser& user, Window window, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    testsupport::CCapture last = user.Capture(window);
    int unchanged = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        testsupport::CCapture now = user.Capture(window);
        unchanged = !now.pixels.empty() && now.pixels == last.pixels ? unchanged + 1 : 0;
        last = std::move(now);
        if (unchanged == 3)
            break;
    }
    return last;
}

// Where a window point of the view shows the picture at 200 %: the image
// pixel (ix, iy) covers window pixels (ox + 2 ix .. ox + 2 ix + 1, ...).
// Found by matching 16 x 16 squares of 2 x 2 window pixels from the view's
// middle against the picture (each square one picture pixel, which also
// fixes the squares' phase); false when no place matches.
bool FindZoomedOrigin(const testsupport::CCapture& capture, const CPngImage& picture, int& ox, int& oy)
{
    constexpr int kBlock = 16;
    const int sx0 = (kViewLeft + kViewRight) / 2 - kBlock, sy0 = (kViewTop + kViewBottom) / 2 - kBlock;
    for (int px = 0; px < 2; ++px)
        for (int py = 0; py < 2; ++py)
            for (int iy = 0; iy + kBlock <= int(picture.height); ++iy)
                for (int ix = 0; ix + kBlock <= int(picture.width); ++ix)
                {
                    bool match = true;
                    for (int j = 0; j < kBlock && match; ++j)
                        for (int i = 0; i < kBlock && match; ++i)
                            for (int k = 0; k < 4 && match; ++k)
                                match = Shows(capture, sx0 + px + 2 * i + (k & 1), sy0 + py + 2 * j + (k >> 1),
                                              picture, ix + i, iy + j);
                    if (match)
                    {
                        ox = sx0 + px - 2 * ix;
                        oy = sy0 + py - 2 * iy;
                        return true;
                    }
                }
    return false;
}

TEST_F(DialogRoadTest, OkAppliesTheDragTheDabAndTheZoomAndSavesWhatTheDialogShowed)
{
    m_server = std::make_unique<testsupport::CXvfbServer>(1920, 1080);
    ORBRYN_REQUIRE_XVFB(*m_server);
    StoreSettings("");
    CImageSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.rgb = true;
    spec.pattern = Pattern::Noise;
    spec.noiseSigma = 40;
    spec.seed = 24;
    const CPngImage input = MakeImage(spec);
    const std::string in = Save("road.png", input);

    testsupport::CXTestUser user(m_server->Name());
    ASSERT_TRUE(user.Ready()) << "no XTest on " << m_server->Name();
    StartHost({"--dialog", "--record", Path("road.txt"), in, Path("road-out.png")});
    const Window dialog = FindDialog(user, "Orbryn Zent [100%]");
    if (!dialog)
    {
        JoinHost(5);
        FAIL() << "the main dialog did not open at its stored place\n" << m_run.err;
    }

    DragRadius(user, dialog);
    Click(user, kBrushToolX, kBrushToolY);
    Click(user, kClickX, kClickY); // one dab
    Click(user, kZoomToolX, kZoomToolY);
    Click(user, kClickX, kClickY);
    EXPECT_TRUE(user.WaitForWindow("Orbryn Zent [150%]", 10)) << "the first zoom click";
    Click(user, kClickX, kClickY);
    const Window zoomed = user.WaitForWindow("Orbryn Zent [200%]", 10);
    EXPECT_EQ(zoomed, dialog) << "the title ends in the new zoom";
    const testsupport::CCapture shot = SettledCapture(user, dialog, 30);
    ASSERT_FALSE(shot.pixels.empty());
    std::string error;
    EXPECT_TRUE(shot.SavePng(testsupport::ArtefactPath("e2e-main-dialog-road.png"), error)) << error;

    Click(user, kOkX, kOkY);
    JoinHost(120);
    ASSERT_EQ(m_run.status, 0) << m_run.err;
    EXPECT_TRUE(HasLine(m_run.err, "Saved " + Path("road-out.png"))) << m_run.err;
    ASSERT_TRUE(Exists("road-out.png"));
    ASSERT_TRUE(Exists("road.txt"));
    const std::string action = testsupport::ReadTextFile(Path("road.txt"));
    EXPECT_EQ(action.find("keyR integer 2\n"), std::string::npos) << "the drag changed the radius:\n" << action;

    // The recorded values replayed without the dialog.
    unsetenv("DISPLAY");
    const CRunResult replay = HostRunTest::Host({"--action", Path("road.txt"), in, Path("replay.png")});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const CPngImage out = Load(Path("road-out.png")), replayed = Load(Path("replay.png"));
    ASSERT_EQ(out.width, kWidth);
    ASSERT_EQ(out.height, kHeight);
    ASSERT_EQ(replayed.pixels.size(), out.pixels.size());

    // The dab: painted at 100 %, unscrolled, centred under the click.
    const double cx = kClickX - kViewImageX, cy = kClickY - kViewImageY;
    const double inner = kBrushSize / 2.0 - 1.5, outer = kBrushSize / 2.0 + 1.5;
    long outside = 0, insideKept = 0, insideChangedByReplay = 0, disc = 0;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x)
        {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d > outer)
                outside += !SamePixel(out, replayed, x, y);
            else if (d < inner)
            {
                ++disc;
                insideKept += SamePixel(out, input, x, y);
                insideChangedByReplay += !SamePixel(replayed, input, x, y);
            }
        }
    EXPECT_EQ(outside, 0) << "pixels outside the dab that differ from the replay";
    EXPECT_EQ(insideKept, disc) << "the dab's disc keeps the input";
    EXPECT_GT(insideChangedByReplay, disc / 2) << "the replay sharpens where the dab painted the input back";

    // The screenshot: at 200 % with nearest-neighbour sampling every view
    // pixel is its picture pixel, so the view's whole inner area must show
    // the saved picture (the preview's result through the dab), pixel for
    // pixel, at one offset.
    int ox = 0, oy = 0;
    ASSERT_TRUE(FindZoomedOrigin(shot, out, ox, oy)) << "the view does not show the saved picture";
    long shown = 0, wrong = 0;
    for (int sy = kViewTop + 2; sy < kViewBottom - 2; ++sy)
        for (int sx = kViewLeft + 2; sx < kViewRight - 2; ++sx)
        {
            const int ix = (sx - ox) >> 1, iy = (sy - oy) >> 1;
            if (sx < ox || sy < oy || ix >= int(kWidth) || iy >= int(kHeight))
                continue;
            ++shown;
            wrong += !Shows(shot, sx, sy, out, ix, iy);
        }
    EXPECT_GT(shown, long(kViewRight - kViewLeft - 4) * (kViewBottom - kViewTop - 4) * 9 / 10);
    EXPECT_EQ(wrong, 0) << "of " << shown << " view pixels";
    // Each zoom click moved the image point under the pointer toward the
    // view's centre as far as the scroll range allows; both points lay left
    // of and above the centre, so at 200 % the picture still starts at the
    // view's corner, and the dab shows at twice its place.
    EXPECT_EQ(ox, kViewImageX);
    EXPECT_EQ(oy, kViewImageY);
}

TEST_F(DialogRoadTest, CancelWritesNothingAndLeavesTheStoredValues)
{
    m_server = std::make_unique<testsupport::CXvfbServer>(1920, 1080);
    ORBRYN_REQUIRE_XVFB(*m_server);
    StoreSettings(Dword("Radius", 2) + Dword("EdgeSharpness", 45) + Dword("LineContrast", 80) +
                  Dword("PreventNoiseAmplification", 1) + Dword("NoiseFactor", 90) +
                  Dword("NoiseLevel", 0x40a00000) + Dword("RemoveJPEG", 0));
    const std::map<std::string, std::string> before = StoredValues(StorePath());
    const std::string in = Save("cancel.png", MakeImage(kLayouts[2], Pattern::Edges, kWidth, kHeight));

    testsupport::CXTestUser user(m_server->Name());
    ASSERT_TRUE(user.Ready()) << "no XTest on " << m_server->Name();
    StartHost({"--dialog", "--record", Path("cancel.txt"), in, Path("cancel-out.png")});
    const Window dialog = FindDialog(user, "Orbryn Zent [100%]");
    if (!dialog)
    {
        JoinHost(5);
        FAIL() << "the main dialog did not open at its stored place\n" << m_run.err;
    }
    DragRadius(user, dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the change reaches the parameters
    Click(user, kCancelX, kCancelY);
    JoinHost(60);
    EXPECT_EQ(m_run.status, 1) << m_run.err;
    EXPECT_EQ(Lines(m_run.err).size(), 1u) << m_run.err;
    EXPECT_TRUE(HasLine(m_run.err, "filterhost: cancelled in the plug-in's dialog (Continue answered -128 (cancelled)); "
                                   "nothing is saved"))
        << m_run.err;
    EXPECT_FALSE(Exists("cancel-out.png"));
    EXPECT_FALSE(Exists("cancel.txt"));
    const std::map<std::string, std::string> after = StoredValues(StorePath());
    for (const char* name : kCommandValues)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(before.count(name));
        EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", before.at(name));
    }
}
} // namespace

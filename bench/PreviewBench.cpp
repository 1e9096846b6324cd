// How soon the dialog's preview shows a change: the product's main dialog
// with its controls panel on a 4000 x 3000 RGB picture (a gradient, a
// checker of tiles and noise), headless, driven by the step driver like a
// person at 100 % zoom. Each iteration drags the Radius slider's thumb (five
// moves 20 ms apart on the test clock, alternately right and left, so every
// release gives a new value), lets the panel's 200 ms change delay pass on
// the test clock, and then runs the dialog's messages in real time until
// the restarted job is done and the view has repainted with its result.
//
// The time reported per iteration is the whole wait a person sees: the
// 200 ms delay plus the real time from the delay's end to the repaint.
// Counters: after_delay_ms (that real time), job_ms (restart to the job's
// done message), repaint_ms (done message to the painted view), shown (the
// share of iterations after which the visible region's pixels had changed,
// 1 when every repaint showed a new result).
#include "AfxResource.h"
#include "CmdOrbryn.h"
#include "ControlsDlg.h"
#include "DialogIds.h"
#include "EZSkin.h"
#include "FakeClock.h"
#include "ImageViewHost.h"
#include "ImagingLibrary.h"
#include "OrbrynMainDlg.h"
#include "SCheckBoxCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "UiDriver.h"
#include "WinModule.h"
#include "WinWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kDelay = 0.2; // the panel's change delay, in seconds

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class CPictureHost : public VImageViewHost
{
  public:
    CBandedImage* GetImage() override { return &image; }
    CBandedImage* GetMask() override { return &mask; }
    CBandedImage* GetBefore() override { return &before; }

    CBandedImage image, mask, before;
};

bool MakePicture(CBandedImage& image)
{
    if (!image.CreateRgb8(kWidth, kHeight).Succeeded())
        return false;
    std::mt19937 random(4000u);
    std::uniform_int_distribution<int> noise(-30, 30);
    for (int y = 0; y < kHeight; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, kWidth);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const int base = x * 200 / kWidth / (c + 1) + ((x / 24 + y / 24) % 2) * 50;
                row[x * 3 + c] = BYTE(std::clamp(base + noise(random), 0, 255));
            }
        image.ReleaseRow(y);
    }
    return true;
}

// Three bytes of the working image at a point.
uint32_t PixelAt(CBandedImage& image, int x, int y)
{
    const BYTE* p = image.GetRowPointer(y, x, 1);
    const uint32_t value = p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    image.ReleaseRow(y);
    return value;
}

// Every seventh pixel of every seventh row of the region the view shows at
// 100 % (its top-left 550 x 600 pixels).
std::vector<uint32_t> VisibleSamples(CBandedImage& image)
{
    std::vector<uint32_t> samples;
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 550; x += 7)
            samples.push_back(PixelAt(image, x, y));
    return samples;
}

// Runs the dialog's messages until the command's worker has ended and its
// last message was handled; false after a minute.
bool WaitForJob(platform::CModalSession& s, CGenericCommand& command)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (command.IsWorkerRunning())
    {
        if (Clock::now() > deadline)
            return false;
        s.WaitForPosted(1);
    }
    s.RunUntilIdle();
    return true;
}

void BM_PreviewAfterSliderMove(benchmark::State& state)
{
    if (InitImagingLibrary() != 0)
    {
        state.SkipWithError("the imaging library did not start");
        return;
    }
    const std::string library = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    HMODULE resources = LoadLibraryA(library.c_str());
    if (!resources)
    {
        state.SkipWithError(("cannot load " + library).c_str());
        ExitImagingLibrary();
        return;
    }
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
    {
        CPictureHost host;
        if (!MakePicture(host.image) || !host.before.CreateCopy(host.image).Succeeded())
        {
            state.SkipWithError("not enough memory for the picture");
            return;
        }
        CFakeClock clock;
        platform::CUiDriver driver{[&clock](double seconds) { clock.Advance(seconds); }};
        CCmdOrbryn command;
        // As the filter run builds them.
        COrbrynMainDlg dialog;
        CControlsDlg panel;
        dialog.SetDefaultSize(1024, 768);
        dialog.m_bPresetsShown = TRUE;
        dialog.m_bZoomAtLeast100 = TRUE;
        dialog.m_pImageHost = &host;
        dialog.m_pCommand = &command;
        dialog.m_pPanel = &panel;

        std::string failure;
        double afterDelay = 0, job = 0, repaint = 0;
        long shown = 0, iterations = 0;
        driver.OnNextModal(
            [&](platform::CModalSession& s)
            {
                // The first preview, 200 ms after the dialog appeared.
                s.RunUntilIdle();
                s.Advance(kDelay + 0.05);
                s.RunUntilIdle();
                if (!WaitForJob(s, command))
                {
                    failure = "the first preview never ended";
                    return;
                }
                auto* slider =
                    dynamic_cast<CSSliderCtrl*>(panel.GetGroup(IDC_RADIUS_SLIDER).FindMember(IDC_RADIUS_SLIDER));
                if (!slider)
                {
                    failure = "no Radius slider";
                    return;
                }
                int direction = 1;
                for (auto _ : state)
                {
                    const RECT thumb = slider->ThumbRect();
                    const POINT start = s.ScreenPoint(
                        slider->m_hWnd,
                        POINT{LONG(slider->ValueToPixel(slider->GetValue())), (thumb.top + thumb.bottom) / 2});
                    const std::vector<uint32_t> before = VisibleSamples(host.image);
                    const uint32_t jobs = command.m_nJobNumber;
                    s.PostPointerMove(start);
                    s.PostButton(start, true);
                    s.RunUntilIdle();
                    for (int i = 1; i <= 5; ++i)
                    {
                        s.Advance(0.02);
                        s.PostPointerMove(POINT{start.x + direction * 6 * i, start.y});
                        s.RunUntilIdle();
                    }
                    s.PostButton(POINT{start.x + direction * 30, start.y}, false);
                    s.RunUntilIdle();
                    direction = -direction;
                    // The last move is handled: the delay passes, the timer
                    // restarts the job, and from here the clock is real.
                    s.Advance(kDelay + 0.001);
                    const Clock::time_point t0 = Clock::now();
                    s.RunUntilIdle();
                    if (command.m_nJobNumber == jobs)
                    {
                        failure = "the slider drag restarted no job";
                        break;
                    }
                    while (command.IsWorkerRunning())
                        s.WaitForPosted(1);
                    const Clock::time_point t1 = Clock::now();
                    s.RunUntilIdle(); // done message, recompose, repaint
                    const Clock::time_point t2 = Clock::now();
                    state.SetIterationTime(kDelay + Seconds(t0, t2));
                    afterDelay += Seconds(t0, t2);
                    job += Seconds(t0, t1);
                    repaint += Seconds(t1, t2);
                    shown += VisibleSamples(host.image) != before;
                    ++iterations;
                }
                s.PostClick(IDCANCEL);
                s.RunUntilIdle();
                WaitForJob(s, command);
            });
        dialog.DoModal();
        if (!failure.empty())
            state.SkipWithError(failure.c_str());
        else if (iterations)
        {
            state.counters["after_delay_ms"] = 1000 * afterDelay / iterations;
            state.counters["job_ms"] = 1000 * job / iterations;
            state.counters["repaint_ms"] = 1000 * repaint / iterations;
            state.counters["shown"] = double(shown) / iterations;
        }
    }
    // The skins point into the library's resources: they go first.
    ResetSkinManager();
    ResetSliderSurfaces();
    ResetCheckBoxSurfaces();
    ResetGraphState();
    AfxSetResourceHandle(previous);
    FreeLibrary(resources);
    ExitImagingLibrary();
}
} // namespace

BENCHMARK(BM_PreviewAfterSliderMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Headless windows, and the dialog's settings in a platform root of the
    // benchmark's own unless the caller gave one.
    setenv("ORBRYN_HEADLESS", "1", 1);
    std::string root;
    if (const char* given = std::getenv("ORBRYN_PLATFORM_ROOT"); !given || !*given)
    {
        char folder[] = "/tmp/orbryn-preview-bench-XXXXXX";
        if (mkdtemp(folder))
        {
            root = folder;
            setenv("ORBRYN_PLATFORM_ROOT", folder, 1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!root.empty())
        std::filesystem::remove_all(root);
    return 0;
}

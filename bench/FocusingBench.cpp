// Throughput of the sharpening kernel on a camera-sized plane.
//
// The plane (6000 x 4000, 24 Mpixel) is a patchwork of flat tiles of random
// levels with soft and hard edges between them, a gradient and fine noise on
// top, so that the rank windows see both flat areas and edges. Each run
// sharpens it with the default edge sharpness and line contrast and reports
// Mpixel/s and the process's peak resident memory, on one thread and on all
// cores (the worker pool's count; ORBRYN_THREADS is set for each run). A
// second benchmark runs the whole operator on an RGB8 image of the same size
// (three channels, each extracted, sharpened and inserted back); a third the
// sharpening command on a 4740 x 3540 RGB8 photograph (Lab conversions and
// kernel, as a run without the dialog does).
#include "BandedImage.h"
#include "CmdOrbryn.h"
#include "Focusing.h"
#include "Plane.h"
#include "WorkerPool.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

const CPlane8& TestPlane()
{
    static const CPlane8 plane = []
    {
        CPlane8 p = AllocPlane(kWidth, kHeight);
        std::mt19937 random(20240517u);
        constexpr int32_t tile = 37;
        const int32_t tilesX = kWidth / tile + 1, tilesY = kHeight / tile + 1;
        std::vector<int32_t> levels(static_cast<size_t>(tilesX) * tilesY);
        for (int32_t& level : levels)
            level = static_cast<int32_t>(random() % 256);
        std::uniform_int_distribution<int32_t> noise(-6, 6);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const int32_t level = levels[static_cast<size_t>(y / tile) * tilesX + x / tile];
                // Every second tile row has a ramp across each tile (a soft edge).
                const int32_t ramp = (y / tile) % 2 ? (x % tile) * 2 - tile : 0;
                const int32_t gradient = x * 40 / kWidth;
                p[y][x] = static_cast<uint8_t>(std::clamp(level + ramp + gradient + noise(random), 0, 255));
            }
        return p;
    }();
    return plane;
}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

void ReportThroughput(benchmark::State& state, int32_t width, int32_t height)
{
    const double pixels = static_cast<double>(width) * height;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
    // A rate counter: printed as "Mpixel=N/s".
    state.counters["Mpixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * pixels / 1e6,
                                                  benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

// The command's defaults: noise prevention on with a noise level of 0.
CFocusingSettings BenchSettings(int64_t radius)
{
    CFocusingSettings settings;
    settings.radius = static_cast<double>(radius);
    settings.edgeSharpness = 30;
    settings.lineContrast = 100;
    settings.noise = 0.0;
    settings.preventNoiseAmplification = 1;
    return settings;
}

// Sets the worker pool's thread count for one benchmark: 0 means all cores.
void UseThreads(benchmark::State& state, int64_t threads)
{
    if (threads > 0)
        setenv("ORBRYN_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("ORBRYN_THREADS");
    state.counters["threads"] = WorkerThreadCount();
}

void BM_FocusingKernel(benchmark::State& state)
{
    const CPlane8& input = TestPlane();
    CPlane8 output = AllocPlane(kWidth, kHeight);

    const CFocusing focusing(BenchSettings(state.range(0)));
    UseThreads(state, state.range(1));

    for (auto _ : state)
    {
        const int32_t result =
            CFocusing::Kernel(output.Rows(), input.Rows(), kWidth, kHeight, focusing.KernelSize(),
                              focusing.EdgeValue(), focusing.LineValue(), focusing.NoiseValue(), nullptr);
        if (result != 0)
        {
            state.SkipWithError("the kernel did not finish");
            break;
        }
        benchmark::DoNotOptimize(output[kHeight / 2][kWidth / 2]);
        benchmark::ClobberMemory();
    }

    ReportThroughput(state, kWidth, kHeight);
}

// The RGB8 source has the test plane in green, a mirror image of it in blue
// and its negative in red.
void BM_FocusingRunRgb(benchmark::State& state)
{
    const CPlane8& plane = TestPlane();
    CBandedImage source, destination;
    if (source.Create(kWidth, kHeight, PixelFormat::Rgb8).Failed() ||
        destination.Create(kWidth, kHeight, PixelFormat::Rgb8).Failed())
    {
        state.SkipWithError("no memory for the images");
        return;
    }
    for (int32_t y = 0; y < kHeight; ++y)
    {
        BYTE* row = source.GetRowPointer(y, 0, -1);
        for (int32_t x = 0; x < kWidth; ++x)
        {
            row[3 * x + 0] = plane[y][kWidth - 1 - x];
            row[3 * x + 1] = plane[y][x];
            row[3 * x + 2] = static_cast<BYTE>(255 - plane[y][x]);
        }
    }

    CFocusing focusing(BenchSettings(state.range(0)));
    UseThreads(state, state.range(1));
    for (auto _ : state)
    {
        if (focusing.Run(source, destination) != 0)
        {
            state.SkipWithError("the operator did not finish");
            break;
        }
        benchmark::ClobberMemory();
    }
    ReportThroughput(state, kWidth, kHeight);
}

// The sharpening command at its defaults (Radius 2) on a photograph-sized
// RGB8 image: the test plane's pattern in three channels.
void BM_CommandRgb(benchmark::State& state)
{
    constexpr int32_t width = 4740, height = 3540;
    const CPlane8& plane = TestPlane();
    CBandedImage source, destination;
    if (source.Create(width, height, PixelFormat::Rgb8).Failed() ||
        destination.Create(width, height, PixelFormat::Rgb8).Failed())
    {
        state.SkipWithError("no memory for the images");
        return;
    }
    for (int32_t y = 0; y < height; ++y)
    {
        BYTE* row = source.GetRowPointer(y, 0, -1);
        for (int32_t x = 0; x < width; ++x)
        {
            row[3 * x + 0] = plane[y][width - 1 - x];
            row[3 * x + 1] = plane[y][x];
            row[3 * x + 2] = static_cast<BYTE>((plane[y][x] + x / 20) & 0xff);
        }
    }
    CCmdOrbryn command;
    command.m_parameters.FindById(CCmdOrbryn::PARAM_RADIUS)->SetInt(static_cast<int>(state.range(0)));
    UseThreads(state, state.range(1));
    for (auto _ : state)
    {
        CJobDesc job;
        job.m_pSource = &source;
        job.m_pDestination = &destination;
        if (command.Process(job) != 0)
        {
            state.SkipWithError("the command did not finish");
            break;
        }
        benchmark::ClobberMemory();
    }
    ReportThroughput(state, width, height);
}
} // namespace

// threads 0: all cores.
BENCHMARK(BM_FocusingKernel)
    ->ArgNames({"radius", "threads"})
    ->ArgsProduct({{1, 2, 5, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_FocusingRunRgb)
    ->ArgNames({"radius", "threads"})
    ->ArgsProduct({{1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_CommandRgb)
    ->ArgNames({"radius", "threads"})
    ->ArgsProduct({{2, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

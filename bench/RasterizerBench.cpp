// Throughput of the anti-aliased fill: a polygon through the raster coverage
// (cell rasterizer at subsample level 8) and an edge filter into a sink that
// only counts the pixels it is given.
//
// Shapes: a 200-gon circle and a 40-point star filling most of a 1024 x 1024
// coverage, and a comb whose rows cross 200 edges each (busy rows). Reported:
// Mpixel/s of coverage rectangle and the process's peak resident memory.
#include "CoverageFilters.h"
#include "RasterCoverage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSize = 1024;

class CCountingSink : public VSpanSink
{
  public:
    void Span(int32_t, int32_t, BYTE coverage, int32_t length) override { m_sum += int64_t{coverage} * length; }
    void SpansFromRuns(int32_t, int32_t, const BYTE* coverage, int32_t length) override
    {
        for (int32_t i = 0; i < length; ++i)
            m_sum += coverage[i];
    }
    int64_t m_sum = 0;
};

std::vector<CPointD> Shape(int kind)
{
    std::vector<CPointD> p;
    const double pi = 3.14159265358979323846, c = kSize / 2.0;
    if (kind == 0)
        for (int i = 0; i < 200; ++i)
            p.push_back({c + 500 * std::cos(2 * pi * i / 200), c + 500 * std::sin(2 * pi * i / 200)});
    else if (kind == 1)
        for (int i = 0; i < 40; ++i)
        {
            const double r = i % 2 ? 180 : 500;
            p.push_back({c + r * std::cos(2 * pi * i / 40), c + r * std::sin(2 * pi * i / 40)});
        }
    else
    {
        p.push_back({4, 1000});
        for (int t = 0; t < 100; ++t)
        {
            const double x = 4 + 10 * t;
            p.push_back({x + 1, 20});
            p.push_back({x + 4, 24});
            p.push_back({x + 5, 990});
            p.push_back({x + 10, 990});
        }
        p.push_back({1004, 1000});
    }
    return p;
}

void Fill(benchmark::State& state, int kind, int32_t filter)
{
    const std::vector<CPointD> points = Shape(kind);
    int64_t sum = 0;
    for (auto _ : state)
    {
        CRasterCoverage* coverage = CRasterCoverage::Create({0, 0, kSize, kSize}, 0, filter == 1 ? 4 : 8, true, 0);
        std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
        sink->MoveTo(points[0], nullptr);
        for (size_t i = 1; i < points.size(); ++i)
            sink->LineTo(points[i], nullptr);
        sink->Close(nullptr);
        CCountingSink pixels;
        RenderCoverage(coverage, &pixels, filter);
        sum += pixels.m_sum;
        sink.reset();
        CRefObject::Release(coverage);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["Mpixel"] = benchmark::Counter(double(kSize) * kSize * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = double(usage.ru_maxrss) / 1024.0;
}
} // namespace

BENCHMARK_CAPTURE(Fill, CircleBox, 0, COVERAGE_FILTER_BOX)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, StarBox, 1, COVERAGE_FILTER_BOX)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, CombBox, 2, COVERAGE_FILTER_BOX)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, CircleCone, 0, COVERAGE_FILTER_CONE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, CircleGaussianKernel, 0, COVERAGE_FILTER_GAUSSIAN_KERNEL)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

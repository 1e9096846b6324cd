// filterhost with the real plug-in on a picture of real size, on the serial
// road (ORBRYN_THREADS=1) and on eight threads: every byte of the result is
// the same, for gray, RGB, RGBA and 16-bit RGB documents, with and without a
// selection and the JPEG-artefact pass, at radii 1, 2 and 10.
#include "HostRun.h"
#include "ScopedThreadCount.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;
using testsupport::CScopedThreadCount;

namespace
{
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

struct CThreadsCase
{
    CLayout layout;
    int radius;
    bool selectionAndJpeg;
};

std::vector<CThreadsCase> Cases()
{
    std::vector<CThreadsCase> cases;
    for (const CLayout& layout : {kLayouts[0], kLayouts[2], kLayouts[3], kLayouts[6]})
        for (const int radius : {1, 2, 10})
            for (const bool selectionAndJpeg : {false, true})
                cases.push_back({layout, radius, selectionAndJpeg});
    return cases;
}

// A noisy photograph: hard-edged areas, ramps and noise of a few levels.
CPngImage NoisyPhoto(const CLayout& layout)
{
    CPngImage image = MakeImage(layout, Pattern::Edges, kWidth, kHeight);
    const uint32_t top = layout.depth == 16 ? 65535u : 255u;
    const uint32_t unit = layout.depth == 16 ? 257u : 1u;
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x)
            for (int c = 0; c < image.Channels(); ++c)
            {
                uint32_t h = x * 73856093u ^ y * 19349663u ^ uint32_t(c + 1) * 83492791u;
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                int64_t v = int64_t(Sample(image, x, y, c));
                if ((x / 61 + y / 47) % 3 == 1)
                    v = int64_t((x * 3 + y * (c + 1)) % 256) * unit;
                v += (int64_t(h % 17) - 8) * unit;
                SetSample(image, x, y, c, uint32_t(std::clamp<int64_t>(v, 0, top)));
            }
    return image;
}

class SerialAndParallelRuns : public HostRunTest, public ::testing::WithParamInterface<CThreadsCase>
{
  protected:
    void SetUp() override
    {
#ifndef ORBRYN_PLUGIN_BUILT
        GTEST_SKIP() << "this tree does not build the plug-in " << PLUGIN_PATH;
#endif
        ASSERT_TRUE(std::filesystem::exists(PLUGIN_PATH)) << PLUGIN_PATH;
        HostRunTest::SetUp();
    }
};
} // namespace

TEST_P(SerialAndParallelRuns, GiveTheSameBytes)
{
    const CThreadsCase c = GetParam();
    const CPngImage picture = NoisyPhoto(c.layout);
    const std::string in = Save("photo.png", picture);
    std::vector<std::string> args{"--radius", std::to_string(c.radius)};
    if (c.selectionAndJpeg)
    {
        const std::string mask = Save("mask.png", MakeDiscMask(kWidth, kHeight, 300.0));
        args.insert(args.end(), {"--remove-jpeg", "--mask", mask});
    }
    else
        args.push_back("--no-remove-jpeg");
    CPngImage results[2];
    for (const int threads : {1, 8})
    {
        CScopedThreadCount count(threads);
        const std::string out = Path("out-" + std::to_string(threads) + ".png");
        std::vector<std::string> run = args;
        run.insert(run.end(), {in, out});
        const CRunResult r = Host(run);
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        results[threads == 1 ? 0 : 1] = Load(out);
    }
    EXPECT_FALSE(results[0].pixels == picture.pixels) << "nothing was sharpened";
    EXPECT_TRUE(results[1].pixels == results[0].pixels);
}

INSTANTIATE_TEST_SUITE_P(LayoutsRadiiAndSelections, SerialAndParallelRuns, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CThreadsCase>& info)
                         {
                             return std::string(info.param.layout.name) + "Radius" +
                                    std::to_string(info.param.radius) +
                                    (info.param.selectionAndJpeg ? "SelectionAndJpeg" : "");
                         });

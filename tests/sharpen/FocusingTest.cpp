#include "BorderIndexTable.h"
#include "CoreResult.h"
#include "FakeClock.h"
#include "Focusing.h"
#include "Plane.h"
#include "Progress.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Samples = std::vector<int>;

CFocusingSettings Settings(int radius, int edge, int line, double noise = 0.0, bool prevent = false)
{
    CFocusingSettings s;
    s.radius = radius;
    s.edgeSharpness = edge;
    s.lineContrast = line;
    s.noise = noise;
    s.preventNoiseAmplification = prevent ? 1 : 0;
    return s;
}

CPlane8 MakePlane(const Samples& samples, int width, int height)
{
    CPlane8 plane = AllocPlane(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            plane[y][x] = uint8_t(samples[size_t(y) * width + x]);
    return plane;
}

Samples ToSamples(const CPlane8& plane)
{
    Samples out;
    for (int y = 0; y < plane.Height(); ++y)
        for (int x = 0; x < plane.Width(); ++x)
            out.push_back(plane[y][x]);
    return out;
}

// Sharpens a plane with the kernel values the operator derives from settings.
int32_t Sharpen(const CPlane8& in, CPlane8& out, const CFocusingSettings& s,
                const CFocusing::RowDone& rowDone = {})
{
    const CFocusing f(s);
    return CFocusing::FilterPlane(out.Rows(), in.Rows(), in.Width(), in.Height(), f.KernelSize(),
                                  f.EdgeValue(), f.LineValue(), f.NoiseValue(), rowDone);
}

Samples SharpenPlane(const Samples& samples, int width, int height, const CFocusingSettings& s)
{
    const CPlane8 in = MakePlane(samples, width, height);
    CPlane8 out = AllocPlane(width, height);
    EXPECT_EQ(Sharpen(in, out, s), 0);
    return ToSamples(out);
}

// Three identical rows of the given samples; answers the middle row's output.
Samples SharpenRow3(const Samples& row, const CFocusingSettings& s)
{
    Samples plane;
    for (int y = 0; y < 3; ++y)
        plane.insert(plane.end(), row.begin(), row.end());
    const Samples out = SharpenPlane(plane, int(row.size()), 3, s);
    return Samples(out.begin() + row.size(), out.begin() + 2 * row.size());
}
} // namespace

TEST(Focusing, SettingsBecomeKernelValues)
{
    const CFocusing f(Settings(3, 30, 250, 12.5, true));
    EXPECT_EQ(f.KernelSize(), 7.0);
    EXPECT_EQ(f.EdgeValue(), 3.0);
    EXPECT_EQ(f.LineValue(), 2.5);
    EXPECT_EQ(f.NoiseValue(), 12.5);
    EXPECT_EQ(CFocusing(Settings(3, 30, 250, 12.5, false)).NoiseValue(), -1.0);
    EXPECT_EQ(CFocusing(Settings(0, 0, 0)).KernelSize(), 1.0);
    EXPECT_EQ(f.GetProgress(), nullptr);
}

TEST(Focusing, FiveSampleRows)
{
    struct Case
    {
        Samples row;
        int edge, line;
        Samples want;
    };
    const Case cases[] = {
        {{50, 50, 90, 150, 150}, 30, 100, {50, 50, 74, 150, 150}},
        {{50, 50, 90, 150, 150}, 100, 0, {50, 50, 52, 150, 150}},
        // A thin line: amplified, untouched without line contrast, clamped.
        {{100, 100, 140, 100, 100}, 30, 100, {100, 100, 180, 100, 100}},
        {{100, 100, 140, 100, 100}, 30, 0, {100, 100, 140, 100, 100}},
        {{100, 100, 140, 100, 100}, 30, 500, {100, 100, 255, 100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharpenRow3(c.row, Settings(1, c.edge, c.line)), c.want)
            << "edge " << c.edge << " line " << c.line;
}

TEST(Focusing, CurveValuesAtTheEdgeExample)
{
    // The middle sample of 50, 50, 90, 150, 150 reads curve entry 102.
    SharpenRow3({50, 50, 90, 150, 150}, Settings(1, 30, 100));
    EXPECT_NEAR(CFocusing::Tables().curve[0][102], 0.2484f, 5e-5f);
    SharpenRow3({50, 50, 90, 150, 150}, Settings(1, 100, 0));
    EXPECT_NEAR(CFocusing::Tables().curve[0][102], 0.0248f, 5e-5f);

    // Every curve maps 0 to 0 and 255 to 1 and rises in between.
    const float* t = CFocusing::Tables().curve[0];
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[255], 1.0f);
    for (int v = 1; v < 256; ++v)
        ASSERT_GE(t[v], t[v - 1]) << v;
}

TEST(Focusing, EightSampleRowAtRadiusOneAndThree)
{
    const Samples row = {10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(SharpenPlane(row, 8, 1, Settings(1, 30, 100)), (Samples{0, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(SharpenPlane(row, 8, 1, Settings(3, 30, 100)), (Samples{0, 10, 22, 40, 50, 66, 77, 95}));
}

TEST(Focusing, ScaleSizesByRadius)
{
    struct Case
    {
        int radius, count;
        int sizes[3];
    };
    const Case cases[] = {
        {1, 1, {3, 1, 1}},  {2, 2, {3, 5, 1}},   {3, 3, {3, 5, 7}},    {4, 3, {3, 6, 9}}, {5, 3, {3, 7, 11}},
        {6, 3, {3, 8, 13}}, {8, 3, {3, 10, 17}}, {10, 3, {3, 12, 21}}, {0, 0, {1, 1, 1}},
    };
    const Samples flat(4 * 4, 7);
    for (const Case& c : cases)
    {
        SharpenPlane(flat, 4, 4, Settings(c.radius, 30, 100));
        const CFocusingTables& t = CFocusing::Tables();
        EXPECT_EQ(t.scaleCount, c.count) << c.radius;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(t.size[i], c.sizes[i]) << c.radius << " slot " << i;
            EXPECT_EQ(t.half[i], c.sizes[i] >> 1);
        }
    }
}

TEST(Focusing, FlatPlanesComeOutUnchanged)
{
    const Samples flat(6 * 5, 77);
    for (int radius : {0, 1, 2, 4, 10})
        for (int edge : {0, 30, 100})
            for (int line : {0, 100, 500})
                for (bool prevent : {false, true})
                    ASSERT_EQ(SharpenPlane(flat, 6, 5, Settings(radius, edge, line, 3.0, prevent)), flat)
                        << radius << " " << edge << " " << line << " " << prevent;
}

TEST(Focusing, NoisePreventionOnASinglePeak)
{
    Samples plane(25, 100);
    plane[12] = 110;
    struct Case
    {
        double noise;
        bool prevent;
        int centre;
    };
    const Case cases[] = {
        {0.0, false, 120}, // amplified
        {9.0, true, 120},  // deviation 10 exceeds the noise
        {10.0, true, 110}, // no scale separates it: deviation added unamplified
    };
    for (const Case& c : cases)
    {
        const Samples out = SharpenPlane(plane, 5, 5, Settings(1, 30, 100, c.noise, c.prevent));
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(out[i], i == 12 ? c.centre : 100) << i << ": " << c.noise << " " << c.prevent;
    }
}

TEST(Focusing, NoisePreventionTakesTheSmallestSeparatingScale)
{
    // Middle sample 40: the 3 x 3 window has median 60 in 40..100, the 5 x 5
    // window median 60 in 0..100; both deviate by -20.
    // Scale 0: v = 85, K = 49; scale 1: v = 153, K = 72.
    struct Case
    {
        double noise;
        bool prevent;
        int middle;
    };
    const Case cases[] = {
        {0.0, false, 32}, // largest scale, amplified: 72 - 40
        {5.0, true, 9},   // 3 x 3 separates: 49 - 40
        {25.0, true, 52}, // none separates: largest scale, unamplified 72 - 20
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharpenRow3({0, 100, 40, 60, 60}, Settings(2, 30, 100, c.noise, c.prevent))[2], c.middle)
            << c.noise << " " << c.prevent;
}

TEST(Focusing, OneRowOneColumnAndOneSamplePlanes)
{
    const Samples line = {12, 200, 37, 90, 91, 250, 3, 60, 60, 128, 0};
    for (int radius : {1, 2, 3, 7})
    {
        const CFocusingSettings s = Settings(radius, 60, 150);
        // Square windows mirror alike in both directions, so a column comes
        // out as the same row would.
        const Samples asRow = SharpenPlane(line, int(line.size()), 1, s);
        const Samples asColumn = SharpenPlane(line, 1, int(line.size()), s);
        EXPECT_EQ(asRow, asColumn) << radius;
        EXPECT_EQ(SharpenPlane({201}, 1, 1, s), Samples{201}) << radius;
    }
    // A one-row window at x = 0 of 10, 20, ... holds 20, 10, 20 on every row.
    EXPECT_EQ(SharpenPlane({10, 20}, 2, 1, Settings(1, 30, 100))[0], 0);
}

TEST(Focusing, RadiusZeroCopiesTheInput)
{
    const Samples plane = {1, 2, 3, 250, 0, 9, 80, 81, 82, 13, 14, 15};
    EXPECT_EQ(SharpenPlane(plane, 4, 3, Settings(0, 100, 500, 1.0, true)), plane);
}

TEST(Focusing, KernelSizesBeyondTheBorderTablesAreRefused)
{
    const CPlane8 in = MakePlane(Samples(9, 50), 3, 3);
    for (double size : {0.0, 0.5, -3.0, 514.0, 1e9, std::numeric_limits<double>::quiet_NaN()})
    {
        CPlane8 out = MakePlane(Samples(9, 1), 3, 3);
        EXPECT_EQ(CFocusing::FilterPlane(out.Rows(), in.Rows(), 3, 3, size, 3.0, 1.0, -1.0), CORE_INVALID)
            << size;
        EXPECT_EQ(ToSamples(out), Samples(9, 1));
    }
    // Radius 256, the largest reach the tables give, still works.
    CPlane8 out = AllocPlane(3, 3);
    EXPECT_EQ(CFocusing::FilterPlane(out.Rows(), in.Rows(), 3, 3, 513.0, 3.0, 1.0, -1.0), 0);
    EXPECT_EQ(ToSamples(out), Samples(9, 50));
    EXPECT_TRUE(BorderTableCache().empty());
}

TEST(Focusing, CurvesAreRebuiltOnlyForANewKernelSizeOrEdgeValue)
{
    const Samples plane = {10, 200, 30, 40, 90, 60, 7, 8, 250};
    auto builds = [] { return CFocusing::Tables().buildCount; };

    SharpenPlane(plane, 3, 3, Settings(2, 30, 100));
    const uint32_t first = builds();
    SharpenPlane(plane, 3, 3, Settings(2, 30, 100));
    EXPECT_EQ(builds(), first);
    SharpenPlane(plane, 3, 3, Settings(2, 30, 400, 5.0, true)); // line and noise only
    EXPECT_EQ(builds(), first);
    EXPECT_EQ(CFocusing::Tables().lineFactor, 4.0f);
    EXPECT_EQ(CFocusing::Tables().noiseThreshold, 25.0f);
    SharpenPlane(plane, 3, 3, Settings(3, 30, 100)); // kernel size
    EXPECT_EQ(builds(), first + 1);
    EXPECT_EQ(CFocusing::Tables().cachedSize, 7.0);
    EXPECT_EQ(CFocusing::Tables().noiseThreshold, -1.0f);
    SharpenPlane(plane, 3, 3, Settings(3, 31, 100)); // edge value
    EXPECT_EQ(builds(), first + 2);
    EXPECT_EQ(CFocusing::Tables().cachedEdge, 3.1);
    SharpenPlane(plane, 3, 3, Settings(3, 31, 0));
    EXPECT_EQ(builds(), first + 2);
}

TEST(Focusing, CancelOnTheFirstRowKeepsThatRow)
{
    const Samples plane = {50, 50, 90, 150, 150, 50, 50, 90, 150, 150, 50, 50, 90, 150, 150};
    for (int radius : {0, 1})
    {
        const CPlane8 in = MakePlane(plane, 5, 3);
        CPlane8 out = MakePlane(Samples(15, 9), 5, 3);
        std::vector<int32_t> rowsSeen;
        const int32_t result = Sharpen(in, out, Settings(radius, 30, 100),
                                       [&](int32_t rowsDone)
                                       {
                                           rowsSeen.push_back(rowsDone);
                                           return 1;
                                       });
        EXPECT_EQ(result, CORE_CANCELLED);
        EXPECT_EQ(rowsSeen, std::vector<int32_t>{1});
        const Samples got = ToSamples(out);
        const Samples row0 = radius ? Samples{50, 50, 74, 150, 150} : Samples{50, 50, 90, 150, 150};
        EXPECT_EQ(Samples(got.begin(), got.begin() + 5), row0) << radius;
        EXPECT_EQ(Samples(got.begin() + 5, got.end()), Samples(10, 9)) << radius;
    }
}

TEST(Focusing, EveryRowIsCountedOnce)
{
    const CPlane8 in = MakePlane(Samples(4 * 6, 3), 4, 6);
    CPlane8 out = AllocPlane(4, 6);
    std::vector<int32_t> rowsSeen;
    EXPECT_EQ(Sharpen(in, out, Settings(2, 30, 100),
                      [&](int32_t rowsDone)
                      {
                          rowsSeen.push_back(rowsDone);
                          return 0;
                      }),
              0);
    EXPECT_EQ(rowsSeen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

namespace
{
struct Watch
{
    int polls = 0;
    int cancelAfter = 0; // polls answered 0 before the first cancel
    std::vector<int> reported;
};

int Poll(CProgress* p)
{
    Watch& w = *static_cast<Watch*>(p->Owner());
    return ++w.polls > w.cancelAfter ? 1 : 0;
}

int Report(CProgress* p)
{
    static_cast<Watch*>(p->Owner())->reported.push_back(p->LastPosition());
    return 0;
}

class FocusingProgressTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Past the clock's first 0.2 seconds, so a new object calls back at once.
        TimerSeconds(nullptr);
        clock.Advance(1.0);
        root.SetOwner(&watch);
    }

    CFakeClock clock;
    Watch watch;
    CProgress root;
};
} // namespace

TEST_F(FocusingProgressTest, CancelOnTheFirstRowEndsTheKernel)
{
    root.SetCancelPoll(&Poll);
    const CPlane8 in = MakePlane({50, 50, 90, 150, 150, 50, 50, 90, 150, 150}, 5, 2);
    CPlane8 out = MakePlane(Samples(10, 9), 5, 2);
    EXPECT_EQ(CFocusing::Kernel(out.Rows(), in.Rows(), 5, 2, 3.0, 3.0, 1.0, -1.0, &root), CORE_CANCELLED);
    EXPECT_EQ(watch.polls, 1);
    EXPECT_EQ(ToSamples(out), (Samples{50, 50, 74, 150, 150, 9, 9, 9, 9, 9}));
    // The child ended: the root moved on to its next part.
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Child(), nullptr);
}

TEST_F(FocusingProgressTest, RowsAdvanceTheParentsPart)
{
    // Every step within 0.2 seconds of the first is counted but not reported;
    // the kernel still steps once per row, so the position moves with the rows.
    root.SetReportCallback(&Report);
    root.SetPartCount(2);
    const CPlane8 in = MakePlane(Samples(3 * 4, 20), 3, 4);
    CPlane8 out = AllocPlane(3, 4);
    EXPECT_EQ(CFocusing::Kernel(out.Rows(), in.Rows(), 3, 4, 5.0, 3.0, 1.0, -1.0, &root), 0);
    // The first row's step called back at once: 1 of 4 rows of the first half.
    EXPECT_EQ(watch.reported, std::vector<int>{12});
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Base(), 50);
}

TEST_F(FocusingProgressTest, WithoutProgressTheKernelRunsThrough)
{
    const CPlane8 in = MakePlane({50, 50, 90, 150, 150}, 5, 1);
    CPlane8 out = AllocPlane(5, 1);
    EXPECT_EQ(CFocusing::Kernel(out.Rows(), in.Rows(), 5, 1, 3.0, 3.0, 1.0, -1.0, nullptr), 0);
    EXPECT_EQ(ToSamples(out), (Samples{50, 50, 74, 150, 150}));
}

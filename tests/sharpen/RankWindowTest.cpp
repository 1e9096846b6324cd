#include "BorderIndex.h"
#include "BorderIndexTable.h"
#include "Plane.h"
#include "RankWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
struct Stats
{
    int min, median, max;
};

// The window statistics by sorting the mirrored window.
Stats BruteForce(const CPlane8& p, int x, int y, int size)
{
    const int half = size >> 1;
    std::vector<int> v;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            v.push_back(p[MirrorIndex(y - half + j, p.Height())][MirrorIndex(x - half + i, p.Width())]);
    std::sort(v.begin(), v.end());
    return {v.front(), v[size * size / 2], v.back()};
}

CPlane8 RandomPlane(int width, int height, int levels, std::mt19937& rng)
{
    CPlane8 p = AllocPlane(width, height);
    // A few levels give many ties; the spread keeps 0 and 255 in play.
    std::uniform_int_distribution<int> pick(0, levels - 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[y][x] = uint8_t(levels == 1 ? 0 : pick(rng) * 255 / (levels - 1));
    return p;
}

// Scans the plane with windows of the given sizes and compares every sample's
// statistics with the brute-force ones; answers the number of mismatches.
int CountMismatches(const CPlane8& p, const std::vector<int>& sizes)
{
    std::vector<CRankWindow> windows(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        windows[i].SetSize(sizes[i]);
    int mismatches = 0;
    ScanRankWindows(
        p.Rows(), p.Width(), p.Height(), windows.data(), int32_t(windows.size()),
        [&](int32_t x, int32_t y)
        {
            for (size_t i = 0; i < sizes.size(); ++i)
            {
                const Stats want = BruteForce(p, x, y, sizes[i]);
                const CRankWindow& w = windows[i];
                if (w.Min() != want.min || w.Median() != want.median || w.Max() != want.max)
                {
                    if (++mismatches <= 5)
                        ADD_FAILURE() << p.Width() << "x" << p.Height() << " size " << sizes[i] << " at " << x
                                      << "," << y << ": " << w.Min() << "/" << w.Median() << "/" << w.Max()
                                      << " want " << want.min << "/" << want.median << "/" << want.max;
                }
            }
        },
        [](int32_t) { return 0; });
    return mismatches;
}
} // namespace

TEST(RankWindow, IncrementalStatisticsMatchSortedWindows)
{
    std::mt19937 rng(20240611);
    struct Shape
    {
        int width, height;
    };
    const Shape shapes[] = {{1, 1}, {1, 9}, {11, 1}, {2, 2}, {5, 5}, {17, 13}, {40, 23}};
    const std::vector<std::vector<int>> sizeSets = {{3},        {3, 5},      {3, 5, 7}, {3, 6, 9},
                                                    {3, 7, 11}, {3, 12, 21}, {1, 2, 4}};
    for (const Shape& s : shapes)
        for (int levels : {2, 5, 256})
        {
            const CPlane8 p = RandomPlane(s.width, s.height, levels, rng);
            for (const std::vector<int>& sizes : sizeSets)
                EXPECT_EQ(CountMismatches(p, sizes), 0) << s.width << "x" << s.height << " levels " << levels;
        }
    EXPECT_TRUE(BorderTableCache().empty());
}

TEST(RankWindow, FirstWindowOfAPlaneWithZerosFindsItsMaximum)
{
    // The first window of the first row holds 0 and 100.
    const CPlane8 p = []
    {
        CPlane8 q = AllocPlane(3, 3);
        const int v[3][3] = {{0, 100, 0}, {0, 0, 0}, {0, 0, 100}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                q[y][x] = uint8_t(v[y][x]);
        return q;
    }();
    CRankWindow w;
    w.SetSize(3);
    std::vector<Stats> seen;
    ScanRankWindows(
        p.Rows(), 3, 3, &w, 1,
        [&](int32_t, int32_t) {
            seen.push_back({w.Min(), w.Median(), w.Max()});
        },
        [](int32_t) { return 0; });
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen[0].max, 100);
    EXPECT_EQ(seen[0].min, 0);
    EXPECT_EQ(seen[0].median, 0);
    EXPECT_EQ(CountMismatches(p, {3}), 0);
}

TEST(RankWindow, EvenSizesTakeTheUpperMiddleSample)
{
    // A 2 x 2 window over 10, 20 / 30, 40 reaches one row and column before the
    // centre: at (1, 1) it holds all four; the upper middle sample is 30.
    CPlane8 p = AllocPlane(2, 2);
    p[0][0] = 10, p[0][1] = 20, p[1][0] = 30, p[1][1] = 40;
    CRankWindow w;
    w.SetSize(2);
    Stats last{};
    ScanRankWindows(
        p.Rows(), 2, 2, &w, 1,
        [&](int32_t, int32_t) {
            last = {w.Min(), w.Median(), w.Max()};
        },
        [](int32_t) { return 0; });
    EXPECT_EQ(last.min, 10);
    EXPECT_EQ(last.median, 30);
    EXPECT_EQ(last.max, 40);
}

TEST(RankWindow, ScanStopsWithTheRowCallbacksAnswer)
{
    const CPlane8 p = AllocPlane(4, 4);
    CRankWindow w;
    w.SetSize(3);
    int samples = 0;
    EXPECT_EQ(ScanRankWindows(
                  p.Rows(), 4, 4, &w, 1, [&](int32_t, int32_t) { ++samples; },
                  [](int32_t y) { return y == 1 ? 7 : 0; }),
              7);
    EXPECT_EQ(samples, 8);
    EXPECT_EQ(ScanRankWindows(
                  p.Rows(), 0, 4, &w, 1, [&](int32_t, int32_t) { ++samples; }, [](int32_t) { return 1; }),
              0);
    EXPECT_EQ(samples, 8);
}

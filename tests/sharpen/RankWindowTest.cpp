#include "BorderIndex.h"
#include "BorderIndexTable.h"
#include "Plane.h"
#include "RankWindow.h"
#include "SmallWindows.h"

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

namespace
{
// The 0-1 principle: a network selects the k-th smallest of every input when
// it does so for every input of zeros and ones. Each bit of a 64-bit word
// is one input; wire i of input number j carries bit i of j.
template <class Network> bool SelectsTheMedianOfEveryZeroOneInput(int32_t n, Network&& network)
{
    const int32_t center = n / 2;
    const uint64_t inputs = uint64_t{1} << n;
    std::vector<uint64_t> wires(static_cast<size_t>(n));
    for (uint64_t base = 0; base < inputs; base += 64)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            uint64_t word = 0;
            for (int32_t b = 0; b < 64 && base + b < inputs; ++b)
                word |= (((base + b) >> i) & 1u) << b;
            wires[i] = word;
        }
        network(wires.data());
        for (int32_t b = 0; b < 64 && base + b < inputs; ++b)
        {
            // The (center + 1)-th smallest is 1 when at most center inputs are 0.
            const int32_t ones = __builtin_popcountll(base + b);
            const uint64_t expected = n - ones <= center ? 1 : 0;
            if (((wires[center] >> b) & 1u) != expected)
                return false;
        }
    }
    return true;
}

const auto kZeroOneExchange = [](uint64_t& a, uint64_t& b)
{
    const uint64_t lo = a & b, hi = a | b;
    a = lo;
    b = hi;
};
} // namespace

TEST(WindowRows, TheNetworksSelectTheMedianOfEveryInput)
{
    EXPECT_TRUE(
        SelectsTheMedianOfEveryZeroOneInput(9, [](uint64_t* p) { Median9Network(p, kZeroOneExchange); }));
    EXPECT_TRUE(
        SelectsTheMedianOfEveryZeroOneInput(25, [](uint64_t* p) { Median25Network(p, kZeroOneExchange); }));
}

TEST(WindowRows, GiveTheRankWindowsStatisticsForEverySize)
{
    // Planes of several widths (shorter than a vector, not a multiple of
    // one), with flat runs, ramps and noise; every row of every size.
    for (const int32_t width : {1, 2, 5, 16, 17, 40, 333})
    {
        const int32_t height = 7;
        std::vector<std::vector<uint8_t>> samples(height, std::vector<uint8_t>(static_cast<size_t>(width)));
        uint32_t seed = 12345u + static_cast<uint32_t>(width);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                seed = seed * 1103515245u + 12345u;
                samples[y][x] = (x / 9 + y) % 3 == 0 ? uint8_t(100) : uint8_t((seed >> 16) % 256);
            }
        std::vector<const uint8_t*> rows(height);
        for (int32_t y = 0; y < height; ++y)
            rows[y] = samples[y].data();
        const TImageAccessor<const uint8_t> plane(rows.data(), width, height, 1);
        const BorderEntry* columns = plane.Row().ColumnTable(0);
        CSmallWindowScratch scratch;
        for (const int32_t size : {1, 2, 3, 4, 5, 6, 7, 12, 21})
        {
            CRankWindow window;
            window.SetSize(size);
            const int32_t half = size >> 1;
            for (int32_t y = 0; y < height; ++y)
            {
                const uint8_t* windowRows[21];
                for (int32_t j = 0; j < size; ++j)
                    windowRows[j] = rows[plane.RowTable()[y - half + j]];
                std::vector<uint8_t> med(static_cast<size_t>(width)), min(med.size()), max(med.size());
                if (IsSmallWindow(size))
                    SmallWindowRow(size, windowRows, columns, width, med.data(), min.data(), max.data(),
                                   scratch);
                else
                    RankWindowRow(size, windowRows, columns, width, med.data(), min.data(), max.data());
                window.Build(windowRows, columns, -half);
                for (int32_t x = 0; x < width; ++x)
                {
                    if (x > 0)
                        window.Slide(windowRows, columns, x - half + size - 1, x - half - 1);
                    ASSERT_EQ(med[x], window.Median()) << width << " " << size << " " << x << "," << y;
                    ASSERT_EQ(min[x], window.Min()) << width << " " << size << " " << x << "," << y;
                    ASSERT_EQ(max[x], window.Max()) << width << " " << size << " " << x << "," << y;
                }
            }
        }
    }
}

#include "GridSamples.h"

#include "ColorLutError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<int> Levels(const CGridSamples& grid, int d)
{
    std::vector<int> levels;
    for (int j = 0; j < grid.GetLevelCount(d); ++j)
        levels.push_back(grid.GetLevel(d, j));
    return levels;
}

std::vector<int> Counts(const CGridSamples& grid)
{
    std::vector<int> counts;
    for (int d = 0; d < 5; ++d)
        counts.push_back(grid.GetLevelCount(d));
    return counts;
}

// Sorted, duplicate-free, from 0 to 255.
void ExpectWellFormed(const std::vector<int>& levels)
{
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), 255);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_LT(levels[i - 1], levels[i]) << "at " << i;
}
} // namespace

TEST(GridSamples, CountsOutsideTheirRangesFail)
{
    const int bad[][5] = {
        {1, 2, 2, 2, 2},   {0, 2, 2, 2, 2},  {257, 2, 2, 2, 2}, {2, 0, 2, 2, 2},
        {2, 2, 257, 2, 2}, {2, 2, 2, -1, 2}, {2, 2, 2, 2, 300},
    };
    for (const auto& n : bad)
        EXPECT_THROW(CGridSamples(n[0], n[1], n[2], n[3], n[4]), CLutRangeError) << n[0] << " " << n[1];
}

TEST(GridSamples, DimensionsAfterASingleLevelCollapse)
{
    struct Case
    {
        int in[5];
        std::vector<int> counts;
    };
    const Case cases[] = {
        {{30, 1, 30, 30, 30}, {30, 1, 1, 1, 1}},        {{30, 30, 1, 5, 5}, {30, 30, 1, 1, 1}},
        {{30, 30, 30, 1, 7}, {30, 30, 30, 1, 1}},       {{30, 30, 30, 4, 7}, {30, 30, 30, 4, 7}},
        {{256, 256, 256, 1, 1}, {256, 256, 256, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Counts(CGridSamples(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4])), c.counts);
}

TEST(GridSamples, StartsEvenlySpacedAndRounded)
{
    EXPECT_EQ(Levels(CGridSamples(2, 1, 1, 1, 1), 0), (std::vector<int>{0, 255}));
    EXPECT_EQ(Levels(CGridSamples(3, 1, 1, 1, 1), 0), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(Levels(CGridSamples(5, 1, 1, 1, 1), 0), (std::vector<int>{0, 64, 128, 191, 255}));
    EXPECT_EQ(Levels(CGridSamples(2, 1, 1, 1, 1), 1), (std::vector<int>{0}));
    const std::vector<int> all = Levels(CGridSamples(256, 1, 1, 1, 1), 0);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(all[j], j);
}

TEST(GridSamples, BadIndicesThrowTheirKind)
{
    CGridSamples grid(30, 30, 30, 1, 1);
    EXPECT_THROW(grid.GetLevel(5, 0), CLutDimensionError);
    EXPECT_THROW(grid.GetLevel(-1, 0), CLutDimensionError);
    EXPECT_THROW(grid.GetLevelCount(5), CLutDimensionError);
    EXPECT_THROW(grid.SetLevel(5, 0, 1), CLutDimensionError);
    EXPECT_THROW(grid.GetLevel(0, 30), CLutRangeError);
    EXPECT_THROW(grid.GetLevel(0, -1), CLutRangeError);
    EXPECT_THROW(grid.GetLevel(3, 1), CLutRangeError);
    EXPECT_THROW(grid.SetLevel(1, 30, 1), CLutRangeError);
    EXPECT_THROW(grid.BuildLevels(5, SrgbD50ColorSpace(), 0, 255), CLutDimensionError);
    EXPECT_THROW(grid.BuildLevels(0, SrgbD50ColorSpace(), -1, 255), CLutRangeError);
    EXPECT_THROW(grid.BuildLevels(0, SrgbD50ColorSpace(), 0, 256), CLutRangeError);
    grid.SetLevel(2, 29, 254);
    EXPECT_EQ(grid.GetLevel(2, 29), 254);
}

TEST(GridSamples, CommandGridIsSpacedInLightness)
{
    CGridSamples grid(30, 30, 30, 1, 1);
    for (int d = 0; d < 3; ++d)
        grid.BuildLevels(d, SrgbD50ColorSpace(), 0, 255);
    const std::vector<int> expected = {0,   12,  21,  28,  35,  42,  49,  57,  65,  73,
                                       81,  89,  97,  106, 115, 123, 132, 141, 150, 159,
                                       168, 178, 187, 197, 206, 216, 226, 236, 246, 255};
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(Levels(grid, d), expected) << d;
    EXPECT_EQ(Levels(grid, 3), (std::vector<int>{0}));
}

TEST(GridSamples, LStarCurveGivesEvenCodeSpacing)
{
    // Encoding through the L* curve undoes the lightness spacing, so the
    // levels are the plain truncated fractions of the byte range.
    ColorSpaceDesc lstar = SrgbD50ColorSpace();
    lstar.transferKind = TRANSFER_LSTAR;
    CGridSamples grid(30, 1, 1, 1, 1);
    grid.BuildLevels(0, lstar, 0, 255);
    std::vector<int> expected = {0};
    for (int i = 1; i <= 28; ++i)
        expected.push_back(static_cast<int>(std::floor(i / 29.0 * 255.9999)));
    expected.push_back(255);
    EXPECT_EQ(Levels(grid, 0), expected);
}

TEST(GridSamples, BuildLevelsAcceptsReversedBounds)
{
    CGridSamples forward(30, 1, 1, 1, 1);
    CGridSamples reversed(30, 1, 1, 1, 1);
    forward.BuildLevels(0, SrgbD50ColorSpace(), 20, 50);
    reversed.BuildLevels(0, SrgbD50ColorSpace(), 50, 20);
    EXPECT_EQ(Levels(forward, 0), Levels(reversed, 0));
    const std::vector<int> levels = Levels(forward, 0);
    ExpectWellFormed(levels);
    EXPECT_EQ(levels.size(), 30u);
}

TEST(GridSamples, NarrowRangesFillWithEveryValueThenSplitGaps)
{
    // 100..110 holds only 11 distinct values: all of them are taken, and the
    // remaining 17 levels halve the widest gaps, the first of equal ones
    // first: 110..255 at 182, 0..100 at 50, 182..255 at 218, 110..182 at
    // 146, then the quarters and eighths.
    CGridSamples grid(30, 1, 1, 1, 1);
    grid.BuildLevels(0, SrgbD50ColorSpace(), 100, 110);
    const std::vector<int> expected = {0,   12,  25,  37,  50,  62,  75,  87,  100, 101,
                                       102, 103, 104, 105, 106, 107, 108, 109, 110, 119,
                                       128, 137, 146, 164, 182, 200, 218, 236, 245, 255};
    EXPECT_EQ(Levels(grid, 0), expected);
}

TEST(GridSamples, BuildLevelsEdgeCounts)
{
    CGridSamples small(4, 2, 1, 1, 1);
    small.BuildLevels(0, SrgbD50ColorSpace(), 20, 50);
    EXPECT_EQ(Levels(small, 0), (std::vector<int>{0, 20, 50, 255}));
    small.BuildLevels(1, SrgbD50ColorSpace(), 20, 50); // full with 0 and 255
    EXPECT_EQ(Levels(small, 1), (std::vector<int>{0, 255}));
    small.BuildLevels(2, SrgbD50ColorSpace(), 20, 50); // one level: untouched
    EXPECT_EQ(Levels(small, 2), (std::vector<int>{0}));

    CGridSamples full(256, 1, 1, 1, 1);
    full.BuildLevels(0, SrgbD50ColorSpace(), 0, 255);
    const std::vector<int> all = Levels(full, 0);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(all[j], j);
}

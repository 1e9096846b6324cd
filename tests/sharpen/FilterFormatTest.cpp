#include "FilterFormat.h"

#include <gtest/gtest.h>

#include <vector>

// First in this file, so that in a run of the whole program it still meets
// caches that no lookup has filled yet (ctest runs it alone as well).
TEST(FilterFormat, NoFormatAndNoChannelAreNeverInTheTable)
{
    for (int round = 0; round < 2; ++round) // empty caches, then caches filled by format 5
    {
        EXPECT_EQ(FilterFormatBits(-1), 0) << round;
        EXPECT_EQ(FilterFormatIsIndexed(-1), 0) << round;
        EXPECT_EQ(FilterFormatIsGray(-1), 0) << round;
        EXPECT_EQ(FilterFormatIs16Bit(-1), 0) << round;
        EXPECT_EQ(FilterFormatHasAlpha(-1), 0) << round;
        EXPECT_EQ(FilterChannelRepresentation(-1, 0), FILTER_REP_ABSENT) << round;
        EXPECT_EQ(FilterChannelRepresentation(5, -1), FILTER_REP_ABSENT) << round;
        EXPECT_EQ(FilterChannelOffset(5, -1), -1) << round;
        EXPECT_EQ(FilterChannelOffset(5, 0), 0) << round;
    }
}

TEST(FilterFormat, FromBits)
{
    const std::pair<int, int> cases[] = {{1, 0},   {4, 1},   {8, 11},  {16, 12}, {24, 5}, {32, 7},
                                         {48, 14}, {64, 16}, {12, -1}, {0, -1},  {2, -1}};
    for (auto [bits, format] : cases)
        EXPECT_EQ(FilterFormatFromBits(bits), format) << bits;
}

TEST(FilterFormat, ChannelLookups)
{
    struct Case
    {
        FilterFormat format;
        FilterChannel channel;
        int32_t representation;
        int32_t offset;
    };
    const Case cases[] = {
        {8, 0, FILTER_REP_SAMPLE, 2},           {8, 4, FILTER_REP_SAMPLE, 3},
        {5, 4, FILTER_REP_ABSENT, -1},          {5, 5, FILTER_REP_DERIVED, -1},
        {11, 0, FILTER_REP_ABSENT, -1},         {40, 0, FILTER_REP_ABSENT, -1},
        {11, 3, FILTER_REP_SAMPLE, 0},          {13, 3, FILTER_REP_SAMPLE, 1},
        {13, 4, FILTER_REP_SAMPLE, 0},          {10, 0, FILTER_REP_SAMPLE, 3},
        {9, 4, FILTER_REP_SAMPLE, 0},           {0, 1, FILTER_REP_PALETTE, 1},
        {2, 6, FILTER_REP_PALETTE_DERIVED, -1}, {3, 0, FILTER_REP_PACKED, -1},
        {4, 7, FILTER_REP_PACKED_DERIVED, -1},  {17, 0, FILTER_REP_SAMPLE, 2},
        {22, 4, FILTER_REP_SAMPLE, 0},          {23, 0, FILTER_REP_ABSENT, -1},
        {7, 8, FILTER_REP_ABSENT, -1},          {7, 11, FILTER_REP_ABSENT, -1},
        {7, 12, FILTER_REP_ABSENT, -1},         {-1, 0, FILTER_REP_ABSENT, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FilterChannelRepresentation(c.format, c.channel), c.representation)
            << c.format << "/" << c.channel;
        EXPECT_EQ(FilterChannelOffset(c.format, c.channel), c.offset) << c.format << "/" << c.channel;
    }
}

TEST(FilterFormat, Properties)
{
    struct Case
    {
        FilterFormat format;
        int32_t bits, indexed, gray, sixteen, alpha;
    };
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0},   {2, 8, 1, 0, 0, 0},   {4, 16, 0, 0, 0, 0},  {6, 24, 0, 0, 0, 0},
        {9, 32, 0, 0, 0, 1},  {11, 8, 0, 1, 0, 0},  {12, 16, 0, 1, 0, 1}, {15, 48, 0, 0, 1, 0},
        {19, 64, 0, 0, 1, 1}, {20, 16, 0, 1, 1, 0}, {22, 32, 0, 1, 1, 1}, {27, 8, 0, 0, 0, 0},
        {30, 16, 0, 0, 1, 0}, {40, 0, 0, 0, 0, 0},  {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FilterFormatBits(c.format), c.bits) << c.format;
        EXPECT_EQ(FilterFormatIsIndexed(c.format), c.indexed) << c.format;
        EXPECT_EQ(FilterFormatIsGray(c.format), c.gray) << c.format;
        EXPECT_EQ(FilterFormatIs16Bit(c.format), c.sixteen) << c.format;
        EXPECT_EQ(FilterFormatHasAlpha(c.format), c.alpha) << c.format;
    }
}

TEST(FilterFormat, SixteenBitFormatsRepeatTheEightBitLayouts)
{
    for (int32_t c = 0; c < FILTER_CHANNEL_COUNT; ++c)
    {
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(FilterChannelOffset(14 + i, c), FilterChannelOffset(5 + i, c)) << i << "/" << c;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(FilterChannelRepresentation(20 + i, c), FilterChannelRepresentation(11 + i, c));
    }
}

TEST(FilterFormat, CachesGiveTheSameAnswers)
{
    // Alternate formats and channels so that every lookup meets a cache
    // filled by the previous, different one, and compare with the table.
    const FilterFormat formats[] = {7, 11, 7, 40, 7, 12, 12, 5, 7};
    const FilterChannel channels[] = {0, 3, 4, 4, 3, 0, 2, 20};
    for (FilterFormat f : formats)
        for (FilterChannel c : channels)
        {
            int32_t rep = FILTER_REP_ABSENT, offset = -1;
            for (const FilterFormatEntry& e : FilterFormatTable)
                if (e.id == f && c >= 0 && c < FILTER_CHANNEL_COUNT)
                {
                    rep = e.channels[c].representation;
                    offset = e.channels[c].offset;
                }
            EXPECT_EQ(FilterChannelRepresentation(f, c), rep) << f << "/" << c;
            EXPECT_EQ(FilterChannelOffset(f, c), offset) << f << "/" << c;
        }
    EXPECT_EQ(FilterFormatBits(7), 32);
    EXPECT_EQ(FilterFormatBits(11), 8);
    EXPECT_EQ(FilterFormatBits(7), 32);
}

#include "DefaultPalettes.h"
#include "KernelTable.h"
#include "RowKernelTables.h"
#include "RowKernelTestSupport.h"
#include "RowOpDefs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rowtest;

namespace
{
// Runs a bound row operation (direct or through an intermediate format)
// over count destination pixels.
void RunBound(const CRowOpDef& definition, CRowSpan dest, CRowSpan source, bool* converting = nullptr)
{
    CRowDesc rows{dest, source};
    CRowOp op(&definition, rows, KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsBound());
    if (converting != nullptr)
        *converting = op.IsConverting();
    op.Run(&rows);
}

CRowSpan NoSource()
{
    return CRowSpan{};
}

std::vector<std::pair<int, int>> Pairs(const CKernelEntry* table, int variant)
{
    std::vector<std::pair<int, int>> pairs;
    for (const CKernelEntry* e = table; e->kernel != nullptr; ++e)
        if (e->variant == variant && IsRealKernel(e->kernel))
            pairs.emplace_back(e->destFormat, e->sourceFormat);
    return pairs;
}

using PairList = std::vector<std::pair<int, int>>;
} // namespace

TEST(RowOpKernels, TablesListTheirPairs)
{
    EXPECT_EQ(Pairs(RowCopyIndexedKernelTable(), 0), (PairList{{1, 1},
                                                               {2, 2},
                                                               {3, 3},
                                                               {4, 4},
                                                               {5, 5},
                                                               {6, 6},
                                                               {7, 7},
                                                               {8, 8},
                                                               {9, 9},
                                                               {10, 10},
                                                               {11, 11},
                                                               {12, 12},
                                                               {13, 13},
                                                               {14, 14},
                                                               {15, 15}}));
    EXPECT_EQ(
        Pairs(ChannelGetKernelTable(), 0),
        (PairList{{5, 5}, {5, 6}, {5, 4}, {5, 7}, {5, 8}, {5, 9}, {10, 10}, {10, 11}, {10, 12}, {10, 13}}));
    EXPECT_EQ(
        Pairs(ChannelSetKernelTable(), 0),
        (PairList{{5, 5}, {6, 5}, {4, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 10}, {11, 10}, {12, 10}, {13, 10}}));
    EXPECT_EQ(Pairs(RowFillKernelTable(), 0), (PairList{{1, 0},
                                                        {2, 0},
                                                        {3, 0},
                                                        {4, 0},
                                                        {5, 0},
                                                        {6, 0},
                                                        {7, 0},
                                                        {8, 0},
                                                        {9, 0},
                                                        {10, 0},
                                                        {11, 0},
                                                        {12, 0},
                                                        {13, 0}}));
    EXPECT_EQ(Pairs(RowFillKernelTable(), 1), (PairList{{7, 0}}));
    for (const CKernelEntry* table : {RowCopyIndexedKernelTable(), ChannelGetKernelTable(),
                                      ChannelSetKernelTable(), RowFillKernelTable()})
    {
        const CKernelPresence presence(table);
        EXPECT_EQ(presence.Duplicates(), 0);
        EXPECT_EQ(presence.Malformed(), 0);
    }
    EXPECT_EQ(GetRowMaskKernel(), &RowMaskKernel);
}

// ---- Gather ------------------------------------------------------------------

struct GatherCase
{
    int format;
    std::initializer_list<int> source;
    std::vector<int32_t> map;
    std::initializer_list<int> expected;
};

TEST(RowOpKernels, GatherCopiesWholePixelsThroughTheMap)
{
    const GatherCase cases[] = {
        {3, {10, 11, 12, 13}, {3, 3, 0, 2}, {13, 13, 10, 12}},
        {6, {1, 2, 3, 4, 5, 6}, {2, 0}, {5, 6, 1, 2}},
        {7, {1, 2, 3, 4, 5, 6}, {1, 1, 0}, {4, 5, 6, 4, 5, 6, 1, 2, 3}},
        {9, {1, 2, 3, 4, 5, 6, 7, 8}, {1}, {5, 6, 7, 8}},
        {12, {100, 200, 300, 400, 500, 600}, {1, 0}, {400, 500, 600, 100, 200, 300}},
        {13, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 0}, {5, 6, 7, 8, 1, 2, 3, 4}},
        // Float gray moves four bytes a pixel.
        {15, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 1}, {5, 6, 7, 8, 5, 6, 7, 8}},
    };
    for (const GatherCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        Bytes source = Row(c.format, c.source);
        const int n = int(c.map.size());
        Bytes dest(RowBytes(c.format, n), 0xEE);
        const CRowOpDefRowCopyIndexed gather(c.map.data());
        RunDirect(KernelFamily::RowCopyIndexed, gather, Span(c.format, n, dest), Span(c.format, n, source));
        EXPECT_EQ(dest, Row(c.format, c.expected));
    }
}

TEST(RowOpKernels, GatherOfPackedRowsKeepsTheOtherBits)
{
    // Map (7, 0): the last bit of the first source byte, then its first bit.
    const std::vector<int32_t> map = {7, 0};
    Bytes source = {0b00000001};
    Bytes dest = {0b00111111};
    const CRowOpDefRowCopyIndexed gather(map.data());
    RunDirect(KernelFamily::RowCopyIndexed, gather, Span(1, 2, dest), Span(1, 2, source));
    EXPECT_EQ(dest, (Bytes{0b10111111}));

    // From destination x = 7 the bits continue into the next byte.
    Bytes straddle = {0xFF, 0xFF};
    Bytes zeros = {0x00, 0x00};
    const std::vector<int32_t> two = {8, 9};
    const CRowOpDefRowCopyIndexed gather2(two.data());
    RunDirect(KernelFamily::RowCopyIndexed, gather2, Span(1, 2, straddle, 7), Span(1, 2, zeros));
    EXPECT_EQ(straddle, (Bytes{0xFE, 0x7F}));

    // Nibbles: source nibble j is the high nibble of byte j / 2 for even j;
    // an odd destination x starts at the low nibble.
    const std::vector<int32_t> nibbles = {3, 0, 1};
    Bytes source4 = {0x12, 0x34};
    Bytes dest4 = {0xAA, 0xAA};
    const CRowOpDefRowCopyIndexed gather4(nibbles.data());
    RunDirect(KernelFamily::RowCopyIndexed, gather4, Span(2, 3, dest4, 1), Span(2, 3, source4));
    EXPECT_EQ(dest4, (Bytes{0xA4, 0x12}));
}

TEST(RowOpKernels, GatherWithoutAMapLeavesTheRow)
{
    Bytes source = {1, 2, 3}, dest = {9, 9, 9};
    const CRowOpDefRowCopyIndexed gather(nullptr);
    RunDirect(KernelFamily::RowCopyIndexed, gather, Span(5, 3, dest), Span(5, 3, source));
    EXPECT_EQ(dest, (Bytes{9, 9, 9}));
}

TEST(RowOpKernels, GatherThroughAnIntermediateFormatConvertsEverySourcePixelItReaches)
{
    // RGBA8 from RGB8 has no gather of its own: the source row is converted
    // to RGBA8 first. The map reaches pixel 5 of the source while the
    // destination has 2 pixels.
    Bytes source = Row(7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    Bytes dest(8, 0xEE);
    const std::vector<int32_t> map = {5, 0};
    const CRowOpDefRowCopyIndexed gather(map.data());
    bool converting = false;
    RunBound(gather, Span(8, 2, dest), Span(7, 2, source), &converting);
    EXPECT_TRUE(converting);
    EXPECT_EQ(dest, (Bytes{16, 17, 18, 255, 1, 2, 3, 255}));
}

// ---- Channel get and set ---------------------------------------------------------

struct ChannelCase
{
    int dest;
    int source;
    ImageChannel channel;
    bool raw;
    std::initializer_list<int> destRow; // the destination before the kernel
    std::initializer_list<int> sourceRow;
    std::initializer_list<int> expected;
};

// Runs each case through the family's direct kernel; the pixel count is the
// length of the gray row (the destination of a get, the source of a set).
template <class Definition, size_t N>
void CheckChannelCases(KernelFamily family, const ChannelCase (&cases)[N])
{
    for (const ChannelCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.dest << ", " << c.source << ") channel " << c.channel);
        Bytes dest = Row(c.dest, c.destRow), source = Row(c.source, c.sourceRow);
        const int n = int(family == KernelFamily::ChannelGet ? c.expected.size() : c.sourceRow.size());
        const Definition definition(c.raw, c.channel);
        RunDirect(family, definition, Span(c.dest, n, dest), Span(c.source, n, source));
        EXPECT_EQ(dest, Row(c.dest, c.expected));
    }
}

TEST(RowOpKernels, ChannelGetExtractsOneChannel)
{
    const ChannelCase cases[] = {
        {5, 5, CHANNEL_GRAY, false, {0, 0}, {7, 8}, {7, 8}},
        {5, 6, CHANNEL_ALPHA, false, {0, 0}, {1, 2, 3, 4}, {2, 4}},
        {5, 6, CHANNEL_GRAY, false, {0, 0}, {1, 2, 3, 4}, {1, 3}},
        {5, 4, CHANNEL_INDEX, false, {0}, {42, 99}, {42}},
        // RGB8 has no alpha: every byte 255.
        {5, 7, CHANNEL_ALPHA, false, {0, 0}, {1, 2, 3, 4, 5, 6}, {255, 255}},
        {5, 7, CHANNEL_RED, false, {0, 0}, {1, 2, 3, 4, 5, 6}, {3, 6}},
        {5, 8, CHANNEL_GREEN, false, {0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 6}},
        // Premultiplied: colours un-premultiplied through the table, unless raw.
        {5, 9, CHANNEL_RED, false, {0}, {0, 0, 64, 128}, {127}},
        {5, 9, CHANNEL_RED, true, {0}, {0, 0, 64, 128}, {64}},
        {5, 9, CHANNEL_ALPHA, false, {0}, {0, 0, 64, 128}, {128}},
        {10, 10, CHANNEL_ALPHA, false, {0, 0}, {1000, 2000}, {65535, 65535}},
        {10, 10, CHANNEL_GRAY, false, {0, 0}, {1000, 2000}, {1000, 2000}},
        {10, 11, CHANNEL_ALPHA, false, {0}, {1000, 2000}, {2000}},
        {10, 12, CHANNEL_RED, false, {0, 0}, {1, 2, 3, 4, 5, 6}, {3, 6}},
        {10, 12, CHANNEL_ALPHA, false, {0}, {1, 2, 3}, {65535}},
        {10, 13, CHANNEL_BLUE, false, {0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 5}},
    };
    CheckChannelCases<CRowOpDefChannelGet>(KernelFamily::ChannelGet, cases);
}

TEST(RowOpKernels, ChannelSetWritesOneChannel)
{
    const ChannelCase cases[] = {
        {5, 5, CHANNEL_GRAY, false, {0, 0}, {7, 8}, {7, 8}},
        {6, 5, CHANNEL_ALPHA, false, {1, 2, 3, 4}, {50, 60}, {1, 50, 3, 60}},
        {4, 5, CHANNEL_INDEX, false, {1, 2, 3, 4}, {50, 60}, {50, 2, 60, 4}},
        // RGB8 has no alpha to write.
        {7, 5, CHANNEL_ALPHA, false, {1, 2, 3}, {50}, {1, 2, 3}},
        {7, 5, CHANNEL_GREEN, false, {1, 2, 3, 4, 5, 6}, {50, 60}, {1, 50, 3, 4, 60, 6}},
        {8, 5, CHANNEL_ALPHA, false, {1, 2, 3, 4}, {50}, {1, 2, 3, 50}},
        // Premultiplied: a colour goes into the un-premultiplied pixel, which
        // is premultiplied again; alpha and raw bytes are stored as they are.
        {9, 5, CHANNEL_RED, false, {50, 25, 0, 128}, {200}, {50, 25, 100, 128}},
        {9, 5, CHANNEL_RED, true, {50, 25, 0, 128}, {200}, {50, 25, 200, 128}},
        {9, 5, CHANNEL_ALPHA, false, {50, 25, 0, 128}, {200}, {50, 25, 0, 200}},
        {10, 10, CHANNEL_GRAY, false, {0, 0}, {1000, 2000}, {1000, 2000}},
        {11, 10, CHANNEL_ALPHA, false, {1, 2, 3, 4}, {1000, 2000}, {1, 1000, 3, 2000}},
        {12, 10, CHANNEL_ALPHA, false, {1, 2, 3}, {1000}, {1, 2, 3}},
        {12, 10, CHANNEL_BLUE, false, {1, 2, 3}, {1000}, {1000, 2, 3}},
        {13,
         10,
         CHANNEL_GREEN,
         false,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {1000, 2000},
         {1, 1000, 3, 4, 5, 2000, 7, 8}},
    };
    CheckChannelCases<CRowOpDefChannelSet>(KernelFamily::ChannelSet, cases);
}

TEST(RowOpKernels, ChannelGetWithoutAnyWorkingIntermediateStaysUnbound)
{
    // Gray8 from RGB16: no direct kernel, and the ChannelGet table has no
    // (7, 7) or (8, 8) entry.
    const CRowOpDefChannelGet get(false, CHANNEL_RED);
    Bytes dest = {9}, source = Row(12, {1, 2, 3});
    CRowDesc rows{Span(5, 1, dest), Span(12, 1, source)};
    CRowOp op(&get, rows, KERNEL_PREFERRED);
    EXPECT_FALSE(op.IsBound());
    op.Run(&rows);
    EXPECT_EQ(dest, (Bytes{9}));
}

// ---- Fills ---------------------------------------------------------------------------

struct FillCase
{
    int format;
    uint32_t color;
    int32_t index;
    std::initializer_list<int> expected; // two pixels
};

TEST(RowOpKernels, FillWritesTheColourInTheRowsFormat)
{
    const uint32_t red = 0xFF0000FFu;
    const uint32_t c = 0x80302010u; // R 0x10, G 0x20, B 0x30, A 0x80
    const FillCase cases[] = {
        // The colour cube has pure red at 180; a given index wins.
        {3, red, -1, {180, 180}},
        {3, red, 42, {42, 42}},
        {4, c, 7, {7, 0x80, 7, 0x80}},
        {5, red, -1, {76, 76}},
        {6, c, -1, {28, 0x80, 28, 0x80}},
        {7, c, -1, {0x30, 0x20, 0x10, 0x30, 0x20, 0x10}},
        {8, c, -1, {0x30, 0x20, 0x10, 0x80, 0x30, 0x20, 0x10, 0x80}},
        {9, 0x80FF0000u, -1, {128, 0, 0, 128, 128, 0, 0, 128}},
        {10, red, -1, {76 * 257, 76 * 257}},
        {11, c, -1, {28 * 257, 0x8080, 28 * 257, 0x8080}},
        {12, red, -1, {0, 0, 65535, 0, 0, 65535}},
        {13, c, -1, {0x3030, 0x2020, 0x1010, 0x8080, 0x3030, 0x2020, 0x1010, 0x8080}},
    };
    for (const FillCase& f : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << f.format << " index " << f.index);
        Bytes dest(RowBytes(f.format, 2) + 1, 0xEE);
        const CRowOpDefRowFill fill(f.color, f.index);
        RunDirect(KernelFamily::RowFill, fill, Span(f.format, 2, dest), NoSource());
        Bytes expected = Row(f.format, f.expected);
        expected.push_back(0xEE);
        EXPECT_EQ(dest, expected);
    }
}

TEST(RowOpKernels, FillOfPackedRowsSetsOnlyTheRowsBits)
{
    const RGBQUAD mono[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    struct PackedFill
    {
        int format;
        uint32_t color;
        int32_t index;
        int x;
        int count;
        Bytes before;
        Bytes after;
    };
    const PackedFill cases[] = {
        // Near white is entry 1: bits 3 .. 12 set, the rest kept.
        {1, 0xFFF0F0F0u, -1, 3, 10, {0x00, 0x00}, {0x1F, 0xF8}},
        // Near black is entry 0: the same bits cleared.
        {1, 0xFF101010u, -1, 3, 10, {0xFF, 0xFF}, {0xE0, 0x07}},
        // A given index decides, whatever the colour.
        {1, 0xFF000000u, 1, 3, 10, {0x00, 0x00}, {0x1F, 0xF8}},
        // Nibbles from an odd x: the sixteen colours' white is 15.
        {2, 0xFFFFFFFFu, -1, 1, 2, {0x12, 0x34}, {0x1F, 0xF4}},
        {2, 0xFFFFFFFFu, 0x2A, 1, 2, {0x12, 0x34}, {0x1A, 0xA4}},
    };
    for (const PackedFill& f : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << f.format << " x " << f.x << " index " << f.index);
        Bytes dest = f.before;
        const CRowOpDefRowFill fill(f.color, f.index);
        const bool mono1 = f.format == 1;
        RunDirect(KernelFamily::RowFill, fill, Span(f.format, f.count, dest, f.x, mono1 ? mono : nullptr, 2),
                  NoSource());
        EXPECT_EQ(dest, f.after);
    }
}

TEST(RowOpKernels, FillKernelRequests)
{
    const CKernelEntry* table = GetKernelTable(KernelFamily::RowFill);
    const RowKernel generic = FindKernel(table, 7, 0, KERNEL_GENERIC);
    const RowKernel alternative = FindKernel(table, 7, 0, KERNEL_ALTERNATIVE);
    ASSERT_TRUE(IsRealKernel(generic));
    ASSERT_TRUE(IsRealKernel(alternative));
    EXPECT_NE(generic, alternative);
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_PREFERRED), generic);
    EXPECT_EQ(FindKernel(table, 7, 0, 3), &NoOpKernel);

    // Both write the same bytes.
    const CRowOpDefRowFill fill(0xFF030201u);
    for (RowKernel kernel : {generic, alternative})
    {
        Bytes dest(7, 0xEE);
        CRowDesc rows{Span(7, 2, dest), NoSource()};
        kernel(&fill, &rows);
        EXPECT_EQ(dest, (Bytes{3, 2, 1, 3, 2, 1, 0xEE}));
    }
}

TEST(RowOpKernels, FillOfPremultipliedRgba16GoesThroughRgba16)
{
    Bytes dest = Row(14, {1, 2, 3, 4});
    const CRowOpDefRowFill fill(0x800000FFu); // red at alpha 128
    bool converting = false;
    RunBound(fill, Span(14, 1, dest), NoSource(), &converting);
    EXPECT_TRUE(converting);
    EXPECT_EQ(dest, Row(14, {0, 0, 32896, 32896}));
}

// ---- Mask -------------------------------------------------------------------------------

struct MaskCase
{
    int dest;
    int mask;
    int opacity;
    int invert;
    std::initializer_list<int> destRow;
    std::initializer_list<int> maskRow;
    std::initializer_list<int> expected;
};

TEST(RowOpKernels, MaskMultipliesOneSamplePerPixel)
{
    const MaskCase cases[] = {
        {8, 5, 255, 0, {1, 2, 3, 200}, {128}, {1, 2, 3, 100}},
        {8, 5, 255, 1, {1, 2, 3, 200}, {128}, {1, 2, 3, 100}},
        {8, 5, 255, 0, {1, 2, 3, 200}, {255}, {1, 2, 3, 200}},
        {8, 5, 255, 0, {1, 2, 3, 200}, {0}, {1, 2, 3, 0}},
        {8, 5, 255, 1, {1, 2, 3, 200}, {0}, {1, 2, 3, 200}},
        // The opacity scales the mask first.
        {8, 5, 128, 0, {1, 2, 3, 200}, {255}, {1, 2, 3, 100}},
        // Opacities outside 0..255 are held to the range.
        {8, 5, 256, 0, {1, 2, 3, 200}, {255}, {1, 2, 3, 200}},
        {8, 5, 100000, 0, {1, 2, 3, 200}, {128}, {1, 2, 3, 100}},
        {8, 5, -1, 0, {1, 2, 3, 200}, {255}, {1, 2, 3, 0}},
        {8, 10, 70000, 0, {1, 2, 3, 200}, {65535}, {1, 2, 3, 200}},
        // A 16-bit mask: full scale 65535.
        {8, 10, 255, 1, {1, 2, 3, 200}, {65535}, {1, 2, 3, 0}},
        {8, 10, 128, 0, {1, 2, 3, 200}, {65535}, {1, 2, 3, 100}},
        // Without alpha the first sample is scaled.
        {7, 5, 255, 0, {10, 20, 30}, {128}, {5, 20, 30}},
        // Premultiplied colours are not rescaled.
        {9, 5, 255, 0, {100, 100, 100, 200}, {128}, {100, 100, 100, 100}},
        // Mask samples are read from the mask's alpha, or its first sample.
        {6, 8, 255, 0, {77, 200, 77, 200}, {9, 9, 9, 128, 9, 9, 9, 0}, {77, 100, 77, 0}},
        {6, 7, 255, 0, {77, 200}, {128, 0, 0}, {77, 100}},
        {13, 13, 255, 0, {1, 2, 3, 40000}, {0, 0, 0, 32768}, {1, 2, 3, 20000}},
        {11, 5, 255, 0, {5, 40000}, {128}, {5, 20078}},
        // Index + alpha: the alpha byte of each two-byte pixel.
        {4, 5, 255, 0, {7, 200, 8, 200}, {128, 0}, {7, 100, 8, 0}},
    };
    for (const MaskCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.dest << ", " << c.mask << ") opacity " << c.opacity
                                        << " invert " << c.invert);
        Bytes dest = Row(c.dest, c.destRow), mask = Row(c.mask, c.maskRow);
        // One pixel of slack after the row must stay untouched.
        const Bytes slack(8, 0xEE);
        dest.insert(dest.end(), slack.begin(), slack.end());
        const int n = int(c.maskRow.size()) / PixelFormat::ChannelCount(c.mask);
        const CRowOpDefRowMask rowMask(c.opacity, c.invert);
        RunBound(rowMask, Span(c.dest, n, dest), Span(c.mask, n, mask));
        Bytes expected = Row(c.dest, c.expected);
        expected.insert(expected.end(), slack.begin(), slack.end());
        EXPECT_EQ(dest, expected);
    }
}

TEST(RowOpKernels, MaskLeavesRowsItCannotMask)
{
    const CRowOpDefRowMask rowMask(255, 0);
    Bytes packed = {0xFF}, mask = {0, 0, 0, 0, 0, 0, 0, 0};
    RunBound(rowMask, Span(1, 8, packed), Span(5, 8, mask));
    EXPECT_EQ(packed, (Bytes{0xFF}));
    Bytes rgba = {1, 2, 3, 4};
    RunBound(rowMask, Span(8, 1, rgba), NoSource());
    EXPECT_EQ(rgba, (Bytes{1, 2, 3, 4}));
}

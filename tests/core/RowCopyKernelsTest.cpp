#include "DefaultPalettes.h"
#include "KernelTable.h"
#include "PaletteCache.h"
#include "RowKernelTables.h"
#include "RowKernelTestSupport.h"
#include "RowOpDefs.h"
#include "RowOpRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace rowtest;

namespace
{
// Converts count pixels of a source row into a new destination row (or into
// `dest` as given, for tests of the bits a kernel keeps).
Bytes Convert(int destFormat, int sourceFormat, Bytes source, int count, Bytes dest = {}, int destX = 0,
              int sourceX = 0, const RGBQUAD* destPalette = nullptr, int destPaletteCount = 0,
              const RGBQUAD* sourcePalette = nullptr, int sourcePaletteCount = 0)
{
    if (dest.empty())
        dest.assign(RowBytes(destFormat, count), 0xEE);
    const CRowOpDefRowCopy copy;
    RunDirect(KernelFamily::RowCopy, copy,
              Span(destFormat, count, dest, destX, destPalette, destPaletteCount),
              Span(sourceFormat, count, source, sourceX, sourcePalette, sourcePaletteCount));
    return dest;
}

// The sources of each destination's direct conversions.
const std::set<int> kSources[15] = {
    {},
    {1, 7, 8, 12, 13},
    {2, 7, 8, 12, 13},
    {3, 4, 7, 8, 12, 13},
    {3, 4, 8, 13},
    {5, 6, 7, 8, 10, 12, 13},
    {5, 6, 8, 11, 13},
    {1, 2, 3, 5, 7, 8, 10, 12, 13},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    {8, 9, 13},
    {5, 7, 8, 10, 11, 12, 13},
    {6, 8, 10, 11, 13},
    {1, 2, 3, 5, 7, 8, 10, 12, 13},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    {8, 13, 14},
};

bool Listed(int dest, int source)
{
    return dest >= 1 && dest <= 14 && kSources[dest].count(source) != 0;
}
} // namespace

TEST(RowCopyKernels, DirectKernelsExistForExactlyTheListedPairs)
{
    const CKernelPresence presence(RowCopyKernelTable());
    EXPECT_EQ(presence.Count(0), 96);
    EXPECT_EQ(presence.Count(1), 0);
    EXPECT_EQ(presence.Duplicates(), 0);
    EXPECT_EQ(presence.Malformed(), 0);
    for (int d = 0; d < CKernelPresence::kFormatCount; ++d)
        for (int s = 0; s < CKernelPresence::kFormatCount; ++s)
            EXPECT_EQ(presence.Has(d, s), Listed(d, s)) << "pair (" << d << ", " << s << ")";
}

TEST(RowCopyKernels, EveryFormatReachesTheIntermediateFormats)
{
    // The intermediate binding relies on these conversions both ways.
    const CKernelPresence presence(GetKernelTable(KernelFamily::RowCopy));
    for (int f = 1; f <= 14; ++f)
    {
        for (int i : {8, 13})
            EXPECT_TRUE(presence.Has(i, f) && presence.Has(f, i)) << f << " and " << i;
        if (!PixelFormat::HasAlpha(f))
        {
            for (int i : {7, 12})
                EXPECT_TRUE(presence.Has(i, f) && presence.Has(f, i)) << f << " and " << i;
        }
    }
}

// A row of every format into RGBA8 and RGBA16 and back. Indexed rows carry
// no palette, so they go through their format's default palette.
struct RoundTrip
{
    int format;
    int count;
    std::initializer_list<int> row;
    std::initializer_list<int> rgba8;
    std::initializer_list<int> rgba16;
    std::initializer_list<int> backFrom8;
    std::initializer_list<int> backFrom16;
};

const RoundTrip kRoundTrips[] = {
    // 1-bit, monochrome: bits 1 0 1 1 0 0 1 0.
    {1,
     8,
     {0xB2},
     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      0,   0,   0,   255, 0, 0, 0, 255, 255, 255, 255, 255, 0,   0,   0,   255},
     {65535, 65535, 65535, 65535, 0, 0, 0, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
      0,     0,     0,     65535, 0, 0, 0, 65535, 65535, 65535, 65535, 65535, 0,     0,     0,     65535},
     {0xB2},
     {0xB2}},
    // 4-bit, sixteen colours: red, blue, olive, white.
    {2,
     4,
     {0x9C, 0x3F},
     {0, 0, 255, 255, 255, 0, 0, 255, 0, 128, 128, 255, 255, 255, 255, 255},
     {0, 0, 65535, 65535, 65535, 0, 0, 65535, 0, 32896, 32896, 65535, 65535, 65535, 65535, 65535},
     {0x9C, 0x3F},
     {0x9C, 0x3F}},
    // 8-bit, colour cube: black, white, red, blue 51.
    {3,
     4,
     {0, 215, 180, 1},
     {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 51, 0, 0, 255},
     {0, 0, 0, 65535, 65535, 65535, 65535, 65535, 0, 0, 65535, 65535, 13107, 0, 0, 65535},
     {0, 215, 180, 1},
     {0, 215, 180, 1}},
    {4,
     2,
     {180, 128, 1, 0},
     {0, 0, 255, 128, 51, 0, 0, 0},
     {0, 0, 65535, 32896, 13107, 0, 0, 0},
     {180, 128, 1, 0},
     {180, 128, 1, 0}},
    {5,
     3,
     {0, 77, 255},
     {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255},
     {0, 0, 0, 65535, 19789, 19789, 19789, 65535, 65535, 65535, 65535, 65535},
     {0, 77, 255},
     {0, 77, 255}},
    {6,
     2,
     {200, 100, 10, 0},
     {200, 200, 200, 100, 10, 10, 10, 0},
     {51400, 51400, 51400, 25700, 2570, 2570, 2570, 0},
     {200, 100, 10, 0},
     {200, 100, 10, 0}},
    {7,
     2,
     {10, 20, 30, 0, 128, 255},
     {10, 20, 30, 255, 0, 128, 255, 255},
     {2570, 5140, 7710, 65535, 0, 32896, 65535, 65535},
     {10, 20, 30, 0, 128, 255},
     {10, 20, 30, 0, 128, 255}},
    {8,
     2,
     {1, 2, 3, 4, 255, 0, 128, 0},
     {1, 2, 3, 4, 255, 0, 128, 0},
     {257, 514, 771, 1028, 65535, 0, 32896, 0},
     {1, 2, 3, 4, 255, 0, 128, 0},
     {1, 2, 3, 4, 255, 0, 128, 0}},
    // Premultiplied RGBA8: un-premultiplying truncates, premultiplying
    // rounds; alpha 0 gives zeros.
    {9,
     4,
     {200, 10, 0, 100, 50, 25, 0, 128, 7, 8, 9, 255, 5, 5, 5, 0},
     {255, 25, 0, 100, 99, 49, 0, 128, 7, 8, 9, 255, 0, 0, 0, 0},
     {65535, 6553, 0, 25700, 25599, 12799, 0, 32896, 1799, 2056, 2313, 65535, 0, 0, 0, 0},
     {100, 10, 0, 100, 50, 25, 0, 128, 7, 8, 9, 255, 0, 0, 0, 0},
     {100, 10, 0, 100, 50, 25, 0, 128, 7, 8, 9, 255, 0, 0, 0, 0}},
    // 16-bit rows lose their low bytes through RGBA8.
    {10,
     3,
     {0, 1000, 65535},
     {0, 0, 0, 255, 3, 3, 3, 255, 255, 255, 255, 255},
     {0, 0, 0, 65535, 1000, 1000, 1000, 65535, 65535, 65535, 65535, 65535},
     {0, 771, 65535},
     {0, 1000, 65535}},
    {11, 1, {1000, 40000}, {3, 3, 3, 156}, {1000, 1000, 1000, 40000}, {771, 40092}, {1000, 40000}},
    {12,
     1,
     {1000, 2000, 65535},
     {3, 7, 255, 255},
     {1000, 2000, 65535, 65535},
     {771, 1799, 65535},
     {1000, 2000, 65535}},
    {13,
     1,
     {1000, 2000, 3000, 4000},
     {3, 7, 11, 15},
     {1000, 2000, 3000, 4000},
     {771, 1799, 2827, 3855},
     {1000, 2000, 3000, 4000}},
    {14,
     3,
     {30000, 1000, 0, 40000, 100, 200, 300, 65535, 5, 5, 5, 0},
     {191, 6, 0, 156, 0, 0, 1, 255, 0, 0, 0, 0},
     {49151, 1638, 0, 40000, 100, 200, 300, 65535, 0, 0, 0, 0},
     {30030, 943, 0, 40092, 0, 0, 257, 65535, 0, 0, 0, 0},
     {30000, 1000, 0, 40000, 100, 200, 300, 65535, 0, 0, 0, 0}},
};

TEST(RowCopyKernels, EveryFormatConvertsToRgba8AndRgba16AndBack)
{
    for (const RoundTrip& t : kRoundTrips)
    {
        SCOPED_TRACE(testing::Message() << "format " << t.format);
        const Bytes row = Row(t.format, t.row);

        const Bytes rgba8 = Convert(8, t.format, row, t.count);
        EXPECT_EQ(rgba8, Row(8, t.rgba8));
        EXPECT_EQ(Convert(t.format, 8, rgba8, t.count), Row(t.format, t.backFrom8));

        const Bytes rgba16 = Convert(13, t.format, row, t.count);
        EXPECT_EQ(rgba16, Row(13, t.rgba16));
        EXPECT_EQ(Convert(t.format, 13, rgba16, t.count), Row(t.format, t.backFrom16));
    }
}

// Single conversions with their worked values.
struct OneConversion
{
    int dest;
    int source;
    std::initializer_list<int> row;
    std::initializer_list<int> expected;
};

const OneConversion kConversions[] = {
    // Gray weights 77, 151, 28 on red, green, blue.
    {5, 7, {10, 20, 30}, {21}},
    {5, 12, {65535, 65535, 65535}, {255}},
    {10, 12, {65535, 65535, 65535}, {65535}},
    {10, 7, {10, 20, 30}, {21 * 257}},
    {6, 13, {0, 0, 65535, 32896}, {76, 128}},
    {11, 8, {0, 0, 255, 128}, {76 * 257, 32896}},
    {11, 13, {0, 0, 65535, 1234}, {19711, 1234}},
    // Gray replicated, alpha opaque or carried over.
    {13, 5, {200}, {51400, 51400, 51400, 65535}},
    {8, 11, {1000, 40000}, {3, 3, 3, 156}},
    {7, 10, {51400}, {200, 200, 200}},
    {12, 5, {200}, {51400, 51400, 51400}},
    // Widening drops a source alpha where the destination has none.
    {12, 8, {1, 2, 3, 4}, {257, 514, 771}},
    {8, 12, {1000, 2000, 3000}, {3, 7, 11, 255}},
    {10, 11, {1234, 5678}, {1234}},
    {3, 4, {7, 99}, {7}},
    {4, 3, {7}, {7, 255}},
    // Premultiplying.
    {9, 8, {100, 50, 0, 128}, {50, 25, 0, 128}},
    {8, 9, {50, 25, 0, 128}, {99, 49, 0, 128}},
    {8, 9, {200, 10, 0, 100}, {255, 25, 0, 100}},
    {9, 8, {17, 99, 201, 0}, {0, 0, 0, 0}},
    {9, 13, {65535, 32896, 0, 32896}, {128, 64, 0, 128}},
    {14, 8, {255, 128, 0, 128}, {32896, 16513, 0, 32896}},
    {14, 13, {65535, 1000, 0, 0}, {0, 0, 0, 0}},
    {13, 14, {100, 65535, 0, 200}, {32767, 65535, 0, 200}},
};

TEST(RowCopyKernels, ConversionsFollowTheirRules)
{
    for (const OneConversion& c : kConversions)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.dest << ", " << c.source << ")");
        EXPECT_EQ(Convert(c.dest, c.source, Row(c.source, c.row), 1), Row(c.dest, c.expected));
    }
}

TEST(RowCopyKernels, PackedSourcesStartAtTheirBitPosition)
{
    const RGBQUAD two[] = {{1, 2, 3, 0}, {40, 50, 60, 0}};
    // Source x = 3: the first pixel is bit 4 of the first byte, the sixth bit
    // 7 of the next.
    EXPECT_EQ(Convert(7, 1, {0b00010100, 0b10000000}, 6, {}, 0, 3, nullptr, 0, two, 2),
              Row(7, {40, 50, 60, 1, 2, 3, 40, 50, 60, 1, 2, 3, 1, 2, 3, 40, 50, 60}));
    // An odd source x starts at the low nibble.
    EXPECT_EQ(Convert(8, 2, {0x9C, 0x3F}, 2, {}, 0, 1), Row(8, {255, 0, 0, 255, 0, 128, 128, 255}));
}

TEST(RowCopyKernels, PaletteExpansionUsesTheSourcePalette)
{
    std::vector<RGBQUAD> pal(256, RGBQUAD{0, 0, 0, 0});
    pal[5] = {10, 20, 30, 0};
    pal[200] = {255, 0, 1, 0};
    EXPECT_EQ(Convert(13, 3, {200, 5}, 2, {}, 0, 0, nullptr, 0, pal.data(), 256),
              Row(13, {65535, 0, 257, 65535, 2570, 5140, 7710, 65535}));
    // The alpha of index + alpha is widened.
    EXPECT_EQ(Convert(13, 4, {5, 9}, 1, {}, 0, 0, nullptr, 0, pal.data(), 256),
              Row(13, {2570, 5140, 7710, 2313}));
}

TEST(RowCopyKernels, QuantisingFindsTheNearestEntryOfTheDestinationPalette)
{
    const RGBQUAD pal[] = {{0, 0, 0, 0}, {0, 0, 200, 0}, {200, 0, 0, 0}, {250, 250, 250, 0}};
    // B, G, R rows: near red, near blue, near white; the 16-bit row by its
    // high bytes.
    EXPECT_EQ(Convert(3, 7, {10, 5, 180, 190, 0, 20, 240, 255, 251}, 3, {}, 0, 0, pal, 4), (Bytes{1, 2, 3}));
    EXPECT_EQ(Convert(3, 12, Row(12, {0x0AFF, 0x05FF, 0xB400}), 1, {}, 0, 0, pal, 4), (Bytes{1}));
    // Index + alpha takes the source alpha, hi(A) from 16 bits.
    EXPECT_EQ(Convert(4, 8, {200, 0, 0, 77}, 1, {}, 0, 0, pal, 4), (Bytes{2, 77}));
    EXPECT_EQ(Convert(4, 13, Row(13, {0, 0, 0xC800, 0x4DFF}), 1, {}, 0, 0, pal, 4), (Bytes{1, 0x4D}));
}

TEST(RowCopyKernels, QuantisingIntoPackedRowsKeepsTheBitsOutsideTheRow)
{
    // x = 5: black, white, black go to bits 2, 1, 0 of the first byte, black
    // and white to bits 7 and 6 of the next; the rest stays as it was.
    const Bytes colours = {0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255};
    EXPECT_EQ(Convert(1, 7, colours, 5, {0b10101111, 0b11111111}, 5), (Bytes{0b10101010, 0b01111111}));
    // 4-bit, x = 1: the low nibble first, then the high nibble of the next
    // byte.
    EXPECT_EQ(Convert(2, 7, {0, 0, 255, 255, 255, 255}, 2, {0x5A, 0x0B}, 1), (Bytes{0x59, 0xFB}));
}

TEST(RowCopyKernels, QuantisedIndicesAreMaskedToTheirPixelWidth)
{
    // A 1-bit row given a palette of sixteen entries: olive is entry 3, of
    // which only the low bit is stored; the neighbouring bit keeps its 0.
    EXPECT_EQ(Convert(1, 7, {0, 0, 0, 0, 128, 128}, 2, {0x00}, 0, 0, SixteenColorPalette, 16), (Bytes{0x40}));
    // A 4-bit row given a 256-entry palette: white is entry 215 (0xD7) of the
    // colour cube; the high nibble stays 5.
    EXPECT_EQ(Convert(2, 7, {255, 255, 255}, 1, {0x50}, 1, 0, ColorCubePalette, 256), (Bytes{0x57}));
}

TEST(RowCopyKernels, PackedCopiesMoveBitsBetweenPositions)
{
    // Six bits from source x = 3 to destination x = 5.
    EXPECT_EQ(Convert(1, 1, {0b00010100, 0b10000000}, 6, {0x00, 0x00}, 5, 3),
              (Bytes{0b00000101, 0b00100000}));
    EXPECT_EQ(Convert(1, 1, {0b11101011, 0b01111111}, 6, {0xFF, 0xFF}, 5, 3),
              (Bytes{0b11111010, 0b11011111}));
    // Three nibbles from an odd to an even position.
    EXPECT_EQ(Convert(2, 2, {0x12, 0x34}, 3, {0xAA, 0xAA}, 0, 1), (Bytes{0x23, 0x4A}));
}

TEST(RowCopyKernels, QuantisingRunsOfOneColourMatchesPixelByPixel)
{
    // The last-colour cache must not carry an index past a change of colour.
    const RGBQUAD pal[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    Bytes row;
    for (int i = 0; i < 20; ++i)
        for (int c = 0; c < 3; ++c)
            row.push_back(i < 10 || i == 15 ? 255 : 0);
    Bytes expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i < 10 || i == 15 ? 1 : 0;
    EXPECT_EQ(Convert(3, 7, row, 20, {}, 0, 0, pal, 2), expected);
}

// The conversions serve the intermediate binding of other operations.
TEST(RowCopyKernels, RunnerConvertsGrayIntoRgba8)
{
    const CRowOpDefRowCopy copy;
    CRowOpRunner runner(copy, PixelFormat::Rgba8, PixelFormat::Gray8);
    ASSERT_TRUE(runner.IsBound());
    EXPECT_FALSE(runner.GetOp().IsConverting());
    Bytes gray(10), rgba(40, 0);
    for (int i = 0; i < 10; ++i)
        gray[i] = BYTE(i * 20);
    runner.RunRow(10, rgba.data(), gray.data());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Bytes(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4),
                  (Bytes{gray[i], gray[i], gray[i], 255}));
}

#include "PixelBlock.h"

#include "BandedImage.h"
#include "ImagePixelSource.h"
#include "PixelSource.h"
#include "TiledTestSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// The test source filled with a pattern that names each byte's pixel.
class CGridSource : public CTiledTestSource
{
  public:
    CGridSource(int width, int height, PixelFormat format, int tileWidth, int tileHeight)
        : CTiledTestSource(width, height, format, tileWidth, tileHeight)
    {
        FillWith(Expected);
    }
    // The byte k of source pixel (x, y).
    static BYTE Expected(int x, int y, int k) { return BYTE(k == 0 ? x : k == 1 ? y : 0x50 + k); }
};

constexpr BYTE kUntouched = 0xEE;

// A block over its own bytes, every byte kUntouched.
struct TestBlock
{
    TestBlock(int width, int height, PixelFormat format)
        : bytes(size_t(width) * height * (PixelFormat::BitsPerPixel(format) / 8), kUntouched)
    {
        block.format = format;
        block.width = width;
        block.height = height;
        block.stride = width * (PixelFormat::BitsPerPixel(format) / 8);
        block.data = bytes.data();
    }
    const BYTE* At(int x, int y) const { return block.PixelAddress(x, y); }
    std::vector<BYTE> bytes;
    CPixelBlock block;
};

// Checks every pixel of the block: inside the target, the pixel the edge
// mode names (read through `sourcePixel`, or the fill pixel); outside the
// target, untouched bytes.
template <typename SourcePixel>
void ExpectBlock(const TestBlock& t, const RECT& target, int sx, int sy, int width, int height,
                 EdgeExtendMode mode, const BYTE* fill, SourcePixel sourcePixel)
{
    const int bpp = t.block.BytesPerPixel();
    for (int y = 0; y < t.block.height; ++y)
        for (int x = 0; x < t.block.width; ++x)
        {
            const BYTE* got = t.At(x, y);
            const bool inTarget =
                x >= target.left && x < target.right && y >= target.top && y < target.bottom;
            for (int k = 0; k < bpp; ++k)
            {
                int expected = kUntouched;
                if (inTarget)
                {
                    const int px = EdgeReferencePosition(sx + x - target.left, width, mode);
                    const int py = EdgeReferencePosition(sy + y - target.top, height, mode);
                    expected = px < 0 || py < 0 ? fill[k] : sourcePixel(px, py, k);
                }
                ASSERT_EQ(got[k], expected) << "mode " << mode << " block pixel (" << x << ", " << y
                                            << ") byte " << k << ", area at (" << sx << ", " << sy << ")";
            }
        }
}

const EdgeExtendMode kModes[] = {EDGE_WRAP, EDGE_REPLICATE, EDGE_FILL, EDGE_MIRROR};
const BYTE kFill[4] = {0xF1, 0xF2, 0xF3, 0xF4};

// ---------------------------------------------------------------------------
// Edge modes on a source whose tiles are smaller than the block

struct AreaCase
{
    int sourceWidth, sourceHeight;
    RECT target;
    int sx, sy;
};

TEST(PixelBlockEdgeCopy, EveryModeMatchesItsRuleOnSmallTiles)
{
    const AreaCase cases[] = {
        {7, 5, {0, 0, 16, 12}, -20, -13}, // far above and left, several periods
        {7, 5, {0, 0, 16, 12}, -3, -2},   // across the top-left corner
        {7, 5, {2, 1, 14, 11}, 2, 1},     // across the right and bottom edges
        {7, 5, {1, 2, 3, 4}, 3, 1},       // inside
        {7, 5, {0, 0, 16, 12}, 30, 21},   // far below and right
        {7, 5, {0, 0, 16, 1}, -5, 2},     // one row across both side edges
        {2, 3, {0, 0, 16, 12}, -7, -9},   // a source smaller than its tiles' grid
        {1, 1, {0, 0, 16, 12}, -8, -6},   // one pixel
    };
    for (const AreaCase& c : cases)
        for (EdgeExtendMode mode : kModes)
        {
            CGridSource source(c.sourceWidth, c.sourceHeight, PixelFormat::Rgb8, 3, 2);
            TestBlock t(16, 12, PixelFormat::Rgb8);
            t.block.CopyFromTileSource(c.target, &source, c.sx, c.sy, mode, kFill);
            ExpectBlock(t, c.target, c.sx, c.sy, c.sourceWidth, c.sourceHeight, mode, kFill,
                        CGridSource::Expected);
            EXPECT_EQ(source.Outstanding(), 0);
        }
}

TEST(PixelBlockEdgeCopy, WorkedPositionsOfTheEdgeModes)
{
    CGridSource source(10, 10, PixelFormat::Gray8, 4, 4);
    TestBlock replicate(4, 4, PixelFormat::Gray8), mirror(4, 4, PixelFormat::Gray8);
    replicate.block.CopyFromTileSource(RECT{0, 0, 4, 4}, &source, -1, -1, EDGE_REPLICATE, nullptr);
    mirror.block.CopyFromTileSource(RECT{0, 0, 4, 4}, &source, -1, -1, EDGE_MIRROR, nullptr);
    // Gray8 pixels carry their source column.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(*replicate.At(i, 0), std::max(0, i - 1)); // row 0 repeats source row 0
        EXPECT_EQ(*replicate.At(0, i), 0);                  // column 0 repeats source column 0
    }
    EXPECT_EQ(*mirror.At(0, 0), 0);
    EXPECT_EQ(*mirror.At(1, 1), 0);
    EXPECT_EQ(*mirror.At(2, 0), 1);

    // Wrap: column -1 is column W - 1, column W + 2 is column 2.
    TestBlock wrap(2, 1, PixelFormat::Gray8);
    wrap.block.CopyFromTileSource(RECT{0, 0, 1, 1}, &source, -1, 0, EDGE_WRAP, nullptr);
    wrap.block.CopyFromTileSource(RECT{1, 0, 2, 1}, &source, 12, 0, EDGE_WRAP, nullptr);
    EXPECT_EQ(*wrap.At(0, 0), 9);
    EXPECT_EQ(*wrap.At(1, 0), 2);

    // Mirror on a source 2 wide, 5 pixels to the right of it: 1, 0, 0, 1, 1.
    CGridSource narrow(2, 3, PixelFormat::Gray8, 1, 1);
    TestBlock right(5, 1, PixelFormat::Gray8);
    right.block.CopyFromTileSource(RECT{0, 0, 5, 1}, &narrow, 2, 0, EDGE_MIRROR, nullptr);
    const BYTE columns[5] = {1, 0, 0, 1, 1};
    EXPECT_EQ(std::memcmp(right.bytes.data(), columns, 5), 0);

    // A one-row, two-column corner part in reflected order.
    TestBlock corner(2, 1, PixelFormat::Gray8);
    corner.block.CopyFromTileSource(RECT{0, 0, 2, 1}, &narrow, -2, -1, EDGE_MIRROR, nullptr);
    EXPECT_EQ(*corner.At(0, 0), 1);
    EXPECT_EQ(*corner.At(1, 0), 0);
}

TEST(PixelBlockEdgeCopy, FillModeRepeatsAThreeBytePixel)
{
    CGridSource source(4, 4, PixelFormat::Rgb8, 2, 2);
    TestBlock t(5, 3, PixelFormat::Rgb8);
    t.block.CopyFromTileSource(RECT{0, 0, 5, 3}, &source, 10, 10, EDGE_FILL, kFill);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(std::memcmp(t.bytes.data() + 3 * i, kFill, 3), 0) << i;
}

TEST(PixelBlockEdgeCopy, TilesWithoutPixelsGiveTheFillPixel)
{
    CGridSource source(6, 4, PixelFormat::Rgb8, 3, 2);
    source.MakeEmpty(TileKey{1, 0});
    TestBlock t(6, 4, PixelFormat::Rgb8);
    t.block.CopyFromTileSource(RECT{0, 0, 6, 4}, &source, 0, 0, EDGE_WRAP, kFill);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t.At(x, y)[k], x >= 3 && y < 2 ? kFill[k] : CGridSource::Expected(x, y, k));
    EXPECT_EQ(source.Outstanding(), 0);

    // Without a fill pixel such tiles give zero bytes, and so does a
    // replicated corner whose tile has none.
    TestBlock zero(2, 2, PixelFormat::Rgb8);
    source.MakeEmpty(TileKey{0, 0});
    zero.block.CopyFromTileSource(RECT{0, 0, 2, 2}, &source, -1, -1, EDGE_REPLICATE, nullptr);
    for (BYTE b : zero.bytes)
        EXPECT_EQ(b, 0);
}

TEST(PixelBlockEdgeCopy, SourceWithoutPixelsFillsEveryMode)
{
    // Width or height 0: nothing to wrap, replicate or mirror.
    for (EdgeExtendMode mode : kModes)
        for (const auto& size : {std::pair{0, 4}, std::pair{4, 0}})
        {
            CGridSource source(size.first, size.second, PixelFormat::Rgb8, 2, 2);
            TestBlock t(3, 2, PixelFormat::Rgb8);
            t.block.CopyFromTileSource(RECT{0, 0, 3, 2}, &source, -1, -1, mode, kFill);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(std::memcmp(t.bytes.data() + 3 * i, kFill, 3), 0) << "mode " << mode;
        }
}

TEST(PixelBlockEdgeCopy, InvalidTargetsChangeNothing)
{
    CGridSource source(4, 4, PixelFormat::Rgb8, 2, 2);
    CGridSource wider(4, 4, PixelFormat::Rgba8, 2, 2);
    const RECT targets[] = {{0, 0, 6, 2}, {-1, 0, 2, 2}, {0, 0, 2, 5}, {1, 1, 1, 3}, {3, 3, 2, 2}};
    for (const RECT& target : targets)
    {
        TestBlock t(5, 4, PixelFormat::Rgb8);
        t.block.CopyFromTileSource(target, &source, 0, 0, EDGE_REPLICATE, kFill);
        EXPECT_TRUE(std::all_of(t.bytes.begin(), t.bytes.end(), [](BYTE b) { return b == kUntouched; }));
    }
    // A source whose pixels are of another size than the block's.
    TestBlock t(5, 4, PixelFormat::Rgb8);
    t.block.CopyFromTileSource(RECT{0, 0, 2, 2}, &wider, 0, 0, EDGE_REPLICATE, kFill);
    EXPECT_TRUE(std::all_of(t.bytes.begin(), t.bytes.end(), [](BYTE b) { return b == kUntouched; }));
}

// ---------------------------------------------------------------------------
// The image source

// A gray8 image whose pixel (x, y) is x + 3 y (mod 256), shown through a
// sub-image that starts at storage row 100, so that its bands end at image
// rows 28 and 156.
class ImageSourceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(storage.Create(20, 300, PixelFormat::Gray8).GetCode(), CORE_OK);
        ASSERT_EQ(image.ShareSubRect(storage, RECT{4, 100, 14, 290}).GetCode(), CORE_OK);
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            BYTE* row = nullptr;
            ASSERT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = Pixel(x, y);
        }
    }
    static BYTE Pixel(int x, int y) { return BYTE(x + 3 * y); }
    CBandedImage storage, image;
};

TEST_F(ImageSourceTest, TilesAreTheImagesBands)
{
    CImagePixelSource source(&image);
    EXPECT_EQ(source.GetWidth(), 10);
    EXPECT_EQ(source.GetHeight(), 190);
    EXPECT_EQ(source.GetPixelFormat(), PixelFormat::Gray8);
    EXPECT_EQ(source.GetPaletteCount(), 256);
    TileKey key;
    source.GetTileOfPoint(POINT{3, 30}, &key);
    EXPECT_EQ(key.x, 0);
    EXPECT_EQ(key.y, 1);
    TileRange range;
    source.GetTileRange(RECT{0, 10, 10, 160}, &range);
    EXPECT_EQ(range.first.y, 0);
    EXPECT_EQ(range.end.y, 3);
    EXPECT_EQ(range.end.x, 1);
    RECT rect;
    source.GetTileRect(TileKey{0, 1}, &rect);
    EXPECT_EQ(rect.top, 28);
    EXPECT_EQ(rect.bottom, 156);
    CPixelBlock block;
    source.LockTile(TileKey{0, 1}, &block);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.data[0], Pixel(0, 28));
    EXPECT_EQ(storage.GetBand(1)->LockCount(), 2);
    source.UnlockTile(TileKey{0, 1});
    EXPECT_EQ(storage.GetBand(1)->LockCount(), 1);
}

TEST_F(ImageSourceTest, AFormatViewDoesNotChangeWhatTheSourceDescribes)
{
    // The bands hold gray8 bytes whatever the view: the source must say
    // so, or a caller would read them as four-byte pixels past the band.
    ASSERT_EQ(image.SetViewFormat(PixelFormat::Rgba8, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    CImagePixelSource source(&image);
    EXPECT_EQ(source.GetPixelFormat(), PixelFormat::Gray8);
    EXPECT_EQ(source.GetPaletteCount(), 256);
    ASSERT_NE(source.GetPalette(), nullptr);
    EXPECT_EQ(source.GetPalette()[30].rgbGreen, 30);

    TestBlock gray(4, 2, PixelFormat::Gray8);
    gray.block.CopyFromTileSource(RECT{0, 0, 4, 2}, &source, 2, 27, EDGE_REPLICATE, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(gray.At(x, y)[0], Pixel(2 + x, 27 + y)) << x << "," << y;
    // A block in the view's format is refused, not filled from gray bytes.
    TestBlock rgba(4, 2, PixelFormat::Rgba8);
    rgba.block.CopyFromTileSource(RECT{0, 0, 4, 2}, &source, 0, 0, EDGE_REPLICATE, nullptr);
    EXPECT_TRUE(std::all_of(rgba.bytes.begin(), rgba.bytes.end(), [](BYTE b) { return b == kUntouched; }));
}

TEST_F(ImageSourceTest, ImageFailuresAreRaised)
{
    CImagePixelSource source(&image);
    TileKey key;
    CPixelBlock block;
    EXPECT_THROW(source.GetTileOfPoint(POINT{10, 0}, &key), CCoreError);
    EXPECT_THROW(source.LockTile(TileKey{0, 7}, &block), CCoreError);
    EXPECT_THROW(source.UnlockTile(TileKey{0, 0}), CCoreError);
    image.Destroy();
    EXPECT_THROW(source.LockTile(TileKey{0, 0}, &block), CCoreError);
}

TEST_F(ImageSourceTest, BlocksAcrossBandsInEveryMode)
{
    std::unique_ptr<CImagePixelSource> source(MakeImagePixelSource(&image));
    const BYTE fill = 0xF0;
    const std::pair<int, int> corners[] = {{-3, 20}, {4, 150}, {-25, -140}, {2, 100}};
    for (const auto& [sx, sy] : corners)
        for (EdgeExtendMode mode : kModes)
        {
            TestBlock t(24, 150, PixelFormat::Gray8);
            const RECT target{1, 2, 23, 149};
            t.block.CopyFromTileSource(target, source.get(), sx, sy, mode, &fill);
            ExpectBlock(t, target, sx, sy, 10, 190, mode, &fill,
                        [](int x, int y, int) { return Pixel(x, y); });
            for (int b = 0; b < storage.GetBandCount(); ++b)
                EXPECT_EQ(storage.GetBand(b)->LockCount(), 1);
        }
}

// ---------------------------------------------------------------------------
// Byte-level routines

TEST(PixelBlockBytes, FillAndCopyRectangles)
{
    TestBlock t(6, 4, PixelFormat::Rgb8);
    const BYTE pixel[3] = {1, 2, 3};
    t.block.FillRect(RECT{1, 1, 6, 3}, pixel);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool inside = x >= 1 && y >= 1 && y < 3;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t.At(x, y)[k], inside ? pixel[k] : kUntouched);
        }

    TestBlock to(4, 3, PixelFormat::Rgb8);
    EXPECT_TRUE(to.block.CopyRect(t.block, RECT{0, 0, 2, 2}, 2, 1));
    EXPECT_EQ(to.At(2, 1)[0], kUntouched);
    EXPECT_EQ(to.At(3, 2)[2], 3);
    // Refused: empty, outside the source, negative or past this block.
    const std::vector<BYTE> before = to.bytes;
    EXPECT_FALSE(to.block.CopyRect(t.block, RECT{1, 1, 1, 2}, 0, 0));
    EXPECT_FALSE(to.block.CopyRect(t.block, RECT{5, 0, 7, 1}, 0, 0));
    EXPECT_FALSE(to.block.CopyRect(t.block, RECT{0, 0, 1, 1}, -1, 0));
    EXPECT_FALSE(to.block.CopyRect(t.block, RECT{0, 0, 2, 1}, 3, 0));
    EXPECT_FALSE(to.block.CopyRect(t.block, RECT{0, 0, 1, 2}, 0, 2));
    EXPECT_EQ(to.bytes, before);
}

TEST(PixelBlockBytes, RowSwapsAndReversal)
{
    BYTE a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {7, 8, 9, 10, 11, 12};
    SwapRows(a, b, 6);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(b[5], 6);
    ReversePixels(a, 3, 2); // 7 8 | 9 10 | 11 12
    const BYTE reversed[6] = {11, 12, 9, 10, 7, 8};
    EXPECT_EQ(std::memcmp(a, reversed, 6), 0);
    SwapRowsReversed(a, b, 3, 2); // b was 1 2 | 3 4 | 5 6
    const BYTE aAfter[6] = {5, 6, 3, 4, 1, 2}, bAfter[6] = {7, 8, 9, 10, 11, 12};
    EXPECT_EQ(std::memcmp(a, aAfter, 6), 0);
    EXPECT_EQ(std::memcmp(b, bAfter, 6), 0);
}

TEST(PixelBlockBytes, ByteBlockCopiesRowsOfBytes)
{
    std::vector<BYTE> source(40), destination(60, 0);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = BYTE(i);
    // The source bottom-up (negative stride from its last row), the
    // destination top-down.
    const CByteBlock from{source.data() + 30, -10}, to{destination.data(), 12};
    EXPECT_EQ(CopyByteBlock(to, from, POINT{2, 1}, POINT{3, 0}, SIZE{4, 3}), 12);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(destination[(1 + r) * 12 + 2 + i], source[30 - 10 * r + 3 + i]);
    EXPECT_EQ(destination[12 + 1], 0);
    EXPECT_EQ(destination[12 + 6], 0);
    EXPECT_EQ(CopyByteBlock(to, from, POINT{0, 0}, POINT{0, 0}, SIZE{0, 3}), 0);
}
} // namespace

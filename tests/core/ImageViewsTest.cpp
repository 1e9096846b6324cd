#include "BandPixelAccessor.h"
#include "BandedImage.h"
#include "ByteBuffer.h"
#include "DefaultPalettes.h"
#include "ImageViews.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// Palette entry i is blue 3i, green 3i + 1, red 3i + 2.
struct TestPalette
{
    RGBQUAD entries[256];
    TestPalette()
    {
        for (int i = 0; i < 256; ++i)
            entries[i] = RGBQUAD{BYTE(3 * i), BYTE(3 * i + 1), BYTE(3 * i + 2), 0};
    }
};
const TestPalette kPalette;

BYTE* StorageRow(CBandedImage& image, int y = 0)
{
    BYTE* row = nullptr;
    EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
    return row;
}

Bytes Read(const BYTE* p, size_t n)
{
    return Bytes(p, p + n);
}

size_t RowBytes(PixelFormat format, int width)
{
    return (size_t(width) * PixelFormat::BitsPerPixel(format) + 7) / 8;
}

// Every `n`-th byte from `k` on.
Bytes Strided(const Bytes& bytes, int n, int k)
{
    Bytes out;
    for (size_t i = k; i < bytes.size(); i += n)
        out.push_back(bytes[i]);
    return out;
}

Bytes WithStrided(Bytes bytes, int n, int k, const Bytes& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bytes[n * i + k] = values[i];
    return bytes;
}

Bytes Counting(int n, int first = 1)
{
    Bytes out(n);
    for (int i = 0; i < n; ++i)
        out[i] = BYTE(first + i);
    return out;
}
} // namespace

// ---------------------------------------------------------------------------
// Every view: what a row reads as, and what writing it back stores.

struct ViewCase
{
    std::string name;
    PixelFormat storage;
    bool channel; // target is an ImageChannel, else a view PixelFormat
    int target;
    PixelFormat view;
    int width;
    Bytes stored;
    Bytes read;
    Bytes written;  // empty: a read-only view
    Bytes restored; // the storage row after writing `written` back
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class EveryView : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(EveryView, ReadsAndWritesBack)
{
    const ViewCase& c = GetParam();
    CBandedImage image;
    ASSERT_EQ(image.Create(c.width, 2, c.storage, nullptr, kPalette.entries, -1).GetCode(), CORE_OK);
    const size_t storageBytes = RowBytes(c.storage, c.width);
    ASSERT_EQ(c.stored.size(), storageBytes);
    std::memcpy(StorageRow(image), c.stored.data(), storageBytes);

    const bool readOnly = c.written.empty();
    auto setView = [&](ImageViewAccess access)
    { return c.channel ? image.SetChannelView(c.target, access) : image.SetViewFormat(c.target, access); };
    if (readOnly)
    {
        EXPECT_EQ(setView(VIEW_ACCESS_READ_WRITE).GetCode(), CORE_INVALID);
        EXPECT_EQ(setView(VIEW_ACCESS_WRITE).GetCode(), CORE_INVALID);
        EXPECT_EQ(image.GetViewFormat(), c.storage);
    }
    ASSERT_EQ(setView(readOnly ? VIEW_ACCESS_READ : VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetViewFormat(), c.view);
    EXPECT_EQ(image.GetChannelView(), c.channel ? c.target : CHANNEL_NONE);

    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
    ASSERT_EQ(c.read.size(), RowBytes(c.view, c.width));
    EXPECT_EQ(Read(row, c.read.size()), c.read);
    if (!readOnly)
    {
        ASSERT_EQ(c.written.size(), c.read.size());
        std::memcpy(row, c.written.data(), c.written.size());
    }
    image.ReleaseRow(0);
    EXPECT_EQ(Read(StorageRow(image), storageBytes), readOnly ? c.stored : c.restored);
}

const Bytes kRgb5 = Counting(15);
const Bytes kRgba5 = Counting(20);
const Bytes kWritten5 = Counting(5, 100);

INSTANTIATE_TEST_SUITE_P(
    FormatViews, EveryView,
    ::testing::Values(
        ViewCase{"Index1AsIndex8",
                 1,
                 false,
                 3,
                 3,
                 10,
                 {0xB2, 0x7F},
                 {1, 0, 1, 1, 0, 0, 1, 0, 0, 1},
                 {0, 1, 0, 0, 1, 1, 0, 1, 1, 0},
                 {0x4D, 0xBF}},
        ViewCase{"Index1AsRgb8", 1, false, 7, 7, 3, {0xA0}, {3, 4, 5, 0, 1, 2, 3, 4, 5}, {}, {}},
        ViewCase{"Index1AsRgba8", 1, false, 8, 8, 2, {0x40}, {0, 1, 2, 255, 3, 4, 5, 255}, {}, {}},
        ViewCase{"Index4AsIndex8", 2, false, 3, 3, 3, {0x3A, 0x5F}, {3, 10, 5}, {1, 2, 14}, {0x12, 0xEF}},
        ViewCase{"Index4AsRgb8", 2, false, 7, 7, 3, {0x12, 0x30}, {3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {}},
        ViewCase{"Index4AsRgba8", 2, false, 8, 8, 1, {0x40}, {12, 13, 14, 255}, {}, {}},
        ViewCase{"Index8AsIndexAlpha8", 3, false, 4, 4, 2, {7, 9}, {7, 255, 9, 255}, {4, 128, 6, 0}, {4, 6}},
        ViewCase{"Index8AsRgb8", 3, false, 7, 7, 2, {2, 0}, {6, 7, 8, 0, 1, 2}, {}, {}},
        ViewCase{"Index8AsRgba8", 3, false, 8, 8, 2, {1, 2}, {3, 4, 5, 255, 6, 7, 8, 255}, {}, {}},
        ViewCase{
            "IndexAlpha8AsIndex8", 4, false, 3, 3, 2, {7, 100, 9, 200}, {7, 9}, {3, 4}, {3, 255, 4, 255}},
        ViewCase{"IndexAlpha8AsRgba8", 4, false, 8, 8, 2, {2, 100, 1, 0}, {6, 7, 8, 100, 3, 4, 5, 0}, {}, {}},
        ViewCase{
            "Gray8AsGrayAlpha8", 5, false, 6, 6, 2, {10, 200}, {10, 255, 200, 255}, {1, 2, 3, 4}, {1, 3}},
        ViewCase{"Gray8AsRgb8",
                 5,
                 false,
                 7,
                 7,
                 2,
                 {10, 200},
                 {10, 10, 10, 200, 200, 200},
                 {0, 0, 255, 255, 255, 255},
                 {76, 255}},
        ViewCase{"Gray8AsRgba8",
                 5,
                 false,
                 8,
                 8,
                 2,
                 {10, 200},
                 {10, 10, 10, 255, 200, 200, 200, 255},
                 {255, 0, 0, 9, 0, 255, 0, 9},
                 {27, 150}},
        ViewCase{"GrayAlpha8AsRgba8",
                 6,
                 false,
                 8,
                 8,
                 2,
                 {10, 20, 30, 40},
                 {10, 10, 10, 20, 30, 30, 30, 40},
                 {0, 0, 255, 7, 0, 255, 0, 8},
                 {76, 7, 150, 8}},
        ViewCase{"Rgb8AsGray8",
                 7,
                 false,
                 5,
                 5,
                 2,
                 {0, 0, 255, 255, 255, 255},
                 {76, 255},
                 {100, 0},
                 {100, 100, 100, 0, 0, 0}},
        ViewCase{"Rgb8AsGrayAlpha8",
                 7,
                 false,
                 6,
                 6,
                 2,
                 {0, 255, 0, 1, 2, 3},
                 {150, 255, 2, 255},
                 {9, 1, 200, 2},
                 {9, 9, 9, 200, 200, 200}},
        ViewCase{"Rgb8AsRgba8",
                 7,
                 false,
                 8,
                 8,
                 2,
                 {1, 2, 3, 4, 5, 6},
                 {1, 2, 3, 255, 4, 5, 6, 255},
                 {7, 8, 9, 10, 11, 12, 13, 14},
                 {7, 8, 9, 11, 12, 13}},
        ViewCase{"Rgba8AsGrayAlpha8",
                 8,
                 false,
                 6,
                 6,
                 2,
                 {0, 0, 255, 50, 255, 0, 0, 60},
                 {76, 50, 27, 60},
                 {5, 6, 7, 8},
                 {5, 5, 5, 6, 7, 7, 7, 8}},
        // Writing back sets every alpha to 255.
        ViewCase{"Rgba8AsRgb8",
                 8,
                 false,
                 7,
                 7,
                 2,
                 {1, 2, 3, 4, 5, 6, 7, 8},
                 {1, 2, 3, 5, 6, 7},
                 {9, 10, 11, 12, 13, 14},
                 {9, 10, 11, 255, 12, 13, 14, 255}},
        ViewCase{"Rgba8AsPRgba8",
                 8,
                 false,
                 9,
                 9,
                 2,
                 {255, 128, 0, 128, 10, 20, 30, 0},
                 {128, 64, 0, 128, 0, 0, 0, 0},
                 {64, 64, 64, 128, 9, 9, 9, 255},
                 {128, 128, 128, 128, 9, 9, 9, 255}},
        ViewCase{"PRgba8AsRgba8",
                 9,
                 false,
                 8,
                 8,
                 3,
                 {64, 64, 64, 128, 100, 50, 0, 0, 200, 0, 0, 100},
                 {128, 128, 128, 128, 0, 0, 0, 0, 255, 0, 0, 100},
                 {255, 128, 0, 128, 1, 2, 3, 255, 7, 7, 7, 0},
                 {128, 64, 0, 128, 1, 2, 3, 255, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    ChannelViews, EveryView,
    ::testing::Values(ViewCase{"IndexAlpha8Alpha",
                               4,
                               true,
                               CHANNEL_ALPHA,
                               5,
                               2,
                               {7, 100, 9, 200},
                               {100, 200},
                               {1, 2},
                               {7, 1, 9, 2}},
                      ViewCase{"IndexAlpha8Index",
                               4,
                               true,
                               CHANNEL_INDEX,
                               3,
                               2,
                               {7, 100, 9, 200},
                               {7, 9},
                               {1, 2},
                               {1, 100, 2, 200}},
                      ViewCase{"GrayAlpha8Alpha",
                               6,
                               true,
                               CHANNEL_ALPHA,
                               5,
                               2,
                               {10, 20, 30, 40},
                               {20, 40},
                               {1, 2},
                               {10, 1, 30, 2}},
                      ViewCase{"GrayAlpha8Gray",
                               6,
                               true,
                               CHANNEL_GRAY,
                               5,
                               2,
                               {10, 20, 30, 40},
                               {10, 30},
                               {1, 2},
                               {1, 20, 2, 40}},
                      ViewCase{"Rgb8Blue", 7, true, CHANNEL_BLUE, 5, 5, kRgb5, Strided(kRgb5, 3, 0),
                               kWritten5, WithStrided(kRgb5, 3, 0, kWritten5)},
                      ViewCase{"Rgb8Green", 7, true, CHANNEL_GREEN, 5, 5, kRgb5, Strided(kRgb5, 3, 1),
                               kWritten5, WithStrided(kRgb5, 3, 1, kWritten5)},
                      ViewCase{"Rgb8Red", 7, true, CHANNEL_RED, 5, 5, kRgb5, Strided(kRgb5, 3, 2), kWritten5,
                               WithStrided(kRgb5, 3, 2, kWritten5)},
                      ViewCase{"Rgba8Blue", 8, true, CHANNEL_BLUE, 5, 5, kRgba5, Strided(kRgba5, 4, 0),
                               kWritten5, WithStrided(kRgba5, 4, 0, kWritten5)},
                      ViewCase{"Rgba8Green", 8, true, CHANNEL_GREEN, 5, 5, kRgba5, Strided(kRgba5, 4, 1),
                               kWritten5, WithStrided(kRgba5, 4, 1, kWritten5)},
                      ViewCase{"Rgba8Red", 8, true, CHANNEL_RED, 5, 5, kRgba5, Strided(kRgba5, 4, 2),
                               kWritten5, WithStrided(kRgba5, 4, 2, kWritten5)},
                      ViewCase{"Rgba8Alpha", 8, true, CHANNEL_ALPHA, 5, 5, kRgba5, Strided(kRgba5, 4, 3),
                               kWritten5, WithStrided(kRgba5, 4, 3, kWritten5)},
                      // Writing back keeps every stored alpha.
                      ViewCase{"Rgba8Colour",
                               8,
                               true,
                               CHANNEL_RGB,
                               7,
                               2,
                               {1, 2, 3, 4, 5, 6, 7, 8},
                               {1, 2, 3, 5, 6, 7},
                               {9, 10, 11, 12, 13, 14},
                               {9, 10, 11, 4, 12, 13, 14, 8}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Choosing views

TEST(ImageViews, PairsWithoutConvertersAreRefused)
{
    const struct
    {
        PixelFormat storage;
        PixelFormat view;
    } refused[] = {{6, 5}, {9, 7}, {10, 12}, {3, 5}, {13, 8}, {1, 2}, {5, 10}, {12, 7}, {8, 14}, {7, 9}};
    for (const auto& c : refused)
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(4, 4, c.storage).GetCode(), CORE_OK);
        EXPECT_EQ(image.SetViewFormat(c.view, VIEW_ACCESS_READ).GetCode(), CORE_INVALID)
            << c.storage << " as " << c.view;
        EXPECT_EQ(image.GetViewFormat(), c.storage);
        EXPECT_FALSE(image.HasRowSlots());
    }
    CBandedImage empty;
    EXPECT_EQ(empty.SetViewFormat(7).GetCode(), CORE_INVALID);
    EXPECT_EQ(empty.SetChannelView(CHANNEL_RED).GetCode(), CORE_INVALID);
}

TEST(ImageViews, IndexedImageAsColourIsReadOnly)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(4, 1, PixelFormat::Index8).GetCode(), CORE_OK);
    StorageRow(image)[1] = 5; // the colour cube's pure blue
    EXPECT_EQ(image.SetViewFormat(PixelFormat::Rgb8, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_INVALID);
    ASSERT_EQ(image.SetViewFormat(PixelFormat::Rgb8, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
    EXPECT_EQ(Read(row, 6), (Bytes{0, 0, 0, 255, 0, 0}));
    image.ReleaseRow(0);
}

TEST(ImageViews, WholePixelChannelsRemoveTheChannelView)
{
    const struct
    {
        PixelFormat storage;
        ImageChannel channel;
    } whole[] = {{5, CHANNEL_GRAY}, {7, CHANNEL_RGB}, {3, CHANNEL_INDEX}};
    for (const auto& c : whole)
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(4, 4, c.storage).GetCode(), CORE_OK);
        EXPECT_EQ(image.SetChannelView(c.channel).GetCode(), CORE_OK);
        EXPECT_EQ(image.GetChannelView(), CHANNEL_NONE);
        EXPECT_EQ(image.GetViewFormat(), c.storage);
        EXPECT_FALSE(image.HasRowSlots());
    }
    CBandedImage gray;
    ASSERT_EQ(gray.Create(4, 4, PixelFormat::Gray8).GetCode(), CORE_OK);
    EXPECT_EQ(gray.SetChannelView(CHANNEL_RED).GetCode(), CORE_INVALID);
    CBandedImage rgb;
    ASSERT_EQ(rgb.Create(4, 4, PixelFormat::Rgb8).GetCode(), CORE_OK);
    EXPECT_EQ(rgb.SetChannelView(CHANNEL_ALPHA).GetCode(), CORE_INVALID);
}

TEST(ImageViews, FormatAndChannelViewsExcludeEachOther)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(4, 4, PixelFormat::Rgba8).GetCode(), CORE_OK);
    ASSERT_EQ(image.SetChannelView(CHANNEL_RED).GetCode(), CORE_OK);
    EXPECT_EQ(image.SetViewFormat(PixelFormat::Rgb8).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.SetViewFormat(PixelFormat::None).GetCode(), CORE_OK);
    EXPECT_EQ(image.SetViewFormat(PixelFormat::Rgba8).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetChannelView(), CHANNEL_RED);
    EXPECT_EQ(image.GetViewFormat(), PixelFormat::Gray8);
    EXPECT_EQ(image.GetChannelOffset(), 2);

    ASSERT_EQ(image.SetChannelView(CHANNEL_NONE).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetViewFormat(), PixelFormat::Rgba8);
    EXPECT_EQ(image.GetChannelOffset(), 0);
    EXPECT_FALSE(image.HasRowSlots());

    ASSERT_EQ(image.SetViewFormat(PixelFormat::Rgb8).GetCode(), CORE_OK);
    EXPECT_EQ(image.SetChannelView(CHANNEL_GREEN).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.SetChannelView(CHANNEL_NONE).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetViewFormat(), PixelFormat::Rgb8);
    ASSERT_EQ(image.SetViewFormat(PixelFormat::None).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetViewFormat(), PixelFormat::Rgba8);
    EXPECT_FALSE(image.HasRowSlots());
}

TEST(ImageViews, ReplacingAViewWritesOutstandingRowsThroughTheOldOne)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 2, PixelFormat::Rgba8).GetCode(), CORE_OK);
    ASSERT_EQ(image.SetChannelView(CHANNEL_RED).GetCode(), CORE_OK);
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 1).GetCode(), CORE_OK);
    row[2] = 0x77;
    ASSERT_EQ(image.SetChannelView(CHANNEL_GREEN).GetCode(), CORE_OK);
    EXPECT_EQ(StorageRow(image, 1)[2 * 4 + 2], 0x77);
    EXPECT_EQ(StorageRow(image, 1)[2 * 4 + 1], 0x00);
    ASSERT_EQ(image.LockRow(&row, 1).GetCode(), CORE_OK);
    row[0] = 0x55;
    ASSERT_EQ(image.SetViewFormat(PixelFormat::None).GetCode(), CORE_OK); // keeps the channel view
    ASSERT_EQ(image.SetChannelView(CHANNEL_NONE).GetCode(), CORE_OK);
    EXPECT_EQ(StorageRow(image, 1)[1], 0x55);
}

TEST(ImageViews, NoMemoryForSlotsKeepsThePreviousView)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 2, PixelFormat::Rgba8).GetCode(), CORE_OK);
    ASSERT_EQ(image.SetChannelView(CHANNEL_ALPHA).GetCode(), CORE_OK);
    FailNextBufferAllocations(1);
    EXPECT_EQ(image.SetChannelView(CHANNEL_BLUE).GetCode(), CORE_OUT_OF_MEMORY);
    FailNextBufferAllocations(0);
    EXPECT_EQ(image.GetChannelView(), CHANNEL_ALPHA);
    EXPECT_EQ(image.GetChannelOffset(), 3);
    EXPECT_TRUE(image.HasRowSlots());
}

TEST(ImageViews, GrayViewsShowTheGrayRamp)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 2, PixelFormat::Rgba8).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetPaletteCount(), 0);
    ASSERT_EQ(image.SetChannelView(CHANNEL_ALPHA).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetPaletteCount(), 256);
    EXPECT_EQ(image.GetPalette(), GrayRampPalette);
    ASSERT_EQ(image.SetChannelView(CHANNEL_NONE).GetCode(), CORE_OK);
    ASSERT_EQ(image.SetViewFormat(PixelFormat::GrayAlpha8).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetPalette(), GrayRampPalette);
}

TEST(ImageViews, SubByteSpansThroughAViewStartOnBytes)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(20, 1, PixelFormat::Index1).GetCode(), CORE_OK);
    StorageRow(image)[1] = 0x81;
    ASSERT_EQ(image.SetViewFormat(PixelFormat::Index8).GetCode(), CORE_OK);
    BYTE* row = nullptr;
    EXPECT_EQ(image.LockRowSpan(&row, 0, 3, 4).GetCode(), CORE_INVALID);
    ASSERT_EQ(image.LockRowSpan(&row, 0, 8, 8).GetCode(), CORE_OK);
    EXPECT_EQ(Read(row, 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 1}));
    row[1] = 1;
    image.ReleaseRow(0);
    EXPECT_EQ(StorageRow(image)[1], 0xC1);
    EXPECT_EQ(StorageRow(image)[0], 0x00);
}

TEST(ImageViews, WideRowsRoundTrip)
{
    // Long rows exercise the multi-pixel steps of the converters; the rows
    // end exactly at their buffers, so a step past them would be caught.
    for (int width : {1, 2, 5, 129, 1000})
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(width, 1, PixelFormat::Rgba8).GetCode(), CORE_OK);
        BYTE* storage = StorageRow(image);
        for (int i = 0; i < width * 4; ++i)
            storage[i] = BYTE(i * 13 + 7);
        const Bytes original = Read(storage, size_t(width) * 4);

        ASSERT_EQ(image.SetViewFormat(PixelFormat::Rgb8).GetCode(), CORE_OK);
        BYTE* row = nullptr;
        ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(row + 3 * x, &original[4 * x], 3), 0) << width << " pixel " << x;
        image.ReleaseRow(0);
        for (int x = 0; x < width; ++x)
        {
            ASSERT_EQ(std::memcmp(storage + 4 * x, &original[4 * x], 3), 0);
            ASSERT_EQ(storage[4 * x + 3], 255);
        }

        ASSERT_EQ(image.SetViewFormat(PixelFormat::None).GetCode(), CORE_OK);
        ASSERT_EQ(image.SetChannelView(CHANNEL_GREEN).GetCode(), CORE_OK);
        ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
        for (int x = 0; x < width; ++x)
        {
            ASSERT_EQ(row[x], original[4 * x + 1]);
            row[x] = BYTE(x);
        }
        image.ReleaseRow(0);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(storage[4 * x + 1], BYTE(x));
    }
}

TEST(ImageViews, AssignAndCopyRecreateTheView)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 2, PixelFormat::Rgb8).GetCode(), CORE_OK);
    StorageRow(image, 1)[4] = 42;
    ASSERT_EQ(image.SetChannelView(CHANNEL_GREEN, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    CBandedImage copy(image);
    EXPECT_EQ(copy.GetChannelView(), CHANNEL_GREEN);
    EXPECT_EQ(copy.GetViewFormat(), PixelFormat::Gray8);
    EXPECT_EQ(copy.GetAccessMode(), VIEW_ACCESS_READ);
    EXPECT_EQ(copy.GetChannelOffset(), 1);
    BYTE* row = nullptr;
    ASSERT_EQ(copy.LockRow(&row, 1).GetCode(), CORE_OK);
    EXPECT_EQ(row[1], 42);
    row[1] = 0;
    copy.ReleaseRow(1);
    EXPECT_EQ(StorageRow(image, 1)[4], 42) << "a read-only view writes nothing back";

    CBandedImage premultiplied;
    ASSERT_EQ(premultiplied.Create(2, 2, PixelFormat::PRgba8).GetCode(), CORE_OK);
    ASSERT_EQ(premultiplied.SetViewFormat(PixelFormat::Rgba8).GetCode(), CORE_OK);
    copy = premultiplied;
    EXPECT_EQ(copy.GetViewFormat(), PixelFormat::Rgba8);
    EXPECT_EQ(copy.GetChannelView(), CHANNEL_NONE);
    EXPECT_EQ(copy.GetAccessMode(), VIEW_ACCESS_READ_WRITE);
    EXPECT_TRUE(copy.HasRowSlots());
}

TEST(ImageViews, FillGoesThroughTheView)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 130, PixelFormat::Rgba8).GetCode(), CORE_OK);
    for (int y = 0; y < 130; ++y)
        std::memset(StorageRow(image, y), 9, 12);
    ASSERT_EQ(image.SetChannelView(CHANNEL_RGB).GetCode(), CORE_OK);
    ASSERT_EQ(image.Fill(CColorValue(10, 20, 30, 0)).GetCode(), CORE_OK);
    for (int y : {0, 129})
        EXPECT_EQ(Read(StorageRow(image, y), 12), (Bytes{30, 20, 10, 9, 30, 20, 10, 9, 30, 20, 10, 9}));
    ASSERT_EQ(image.SetChannelView(CHANNEL_NONE).GetCode(), CORE_OK);
    ASSERT_EQ(image.SetViewFormat(PixelFormat::Gray8).GetCode(), CORE_INVALID); // no RGBA8 to gray8 view
    ASSERT_EQ(image.SetViewFormat(PixelFormat::GrayAlpha8).GetCode(), CORE_OK);
    ASSERT_EQ(image.Fill(CColorValue(100, 100, 100, 50)).GetCode(), CORE_OK);
    EXPECT_EQ(Read(StorageRow(image, 64), 4), (Bytes{100, 100, 100, 50}));
}

TEST(ImageViews, RoundedUnpremultiplyTable)
{
    const BYTE* table = RoundedUnpremultiplyTable();
    EXPECT_EQ(table, RoundedUnpremultiplyTable());
    EXPECT_EQ(table[128 * 256 + 64], 128);
    EXPECT_EQ(table[254 * 256 + 253], 254);
    EXPECT_EQ(table[1 * 256 + 1], 255);
    EXPECT_EQ(table[100 * 256 + 50], 128);
    EXPECT_EQ(table[3 * 256 + 0], 0);
    for (int c = 0; c < 256; ++c)
    {
        EXPECT_EQ(table[c], 0);
        EXPECT_EQ(table[255 * 256 + c], c);
    }
}

// ---------------------------------------------------------------------------
// Band pixel accessor

TEST(BandPixelAccessor, AttachChecksTheViewAndSetsTheRatio)
{
    const struct
    {
        PixelFormat storage;
        ImageChannel channel;
        PixelFormat view;
        int code;
        int ratio;
    } cases[] = {
        {PixelFormat::Rgba8, CHANNEL_RED, 0, CORE_OK, 131072},
        {PixelFormat::Rgb8, CHANNEL_GREEN, 0, CORE_OK, 98304},
        {PixelFormat::Gray8, CHANNEL_NONE, 0, CORE_OK, 32768},
        {PixelFormat::Rgb16, CHANNEL_NONE, 0, CORE_OK, 32768},
        {PixelFormat::Index1, CHANNEL_NONE, 0, CORE_INVALID, 0},
        {PixelFormat::Index4, CHANNEL_NONE, 0, CORE_INVALID, 0},
        {PixelFormat::Rgba8, CHANNEL_NONE, PixelFormat::Rgb8, CORE_INVALID, 0},
    };
    for (const auto& c : cases)
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(4, 4, c.storage).GetCode(), CORE_OK);
        if (c.channel != CHANNEL_NONE)
        {
            ASSERT_EQ(image.SetChannelView(c.channel).GetCode(), CORE_OK);
        }
        if (c.view != 0)
        {
            ASSERT_EQ(image.SetViewFormat(c.view).GetCode(), CORE_OK);
        }
        CBandPixelAccessor accessor;
        EXPECT_EQ(accessor.Attach(image).GetCode(), c.code) << c.storage;
        if (c.code == CORE_OK)
        {
            EXPECT_EQ(accessor.GetBitsRatio(), c.ratio) << c.storage;
            EXPECT_EQ(accessor.GetFormat(), c.storage);
        }
    }
}

TEST(BandPixelAccessor, AddressesAreStorageBytes)
{
    CBandedImage image, sub;
    ASSERT_EQ(image.Create(50, 300, PixelFormat::Rgba8).GetCode(), CORE_OK);
    ASSERT_EQ(sub.ShareSubRect(image, RECT{10, 100, 40, 290}).GetCode(), CORE_OK);
    CBandPixelAccessor whole, part, red;
    ASSERT_EQ(whole.Attach(image).GetCode(), CORE_OK);
    ASSERT_EQ(part.Attach(sub).GetCode(), CORE_OK);
    ASSERT_EQ(sub.SetChannelView(CHANNEL_RED).GetCode(), CORE_OK);
    ASSERT_EQ(red.Attach(sub).GetCode(), CORE_OK);
    EXPECT_EQ(part.GetWidth(), 30);
    EXPECT_EQ(part.GetHeight(), 190);

    CCoreResult result;
    EXPECT_EQ(whole.PixelAddress(7, 200, &result), StorageRow(image, 200) + 7);
    EXPECT_EQ(result.GetCode(), CORE_OK);
    EXPECT_EQ(part.PixelAddress(8, 0), StorageRow(image, 100) + 40 + 8);
    EXPECT_EQ(part.PixelAddress(0, 28), StorageRow(image, 128) + 40);
    // A view byte of a channel view is one pixel of storage.
    EXPECT_EQ(red.PixelAddress(3, 5), StorageRow(image, 105) + 40 + 12);
    part.SetOffset(4, 2);
    EXPECT_EQ(part.PixelAddress(0, 0), StorageRow(image, 102) + 44);
}

TEST(BandPixelAccessor, PointsOutsideTheStorage)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(10, 200, PixelFormat::Gray8).GetCode(), CORE_OK);
    CBandPixelAccessor accessor;
    ASSERT_EQ(accessor.Attach(image).GetCode(), CORE_OK);
    BandKey key;
    EXPECT_EQ(accessor.GetBandOfStoragePoint(POINT{9, 128}, &key).GetCode(), CORE_OK);
    EXPECT_EQ(key.column, 0);
    EXPECT_EQ(key.row, 1);
    const POINT outside[] = {{10, 0}, {0, 200}, {-1, 0}, {0, -1}};
    for (const POINT& p : outside)
    {
        EXPECT_EQ(accessor.GetBandOfStoragePoint(p, &key).GetCode(), CORE_INVALID);
        EXPECT_EQ(key.row, INT_MIN);
        EXPECT_EQ(key.column, INT_MIN);
    }
    CCoreResult result;
    EXPECT_EQ(accessor.PixelAddress(0, 200, &result), nullptr);
    EXPECT_EQ(result.GetCode(), CORE_INVALID);
    EXPECT_EQ(accessor.PixelAddress(10, 0, &result), nullptr);
    EXPECT_EQ(result.GetCode(), CORE_INVALID);
    EXPECT_EQ(accessor.PixelAddress(0, -1), nullptr);
    EXPECT_EQ(accessor.PixelAddress(INT_MAX, INT_MAX), nullptr);
    CBandPixelAccessor unattached;
    EXPECT_EQ(unattached.PixelAddress(0, 0, &result), nullptr);
    EXPECT_EQ(result.GetCode(), CORE_INVALID);
}

TEST(BandPixelAccessor, LocksEachBandOnceAndTheLastCopyUnlocks)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(10, 300, PixelFormat::Gray8).GetCode(), CORE_OK);
    {
        CBandPixelAccessor accessor;
        ASSERT_EQ(accessor.Attach(image).GetCode(), CORE_OK);
        EXPECT_FALSE(accessor.HasLockedBand(0));
        accessor.PixelAddress(0, 0);
        accessor.PixelAddress(5, 127);
        accessor.PixelAddress(1, 299);
        EXPECT_TRUE(accessor.HasLockedBand(0));
        EXPECT_FALSE(accessor.HasLockedBand(1));
        EXPECT_TRUE(accessor.HasLockedBand(2));
        EXPECT_EQ(image.GetBand(0)->LockCount(), 2);
        EXPECT_EQ(image.GetBand(1)->LockCount(), 1);
        EXPECT_EQ(image.GetBand(2)->LockCount(), 2);
        {
            CBandPixelAccessor copy(accessor);
            copy.PixelAddress(0, 130);
            EXPECT_TRUE(accessor.HasLockedBand(1)) << "copies share the record of locked bands";
            CBandPixelAccessor assigned;
            assigned = copy;
        }
        EXPECT_EQ(image.GetBand(1)->LockCount(), 2);
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(image.GetBand(b)->LockCount(), 1);

    // Attaching again lets the earlier bands go first.
    CBandPixelAccessor accessor;
    ASSERT_EQ(accessor.Attach(image).GetCode(), CORE_OK);
    accessor.PixelAddress(0, 0);
    ASSERT_EQ(accessor.Attach(image).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetBand(0)->LockCount(), 1);
}

TEST(BandPixelAccessor, KeepsTheBandsAfterTheImageGoes)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(10, 10, PixelFormat::Gray8).GetCode(), CORE_OK);
    StorageRow(image, 3)[4] = 99;
    IBin* bin = image.GetBand(0)->Bin();
    bin->AddRef();
    {
        CBandPixelAccessor accessor;
        ASSERT_EQ(accessor.Attach(image).GetCode(), CORE_OK);
        BYTE* p = accessor.PixelAddress(4, 3);
        image.Destroy();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, 99);
        EXPECT_EQ(accessor.PixelAddress(4, 3), p);
        EXPECT_EQ(bin->GetLockCount(), 1u);
    }
    EXPECT_EQ(bin->GetLockCount(), 0u);
    EXPECT_EQ(bin->Release(), 0u);
}

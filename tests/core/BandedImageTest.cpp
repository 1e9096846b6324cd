#include "BandedImage.h"

#include "ByteBuffer.h"
#include "DefaultPalettes.h"
#include "WinMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
void MakeImage(CBandedImage& image, int width, int height, PixelFormat format,
               const CColorValue* fill = nullptr)
{
    ASSERT_EQ(image.Create(width, height, format, fill).GetCode(), CORE_OK);
}

BYTE* Row(CBandedImage& image, int y)
{
    BYTE* row = nullptr;
    EXPECT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
    return row;
}

// Writes a byte pattern that identifies (x, y) into every byte of an
// 8-bit-per-sample image without a view.
void Stamp(CBandedImage& image)
{
    const int bytes = image.GetWidth() * image.GetBitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = Row(image, y);
        for (int i = 0; i < bytes; ++i)
            row[i] = BYTE(y * 7 + i);
    }
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A view that stores bytes inverted: reading and writing invert every byte
// of the span. Counts the conversions it does.
int g_reads = 0;
int g_writes = 0;
void Invert(const CBandedImage* image, BYTE* destination, const BYTE* source, int count)
{
    const int bytes = count * image->GetBitsPerPixel() / 8;
    for (int i = 0; i < bytes; ++i)
        destination[i] = BYTE(~source[i]);
}
void InvertRead(const CBandedImage* image, BYTE* destination, const BYTE* source, int count)
{
    Invert(image, destination, source, count);
    ++g_reads;
}
void InvertWrite(const CBandedImage* image, BYTE* destination, const BYTE* source, int count)
{
    Invert(image, destination, source, count);
    ++g_writes;
}

class InvertedView : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_reads = g_writes = 0;
        MakeImage(image, 10, 8, PixelFormat::Gray8);
        ASSERT_EQ(image.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    }
    BYTE* Storage(int y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
        return row;
    }
    CBandedImage image;
};
} // namespace

// ---------------------------------------------------------------------------
// Creation

struct BandLayoutCase
{
    PixelFormat format;
    int width;
    int height;
    int stride;
    int bands;
    int lastRows;
    uint64_t blockLength;
};

void PrintTo(const BandLayoutCase& c, std::ostream* os)
{
    *os << "format " << int(c.format) << ", " << c.width << " x " << c.height;
}

class BandLayout : public ::testing::TestWithParam<BandLayoutCase>
{
};

TEST_P(BandLayout, RowsPaddedAndBandsOf128Rows)
{
    const BandLayoutCase& c = GetParam();
    CBandedImage image;
    MakeImage(image, c.width, c.height, c.format);
    ASSERT_EQ(image.GetBandCount(), c.bands);
    EXPECT_EQ(image.GetFormat(), c.format);
    EXPECT_EQ(image.GetViewFormat(), c.format);
    EXPECT_TRUE(SameRect(image.GetBounds(), RECT{0, 0, c.width, c.height}));
    for (int b = 0; b < c.bands; ++b)
    {
        const CImageBand* band = image.GetBand(b);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->Stride(), c.stride);
        EXPECT_EQ(band->Rows(), b + 1 == c.bands ? c.lastRows : 128);
        EXPECT_EQ(band->BlockLength(), c.blockLength);
        EXPECT_EQ(band->Bin()->GetSize(), c.blockLength);
        EXPECT_EQ(band->Bin()->GetKind(), MBK_VIRTUAL);
        EXPECT_EQ(band->LockCount(), 1);
        // Bottom-up inside the block: the band's top row lies last.
        BYTE* blockStart = nullptr;
        band->Bin()->Lock(reinterpret_cast<void**>(&blockStart), 0, 0, nullptr, 0);
        band->Bin()->Unlock(0, 0, nullptr, 0);
        EXPECT_EQ(band->Row0(), blockStart + int64_t(-c.stride) * (band->Rows() - 1));
        for (int i = 0; i < band->Rows(); ++i)
            EXPECT_EQ(Row(image, b * 128 + i), band->Row0() + int64_t(i) * c.stride);
    }
    EXPECT_EQ(image.GetBand(c.bands), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BandLayout,
                         ::testing::Values(
                             // The listed sizes: RGB8 1 x 1, RGBA8 300 x 300, a 1-bit row of 129 pixels.
                             BandLayoutCase{PixelFormat::Rgb8, 1, 1, -384, 1, 1, 65536},
                             BandLayoutCase{PixelFormat::Rgba8, 300, 300, -1536, 3, 44, 196608},
                             BandLayoutCase{PixelFormat::Index1, 129, 5, -32, 1, 5, 65536},
                             // Every creatable format, 130 pixels wide (padded to 256), 300 rows.
                             BandLayoutCase{PixelFormat::Index1, 130, 300, -32, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::Index4, 130, 300, -128, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::Index8, 130, 300, -256, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::IndexAlpha8, 130, 300, -512, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::Gray8, 130, 300, -256, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::GrayAlpha8, 130, 300, -512, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::Rgb8, 130, 300, -768, 3, 44, 131072},
                             BandLayoutCase{PixelFormat::Rgba8, 130, 300, -1024, 3, 44, 131072},
                             BandLayoutCase{PixelFormat::PRgba8, 130, 300, -1024, 3, 44, 131072},
                             BandLayoutCase{PixelFormat::Gray16, 130, 300, -512, 3, 44, 65536},
                             BandLayoutCase{PixelFormat::GrayAlpha16, 130, 300, -1024, 3, 44, 131072},
                             BandLayoutCase{PixelFormat::Rgb16, 130, 300, -1536, 3, 44, 196608},
                             BandLayoutCase{PixelFormat::Rgba16, 130, 300, -2048, 3, 44, 262144},
                             BandLayoutCase{PixelFormat::PRgba16, 130, 300, -2048, 3, 44, 262144},
                             // Exactly two bands.
                             BandLayoutCase{PixelFormat::Gray8, 128, 256, -128, 2, 128, 65536}),
                         [](const ::testing::TestParamInfo<BandLayoutCase>& info)
                         {
                             return "Format" + std::to_string(int(info.param.format)) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(BandedImageCreate, PixelsStartZeroWithoutFillColour)
{
    CBandedImage image;
    MakeImage(image, 70, 130, PixelFormat::Rgba16);
    for (int y = 0; y < 130; ++y)
    {
        const BYTE* row = Row(image, y);
        for (int i = 0; i < 70 * 8; ++i)
            ASSERT_EQ(row[i], 0) << "row " << y;
    }
}

TEST(BandedImageCreate, RefusedFormatOrSizeLeavesImageEmpty)
{
    struct
    {
        int width, height;
        PixelFormat format;
    } refused[] = {
        {10, 10, PixelFormat::None},
        {10, 10, PixelFormat::GrayFloat},
        {10, 10, PixelFormat::Invalid},
        {0, 10, PixelFormat::Gray8},
        {10, 0, PixelFormat::Gray8},
        {-5, 10, PixelFormat::Rgb8},
        // A 128-row band of 2^31 bytes or more.
        {2097152, 1, PixelFormat::Rgba16},
        {INT_MAX, 1, PixelFormat::Index1},
    };
    for (const auto& c : refused)
    {
        CBandedImage image;
        MakeImage(image, 4, 4, PixelFormat::Gray8);
        EXPECT_EQ(image.Create(c.width, c.height, c.format).GetCode(), CORE_INVALID)
            << c.width << " x " << c.height << " format " << c.format;
        EXPECT_FALSE(IsImageCreated(&image));
        EXPECT_EQ(image.GetFormat(), PixelFormat::None);
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST(BandedImageCreate, OutOfMemoryGives102AndNoImage)
{
    CBandedImage image;
    MakeImage(image, 4, 4, PixelFormat::Gray8);
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
    EXPECT_EQ(image.Create(100, 300, PixelFormat::Rgb8).GetCode(), CORE_OUT_OF_MEMORY);
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 0);
    EXPECT_FALSE(IsImageCreated(&image));
    MakeImage(image, 100, 300, PixelFormat::Rgb8);
}

TEST(BandedImageCreate, RecreationReplacesStorage)
{
    CBandedImage image;
    MakeImage(image, 10, 10, PixelFormat::Gray8);
    IBin* oldBin = image.GetBand(0)->Bin();
    oldBin->AddRef();
    MakeImage(image, 20, 5, PixelFormat::Rgb8);
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Rgb8);
    EXPECT_EQ(oldBin->GetLockCount(), 0u);
    EXPECT_EQ(oldBin->Release(), 0u);
}

TEST(BandedImageCreate, IndexedPalettes)
{
    struct
    {
        PixelFormat format;
        int askedCount;
        int count;
        int entries;
        const RGBQUAD* source;
    } cases[] = {
        {PixelFormat::Index8, -1, 256, 256, ColorCubePalette},
        {PixelFormat::Index8, 16, 16, 256, SixteenColorPalette},
        {PixelFormat::Index8, 2, 2, 256, MonochromePalette},
        {PixelFormat::Index8, 100, 100, 256, ColorCubePalette},
        {PixelFormat::IndexAlpha8, 300, 256, 256, ColorCubePalette},
        {PixelFormat::Index4, 300, 16, 16, SixteenColorPalette},
        {PixelFormat::Index4, 5, 5, 16, SixteenColorPalette},
        {PixelFormat::Index1, -1, 2, 2, MonochromePalette},
        {PixelFormat::Index1, 0, 0, 2, MonochromePalette},
    };
    for (const auto& c : cases)
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(3, 3, c.format, nullptr, nullptr, c.askedCount).GetCode(), CORE_OK);
        EXPECT_EQ(image.GetPaletteCount(), c.count) << c.format << "/" << c.askedCount;
        const RGBQUAD* palette = image.GetPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(std::memcmp(palette, c.source, sizeof(RGBQUAD) * c.count), 0);
        for (int i = c.count; i < c.entries; ++i)
            EXPECT_EQ(palette[i].rgbRed | palette[i].rgbGreen | palette[i].rgbBlue | palette[i].rgbReserved,
                      0);
        EXPECT_EQ(image.GetBand(0)->PaletteCount(), c.count);
        EXPECT_EQ(image.GetBand(0)->Palette(), palette);
    }
}

TEST(BandedImageCreate, GivenPaletteIsCopied)
{
    RGBQUAD own[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    CBandedImage image;
    ASSERT_EQ(image.Create(3, 3, PixelFormat::Index4, nullptr, own, 3).GetCode(), CORE_OK);
    own[0].rgbBlue = 99;
    EXPECT_NE(image.GetPalette(), own);
    EXPECT_EQ(image.GetPalette()[0].rgbBlue, 1);
    EXPECT_EQ(image.GetPalette()[2].rgbRed, 9);
    EXPECT_EQ(image.GetPaletteCount(), 3);
}

TEST(BandedImageCreate, NonIndexedFormatsHaveNoPaletteButGrayShowsTheRamp)
{
    CBandedImage rgb, gray;
    MakeImage(rgb, 3, 3, PixelFormat::Rgb8);
    MakeImage(gray, 3, 3, PixelFormat::GrayAlpha8);
    EXPECT_EQ(rgb.GetPaletteCount(), 0);
    EXPECT_EQ(rgb.GetPalette(), nullptr);
    EXPECT_EQ(gray.GetPaletteCount(), 256);
    EXPECT_EQ(gray.GetPalette(), GrayRampPalette);
    EXPECT_EQ(gray.GetStoragePaletteCount(), 0);
}

// ---------------------------------------------------------------------------
// Fill

struct FillCase
{
    PixelFormat format;
    CColorValue color;
    std::vector<BYTE> pixel;
};

TEST(BandedImageFill, CreateWithColourFillsEveryPixel)
{
    const CColorValue white(255, 255, 255, 255);
    const CColorValue red(255, 0, 0, 255);
    const CColorValue halfBlue(0, 0, 255, 128);
    const FillCase cases[] = {
        {PixelFormat::Index8, white, {215}}, // the colour cube's white
        {PixelFormat::IndexAlpha8, halfBlue, {5, 128}},
        {PixelFormat::Gray8, red, {76}},
        {PixelFormat::GrayAlpha8, halfBlue, {27, 128}},
        {PixelFormat::Rgb8, red, {0, 0, 255}},
        {PixelFormat::Rgba8, halfBlue, {255, 0, 0, 128}},
        {PixelFormat::PRgba8, halfBlue, {128, 0, 0, 128}},
        {PixelFormat::Gray16, white, {255, 255}},
        {PixelFormat::GrayAlpha16, halfBlue, {0xFF, 0x1B, 0x80, 0x80}},
        {PixelFormat::Rgb16, red, {0, 0, 0, 0, 255, 255}},
        {PixelFormat::Rgba16, halfBlue, {255, 255, 0, 0, 0, 0, 0x80, 0x80}},
        {PixelFormat::PRgba16, halfBlue, {0x80, 0x80, 0, 0, 0, 0, 0x80, 0x80}},
    };
    for (const FillCase& c : cases)
    {
        CBandedImage image;
        MakeImage(image, 5, 130, c.format, &c.color);
        const size_t n = c.pixel.size();
        for (int y : {0, 127, 128, 129})
        {
            const BYTE* row = Row(image, y);
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(std::memcmp(row + x * n, c.pixel.data(), n), 0)
                    << "format " << c.format << " pixel " << x << ", " << y;
        }
    }
}

TEST(BandedImageFill, SubByteRowsKeepBitsAfterTheLastPixel)
{
    CBandedImage one, four;
    MakeImage(one, 10, 3, PixelFormat::Index1);
    MakeImage(four, 3, 3, PixelFormat::Index4);
    for (int y = 0; y < 3; ++y)
    {
        std::memset(Row(one, y), 0x2A, 2);
        std::memset(Row(four, y), 0x0C, 2);
    }
    CColorValue indexOne(0, 0, 0, 255);
    indexOne.SetIndex(1, one.GetPaletteCount(), one.GetPalette());
    CColorValue indexFive(0, 0, 0, 255);
    indexFive.SetIndex(5, four.GetPaletteCount(), four.GetPalette());
    ASSERT_EQ(one.Fill(indexOne).GetCode(), CORE_OK);
    ASSERT_EQ(four.Fill(indexFive).GetCode(), CORE_OK);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(Row(one, y)[0], 0xFF);
        EXPECT_EQ(Row(one, y)[1], 0xC0 | (0x2A & 0x3F));
        EXPECT_EQ(Row(four, y)[0], 0x55);
        EXPECT_EQ(Row(four, y)[1], 0x5C);
    }
}

TEST(BandedImageFill, UnexpressibleColourIsRefused)
{
    CColorValue noColour(0, 0, 0, 255);
    noColour.SetIndexAlpha(7, 255); // no palette: invalid, index kept
    CBandedImage image;
    // An invalid colour cannot be expressed as RGB: creation is refused and
    // leaves no image of undefined pixels.
    EXPECT_EQ(image.Create(4, 4, PixelFormat::Rgb8, &noColour).GetCode(), CORE_INVALID);
    EXPECT_FALSE(IsImageCreated(&image));
    // An empty image fills nothing.
    EXPECT_EQ(image.Fill(noColour).GetCode(), CORE_OK);
}

// ---------------------------------------------------------------------------
// Rows

TEST(BandedImageRows, SpanBoundsAndAlignment)
{
    CBandedImage gray, one, four;
    MakeImage(gray, 10, 4, PixelFormat::Gray8);
    MakeImage(one, 20, 4, PixelFormat::Index1);
    MakeImage(four, 20, 4, PixelFormat::Index4);
    struct
    {
        CBandedImage* image;
        int y, x, count;
        int code;
        int byteOffset;
    } cases[] = {
        {&gray, 0, -1, 2, CORE_INVALID, 0},
        {&gray, 0, 5, -1, CORE_OK, 5},
        {&gray, 0, 8, 3, CORE_INVALID, 0},
        {&gray, 0, 8, 2, CORE_OK, 8},
        {&gray, 0, 0, 0, CORE_INVALID, 0},
        {&gray, 0, 3, -2, CORE_INVALID, 0},
        {&gray, 0, 10, -1, CORE_INVALID, 0},
        {&gray, -1, 0, 1, CORE_INVALID, 0},
        {&gray, 4, 0, 1, CORE_INVALID, 0},
        {&gray, 3, 9, 1, CORE_OK, 9},
        // Sub-byte pixels are reached only where they start a byte.
        {&one, 1, 8, 4, CORE_OK, 1},
        {&one, 1, 3, 4, CORE_INVALID, 0},
        {&one, 1, 16, -1, CORE_OK, 2},
        {&four, 1, 2, -1, CORE_OK, 1},
        {&four, 1, 3, 1, CORE_INVALID, 0},
    };
    for (const auto& c : cases)
    {
        BYTE* row = reinterpret_cast<BYTE*>(1);
        int bit = 7;
        const int code = c.image->LockRowSpan(&row, c.y, c.x, c.count, &bit).GetCode();
        EXPECT_EQ(code, c.code) << "y " << c.y << " x " << c.x << " count " << c.count;
        EXPECT_EQ(bit, 7) << "storage rows leave the bit position alone";
        if (code == CORE_OK)
            EXPECT_EQ(row, Row(*c.image, c.y) + c.byteOffset);
        else
            EXPECT_EQ(row, nullptr);
    }
}

TEST(BandedImageRows, NoStorage)
{
    CBandedImage empty;
    BYTE* row = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(empty.LockRowSpan(&row, 0, 0, -1).GetCode(), CORE_NOT_CREATED);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(empty.GetStorageRow(&row, 0).GetCode(), CORE_NOT_CREATED);
    EXPECT_FALSE(IsImageCreated(&empty));
    EXPECT_FALSE(IsImageCreated(nullptr));
    CCoreResult result;
    LockImageRow(nullptr, &result, &row, 0);
    EXPECT_EQ(result.GetCode(), CORE_NOT_CREATED);
    empty.ReleaseRow(0); // nothing to give back
}

TEST(BandedImageRows, StorageRowOfSubImage)
{
    CBandedImage parent, child;
    MakeImage(parent, 100, 100, PixelFormat::Rgb8);
    ASSERT_EQ(child.ShareSubRect(parent, RECT{10, 20, 30, 40}).GetCode(), CORE_OK);
    BYTE* row = nullptr;
    ASSERT_EQ(child.GetStorageRow(&row, 5).GetCode(), CORE_OK);
    EXPECT_EQ(row, Row(parent, 25) + 30);
    EXPECT_EQ(child.GetStorageRow(&row, 20).GetCode(), CORE_INVALID);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(child.GetStorageRow(&row, -1).GetCode(), CORE_INVALID);
}

TEST(BandedImageRows, UnreadFailuresRaise)
{
    CBandedImage image;
    MakeImage(image, 4, 4, PixelFormat::Gray8);
    EXPECT_EQ(image.GetRowPointer(2, 1, 2), Row(image, 2) + 1);
    try
    {
        image.GetRowPointer(4, 0, -1);
        FAIL() << "a failing lock must raise";
    }
    catch (const CCoreError& error)
    {
        EXPECT_EQ(error.Code(), CORE_INVALID);
    }
    BYTE* row = nullptr;
    EXPECT_THROW(LockImageRowSpan(&image, nullptr, &row, 0, 3, 2), CCoreError);
    CCoreResult result;
    EXPECT_NO_THROW(LockImageRowSpan(&image, &result, &row, 0, 3, 2));
    EXPECT_EQ(result.GetCode(), CORE_INVALID);
}

TEST_F(InvertedView, RowsConvertAndWriteBackAtTheLastRelease)
{
    Storage(3)[2] = 0x0F;
    BYTE* first = nullptr;
    BYTE* second = nullptr;
    int bit = 5;
    ASSERT_EQ(image.LockRowSpan(&first, 3, 2, 4, &bit).GetCode(), CORE_OK);
    EXPECT_EQ(bit, 0);
    EXPECT_NE(first, Storage(3) + 2);
    EXPECT_EQ(first[0], 0xF0);
    EXPECT_EQ(g_reads, 1);
    ASSERT_EQ(image.LockRowSpan(&second, 3, 2, 4).GetCode(), CORE_OK);
    EXPECT_EQ(second, first);
    EXPECT_EQ(g_reads, 1);
    // Another span of a locked row is refused.
    BYTE* other = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(image.LockRowSpan(&other, 3, 1, 4).GetCode(), CORE_INVALID);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(image.LockRowSpan(&other, 3, 2, 3).GetCode(), CORE_INVALID);

    first[1] = 0x00;
    image.ReleaseRow(3);
    EXPECT_EQ(g_writes, 0);
    EXPECT_EQ(Storage(3)[3], 0x00);
    image.ReleaseRow(3);
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(Storage(3)[3], 0xFF);
    EXPECT_EQ(Storage(3)[2], 0x0F);
    // Released: nothing more happens, and another span can be taken.
    image.ReleaseRow(3);
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(image.LockRowSpan(&other, 3, 1, 4).GetCode(), CORE_OK);
    image.ReleaseRow(3);
}

TEST_F(InvertedView, SpareBufferIsRecycled)
{
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
    image.ReleaseRow(0);
    // The spare buffer serves every further row of the same or smaller span.
    FailNextBufferAllocations(1);
    for (int y = 0; y < 8; ++y)
    {
        BYTE* again = nullptr;
        ASSERT_EQ(image.LockRowSpan(&again, y, 0, -1).GetCode(), CORE_OK);
        EXPECT_EQ(again, row);
        image.ReleaseRow(y);
    }
    // Two rows at once need a second buffer.
    BYTE* a = nullptr;
    BYTE* b = nullptr;
    ASSERT_EQ(image.LockRow(&a, 0).GetCode(), CORE_OK);
    EXPECT_EQ(image.LockRow(&b, 1).GetCode(), CORE_OUT_OF_MEMORY);
    EXPECT_EQ(b, nullptr);
    FailNextBufferAllocations(0);
    image.ReleaseRow(0);
}

TEST_F(InvertedView, DropRowBuffersWritesEveryOutstandingRow)
{
    BYTE* a = nullptr;
    BYTE* b = nullptr;
    ASSERT_EQ(image.LockRow(&a, 1).GetCode(), CORE_OK);
    ASSERT_EQ(image.LockRow(&b, 2).GetCode(), CORE_OK);
    ASSERT_EQ(image.LockRow(&b, 2).GetCode(), CORE_OK);
    a[0] = 0x11;
    b[0] = 0x22;
    image.DropRowBuffers();
    EXPECT_EQ(Storage(1)[0], 0xEE);
    EXPECT_EQ(Storage(2)[0], 0xDD);
    EXPECT_EQ(g_writes, 2);
    image.ReleaseRow(2);
    EXPECT_EQ(g_writes, 2);
}

TEST_F(InvertedView, AccessModesKeepOnlyTheirConverter)
{
    ASSERT_EQ(image.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetAccessMode(), VIEW_ACCESS_READ);
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
    row[0] = 0x33;
    image.ReleaseRow(0);
    EXPECT_EQ(g_reads, 1);
    EXPECT_EQ(g_writes, 0);
    EXPECT_EQ(Storage(0)[0], 0);

    ASSERT_EQ(image.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_WRITE).GetCode(), CORE_OK);
    ASSERT_EQ(image.LockRow(&row, 0).GetCode(), CORE_OK);
    std::memset(row, 0x33, 10);
    image.ReleaseRow(0);
    EXPECT_EQ(g_reads, 1);
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(Storage(0)[0], 0xCC);

    // No converters: no slots, rows are storage again.
    ASSERT_EQ(image.SetRowConverters(nullptr, nullptr, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    EXPECT_FALSE(image.HasRowSlots());
    EXPECT_EQ(Row(image, 0), Storage(0));
}

TEST_F(InvertedView, ReplacingConvertersWritesBackThroughTheOldOnes)
{
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 4).GetCode(), CORE_OK);
    row[0] = 0x01;
    ASSERT_EQ(image.SetRowConverters(InvertRead, nullptr, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    EXPECT_EQ(Storage(4)[0], 0xFE);
    EXPECT_EQ(g_writes, 1);
}

TEST_F(InvertedView, NoMemoryForSlotsKeepsThePreviousView)
{
    BYTE* row = nullptr;
    ASSERT_EQ(image.LockRow(&row, 4).GetCode(), CORE_OK);
    FailNextBufferAllocations(1);
    EXPECT_EQ(image.SetRowConverters(nullptr, InvertWrite, VIEW_ACCESS_WRITE).GetCode(), CORE_OUT_OF_MEMORY);
    FailNextBufferAllocations(0);
    EXPECT_EQ(image.GetAccessMode(), VIEW_ACCESS_READ_WRITE);
    BYTE* again = nullptr;
    ASSERT_EQ(image.LockRow(&again, 4).GetCode(), CORE_OK);
    EXPECT_EQ(again, row);
    image.ReleaseRow(4);
    image.ReleaseRow(4);
    EXPECT_EQ(g_writes, 1);
}

TEST_F(InvertedView, RowLockGivesTheRowBack)
{
    {
        CRowLock lock;
        ASSERT_EQ(image.LockRow(&lock, 6).GetCode(), CORE_OK);
        ASSERT_NE(lock.Row(), nullptr);
        EXPECT_EQ(lock.Y(), 6);
        EXPECT_EQ(lock.Image(), &image);
        lock.Row()[9] = 0x80;
        CRowLock moved = std::move(lock);
        EXPECT_EQ(lock.Row(), nullptr);
        EXPECT_EQ(g_writes, 0);
    }
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(Storage(6)[9], 0x7F);

    CRowLock lock;
    CCoreResult result;
    LockImageRow(&image, &result, &lock, 8);
    EXPECT_EQ(result.GetCode(), CORE_INVALID);
    EXPECT_EQ(lock.Row(), nullptr);
    LockImageRow(&image, &result, &lock, 7);
    EXPECT_EQ(result.GetCode(), CORE_OK);
    lock.Release();
    EXPECT_EQ(g_writes, 2);
}

TEST_F(InvertedView, DestroyWritesBackAndEmpties)
{
    BYTE* row = nullptr;
    CBandedImage keeper(image);
    ASSERT_EQ(image.LockRow(&row, 5).GetCode(), CORE_OK);
    row[0] = 0x00;
    image.Destroy();
    EXPECT_FALSE(IsImageCreated(&image));
    EXPECT_FALSE(image.HasRowSlots());
    BYTE* kept = nullptr;
    ASSERT_EQ(keeper.GetStorageRow(&kept, 5).GetCode(), CORE_OK);
    EXPECT_EQ(kept[0], 0xFF);
}

// ---------------------------------------------------------------------------
// Sharing

TEST(BandedImageShare, SubRectAliasesParentStorage)
{
    CBandedImage parent, child;
    MakeImage(parent, 100, 100, PixelFormat::Rgba8);
    ASSERT_EQ(child.ShareSubRect(parent, RECT{10, 20, 30, 40}).GetCode(), CORE_OK);
    EXPECT_EQ(child.GetWidth(), 20);
    EXPECT_EQ(child.GetHeight(), 20);
    EXPECT_TRUE(SameRect(child.GetBounds(), RECT{10, 20, 30, 40}));
    EXPECT_EQ(child.GetOriginX(), 10);
    EXPECT_EQ(child.GetOriginY(), 20);
    EXPECT_EQ(parent.GetShareCount(), 2);
    EXPECT_EQ(Row(child, 0), Row(parent, 20) + 40);
    Row(child, 19)[79] = 0xAB;
    EXPECT_EQ(Row(parent, 39)[29 * 4 + 3], 0xAB);

    // A sub-rectangle of a sub-rectangle, in the shared coordinate space.
    CBandedImage grandchild;
    ASSERT_EQ(grandchild.ShareSubRect(child, RECT{15, 25, 17, 26}).GetCode(), CORE_OK);
    EXPECT_EQ(grandchild.GetOriginX(), 15);
    EXPECT_EQ(grandchild.GetOriginY(), 25);
    EXPECT_EQ(Row(grandchild, 0), Row(parent, 25) + 60);
    EXPECT_EQ(parent.GetShareCount(), 3);
}

TEST(BandedImageShare, SubRectOutsideOrMisalignedIsRefused)
{
    CBandedImage parent, one, child;
    MakeImage(parent, 100, 100, PixelFormat::Gray8);
    parent.OffsetBounds(50, 50);
    MakeImage(one, 64, 4, PixelFormat::Index1);
    MakeImage(child, 5, 5, PixelFormat::Rgb8);
    const RECT outside[] = {{49, 60, 60, 70},  {60, 60, 151, 70}, {60, 49, 70, 60},
                            {60, 60, 70, 151}, {70, 60, 60, 70},  {0, 0, 10, 10}};
    for (const RECT& r : outside)
    {
        EXPECT_EQ(child.ShareSubRect(parent, r).GetCode(), CORE_INVALID);
        EXPECT_EQ(child.GetFormat(), PixelFormat::Rgb8) << "a refused share changes nothing";
    }
    EXPECT_EQ(child.ShareSubRect(parent, RECT{50, 50, 150, 150}).GetCode(), CORE_OK);
    EXPECT_EQ(child.ShareSubRect(one, RECT{3, 0, 20, 4}).GetCode(), CORE_INVALID);
    EXPECT_EQ(child.ShareSubRect(one, RECT{16, 1, 20, 4}).GetCode(), CORE_OK);
    EXPECT_EQ(Row(child, 0), Row(one, 1) + 2);
}

TEST(BandedImageShare, StorageOutlivesEachShareAndIsFreedWithTheLast)
{
    CBandedImage first;
    MakeImage(first, 10, 200, PixelFormat::Gray8);
    std::vector<IBin*> bins;
    for (int b = 0; b < first.GetBandCount(); ++b)
    {
        bins.push_back(first.GetBand(b)->Bin());
        bins.back()->AddRef();
    }
    CBandedImage second(first);
    CBandedImage sub;
    ASSERT_EQ(sub.ShareSubRect(first, RECT{2, 100, 8, 200}).GetCode(), CORE_OK);
    EXPECT_EQ(first.GetShareCount(), 3);
    Stamp(first);
    first.Reset();
    EXPECT_FALSE(IsImageCreated(&first));
    EXPECT_EQ(second.GetShareCount(), 2);
    EXPECT_EQ(Row(second, 150)[4], BYTE(150 * 7 + 4));
    second.Destroy();
    EXPECT_EQ(Row(sub, 50)[0], BYTE(150 * 7 + 2));
    for (IBin* bin : bins)
        EXPECT_EQ(bin->GetLockCount(), 1u);
    sub.Reset();
    for (IBin* bin : bins)
    {
        EXPECT_EQ(bin->GetLockCount(), 0u);
        EXPECT_EQ(bin->Release(), 0u) << "the bands let their bins go";
    }
}

TEST(BandedImageShare, ShareStorageDropsTheView)
{
    CBandedImage image, other;
    MakeImage(image, 10, 10, PixelFormat::Gray8);
    ASSERT_EQ(image.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    ASSERT_EQ(other.ShareStorage(image).GetCode(), CORE_OK);
    EXPECT_FALSE(other.HasRowSlots());
    EXPECT_EQ(other.GetAccessMode(), VIEW_ACCESS_READ_WRITE);
    EXPECT_EQ(other.GetViewFormat(), PixelFormat::Gray8);
    EXPECT_EQ(other.GetChannelView(), CHANNEL_NONE);
    ASSERT_EQ(image.ShareStorage(image).GetCode(), CORE_OK);
    EXPECT_FALSE(image.HasRowSlots());
    EXPECT_EQ(image.GetShareCount(), 2);
    CBandedImage empty;
    ASSERT_EQ(other.ShareStorage(empty).GetCode(), CORE_OK);
    EXPECT_FALSE(IsImageCreated(&other));
}

TEST(BandedImageShare, AssignSharesStorageAndView)
{
    CBandedImage image, copy;
    MakeImage(image, 10, 10, PixelFormat::Gray8);
    ASSERT_EQ(image.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    MakeImage(copy, 3, 3, PixelFormat::Rgb8);
    ASSERT_EQ(copy.Assign(image).GetCode(), CORE_OK);
    EXPECT_EQ(copy.GetFormat(), PixelFormat::Gray8);
    EXPECT_TRUE(copy.HasRowSlots());
    EXPECT_EQ(copy.GetAccessMode(), VIEW_ACCESS_READ);
    EXPECT_EQ(copy.GetShareCount(), 2);
    BYTE* storage = nullptr;
    ASSERT_EQ(image.GetStorageRow(&storage, 1).GetCode(), CORE_OK);
    storage[0] = 0x0F;
    EXPECT_EQ(Row(copy, 1)[0], 0xF0);
    copy.ReleaseRow(1);

    EXPECT_EQ(copy.Assign(copy).GetCode(), CORE_OK);
    EXPECT_EQ(copy.GetShareCount(), 2);
    CBandedImage empty;
    copy = empty;
    EXPECT_FALSE(IsImageCreated(&copy));
    EXPECT_EQ(image.GetShareCount(), 1);
}

TEST(BandedImageShare, MoveFromLeavesTheSourceEmpty)
{
    CBandedImage source, target;
    MakeImage(source, 10, 10, PixelFormat::Gray8);
    Stamp(source);
    ASSERT_EQ(source.SetRowConverters(InvertRead, InvertWrite, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    BYTE* row = nullptr;
    ASSERT_EQ(source.LockRow(&row, 2).GetCode(), CORE_OK);
    row[0] = BYTE(~0x42);
    MakeImage(target, 4, 4, PixelFormat::Rgb8);
    ASSERT_EQ(target.MoveFrom(source).GetCode(), CORE_OK);
    EXPECT_FALSE(IsImageCreated(&source));
    EXPECT_FALSE(source.HasRowSlots());
    EXPECT_FALSE(target.HasRowSlots());
    EXPECT_EQ(target.GetShareCount(), 1);
    EXPECT_EQ(target.GetBand(0)->LockCount(), 1);
    EXPECT_EQ(Row(target, 2)[0], 0x42) << "the source's row was written back";
    EXPECT_EQ(Row(target, 9)[3], BYTE(9 * 7 + 3));
    EXPECT_EQ(target.MoveFrom(target).GetCode(), CORE_OK);
    EXPECT_TRUE(IsImageCreated(&target));
}

TEST(BandedImageShare, SharesAcrossThreadsCountAtomically)
{
    CBandedImage image;
    MakeImage(image, 64, 300, PixelFormat::Rgb8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&image, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    CBandedImage sub;
                    EXPECT_EQ(sub.ShareSubRect(image, RECT{t, t, 64 - t, 300 - t}).GetCode(), CORE_OK);
                    CBandedImage copy(sub);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(image.GetShareCount(), 1);
    EXPECT_EQ(image.GetBand(2)->LockCount(), 1);
}

// ---------------------------------------------------------------------------
// Bands

TEST(BandedImageBands, BandOfPointAndRange)
{
    CBandedImage image, sub;
    MakeImage(image, 40, 300, PixelFormat::Gray8);
    ASSERT_EQ(sub.ShareSubRect(image, RECT{0, 200, 40, 300}).GetCode(), CORE_OK);
    struct
    {
        const CBandedImage* image;
        POINT point;
        int code;
        int row;
    } points[] = {
        {&image, {0, 127}, CORE_OK, 0},      {&image, {39, 128}, CORE_OK, 1},
        {&image, {0, 299}, CORE_OK, 2},      {&sub, {0, 0}, CORE_OK, 1},
        {&sub, {0, 56}, CORE_OK, 2},         {&image, {40, 0}, CORE_INVALID, 0},
        {&image, {0, 300}, CORE_INVALID, 0}, {&image, {-1, 0}, CORE_INVALID, 0},
        {&sub, {0, 100}, CORE_INVALID, 0},
    };
    for (const auto& p : points)
    {
        BandKey key;
        EXPECT_EQ(p.image->GetBandOfPoint(p.point, &key).GetCode(), p.code) << p.point.x << ", " << p.point.y;
        if (p.code == CORE_OK)
        {
            EXPECT_EQ(key.column, 0);
            EXPECT_EQ(key.row, p.row);
        }
        else
        {
            EXPECT_EQ(key.column, INT_MIN);
            EXPECT_EQ(key.row, INT_MIN);
        }
    }
    RECT keys;
    EXPECT_EQ(image.GetBandRange(RECT{0, 0, 40, 300}, &keys).GetCode(), CORE_OK);
    EXPECT_TRUE(SameRect(keys, RECT{0, 0, 1, 3}));
    EXPECT_EQ(sub.GetBandRange(RECT{0, 0, 40, 100}, &keys).GetCode(), CORE_OK);
    EXPECT_TRUE(SameRect(keys, RECT{0, 1, 1, 3}));
    EXPECT_EQ(image.GetBandRange(RECT{0, 0, 41, 300}, &keys).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.GetBandRange(RECT{0, 0, 0, 0}, &keys).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.GetBandRange(RECT{0, 0, 10, INT_MIN}, &keys).GetCode(), CORE_INVALID);
}

TEST(BandedImageBands, BandRectInImageCoordinates)
{
    CBandedImage image, sub;
    MakeImage(image, 40, 300, PixelFormat::Gray8);
    ASSERT_EQ(sub.ShareSubRect(image, RECT{5, 100, 25, 290}).GetCode(), CORE_OK);
    struct
    {
        const CBandedImage* image;
        BandKey key;
        int code;
        RECT rect;
    } cases[] = {
        {&image, {0, 0}, CORE_OK, {0, 0, 40, 128}},    {&image, {0, 2}, CORE_OK, {0, 256, 40, 300}},
        {&image, {0, 3}, CORE_INVALID, {0, 0, 0, 0}},  {&image, {1, 0}, CORE_INVALID, {0, 0, 0, 0}},
        {&image, {0, -1}, CORE_INVALID, {0, 0, 0, 0}}, {&sub, {0, 0}, CORE_OK, {0, 0, 20, 28}},
        {&sub, {0, 1}, CORE_OK, {0, 28, 20, 156}},     {&sub, {0, 2}, CORE_OK, {0, 156, 20, 190}},
    };
    for (const auto& c : cases)
    {
        RECT rect{1, 1, 1, 1};
        EXPECT_EQ(c.image->GetBandRect(c.key, &rect).GetCode(), c.code) << c.key.column << "/" << c.key.row;
        EXPECT_TRUE(SameRect(rect, c.rect)) << c.key.column << "/" << c.key.row;
    }
}

TEST(BandedImageBands, LockBandDescribesTheImagesPart)
{
    CBandedImage image, sub;
    MakeImage(image, 40, 300, PixelFormat::Rgb8);
    ASSERT_EQ(sub.ShareSubRect(image, RECT{5, 100, 25, 290}).GetCode(), CORE_OK);
    for (int band = 0; band < 3; ++band)
    {
        CPixelBlock block;
        ASSERT_EQ(sub.LockBand(BandKey{0, band}, &block).GetCode(), CORE_OK);
        RECT rect;
        ASSERT_EQ(sub.GetBandRect(BandKey{0, band}, &rect).GetCode(), CORE_OK);
        EXPECT_EQ(block.format, PixelFormat::Rgb8);
        EXPECT_EQ(block.width, 20);
        EXPECT_EQ(block.height, rect.bottom - rect.top);
        EXPECT_EQ(block.stride, image.GetBand(band)->Stride());
        EXPECT_EQ(block.paletteCount, 0);
        EXPECT_EQ(block.palette, nullptr);
        for (int i = 0; i < block.height; ++i)
            EXPECT_EQ(block.data + int64_t(i) * block.stride, Row(sub, rect.top + i));
        EXPECT_EQ(image.GetBand(band)->LockCount(), 2);
        EXPECT_EQ(sub.UnlockBand(BandKey{0, band}).GetCode(), CORE_OK);
        EXPECT_EQ(image.GetBand(band)->LockCount(), 1);
    }
}

TEST(BandedImageBands, LockBandErrors)
{
    CBandedImage image, empty;
    MakeImage(image, 10, 200, PixelFormat::Index4);
    CPixelBlock block;
    block.width = 7;
    EXPECT_EQ(empty.LockBand(BandKey{0, 0}, &block).GetCode(), CORE_NOT_CREATED);
    EXPECT_EQ(block.width, 0);
    EXPECT_EQ(image.LockBand(BandKey{1, 0}, &block).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.LockBand(BandKey{0, 2}, &block).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.LockBand(BandKey{0, -1}, &block).GetCode(), CORE_INVALID);
    EXPECT_EQ(block.data, nullptr);
    ASSERT_EQ(image.LockBand(BandKey{0, 1}, &block).GetCode(), CORE_OK);
    EXPECT_EQ(block.paletteCount, 16);
    EXPECT_EQ(block.palette, image.GetStoragePalette());
    EXPECT_EQ(block.height, 72);
    EXPECT_EQ(image.UnlockBand(BandKey{0, 1}).GetCode(), CORE_OK);
}

TEST(BandedImageBands, StorageLockCannotBeGivenBack)
{
    CBandedImage image;
    MakeImage(image, 10, 10, PixelFormat::Gray8);
    BYTE* row0 = Row(image, 0);
    EXPECT_EQ(image.UnlockBand(BandKey{1, 0}).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.UnlockBand(BandKey{0, 1}).GetCode(), CORE_INVALID);
    // Only locks taken through LockBand go back: the band stays locked at
    // its address for the row table.
    EXPECT_EQ(image.UnlockBand(BandKey{0, 0}).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.GetBand(0)->LockCount(), 1);
    EXPECT_EQ(image.GetBand(0)->Row0(), row0);
    CPixelBlock block;
    ASSERT_EQ(image.LockBand(BandKey{0, 0}, &block).GetCode(), CORE_OK);
    ASSERT_EQ(image.LockBand(BandKey{0, 0}, &block).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetBand(0)->LockCount(), 3);
    EXPECT_EQ(image.UnlockBand(BandKey{0, 0}).GetCode(), CORE_OK);
    EXPECT_EQ(image.UnlockBand(BandKey{0, 0}).GetCode(), CORE_OK);
    EXPECT_EQ(image.UnlockBand(BandKey{0, 0}).GetCode(), CORE_INVALID);
    EXPECT_EQ(Row(image, 0), row0);
    CBandedImage empty;
    EXPECT_EQ(empty.UnlockBand(BandKey{0, 0}).GetCode(), CORE_INVALID);
}

TEST(BandedImageBands, OutstandingBandLockIsReleasedWithTheStorage)
{
    CBandedImage image;
    MakeImage(image, 10, 10, PixelFormat::Gray8);
    IBin* bin = image.GetBand(0)->Bin();
    bin->AddRef();
    CPixelBlock block;
    ASSERT_EQ(image.LockBand(BandKey{0, 0}, &block).GetCode(), CORE_OK);
    image.Destroy();
    EXPECT_EQ(bin->GetLockCount(), 0u);
    EXPECT_EQ(bin->Release(), 0u);
}

// ---------------------------------------------------------------------------
// Rectangle helpers

TEST(BandedImageRects, WholeOrClipped)
{
    CBandedImage image;
    MakeImage(image, 30, 20, PixelFormat::Gray8);
    image.OffsetBounds(100, 100);
    const RECT inside{2, 3, 10, 12};
    const RECT empty{5, 5, 5, 9};
    const RECT across{-5, 10, 40, 30};
    EXPECT_TRUE(SameRect(GetImageRectOrWhole(&image, nullptr), RECT{0, 0, 30, 20}));
    EXPECT_TRUE(SameRect(GetImageRectOrWhole(&image, &empty), RECT{0, 0, 30, 20}));
    EXPECT_TRUE(SameRect(GetImageRectOrWhole(&image, &across), across));
    EXPECT_TRUE(SameRect(ClipRectToImage(&image, nullptr), RECT{0, 0, 30, 20}));
    EXPECT_TRUE(SameRect(ClipRectToImage(&image, &inside), inside));
    EXPECT_TRUE(SameRect(ClipRectToImage(&image, &across), RECT{0, 10, 30, 20}));
    const RECT disjoint{40, 0, 50, 5};
    const RECT none = ClipRectToImage(&image, &disjoint);
    EXPECT_TRUE(IsRectEmpty(&none));
}

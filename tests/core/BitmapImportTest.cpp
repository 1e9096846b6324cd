#include "Getdib.h"

#include "BandedImage.h"
#include "Bin.h"
#include "DefaultPalettes.h"
#include "GdiTestSurface.h"
#include "WinGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
std::vector<BYTE> RowBytesOf(CBandedImage& image, int y, int bytes)
{
    const BYTE* row = image.GetRowPointer(y, 0, -1);
    return std::vector<BYTE>(row, row + bytes);
}

// A packed bitmap in memory: header, colour table and pixel rows.
struct PackedDib
{
    PackedDib(int width, int height, int bitCount, int tableEntries, DWORD clrUsed = 0)
        : rowBytes(DibRowBytes(width, bitCount)), tableEntries(tableEntries),
          bytes(sizeof(BITMAPINFOHEADER) + 4 * size_t(tableEntries) + size_t(rowBytes) * std::abs(height))
    {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bitCount);
        h.biClrUsed = clrUsed;
        std::memcpy(bytes.data(), &h, sizeof h);
    }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
    RGBQUAD* Table() { return reinterpret_cast<RGBQUAD*>(bytes.data() + sizeof(BITMAPINFOHEADER)); }
    // Stored row s (in storage order).
    BYTE* Stored(int s)
    {
        return bytes.data() + sizeof(BITMAPINFOHEADER) + 4 * tableEntries + size_t(s) * rowBytes;
    }
    void GrayRamp() { std::memcpy(Table(), GrayRampPalette, sizeof(RGBQUAD) * 256); }

    int rowBytes;
    int tableEntries;
    std::vector<BYTE> bytes;
};

TEST(BitmapImportTest, ThirtyTwoBitBitmapRoundTripsIntoRgb8)
{
    const int width = 37, height = 150;
    std::vector<BYTE> pixels(size_t(width) * height * 4);
    std::mt19937 random(5);
    for (BYTE& b : pixels)
        b = BYTE(random());
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
    CBandedImage image;
    ASSERT_EQ(CreateImageFromBitmap(bitmap, nullptr, &image).GetCode(), CORE_OK);
    ASSERT_EQ(image.GetFormat(), PixelFormat::Rgb8);
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), height);
    for (int y = 0; y < height; ++y)
    {
        const BYTE* row = image.GetRowPointer(y, 0, -1);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(row + 3 * x, &pixels[(size_t(y) * width + x) * 4], 3), 0) << x << ", " << y;
    }
    DeleteObject(bitmap);
}

TEST(BitmapImportTest, TallBitmapsAreReadWhole)
{
    // More rows than a 16-bit line count holds: the top rows come from the
    // last lines that GetDIBits reads.
    const int height = 65536 + 10;
    std::vector<BYTE> pixels(size_t(height) * 4, 0);
    pixels[0] = 11;                          // top row, blue
    pixels[size_t(height - 1) * 4 + 2] = 22; // bottom row, red
    HBITMAP bitmap = CreateBitmap(1, height, 1, 32, pixels.data());
    CBandedImage image;
    ASSERT_EQ(CreateImageFromBitmap(bitmap, nullptr, &image).GetCode(), CORE_OK);
    ASSERT_EQ(image.GetHeight(), height);
    EXPECT_EQ(RowBytesOf(image, 0, 3), (std::vector<BYTE>{11, 0, 0}));
    EXPECT_EQ(RowBytesOf(image, height - 1, 3), (std::vector<BYTE>{0, 0, 22}));
    DeleteObject(bitmap);
}

TEST(BitmapImportTest, MonochromeBitmapKeepsItsTwoColours)
{
    const BYTE bits[] = {0xC0, 0, 0x20, 0};
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
    CBandedImage image;
    ASSERT_EQ(CreateImageFromBitmap(bitmap, nullptr, &image).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Index1);
    ASSERT_EQ(image.GetStoragePaletteCount(), 2);
    EXPECT_EQ(image.GetStoragePalette()[0].rgbRed, 0);
    EXPECT_EQ(image.GetStoragePalette()[1].rgbRed, 255);
    EXPECT_EQ(image.GetRowPointer(0, 0, -1)[0] & 0xE0, 0xC0);
    EXPECT_EQ(image.GetRowPointer(1, 0, -1)[0] & 0xE0, 0x20);
    DeleteObject(bitmap);
}

TEST(BitmapImportTest, IndexedBitmapsReadThroughTheGivenPalette)
{
    // A gray-ramp palette makes an 8-bit bitmap a gray8 image; another
    // palette an indexed image with that palette.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    HPALETTE ramp = CreatePalette(logical);
    logical->palPalEntry[5].peBlue = 99;
    HPALETTE other = CreatePalette(logical);
    const BYTE bits[] = {5, 200, 0, 0};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 8, bits);

    CBandedImage gray, indexed;
    ASSERT_EQ(CreateImageFromBitmap(bitmap, ramp, &gray).GetCode(), CORE_OK);
    EXPECT_EQ(gray.GetFormat(), PixelFormat::Gray8);
    EXPECT_EQ(RowBytesOf(gray, 0, 2), (std::vector<BYTE>{5, 200}));
    ASSERT_EQ(CreateImageFromBitmap(bitmap, other, &indexed).GetCode(), CORE_OK);
    EXPECT_EQ(indexed.GetFormat(), PixelFormat::Index8);
    EXPECT_EQ(indexed.GetStoragePalette()[5].rgbBlue, 99);
    // The given palettes stay the caller's.
    EXPECT_EQ(GetObjectType(ramp), DWORD(OBJ_PAL));
    DeleteObject(bitmap);
    DeleteObject(ramp);
    DeleteObject(other);
}

TEST(BitmapImportTest, PaletteScreenReadsIndexedBitmapsThroughTheSystemPalette)
{
    ASSERT_TRUE(GdiSetScreenFormat(800, 600, 8));
    const BYTE bits[] = {9, 250, 0, 0};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 8, bits);
    CBandedImage image;
    EXPECT_EQ(CreateImageFromBitmap(bitmap, nullptr, &image).GetCode(), CORE_OK);
    GdiSetScreenFormat(1024, 768, 32);
    ASSERT_EQ(image.GetFormat(), PixelFormat::Index8);
    EXPECT_EQ(RowBytesOf(image, 0, 2), (std::vector<BYTE>{9, 250}));
    // Entry 9 is a static colour (sky blue), entry 250 one of the last ten.
    EXPECT_EQ(image.GetStoragePalette()[9].rgbBlue, 240);
    EXPECT_EQ(image.GetStoragePalette()[250].rgbRed, 0);
    EXPECT_EQ(image.GetStoragePalette()[250].rgbGreen, 255);
    DeleteObject(bitmap);
}

TEST(BitmapImportTest, RefusalsLeaveTheImageAlone)
{
    CBandedImage image;
    ASSERT_TRUE(image.Create(4, 4, PixelFormat::Gray8).Succeeded());
    EXPECT_EQ(CreateImageFromBitmap(nullptr, nullptr, &image).GetCode(), CORE_INVALID);
    HBITMAP gone = CreateBitmap(2, 2, 1, 32, nullptr);
    DeleteObject(gone);
    EXPECT_EQ(CreateImageFromBitmap(gone, nullptr, &image).GetCode(), CORE_DIB_IMPORT_FAILED);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Gray8);
}

TEST(PackedDibTest, FormatFromBitCountAndTable)
{
    struct Case
    {
        const char* name;
        int bitCount;
        bool grayRamp;
        PixelFormat expected;
    };
    const Case cases[] = {
        {"1 bit", 1, false, PixelFormat::Index1},
        {"4 bits", 4, false, PixelFormat::Index4},
        {"8 bits, gray ramp", 8, true, PixelFormat::Gray8},
        {"8 bits, one entry changed", 8, false, PixelFormat::Index8},
        {"16 bits, gray ramp", 16, true, PixelFormat::GrayAlpha8},
        {"16 bits, other table", 16, false, PixelFormat::IndexAlpha8},
        {"24 bits", 24, false, PixelFormat::Rgb8},
        {"32 bits", 32, false, PixelFormat::Rgba8},
    };
    for (const Case& c : cases)
    {
        const int entries = c.bitCount <= 4 ? 1 << c.bitCount : c.bitCount <= 16 ? 256 : 0;
        PackedDib dib(2, 2, c.bitCount, entries);
        if (entries == 256)
        {
            dib.GrayRamp();
            if (!c.grayRamp)
                dib.Table()[17].rgbGreen = 3;
        }
        std::memset(dib.Stored(0), 0x5A, size_t(dib.rowBytes) * 2);
        CBandedImage image;
        ASSERT_EQ(image.CreateFromPackedDib(dib.Header()).GetCode(), CORE_OK) << c.name;
        EXPECT_EQ(image.GetFormat(), c.expected) << c.name;
        const int bytes = (PixelFormat::BitsPerPixel(c.expected) * 2 + 7) / 8;
        EXPECT_EQ(RowBytesOf(image, 1, bytes), std::vector<BYTE>(size_t(bytes), 0x5A)) << c.name;
        if (c.expected == PixelFormat::Index8)
        {
            ASSERT_EQ(image.GetStoragePaletteCount(), 256);
            EXPECT_EQ(image.GetStoragePalette()[17].rgbGreen, 3);
        }
    }
}

TEST(PackedDibTest, OrientationFollowsTheHeightsSign)
{
    for (int height : {10, -10})
    {
        PackedDib dib(3, height, 24, 0);
        for (int s = 0; s < 10; ++s)
            std::memset(dib.Stored(s), s + 1, size_t(dib.rowBytes));
        CBandedImage image;
        ASSERT_EQ(image.CreateFromPackedDib(dib.Header()).GetCode(), CORE_OK);
        ASSERT_EQ(image.GetHeight(), 10);
        // Rows of 12 bytes, of which the image takes 9.
        const BYTE first = height < 0 ? 1 : 10;
        EXPECT_EQ(RowBytesOf(image, 0, 9), std::vector<BYTE>(9, first)) << height;
    }
}

TEST(PackedDibTest, ShortColourTableAndEmptyBitmaps)
{
    // Two table entries: the pixels follow right after them.
    PackedDib shortTable(4, 1, 8, 2, 2);
    shortTable.Table()[1] = RGBQUAD{1, 2, 3, 0};
    const BYTE row[] = {0, 1, 1, 0};
    std::memcpy(shortTable.Stored(0), row, 4);
    CBandedImage image;
    ASSERT_EQ(image.CreateFromPackedDib(shortTable.Header()).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Index8);
    EXPECT_EQ(image.GetStoragePaletteCount(), 2);
    EXPECT_EQ(image.GetStoragePalette()[1].rgbRed, 3);
    EXPECT_EQ(RowBytesOf(image, 0, 4), (std::vector<BYTE>{0, 1, 1, 0}));

    // Width 0: one pixel of zero bytes.
    PackedDib empty(0, 5, 32, 0);
    CBandedImage tiny;
    ASSERT_EQ(tiny.CreateFromPackedDib(empty.Header()).GetCode(), CORE_OK);
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(tiny.GetHeight(), 1);
    EXPECT_EQ(RowBytesOf(tiny, 0, 4), std::vector<BYTE>(4, 0));
}

TEST(PackedDibTest, Refusals)
{
    struct Case
    {
        const char* name;
        int bitCount;
        DWORD compression;
        PixelFormat format;
    };
    const Case cases[] = {
        {"bit count 12", 12, BI_RGB, PixelFormat::None},
        {"compressed", 8, 1, PixelFormat::None},
        {"wider format than the bit count", 24, BI_RGB, PixelFormat::Rgba8},
        {"narrower format than the bit count", 32, BI_RGB, PixelFormat::Gray8},
    };
    for (const Case& c : cases)
    {
        PackedDib dib(2, 2, c.bitCount, 0);
        dib.Header()->biCompression = c.compression;
        CBandedImage image;
        EXPECT_EQ(image.CreateFromPackedDib(dib.Header(), c.format).GetCode(), CORE_INVALID) << c.name;
        EXPECT_FALSE(image.HasStorage());
    }
    // The same pixel size in another format is a reading of the pixels.
    PackedDib premultiplied(2, 2, 32, 0);
    CBandedImage image;
    EXPECT_EQ(image.CreateFromPackedDib(premultiplied.Header(), PixelFormat::PRgba8).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetFormat(), PixelFormat::PRgba8);
}

TEST(PackedDibTest, DibBinsAreReleased)
{
    PackedDib dib(2, 3, 24, 0);
    std::memset(dib.Stored(0), 7, size_t(dib.rowBytes) * 3);
    IBin* bin = nullptr;
    NewBin(&bin, dib.bytes.size(), false, MBK_AUTO, __FILE__, __LINE__);
    void* p = LockBinRange(&bin, 0, 0, __FILE__, __LINE__);
    std::memcpy(p, dib.bytes.data(), dib.bytes.size());
    UnlockBinRange(&bin, 0, 0, __FILE__, __LINE__);
    CBandedImage image;
    EXPECT_EQ(image.CreateFromDibBin(&bin).GetCode(), CORE_OK);
    EXPECT_EQ(bin, nullptr);
    EXPECT_EQ(RowBytesOf(image, 2, 6), std::vector<BYTE>(6, 7));
    EXPECT_EQ(image.CreateFromDibBin(&bin).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.CreateFromDibBin(nullptr).GetCode(), CORE_INVALID);
}

TEST(PixelBlockImportTest, InvalidBlocksAreRefused)
{
    BYTE pixels[16] = {};
    const CPixelBlock valid{PixelFormat::Gray8, 4, 4, pixels, 4, 0, nullptr};
    struct Case
    {
        const char* name;
        CPixelBlock block;
    };
    CPixelBlock noFormat = valid, invalidFormat = valid, noWidth = valid, negativeHeight = valid,
                noData = valid, noStride = valid;
    noFormat.format = PixelFormat::None;
    invalidFormat.format = PixelFormat::Invalid;
    noWidth.width = 0;
    negativeHeight.height = -1;
    noData.data = nullptr;
    noStride.stride = 0;
    const Case cases[] = {{"format 0", noFormat}, {"format -1", invalidFormat},
                          {"width 0", noWidth},   {"height -1", negativeHeight},
                          {"no pixels", noData},  {"stride 0", noStride}};
    for (const Case& c : cases)
    {
        CBandedImage image;
        EXPECT_EQ(image.CreateFromPixelBlock(c.block).GetCode(), CORE_INVALID) << c.name;
    }
    CBandedImage image;
    pixels[5] = 9;
    EXPECT_EQ(image.CreateFromPixelBlock(valid).GetCode(), CORE_OK);
    EXPECT_EQ(image.GetRowPointer(1, 0, -1)[1], 9);
}
} // namespace

#include "WinGdi.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(WinGdiContextTest, ScreenAndMemoryContexts)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    EXPECT_EQ(DeleteDC(screen), FALSE);

    HDC memory = CreateCompatibleDC(screen);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GetObjectType(memory), DWORD(OBJ_MEMDC));
    // A new memory context holds a 1 x 1 monochrome bitmap, so bitmaps made
    // compatible with it are monochrome too.
    BITMAP info;
    ASSERT_EQ(GetObject(GetCurrentObject(memory, OBJ_BITMAP), sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
    HBITMAP deep = CreateCompatibleBitmap(screen, 8, 8);
    ASSERT_EQ(GetObject(mono, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    ASSERT_EQ(GetObject(deep, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidthBytes, 32);
    EXPECT_EQ(info.bmBits, nullptr);

    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);
    EXPECT_EQ(DeleteDC(memory), TRUE);
    EXPECT_EQ(DeleteDC(memory), FALSE);
    EXPECT_EQ(DeleteObject(mono), TRUE);
    EXPECT_EQ(DeleteObject(deep), TRUE);
    EXPECT_EQ(GetObjectType(deep), 0u);
}

TEST(WinGdiContextTest, WindowContextsAreNotOffered)
{
    int dummy;
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&dummy)), nullptr);
}

TEST(WinGdiBitmapTest, DepthsAndSizes)
{
    struct Case
    {
        int width, height;
        UINT planes, bits;
        bool made;
        LONG widthBytes;
    };
    const Case cases[] = {
        {3, 2, 1, 1, true, 2},  {17, 2, 1, 1, true, 4},  {3, 2, 1, 4, true, 2},   {3, 2, 1, 8, true, 4},
        {3, 2, 1, 16, true, 6}, {3, 2, 1, 24, true, 10}, {3, 2, 1, 32, true, 12}, {3, 2, 4, 1, true, 2},
        {3, 2, 1, 2, false, 0}, {3, 2, 1, 12, false, 0}, {0, 2, 1, 8, false, 0},  {3, -1, 1, 8, false, 0},
        {3, 2, 0, 8, false, 0},
    };
    for (const Case& c : cases)
    {
        HBITMAP bitmap = CreateBitmap(c.width, c.height, c.planes, c.bits, nullptr);
        EXPECT_EQ(bitmap != nullptr, c.made) << c.width << " x " << c.planes * c.bits;
        if (bitmap == nullptr)
            continue;
        BITMAP info;
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmWidthBytes, c.widthBytes);
        EXPECT_EQ(info.bmBitsPixel, WORD(c.planes * c.bits));
        EXPECT_EQ(GetObject(bitmap, 4, &info), 0);
        EXPECT_EQ(GetObject(bitmap, 0, nullptr), int(sizeof(BITMAP)));
        DeleteObject(bitmap);
    }
}

TEST(WinGdiBitmapTest, SelectedObjectsCannotBeDeletedOrSharedAndStaleHandlesFail)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ original = SelectObject(a, bitmap);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_EQ(SelectObject(a, bitmap), bitmap);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    EXPECT_EQ(SelectObject(a, original), bitmap);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    EXPECT_EQ(SelectObject(a, bitmap), nullptr);
    int bogus = 0;
    EXPECT_EQ(DeleteObject(&bogus), FALSE);
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(&bogus), BITSPIXEL), 0);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(WinGdiBitmapTest, SectionsExposeTheirPixelsInPackedLayout)
{
    DibInfo info(3, 2, 8);
    info.header.biClrUsed = 2;
    info.colors[1] = RGBQUAD{10, 20, 30, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    BITMAP object;
    ASSERT_EQ(GetObject(section, sizeof object, &object), int(sizeof object));
    EXPECT_EQ(object.bmBits, bits);
    EXPECT_EQ(object.bmWidthBytes, 4);
    // Bottom-up: the first stored row is the picture's bottom row. Index 1
    // at the bottom-left reads back through the section's own table.
    static_cast<BYTE*>(bits)[0] = 1;
    HDC dc = CreateCompatibleDC(nullptr);
    DibInfo out(3, -2, 24);
    std::vector<BYTE> rows(size_t(DibRowBytes(3, 24)) * 2);
    ASSERT_EQ(GetDIBits(dc, section, 0, 2, rows.data(), out.Info(), DIB_RGB_COLORS), 2);
    const int row1 = DibRowBytes(3, 24);
    EXPECT_EQ((std::vector<BYTE>{rows[row1], rows[row1 + 1], rows[row1 + 2]}),
              (std::vector<BYTE>{10, 20, 30}));
    EXPECT_EQ(rows[0], 0);
    DeleteDC(dc);
    DeleteObject(section);

    DibInfo compressed(3, 2, 8);
    compressed.header.biCompression = 1;
    EXPECT_EQ(CreateDIBSection(nullptr, compressed.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, info.Info(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(WinGdiGetDIBitsTest, TrueColourBitmapsReadAsBottomUpOrTopDownRows)
{
    // 2 x 3 pixels, 32 bits, pixel (x, y) = (x, y, 100 + x, 200).
    std::vector<BYTE> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.insert(pixels.end(), {BYTE(x), BYTE(y), BYTE(100 + x), 200});
    HBITMAP bitmap = CreateBitmap(2, 3, 1, 32, pixels.data());
    HDC dc = GetDC(nullptr);
    struct Case
    {
        int height, bitCount;
        UINT start, count;
        int lines;
    };
    const Case cases[] = {
        {3, 24, 0, 3, 3}, {-3, 24, 0, 3, 3}, {3, 32, 0, 3, 3},
        {3, 24, 1, 5, 2}, {-3, 32, 2, 1, 1}, {3, 24, 3, 1, 0},
    };
    for (const Case& c : cases)
    {
        DibInfo info(2, c.height, c.bitCount);
        const int rowBytes = DibRowBytes(2, c.bitCount), bpp = c.bitCount / 8;
        std::vector<BYTE> rows(size_t(rowBytes) * 3, 0xEE);
        ASSERT_EQ(GetDIBits(dc, bitmap, c.start, c.count, rows.data(), info.Info(), DIB_RGB_COLORS), c.lines)
            << c.height << " " << c.bitCount;
        EXPECT_EQ(info.header.biSizeImage, DWORD(rowBytes * 3));
        for (int i = 0; i < c.lines; ++i)
        {
            const int scan = int(c.start) + i;
            const int y = c.height > 0 ? 2 - scan : scan;
            for (int x = 0; x < 2; ++x)
            {
                const BYTE* p = rows.data() + i * rowBytes + x * bpp;
                EXPECT_EQ((std::vector<BYTE>{p[0], p[1], p[2]}),
                          (std::vector<BYTE>{BYTE(x), BYTE(y), BYTE(100 + x)}));
                if (bpp == 4)
                {
                    EXPECT_EQ(p[3], 200);
                }
            }
            if (bpp == 3)
            {
                EXPECT_EQ(rows[size_t(i * rowBytes + 6)], 0); // row padding
            }
        }
    }
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
}

TEST(WinGdiGetDIBitsTest, IndexedDepthsAndTheirColourTables)
{
    HDC dc = GetDC(nullptr);
    // Monochrome: the two colours black and white, bits as stored.
    const BYTE monoBits[] = {0xA0, 0, 0x40, 0};
    HBITMAP mono = CreateBitmap(3, 2, 1, 1, monoBits);
    DibInfo monoInfo(3, -2, 1);
    std::vector<BYTE> monoRows(8, 0xEE);
    ASSERT_EQ(GetDIBits(dc, mono, 0, 2, monoRows.data(), monoInfo.Info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(monoRows[0], 0xA0);
    EXPECT_EQ(monoRows[4], 0x40);
    EXPECT_EQ(monoInfo.colors[0].rgbRed, 0);
    EXPECT_EQ(monoInfo.colors[1].rgbRed, 255);

    // An 8-bit bitmap holds indices into the context's palette.
    const BYTE indexBits[] = {3, 19};
    HBITMAP indexed = CreateBitmap(2, 1, 1, 8, indexBits);
    DibInfo eight(2, 1, 8);
    std::vector<BYTE> eightRow(4, 0xEE);
    ASSERT_EQ(GetDIBits(dc, indexed, 0, 1, eightRow.data(), eight.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(eightRow[0], 3);
    EXPECT_EQ(eightRow[1], 19);
    EXPECT_EQ(eight.colors[19].rgbBlue, 255); // the default palette's white
    EXPECT_EQ(eight.colors[3].rgbRed, 128);
    DibInfo wide(2, 1, 24);
    std::vector<BYTE> wideRow(8, 0xEE);
    ASSERT_EQ(GetDIBits(dc, indexed, 0, 1, wideRow.data(), wide.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ((std::vector<BYTE>(wideRow.begin(), wideRow.begin() + 6)),
              (std::vector<BYTE>{0, 128, 128, 255, 255, 255}));

    // True colour into 8 bits: the nearest entry of the context's palette.
    const BYTE colourBits[] = {0, 0, 250, 0, 10, 10, 10, 0};
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, colourBits);
    ASSERT_EQ(GetDIBits(dc, colour, 0, 1, eightRow.data(), eight.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(eightRow[0], 13); // red
    EXPECT_EQ(eightRow[1], 0);  // black

    // 16-bit device-dependent pixels are 5-6-5.
    const BYTE sixteen[] = {0x1F, 0xF8, 0xE0, 0x07};
    HBITMAP highColour = CreateBitmap(2, 1, 1, 16, sixteen);
    ASSERT_EQ(GetDIBits(dc, highColour, 0, 1, wideRow.data(), wide.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ((std::vector<BYTE>(wideRow.begin(), wideRow.begin() + 6)),
              (std::vector<BYTE>{255, 0, 255, 0, 255, 0}));

    ReleaseDC(nullptr, dc);
    DeleteObject(mono);
    DeleteObject(indexed);
    DeleteObject(colour);
    DeleteObject(highColour);
}

TEST(WinGdiGetDIBitsTest, HeadersAndRefusals)
{
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap = CreateBitmap(5, 4, 1, 32, nullptr);
    DibInfo query(0, 0, 0);
    EXPECT_NE(GetDIBits(dc, bitmap, 0, 4, nullptr, query.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.header.biWidth, 5);
    EXPECT_EQ(query.header.biHeight, 4);
    EXPECT_EQ(query.header.biBitCount, 32);
    EXPECT_EQ(query.header.biSizeImage, 80u);

    std::vector<BYTE> rows(200);
    DibInfo wrongWidth(4, 4, 24), wrongDepth(5, 4, 16), fine(5, 4, 24);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, rows.data(), wrongWidth.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, rows.data(), wrongDepth.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, rows.data(), fine.Info(), DIB_PAL_COLORS), 0);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 4, rows.data(), fine.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(dc, nullptr, 0, 4, rows.data(), fine.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 4, rows.data(), fine.Info(), DIB_RGB_COLORS), 4);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
}

// A 4 x 3 bottom-up 24-bit DIB whose pixel (x, y) (y from the top) is
// (10 x, 10 y, 77).
struct SampleDib
{
    SampleDib() : info(4, 3, 24), rows(size_t(DibRowBytes(4, 24)) * 3, 0)
    {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                BYTE* p = rows.data() + (2 - y) * DibRowBytes(4, 24) + 3 * x;
                p[0] = BYTE(10 * x);
                p[1] = BYTE(10 * y);
                p[2] = 77;
            }
    }
    static std::vector<BYTE> Pixel(int x, int y) { return {BYTE(10 * x), BYTE(10 * y), 77}; }
    DibInfo info;
    std::vector<BYTE> rows;
};

TEST(WinGdiDrawTest, SetDIBitsToDeviceDrawsScanLinesOneToOne)
{
    SampleDib dib;
    CGdiTestSurface surface(6, 5);
    ASSERT_EQ(SetDIBitsToDevice(surface.dc, 1, 1, 4, 3, 0, 0, 0, 3, dib.rows.data(), dib.info.Info(),
                                DIB_RGB_COLORS),
              3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(surface.Bgr(1 + x, 1 + y), SampleDib::Pixel(x, y));
    EXPECT_EQ(surface.Bgr(0, 0), (std::vector<BYTE>{0, 0, 0}));

    // Only scan line 2 (the picture's top row) given: the top row is drawn.
    CGdiTestSurface band(4, 3, 0x11);
    const BYTE* top = dib.rows.data() + 2 * DibRowBytes(4, 24);
    ASSERT_EQ(SetDIBitsToDevice(band.dc, 0, 0, 4, 3, 0, 0, 2, 1, top, dib.info.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(band.Bgr(2, 0), SampleDib::Pixel(2, 0));
    EXPECT_EQ(band.Bgr(2, 1), (std::vector<BYTE>{0x11, 0x11, 0x11}));
}

TEST(WinGdiDrawTest, StretchDIBitsScalesAndMeasuresBottomUpSourcesFromTheBottom)
{
    SampleDib dib;
    CGdiTestSurface surface(8, 6);
    ASSERT_EQ(StretchDIBits(surface.dc, 0, 0, 8, 6, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(surface.Bgr(x, y), SampleDib::Pixel(x / 2, y / 2)) << x << ", " << y;

    // Source (1, 0, 2 x 1) of a bottom-up bitmap is the bottom row's pixels
    // 1 and 2.
    CGdiTestSurface part(2, 1);
    ASSERT_EQ(StretchDIBits(part.dc, 0, 0, 2, 1, 1, 0, 2, 1, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              1);
    EXPECT_EQ(part.Bgr(0, 0), SampleDib::Pixel(1, 2));
    EXPECT_EQ(part.Bgr(1, 0), SampleDib::Pixel(2, 2));
}

TEST(WinGdiDrawTest, RasterOperationsClipAndRefusals)
{
    SampleDib dib;
    struct Case
    {
        DWORD rop;
        BYTE expectedBlue; // of pixel (1, 0): source blue 10 over 0x0F
    };
    const Case cases[] = {
        {SRCCOPY, 10}, {SRCPAINT, 0x0F}, {SRCAND, 10 & 0x0F}, {SRCINVERT, 10 ^ 0x0F}, {NOTSRCCOPY, BYTE(~10)},
    };
    for (const Case& c : cases)
    {
        CGdiTestSurface surface(4, 3, 0x0F);
        ASSERT_EQ(StretchDIBits(surface.dc, 0, 0, 4, 3, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(),
                                DIB_RGB_COLORS, c.rop),
                  3);
        EXPECT_EQ(surface.At(1, 0)[0], c.expectedBlue) << std::hex << c.rop;
    }

    CGdiTestSurface clipped(4, 3, 0x0F);
    EXPECT_EQ(IntersectClipRect(clipped.dc, 1, 1, 3, 9), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(clipped.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);
    StretchDIBits(clipped.dc, -1, 0, 4, 3, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(clipped.Bgr(0, 1), (std::vector<BYTE>{0x0F, 0x0F, 0x0F}));
    EXPECT_EQ(clipped.Bgr(1, 1), SampleDib::Pixel(2, 1));
    EXPECT_EQ(clipped.Bgr(2, 0), (std::vector<BYTE>{0x0F, 0x0F, 0x0F}));
    EXPECT_EQ(IntersectClipRect(clipped.dc, 5, 5, 6, 6), NULLREGION);

    CGdiTestSurface surface(4, 3);
    EXPECT_EQ(StretchDIBits(surface.dc, 0, 0, 4, 3, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(),
                            DIB_RGB_COLORS, 0x00F00021u),
              0);
    EXPECT_EQ(StretchDIBits(surface.dc, 0, 0, 0, 3, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    // A memory context with its monochrome default bitmap has no 32-bit
    // surface to draw into.
    HDC plain = CreateCompatibleDC(nullptr);
    EXPECT_EQ(StretchDIBits(plain, 0, 0, 1, 1, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    DeleteDC(plain);
}

TEST(WinGdiDrawTest, TheDrawLogRecordsCallsWhileEnabled)
{
    SampleDib dib;
    CGdiTestSurface surface(4, 3);
    StretchDIBits(surface.dc, 0, 0, 4, 3, 0, 0, 4, 3, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(GdiGetDrawLogCount(surface.dc), 0);
    ASSERT_TRUE(GdiEnableDrawLog(surface.dc, TRUE));
    StretchDIBits(surface.dc, 1, 2, 3, 1, 0, 1, 2, 1, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS,
                  SRCAND);
    SetDIBitsToDevice(surface.dc, 0, 0, 4, 3, 0, 0, 0, 3, dib.rows.data(), dib.info.Info(), DIB_RGB_COLORS);
    ASSERT_EQ(GdiGetDrawLogCount(surface.dc), 2);
    GdiDrawRecord record;
    ASSERT_TRUE(GdiGetDrawLogEntry(surface.dc, 0, &record));
    EXPECT_EQ(record.call, 2);
    EXPECT_EQ(record.dest.left, 1);
    EXPECT_EQ(record.dest.bottom, 3);
    EXPECT_EQ(record.source.top, 1);
    EXPECT_EQ(record.dibHeight, 3);
    EXPECT_EQ(record.bitCount, 24);
    EXPECT_EQ(record.rop, SRCAND);
    ASSERT_TRUE(GdiGetDrawLogEntry(surface.dc, 1, &record));
    EXPECT_EQ(record.call, 1);
    EXPECT_FALSE(GdiGetDrawLogEntry(surface.dc, 2, &record));
    EXPECT_EQ(GdiGetDrawLogCount(nullptr), -1);
}

class WinGdiPaletteTest : public ::testing::Test
{
  protected:
    void TearDown() override { GdiSetScreenFormat(1024, 768, 32); }
};

LOGPALETTE* MakePalette(std::vector<BYTE>& storage, int count)
{
    storage.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count), 0);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(2 * i), 7, 0};
    return palette;
}

TEST_F(WinGdiPaletteTest, LogicalPalettesAndSelection)
{
    std::vector<BYTE> storage;
    HPALETTE palette = CreatePalette(MakePalette(storage, 40));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 40u);
    PALETTEENTRY entries[8];
    EXPECT_EQ(GetPaletteEntries(palette, 36, 8, entries), 4u);
    EXPECT_EQ(entries[1].peGreen, 74);
    WORD count = 0;
    EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 40);

    HDC dc = GetDC(nullptr);
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), stock);
    EXPECT_EQ(DeleteObject(palette), FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u); // not a palette screen
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 8, entries), 0u);
    EXPECT_EQ(SelectPalette(dc, stock, FALSE), palette);
    EXPECT_EQ(DeleteObject(palette), TRUE);
    EXPECT_EQ(DeleteObject(stock), TRUE);
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    ReleaseDC(nullptr, dc);

    LOGPALETTE bad{0x200, 1, {}};
    EXPECT_EQ(CreatePalette(&bad), nullptr);
}

TEST_F(WinGdiPaletteTest, PaletteScreenMapsRealizedPalettesBetweenTheStaticColours)
{
    EXPECT_FALSE(GdiSetScreenFormat(640, 480, 12));
    ASSERT_TRUE(GdiSetScreenFormat(640, 480, 8));
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);

    std::vector<BYTE> storage;
    HPALETTE palette = CreatePalette(MakePalette(storage, 300));
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(dc), 236u);
    PALETTEENTRY system[256];
    ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
    EXPECT_EQ(system[7].peRed, 192); // a static colour
    EXPECT_EQ(system[10].peGreen, 0);
    EXPECT_EQ(system[11].peGreen, 2);
    EXPECT_EQ(system[245].peRed, 235);
    EXPECT_EQ(system[255].peBlue, 255);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 20, system), 6u);

    // Compatible bitmaps of a palette screen are 8-bit.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 8);
    DeleteObject(bitmap);
    SelectPalette(dc, old, FALSE);
    DeleteObject(palette);
    ReleaseDC(nullptr, dc);
}
} // namespace

#include "BandedImage.h"

#include "DefaultPalettes.h"

#include <gtest/gtest.h>

#include <cstring>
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

int RowBytes(const CBandedImage& image)
{
    return (image.GetWidth() * PixelFormat::BitsPerPixel(image.GetViewFormat()) + 7) / 8;
}

// Writes bytes that identify (row, byte) into every row of an image
// without a view; `seed` tells images apart.
void Stamp(CBandedImage& image, int seed)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = Row(image, y);
        for (int i = 0; i < RowBytes(image); ++i)
            row[i] = BYTE(seed + y * 7 + i * 3);
    }
}

// Every row byte of the two images, which have no view, is equal.
void ExpectSamePixels(CBandedImage& a, CBandedImage& b)
{
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    ASSERT_EQ(RowBytes(a), RowBytes(b));
    for (int y = 0; y < a.GetHeight(); ++y)
        ASSERT_EQ(std::memcmp(Row(a, y), Row(b, y), size_t(RowBytes(a))), 0) << "row " << y;
}

std::vector<BYTE> Snapshot(CBandedImage& image)
{
    std::vector<BYTE> bytes;
    for (int y = 0; y < image.GetHeight(); ++y)
        bytes.insert(bytes.end(), Row(image, y), Row(image, y) + RowBytes(image));
    return bytes;
}

// Row converters that hand the bytes on unchanged: rows of an image with
// them go through the row path of the copies.
void SameBytes(const CBandedImage* image, BYTE* destination, const BYTE* source, int count)
{
    std::memcpy(destination, source, size_t(count * image->GetBitsPerPixel() + 7) / 8);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---------------------------------------------------------------------------
// CopyPixels

struct PhaseCase
{
    PixelFormat format;
    int width, height;
    int sourceRow, destinationRow; // first storage row of each sub-image
};

TEST(ImageCopyPixels, SubImagesAtDifferentBandPhasesCopyEveryRow)
{
    const PhaseCase cases[] = {
        {PixelFormat::Rgb8, 7, 300, 0, 100},   {PixelFormat::Rgb8, 7, 300, 100, 0},
        {PixelFormat::Gray16, 5, 200, 127, 1}, {PixelFormat::Rgba8, 3, 128, 5, 128},
        {PixelFormat::Gray8, 9, 1, 127, 128},
    };
    for (const PhaseCase& c : cases)
    {
        CBandedImage sourceStorage, destinationStorage, source, destination;
        MakeImage(sourceStorage, c.width + 4, c.height + c.sourceRow + 3, c.format);
        MakeImage(destinationStorage, c.width + 4, c.height + c.destinationRow + 3, c.format);
        Stamp(sourceStorage, 1);
        Stamp(destinationStorage, 90);
        const std::vector<BYTE> around = Snapshot(destinationStorage);
        ASSERT_EQ(
            source.ShareSubRect(sourceStorage, RECT{2, c.sourceRow, 2 + c.width, c.sourceRow + c.height})
                .GetCode(),
            CORE_OK);
        ASSERT_EQ(destination
                      .ShareSubRect(destinationStorage,
                                    RECT{1, c.destinationRow, 1 + c.width, c.destinationRow + c.height})
                      .GetCode(),
                  CORE_OK);
        ASSERT_EQ(CBandedImage::CopyPixels(destination, source).GetCode(), CORE_OK);
        ExpectSamePixels(destination, source);

        // Nothing of the destination's storage outside the sub-image moved.
        const std::vector<BYTE> after = Snapshot(destinationStorage);
        const int bpp = PixelFormat::BitsPerPixel(c.format) / 8, rowBytes = RowBytes(destinationStorage);
        for (int y = 0; y < destinationStorage.GetHeight(); ++y)
            for (int i = 0; i < rowBytes; ++i)
            {
                const bool inside = y >= c.destinationRow && y < c.destinationRow + c.height && i >= bpp &&
                                    i < bpp * (1 + c.width);
                if (!inside)
                {
                    ASSERT_EQ(after[size_t(y) * rowBytes + i], around[size_t(y) * rowBytes + i]);
                }
            }
        // Both images' bands are given back.
        for (int b = 0; b < destinationStorage.GetBandCount(); ++b)
            EXPECT_EQ(destinationStorage.GetBand(b)->LockCount(), 1);
        for (int b = 0; b < sourceStorage.GetBandCount(); ++b)
            EXPECT_EQ(sourceStorage.GetBand(b)->LockCount(), 1);
    }
}

TEST(ImageCopyPixels, SubByteRowsKeepTheBitsPastTheirLastPixel)
{
    // A whole 10-pixel 1-bit image: two bytes per row, all ten pixels.
    CBandedImage source, destination;
    MakeImage(source, 10, 3, PixelFormat::Index1);
    MakeImage(destination, 10, 3, PixelFormat::Index1);
    for (int y = 0; y < 3; ++y)
    {
        Row(source, y)[0] = 0xA5;
        Row(source, y)[1] = 0xFF;
        Row(destination, y)[1] = 0x00;
    }
    ASSERT_EQ(CBandedImage::CopyPixels(destination, source).GetCode(), CORE_OK);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(Row(destination, y)[0], 0xA5);
        EXPECT_EQ(Row(destination, y)[1], 0xC0);
    }

    // A 4-bit sub-image three pixels wide inside a wider image: the pixel
    // after it, in the same byte, is its neighbour's and stays.
    for (bool throughBands : {true, false})
    {
        CBandedImage storage, sub, pattern;
        MakeImage(storage, 8, 140, PixelFormat::Index4);
        MakeImage(pattern, 3, 135, PixelFormat::Index4);
        for (int y = 0; y < 140; ++y)
            std::memset(Row(storage, y), 0x77, 4);
        for (int y = 0; y < 135; ++y)
            std::memset(Row(pattern, y), 0x12, 2);
        ASSERT_EQ(sub.ShareSubRect(storage, RECT{2, 3, 5, 138}).GetCode(), CORE_OK);
        const ImageViewAccess access = VIEW_ACCESS_READ_WRITE;
        if (!throughBands)
        {
            ASSERT_EQ(pattern.SetRowConverters(SameBytes, SameBytes, access).GetCode(), CORE_OK);
        }
        ASSERT_EQ(CBandedImage::CopyPixels(sub, pattern).GetCode(), CORE_OK);
        for (int y = 0; y < 140; ++y)
        {
            const BYTE* row = Row(storage, y);
            const bool inside = y >= 3 && y < 138;
            EXPECT_EQ(row[0], 0x77);
            EXPECT_EQ(row[1], inside ? 0x12 : 0x77) << y;
            EXPECT_EQ(row[2], inside ? 0x17 : 0x77) << y;
            EXPECT_EQ(row[3], 0x77);
        }
    }
}

TEST(ImageCopyPixels, CopiesThroughAView)
{
    // An RGB8 source into an RGBA8 image presented as RGB8: the view writes
    // the colours and makes the alpha opaque.
    CBandedImage source, destination;
    MakeImage(source, 4, 130, PixelFormat::Rgb8);
    MakeImage(destination, 4, 130, PixelFormat::Rgba8);
    Stamp(source, 3);
    ASSERT_EQ(destination.SetViewFormat(PixelFormat::Rgb8).GetCode(), CORE_OK);
    ASSERT_EQ(CBandedImage::CopyPixels(destination, source).GetCode(), CORE_OK);
    ASSERT_EQ(destination.SetViewFormat(PixelFormat::Rgba8).GetCode(), CORE_OK);
    for (int y = 0; y < 130; ++y)
    {
        const BYTE* s = Row(source, y);
        const BYTE* d = Row(destination, y);
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(std::memcmp(d + 4 * x, s + 3 * x, 3), 0);
            EXPECT_EQ(d[4 * x + 3], 255);
        }
    }
}

TEST(ImageCopyPixels, RefusesImagesThatDoNotMatch)
{
    CBandedImage rgb, rgbOther, taller, gray, empty, otherEmpty;
    MakeImage(rgb, 4, 4, PixelFormat::Rgb8);
    MakeImage(rgbOther, 4, 4, PixelFormat::Rgb8);
    MakeImage(taller, 4, 5, PixelFormat::Rgb8);
    MakeImage(gray, 4, 4, PixelFormat::Gray8);
    Stamp(rgb, 1);
    const std::vector<BYTE> before = Snapshot(rgb);
    EXPECT_EQ(CBandedImage::CopyPixels(rgb, taller).GetCode(), CORE_INVALID);
    EXPECT_EQ(CBandedImage::CopyPixels(rgb, gray).GetCode(), CORE_INVALID);
    EXPECT_EQ(CBandedImage::CopyPixels(empty, otherEmpty).GetCode(), CORE_INVALID);
    EXPECT_EQ(Snapshot(rgb), before);
    // Onto itself: nothing changes.
    EXPECT_EQ(CBandedImage::CopyPixels(rgb, rgb).GetCode(), CORE_OK);
    EXPECT_EQ(Snapshot(rgb), before);
}

// ---------------------------------------------------------------------------
// CopyRectPixels

TEST(ImageCopyRect, RectanglesAcrossBandBoundaries)
{
    CBandedImage source, destination;
    MakeImage(source, 20, 300, PixelFormat::Rgb8);
    MakeImage(destination, 12, 290, PixelFormat::Rgb8);
    source.OffsetBounds(40, -7); // rectangles are relative to the top-left pixel
    destination.OffsetBounds(-3, 11);
    Stamp(source, 5);
    Stamp(destination, 60);
    const std::vector<BYTE> before = Snapshot(destination);
    const RECT from{6, 5, 11, 260}, to{2, 30, 7, 285};
    ASSERT_EQ(destination.CopyRectPixels(source, from, to).GetCode(), CORE_OK);
    const int rowBytes = RowBytes(destination);
    for (int y = 0; y < 290; ++y)
    {
        const BYTE* d = Row(destination, y);
        for (int x = 0; x < 12; ++x)
        {
            const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
            const BYTE* expected = inside ? Row(source, y - to.top + from.top) + 3 * (x - to.left + from.left)
                                          : before.data() + size_t(y) * rowBytes + 3 * x;
            ASSERT_EQ(std::memcmp(d + 3 * x, expected, 3), 0) << x << ", " << y;
        }
    }
    // The images keep their bounds.
    EXPECT_TRUE(SameRect(destination.GetBounds(), RECT{-3, 11, 9, 301}));
}

TEST(ImageCopyRect, RefusedRectangles)
{
    CBandedImage source, destination, gray;
    MakeImage(source, 10, 10, PixelFormat::Rgb8);
    MakeImage(destination, 10, 10, PixelFormat::Rgb8);
    MakeImage(gray, 10, 10, PixelFormat::Gray8);
    Stamp(destination, 2);
    const std::vector<BYTE> before = Snapshot(destination);
    struct Case
    {
        CBandedImage* source;
        RECT from, to;
    } cases[] = {
        {&source, {0, 0, 4, 4}, {0, 0, 4, 5}},  // sizes differ
        {&source, {0, 0, 4, 4}, {7, 0, 11, 4}}, // past the destination
        {&source, {-1, 0, 3, 4}, {0, 0, 4, 4}}, // before the source
        {&source, {2, 2, 2, 2}, {3, 3, 3, 3}},  // empty
        {&gray, {0, 0, 4, 4}, {0, 0, 4, 4}},    // storage formats differ
    };
    for (const Case& c : cases)
        EXPECT_EQ(destination.CopyRectPixels(*c.source, c.from, c.to).GetCode(), CORE_INVALID);
    EXPECT_EQ(Snapshot(destination), before);
}

// ---------------------------------------------------------------------------
// CreateCopy and CreateLike

TEST(ImageCreateCopy, IndependentCopyInPlace)
{
    CBandedImage source, copy;
    MakeImage(source, 6, 140, PixelFormat::Index8);
    source.OffsetBounds(5, 7);
    Stamp(source, 9);
    MakeImage(copy, 2, 2, PixelFormat::Gray8); // replaced
    ASSERT_EQ(copy.CreateCopy(source).GetCode(), CORE_OK);
    EXPECT_EQ(copy.GetFormat(), PixelFormat::Index8);
    EXPECT_TRUE(SameRect(copy.GetBounds(), RECT{5, 7, 11, 147}));
    EXPECT_EQ(std::memcmp(copy.GetStoragePalette(), source.GetStoragePalette(), 256 * sizeof(RGBQUAD)), 0);
    ExpectSamePixels(copy, source);
    const std::vector<BYTE> kept = Snapshot(copy);
    Stamp(source, 77);
    EXPECT_EQ(Snapshot(copy), kept);

    CBandedImage square;
    MakeImage(square, 10, 10, PixelFormat::Rgb8);
    square.OffsetBounds(5, 7);
    ASSERT_EQ(copy.CreateCopy(square).GetCode(), CORE_OK);
    EXPECT_TRUE(SameRect(copy.GetBounds(), RECT{5, 7, 15, 17}));
}

TEST(ImageCreateCopy, CopiesTheViewAsItPresentsItself)
{
    CBandedImage source, copy;
    const CColorValue colour(200, 100, 50, 128);
    MakeImage(source, 3, 3, PixelFormat::Rgba8, &colour);
    ASSERT_EQ(source.SetChannelView(CHANNEL_RED).GetCode(), CORE_OK);
    ASSERT_EQ(copy.CreateCopy(source).GetCode(), CORE_OK);
    EXPECT_EQ(copy.GetFormat(), PixelFormat::Gray8);
    EXPECT_EQ(copy.GetPalette(), GrayRampPalette);
    EXPECT_EQ(copy.GetPaletteCount(), 256);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Row(copy, y)[x], 200);
}

TEST(ImageCreateCopy, OntoItselfAndFromNothing)
{
    CBandedImage image, empty, target;
    MakeImage(image, 4, 4, PixelFormat::Rgb8);
    Stamp(image, 4);
    BYTE* row0 = Row(image, 0);
    const std::vector<BYTE> before = Snapshot(image);
    EXPECT_EQ(image.CreateCopy(image).GetCode(), CORE_OK);
    EXPECT_EQ(Row(image, 0), row0);
    EXPECT_EQ(Snapshot(image), before);
    EXPECT_EQ(target.CreateCopy(empty).GetCode(), CORE_INVALID);
    EXPECT_FALSE(IsImageCreated(&target));
}

TEST(ImageCreateLike, StorageFormatPaletteViewAndPlace)
{
    CBandedImage model, like;
    MakeImage(model, 5, 5, PixelFormat::Rgba8);
    model.OffsetBounds(3, 4);
    ASSERT_EQ(model.SetChannelView(CHANNEL_ALPHA).GetCode(), CORE_OK);
    const CColorValue fill(10, 20, 30, 40);
    ASSERT_EQ(like.CreateLike(7, 2, model, VIEW_ACCESS_READ_WRITE, &fill).GetCode(), CORE_OK);
    EXPECT_EQ(like.GetFormat(), PixelFormat::Rgba8);
    EXPECT_EQ(like.GetChannelView(), CHANNEL_ALPHA);
    EXPECT_EQ(like.GetViewFormat(), PixelFormat::Gray8);
    EXPECT_TRUE(SameRect(like.GetBounds(), RECT{3, 4, 10, 6}));
    EXPECT_EQ(Row(like, 1)[6], 40); // the alpha, through the view
    like.ReleaseRow(1);

    // The model's palette goes along; a model that is the image itself
    // keeps its properties through the reset.
    CBandedImage indexed;
    RGBQUAD palette[4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
    ASSERT_EQ(indexed.Create(3, 3, PixelFormat::Index8, nullptr, palette, 4).GetCode(), CORE_OK);
    indexed.OffsetBounds(1, 1);
    ASSERT_EQ(indexed.CreateLike(6, 6, indexed).GetCode(), CORE_OK);
    EXPECT_EQ(indexed.GetFormat(), PixelFormat::Index8);
    EXPECT_EQ(indexed.GetStoragePaletteCount(), 4);
    EXPECT_EQ(std::memcmp(indexed.GetStoragePalette(), palette, sizeof palette), 0);
    EXPECT_TRUE(SameRect(indexed.GetBounds(), RECT{1, 1, 7, 7}));

    CBandedImage empty;
    EXPECT_EQ(like.CreateLike(3, 3, empty).GetCode(), CORE_INVALID);
}

// ---------------------------------------------------------------------------
// Fills and the create-and-fill shortcuts

TEST(ImageFill, SixteenBitColours)
{
    CBandedImage gray, premultiplied;
    MakeImage(gray, 3, 2, PixelFormat::Gray16);
    const CColorValue white(255, 255, 255, 255);
    ASSERT_EQ(gray.Fill(white).GetCode(), CORE_OK);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Row(gray, y)[i], 0xFF);

    // Premultiplied RGBA16 takes the colour premultiplied at 16 bits: red 1
    // (257) under alpha 128 (32896) is 129, not a widened 8-bit 1.
    MakeImage(premultiplied, 2, 2, PixelFormat::PRgba16);
    const CColorValue faint(1, 0, 255, 128);
    ASSERT_EQ(premultiplied.Fill(faint).GetCode(), CORE_OK);
    const WORD expected[4] = {32896, 0, 129, 32896};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(std::memcmp(Row(premultiplied, y) + 8 * x, expected, 8), 0);

    // A colour without an RGB value cannot be written in 16 bits either.
    CColorValue noColour(0, 0, 0, 255);
    noColour.SetIndexAlpha(3, 255);
    const std::vector<BYTE> before = Snapshot(gray);
    EXPECT_EQ(gray.Fill(noColour).GetCode(), CORE_INVALID);
    EXPECT_EQ(Snapshot(gray), before);
}

TEST(ImageFill, ShortcutsRefillOrCreate)
{
    const CColorValue blue(0, 0, 255, 200);
    struct Case
    {
        CCoreResult (CBandedImage::*create)(int, int, const CColorValue*);
        PixelFormat format;
        std::vector<BYTE> defaultPixel, bluePixel;
    } cases[] = {
        {&CBandedImage::CreateRgba8, PixelFormat::Rgba8, {0, 0, 0, 0}, {255, 0, 0, 200}},
        {&CBandedImage::CreateRgb8, PixelFormat::Rgb8, {0, 0, 0}, {255, 0, 0}},
        {&CBandedImage::CreateGray8, PixelFormat::Gray8, {0}, {27}},
        {&CBandedImage::CreateGrayAlpha8, PixelFormat::GrayAlpha8, {0, 0}, {27, 200}},
    };
    for (const Case& c : cases)
    {
        CBandedImage image;
        ASSERT_EQ((image.*c.create)(4, 3, &blue).GetCode(), CORE_OK);
        EXPECT_EQ(image.GetFormat(), c.format);
        EXPECT_EQ(std::memcmp(Row(image, 2) + 3 * c.bluePixel.size(), c.bluePixel.data(), c.bluePixel.size()),
                  0);
        // Same size and format: refilled with the default, same storage.
        BYTE* row0 = Row(image, 0);
        ASSERT_EQ((image.*c.create)(4, 3, nullptr).GetCode(), CORE_OK);
        EXPECT_EQ(Row(image, 0), row0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(std::memcmp(Row(image, y) + x * c.defaultPixel.size(), c.defaultPixel.data(),
                                      c.defaultPixel.size()),
                          0);
        // Another size: new storage, zero without a colour.
        ASSERT_EQ((image.*c.create)(5, 3, nullptr).GetCode(), CORE_OK);
        EXPECT_EQ(image.GetWidth(), 5);
        EXPECT_EQ(Row(image, 1)[0], 0);
    }

    // Gray8 refilled where it was white becomes black.
    CBandedImage gray;
    const CColorValue white(255, 255, 255, 255);
    MakeImage(gray, 2, 2, PixelFormat::Gray8, &white);
    ASSERT_EQ(gray.CreateGray8(2, 2).GetCode(), CORE_OK);
    EXPECT_EQ(Row(gray, 1)[1], 0);
    // A size that cannot be created is refused.
    EXPECT_EQ(gray.CreateGray8(0, 2).GetCode(), CORE_INVALID);
}
} // namespace

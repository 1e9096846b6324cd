#include "MaskMerge.h"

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

// Sample k of pixel x of row y, 8 or 16 bits wide.
uint32_t Sample(CBandedImage& image, int x, int y, int k)
{
    const int samples = PixelFormat::ChannelCount(image.GetFormat());
    const BYTE* row = Row(image, y);
    if (PixelFormat::Is16Bit(image.GetFormat()))
    {
        WORD w;
        std::memcpy(&w, row + 2 * (size_t(x) * samples + k), 2);
        return w;
    }
    return row[size_t(x) * samples + k];
}

void SetSample(CBandedImage& image, int x, int y, int k, uint32_t value)
{
    const int samples = PixelFormat::ChannelCount(image.GetFormat());
    BYTE* row = Row(image, y);
    if (PixelFormat::Is16Bit(image.GetFormat()))
    {
        const WORD w = WORD(value);
        std::memcpy(row + 2 * (size_t(x) * samples + k), &w, 2);
    }
    else
        row[size_t(x) * samples + k] = BYTE(value);
}

// Fills every sample with a value from (x, y, k); `seed` tells images apart.
void Pattern(CBandedImage& image, uint32_t seed)
{
    const int samples = PixelFormat::ChannelCount(image.GetFormat());
    const uint32_t scale = PixelFormat::Is16Bit(image.GetFormat()) ? 256 : 1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int k = 0; k < samples; ++k)
                SetSample(image, x, y, k, ((seed + x * 37 + y * 11 + k * 71) % 256) * scale + (x + k) % 3);
}

// The blend written out on its own: ((255 - m) d + m s + 128), divided by
// 255 through the shift approximation.
uint32_t Blend(uint32_t d, uint32_t s, uint32_t m)
{
    const uint32_t t = (255 - m) * d + m * s + 128;
    return (t + (t >> 8)) >> 8;
}

// ---------------------------------------------------------------------------

TEST(MaskMerge, GradedMaskBlendsGrayAndRgbAtBothDepths)
{
    const PixelFormat formats[] = {PixelFormat::Gray8, PixelFormat::GrayAlpha8, PixelFormat::Rgb8,
                                   PixelFormat::Rgba8, PixelFormat::Gray16,     PixelFormat::GrayAlpha16,
                                   PixelFormat::Rgb16, PixelFormat::Rgba16};
    const int width = 24, height = 140; // the rows cross a band boundary
    const POINT offset{3, 5};
    for (PixelFormat format : formats)
    {
        CBandedImage source, processed, target, mask;
        MakeImage(source, width, height, format);
        MakeImage(processed, width, height, format);
        MakeImage(mask, 17, 130, PixelFormat::Gray8);
        Pattern(source, 1);
        Pattern(processed, 150);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 17; ++x)
                Row(mask, y)[x] = BYTE((x * 16 + y) % 256); // 0 at (0, 0), 255 at (15, 15)
        ASSERT_EQ(MaskMerge(&source, &processed, &target, &mask, false, &offset).GetCode(), CORE_OK);
        ASSERT_EQ(target.GetFormat(), format);

        const int samples = PixelFormat::ChannelCount(format);
        const bool alpha = PixelFormat::HasAlpha(format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int mx = x - offset.x, my = y - offset.y;
                const bool under = mx >= 0 && my >= 0 && mx < 17 && my < 130;
                const uint32_t m = under ? Row(mask, my)[mx] : 0;
                for (int k = 0; k < samples; ++k)
                {
                    const uint32_t d = Sample(source, x, y, k), s = Sample(processed, x, y, k);
                    uint32_t expected = d;
                    if (m != 0)
                    {
                        expected = Blend(d, s, m);
                        if (alpha && k == samples - 1)
                            expected = Blend(expected, s, m);
                    }
                    ASSERT_EQ(Sample(target, x, y, k), expected)
                        << "format " << format << " pixel (" << x << ", " << y << ") sample " << k << " m "
                        << m;
                }
            }
    }
}

TEST(MaskMerge, EightBitBlendIsTheRoundedQuotient)
{
    for (uint32_t m = 0; m < 256; ++m)
        for (uint32_t d = 0; d < 256; ++d)
            for (uint32_t s = 0; s < 256; ++s)
            {
                const uint32_t exact = (2 * ((255 - m) * d + m * s) + 255) / 510;
                ASSERT_EQ(MaskBlendSample(d, s, m), exact) << d << " " << s << " " << m;
            }
    EXPECT_EQ(MaskBlendSample(0, 255, 128), 128u);
}

TEST(MaskMerge, SixteenBitBlendUnderAFullMask)
{
    // The rounded quotient or one less: s is kept up to 32896 and drops by
    // one from 32897 on.
    EXPECT_EQ(MaskBlendSample(0, 32896, 255), 32896u);
    EXPECT_EQ(MaskBlendSample(0, 32897, 255), 32896u);
    EXPECT_EQ(MaskBlendSample(0, 65535, 255), 65534u);
    for (uint32_t m : {1u, 77u, 128u, 254u})
        for (uint32_t d = 0; d < 65536; d += 257)
            for (uint32_t s : {0u, 1000u, 40000u, 65535u})
            {
                const uint32_t rounded = (2 * ((255 - m) * d + m * s) + 255) / 510;
                const uint32_t got = MaskBlendSample(d, s, m);
                ASSERT_TRUE(got == rounded || got + 1 == rounded) << d << " " << s << " " << m;
            }
}

TEST(MaskMerge, EmptyAndFullMasks)
{
    CBandedImage source, processed, mask;
    MakeImage(source, 6, 4, PixelFormat::Rgb8);
    MakeImage(processed, 6, 4, PixelFormat::Rgb8);
    Pattern(source, 3);
    Pattern(processed, 99);
    const CColorValue black(0, 0, 0, 255), white(255, 255, 255, 255);
    MakeImage(mask, 6, 4, PixelFormat::Gray8, &black);
    CBandedImage outside, inside;
    ASSERT_EQ(MaskMerge(&source, &processed, &outside, &mask, false, nullptr).GetCode(), CORE_OK);
    ASSERT_EQ(mask.Fill(white).GetCode(), CORE_OK);
    ASSERT_EQ(MaskMerge(&source, &processed, &inside, &mask, false, nullptr).GetCode(), CORE_OK);
    for (int y = 0; y < 4; ++y)
    {
        EXPECT_EQ(std::memcmp(Row(outside, y), Row(source, y), 18), 0);
        EXPECT_EQ(std::memcmp(Row(inside, y), Row(processed, y), 18), 0);
    }
}

TEST(MaskMerge, InvertCopiesOnlyWhereUnselected)
{
    CBandedImage source, processed, target, mask;
    MakeImage(source, 2, 1, PixelFormat::Rgba16);
    MakeImage(processed, 2, 1, PixelFormat::Rgba16);
    MakeImage(mask, 2, 1, PixelFormat::Gray8);
    Pattern(source, 10);
    Pattern(processed, 200);
    Row(mask, 0)[0] = 1;
    Row(mask, 0)[1] = 0;
    ASSERT_EQ(MaskMerge(&source, &processed, &target, &mask, true, nullptr).GetCode(), CORE_OK);
    EXPECT_EQ(std::memcmp(Row(target, 0), Row(source, 0), 8), 0);
    EXPECT_EQ(std::memcmp(Row(target, 0) + 8, Row(processed, 0) + 8, 8), 0);
}

TEST(MaskMerge, TargetTakesTheSourcesFormatPaletteAndBoundsOrItsPixels)
{
    CBandedImage source, processed, target, mask;
    MakeImage(source, 4, 3, PixelFormat::Gray8);
    MakeImage(processed, 4, 3, PixelFormat::Gray8);
    MakeImage(mask, 4, 3, PixelFormat::Gray8);
    source.OffsetBounds(8, 9);
    Pattern(source, 5);
    ASSERT_EQ(MaskMerge(&source, &processed, &target, &mask, false, nullptr).GetCode(), CORE_OK);
    EXPECT_EQ(target.GetFormat(), PixelFormat::Gray8);
    EXPECT_EQ(target.GetPalette(), GrayRampPalette);
    EXPECT_EQ(target.GetBounds().left, 8);
    EXPECT_EQ(target.GetBounds().top, 9);

    // A target with storage receives the source's pixels in place.
    CBandedImage held;
    MakeImage(held, 4, 3, PixelFormat::Gray8);
    BYTE* row0 = Row(held, 0);
    ASSERT_EQ(MaskMerge(&source, &processed, &held, &mask, false, nullptr).GetCode(), CORE_OK);
    EXPECT_EQ(Row(held, 0), row0);
    EXPECT_EQ(std::memcmp(Row(held, 2), Row(source, 2), 4), 0);
}

TEST(MaskMerge, PremultipliedFormatsStayAPlainCopy)
{
    for (PixelFormat format : {PixelFormat::PRgba8, PixelFormat::PRgba16})
    {
        CBandedImage source, processed, target, mask;
        const CColorValue white(255, 255, 255, 255);
        MakeImage(source, 3, 2, format);
        MakeImage(processed, 3, 2, format, &white);
        MakeImage(mask, 3, 2, PixelFormat::Gray8, &white);
        Pattern(source, 7);
        ASSERT_EQ(MaskMerge(&source, &processed, &target, &mask, false, nullptr).GetCode(), CORE_OK);
        const size_t bytes = size_t(3) * PixelFormat::BitsPerPixel(format) / 8;
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(std::memcmp(Row(target, y), Row(source, y), bytes), 0);
    }
}

TEST(MaskMerge, RefusedArgumentsLeaveTheTargetAlone)
{
    CBandedImage source, processed, rgb, grayAlphaMask, mask, wide, tall, empty, target, smallTarget;
    MakeImage(source, 8, 6, PixelFormat::Gray8);
    MakeImage(processed, 8, 6, PixelFormat::Gray8);
    MakeImage(rgb, 8, 6, PixelFormat::Rgb8);
    MakeImage(grayAlphaMask, 8, 6, PixelFormat::GrayAlpha8);
    MakeImage(mask, 4, 4, PixelFormat::Gray8);
    MakeImage(wide, 9, 6, PixelFormat::Gray8);
    MakeImage(tall, 8, 7, PixelFormat::Gray8);
    MakeImage(smallTarget, 5, 5, PixelFormat::Gray8);
    const CColorValue gray(90, 90, 90, 255);
    MakeImage(target, 8, 6, PixelFormat::Gray8, &gray);

    const POINT inside{4, 2}, right{5, 0}, below{0, 3}, negative{-1, 0};
    struct Case
    {
        const char* what;
        CBandedImage *source, *processed, *mask, *target;
        const POINT* offset;
        int32_t code;
    } cases[] = {
        {"no source", nullptr, &processed, &mask, &target, nullptr, CORE_INVALID},
        {"empty processed", &source, &empty, &mask, &target, nullptr, CORE_INVALID},
        {"no mask", &source, &processed, nullptr, &target, nullptr, CORE_INVALID},
        {"no target", &source, &processed, &mask, nullptr, nullptr, CORE_INVALID},
        {"gray-alpha mask", &source, &processed, &grayAlphaMask, &target, nullptr, CORE_INVALID},
        {"formats differ", &source, &rgb, &mask, &target, nullptr, CORE_INVALID},
        {"mask wider than both", &source, &processed, &wide, &target, nullptr, CORE_INVALID},
        {"mask taller than both", &source, &processed, &tall, &target, nullptr, CORE_INVALID},
        {"mask past the right edge", &source, &processed, &mask, &target, &right, CORE_INVALID},
        {"mask past the bottom edge", &source, &processed, &mask, &target, &below, CORE_INVALID},
        {"mask before the left edge", &source, &processed, &mask, &target, &negative, CORE_INVALID},
        {"target of another size", &source, &processed, &mask, &smallTarget, nullptr, CORE_INVALID},
        {"mask placed inside", &source, &processed, &mask, &target, &inside, CORE_OK},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(target.Fill(gray).GetCode(), CORE_OK);
        EXPECT_EQ(MaskMerge(c.source, c.processed, c.target, c.mask, false, c.offset).GetCode(), c.code)
            << c.what;
        if (c.code == CORE_OK)
            continue;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Row(target, y)[x], 90) << c.what;
    }
    // A mask that fits the source but not a smaller processed image.
    CBandedImage smallProcessed, fullMask;
    MakeImage(smallProcessed, 8, 5, PixelFormat::Gray8);
    MakeImage(fullMask, 8, 6, PixelFormat::Gray8);
    EXPECT_EQ(MaskMerge(&source, &smallProcessed, &target, &fullMask, false, nullptr).GetCode(),
              CORE_INVALID);
}
} // namespace

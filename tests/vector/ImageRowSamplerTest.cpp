#include "ByteBuffer.h"
#include "ImageRowSampler.h"
#include "ImagingLibrary.h"
#include "PackedBits.h"
#include "PaletteCache.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using painttest::FillBytes;
using painttest::MakeImage;

namespace
{
class RowSamplerTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};

BYTE Pattern(int x, int y)
{
    return BYTE(x * 7 + y * 13 + 5);
}

// A gray8 image of the pattern.
void MakePatternGray(CBandedImage* image, int width, int height)
{
    MakeImage(image, width, height, PixelFormat::Gray8);
    FillBytes(image, [](int x, int y, int) { return Pattern(x, y); });
}

std::vector<BYTE> Sample(CImageRowSampler& sampler, int x, int y, int count, const CMatrix3* m,
                         uint32_t kind = kMatrixKindUnknown, int bpp = 1)
{
    std::vector<BYTE> out(size_t(count * bpp), 0xCD);
    EXPECT_EQ(sampler.SampleRow(out.data(), x, y, count, m, kind), 0);
    return out;
}
} // namespace

TEST(IsIntegerTranslation, WholeTranslationsOnly)
{
    const CMatrix3 identity;
    const CMatrix3 whole = CMatrix3::Translation(2, -1);
    const CMatrix3 almost = CMatrix3::Translation(2.999999999, 0);
    const CMatrix3 tiny = CMatrix3::Translation(3.000000000001, -4);
    const CMatrix3 half = CMatrix3::Translation(0.5, 0);
    const CMatrix3 scale = CMatrix3::Scaling(2, 1);
    EXPECT_TRUE(IsIntegerTranslation(nullptr, kMatrixKindUnknown));
    EXPECT_TRUE(IsIntegerTranslation(&half, 0)); // the caller's kind counts
    EXPECT_TRUE(IsIntegerTranslation(&identity, kMatrixKindUnknown));
    EXPECT_TRUE(IsIntegerTranslation(&whole, kMatrixKindUnknown));
    EXPECT_TRUE(IsIntegerTranslation(&whole, CMatrix3::Classify(&whole)));
    EXPECT_TRUE(IsIntegerTranslation(&tiny, kMatrixKindUnknown));
    EXPECT_FALSE(IsIntegerTranslation(&almost, kMatrixKindUnknown));
    EXPECT_FALSE(IsIntegerTranslation(&half, kMatrixKindUnknown));
    EXPECT_FALSE(IsIntegerTranslation(&scale, kMatrixKindUnknown));
    EXPECT_FALSE(IsIntegerTranslation(&whole, kMatrixScaleX)); // a kind of 4 or more
}

TEST(ApplyEdgeMode, MovesCoordinatesIntoTheSource)
{
    struct Case
    {
        EdgeExtendMode mode;
        int32_t in;
        int32_t out;
    };
    // A source 10 pixels wide and high; each case is a row of one pair, which
    // is always moved.
    const Case cases[] = {
        {EDGE_MIRROR, -256, 256}, {EDGE_MIRROR, 2815, 2303},    {EDGE_MIRROR, 5118, 0},
        {EDGE_WRAP, -256, 2304},  {EDGE_WRAP, 2560, 0},         {EDGE_WRAP, -2561, 2559},
        {EDGE_REPLICATE, -5, 0},  {EDGE_REPLICATE, 3000, 2559}, {EDGE_FILL, -5, -5},
        {EDGE_FILL, 3000, 3000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.in);
        CFixedPoint pairs[1] = {{c.in, c.in}};
        ApplyEdgeMode(pairs, 1, c.mode, 10, 10);
        EXPECT_EQ(pairs[0].x, c.out);
        EXPECT_EQ(pairs[0].y, c.out);
    }

    // A row whose ends lie inside is left, even with pairs outside between
    // them; one whose end leaves is moved whole.
    CFixedPoint row[3] = {{0, 0}, {-700, 4000}, {2559, 2559}};
    ApplyEdgeMode(row, 3, EDGE_REPLICATE, 10, 10);
    EXPECT_EQ(row[1].x, -700);
    CFixedPoint leaving[3] = {{-700, 0}, {300, 4000}, {2815, 2559}};
    ApplyEdgeMode(leaving, 3, EDGE_MIRROR, 10, 10);
    EXPECT_EQ(leaving[0].x, 700);
    EXPECT_EQ(leaving[1].y, 5118 - 4000);
    EXPECT_EQ(leaving[2].x, 2303);
    CFixedPoint one[1] = {{-1, 5000}};
    ApplyEdgeMode(one, 1, EDGE_REPLICATE, 10, 30);
    EXPECT_EQ(one[0].x, 0);
    EXPECT_EQ(one[0].y, 5000);

    // The extremes of the format stay in range; a source without pixels
    // leaves everything.
    CFixedPoint extreme[2] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    for (EdgeExtendMode mode : {EDGE_WRAP, EDGE_MIRROR, EDGE_REPLICATE})
    {
        CFixedPoint p[2] = {extreme[0], extreme[1]};
        ApplyEdgeMode(p, 2, mode, 10, 3);
        for (const CFixedPoint& q : p)
        {
            EXPECT_GE(q.x, 0);
            EXPECT_LE(q.x, 2559);
            EXPECT_GE(q.y, 0);
            EXPECT_LE(q.y, 767);
        }
    }
    CFixedPoint none[2] = {{-5, -5}, {-5, -5}};
    ApplyEdgeMode(none, 2, EDGE_WRAP, 0, 10);
    EXPECT_EQ(none[0].x, -5);
}

TEST_F(RowSamplerTest, WholeTranslationsCopyAndOthersInterpolate)
{
    CBandedImage image;
    MakePatternGray(&image, 20, 10);
    CImageRowSampler sampler(&image, nullptr);
    ASSERT_TRUE(sampler.IsValid());
    EXPECT_EQ(sampler.GetInterpolation(), 1);
    EXPECT_EQ(sampler.GetEdgeMode(), EDGE_WRAP);

    const CMatrix3 identity;
    for (const CMatrix3* m : {static_cast<const CMatrix3*>(nullptr), &identity})
    {
        const std::vector<BYTE> row = Sample(sampler, 3, 2, 5, m);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(row[size_t(i)], Pattern(3 + i, 2)) << i;
    }

    const CMatrix3 shift = CMatrix3::Translation(2, -1);
    std::vector<BYTE> row = Sample(sampler, 3, 2, 5, &shift);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row[size_t(i)], Pattern(5 + i, 1)) << i;
    // The copy uses the edge mode outside the source: wrap.
    row = Sample(sampler, 17, 0, 3, &shift);
    EXPECT_EQ(row[0], Pattern(19, 9));
    EXPECT_EQ(row[1], Pattern(0, 9));

    // Half a pixel: every pixel is the bilinear mix of two columns.
    const CMatrix3 half = CMatrix3::Translation(0.5, 0);
    row = Sample(sampler, 3, 2, 5, &half);
    for (int i = 0; i < 5; ++i)
    {
        const int p0 = Pattern(3 + i, 2), p1 = Pattern(4 + i, 2);
        EXPECT_EQ(row[size_t(i)], (256 * p0 + 128 * (p1 - p0)) >> 8) << i;
    }
}

TEST_F(RowSamplerTest, FillColourOnAnIndexedSourceIsTheNearestEntry)
{
    std::vector<RGBQUAD> palette = painttest::ColorPalette(6);
    CBandedImage image;
    MakeImage(&image, 8, 4, PixelFormat::Index8, palette.data(), 6);
    FillBytes(&image, [](int x, int, int) { return BYTE(x % 3); });

    const RGBQUAD& e = palette[4];
    const CSamplerOptions options{1, EDGE_FILL,
                                  PackColor(BYTE(e.rgbRed + 3), e.rgbGreen, BYTE(e.rgbBlue - 2), 77), 0};
    CImageRowSampler sampler(&image, &options);
    ASSERT_TRUE(sampler.IsValid());
    EXPECT_EQ(sampler.GetFillPixel()[0], 4);
    EXPECT_EQ(sampler.GetPalette(), image.GetPalette());
    EXPECT_EQ(sampler.GetFillColor(), PackColor(e.rgbRed, e.rgbGreen, e.rgbBlue, 77));

    // Far outside, through the copy and through the point sampler.
    const CMatrix3 away = CMatrix3::Translation(100, 0);
    EXPECT_EQ(Sample(sampler, 0, 0, 3, &away), (std::vector<BYTE>{4, 4, 4}));
    const CMatrix3 awayHalf = CMatrix3::Translation(100.5, 0);
    EXPECT_EQ(Sample(sampler, 0, 0, 3, &awayHalf), (std::vector<BYTE>{4, 4, 4}));
}

TEST_F(RowSamplerTest, InvertFlagComplementsEveryByte)
{
    CBandedImage image;
    MakeImage(&image, 6, 3, PixelFormat::Gray8);
    const CSamplerOptions options{0, EDGE_REPLICATE, 0, 1};
    CImageRowSampler sampler(&image, &options);
    EXPECT_EQ(Sample(sampler, 0, 1, 6, nullptr), std::vector<BYTE>(6, 0xFF));
    const CMatrix3 m = CMatrix3::Scaling(0.7, 0.7);
    EXPECT_EQ(Sample(sampler, 0, 1, 6, &m), std::vector<BYTE>(6, 0xFF));
}

TEST_F(RowSamplerTest, IndexedSourcesAreSampledNearestAndWrittenWhole)
{
    // Bilinear on an 8-bit indexed source has no interpolating kernel: the
    // nearest index is taken, and every byte is written.
    std::vector<RGBQUAD> palette = painttest::ColorPalette(4);
    CBandedImage indexed;
    MakeImage(&indexed, 9, 5, PixelFormat::Index8, palette.data(), 4);
    FillBytes(&indexed, [](int x, int y, int) { return BYTE((x + y) % 4); });
    CImageRowSampler bilinear(&indexed, nullptr);
    ASSERT_TRUE(bilinear.IsValid());
    const CMatrix3 m = CMatrix3::Translation(0.75, 0.25);
    std::vector<BYTE> row = Sample(bilinear, 0, 1, 12, &m);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(row[size_t(i)], BYTE(((i % 9) + 1) % 4)) << i; // nearest of (i + 0.75, 1.25), wrapped

    // Nearest on a 1-bit source: bits packed from the first byte's top bit,
    // the bits after the last pixel left.
    const RGBQUAD two[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    CBandedImage bits;
    MakeImage(&bits, 13, 3, PixelFormat::Index1, two, 2);
    {
        CRowLock lock;
        ASSERT_EQ(bits.LockRow(&lock, 1).GetCode(), 0);
        for (int x = 0; x < 13; ++x)
            PutPackedIndex1(lock.Row(), x, (x % 3) == 0);
    }
    const CSamplerOptions nearest{0, EDGE_WRAP, 0, 0};
    CImageRowSampler packed(&bits, &nearest);
    ASSERT_TRUE(packed.IsValid());
    const CMatrix3 shift = CMatrix3::Translation(1.25, 0);
    std::vector<BYTE> out(2, 0x5A);
    ASSERT_EQ(packed.SampleRow(out.data(), 0, 1, 11, &shift, kMatrixKindUnknown), 0);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(GetPackedIndex1(out.data(), i), ((i + 1) % 3) == 0 ? 1 : 0) << i;
    EXPECT_EQ(out[1] & 0x1F, 0x5A & 0x1F); // pixels 11 to 15 untouched

    // A whole-pixel copy, and a descriptor in the source's format whose
    // first pixel sits at bit 3 of its byte.
    std::fill(out.begin(), out.end(), BYTE(0));
    ASSERT_EQ(packed.SampleRow(out.data(), 0, 1, 13, nullptr, 0), 0);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(GetPackedIndex1(out.data(), i), (i % 3) == 0 ? 1 : 0) << i;
    std::vector<BYTE> span(2, 0xFF);
    CRowDesc rows;
    rows.dest.format = PixelFormat::Index1;
    rows.dest.count = 4;
    rows.dest.pixels = span.data();
    rows.dest.x = 3;
    rows.dest.y = 1;
    ASSERT_EQ(packed.FillSpan(rows, nullptr, 0), 0);
    EXPECT_EQ(span[0], 0xE1 | 0x12); // pixels 3..6 = 1, 0, 0, 1; bits 0-2 and 7 kept
    EXPECT_EQ(span[1], 0xFF);

    // 4-bit: from an odd column, into the low nibble; inverted indices stay
    // within the palette.
    std::vector<RGBQUAD> sixteen = painttest::ColorPalette(16);
    CBandedImage nibbles;
    MakeImage(&nibbles, 6, 2, PixelFormat::Index4, sixteen.data(), 16);
    {
        CRowLock lock;
        ASSERT_EQ(nibbles.LockRow(&lock, 0).GetCode(), 0);
        for (int x = 0; x < 6; ++x)
            PutPackedIndex4(lock.Row(), x, 2 * x + 1);
    }
    const CSamplerOptions invert{1, EDGE_REPLICATE, 0, 1};
    CImageRowSampler four(&nibbles, &invert);
    std::vector<BYTE> quads(3, 0x00);
    rows.dest.format = PixelFormat::Index4;
    rows.dest.count = 3;
    rows.dest.pixels = quads.data();
    rows.dest.x = 1;
    rows.dest.y = 0;
    const CMatrix3 right = CMatrix3::Translation(2.5, 0); // nearest of 3.5, 4.5, 5.5
    ASSERT_EQ(four.FillSpan(rows, &right, kMatrixKindUnknown), 0);
    EXPECT_EQ(GetPackedIndex4(quads.data(), 0), 0);
    EXPECT_EQ(GetPackedIndex4(quads.data(), 1), 15 - 7);
    EXPECT_EQ(GetPackedIndex4(quads.data(), 2), 15 - 9);
    EXPECT_EQ(GetPackedIndex4(quads.data(), 3), 15 - 11);
}

TEST_F(RowSamplerTest, FillSpanConvertsToTheDescriptorsFormat)
{
    CBandedImage image;
    MakePatternGray(&image, 16, 4);
    CImageRowSampler sampler(&image, nullptr);
    const CMatrix3 m = CMatrix3::Translation(1, 1);

    std::vector<BYTE> rgba(4 * 4, 0);
    CRowDesc rows;
    rows.dest.format = PixelFormat::Rgba8;
    rows.dest.count = 4;
    rows.dest.pixels = rgba.data();
    rows.dest.x = 2;
    rows.dest.y = 0;
    ASSERT_EQ(sampler.FillSpan(rows, &m, kMatrixKindUnknown), 0);
    for (int i = 0; i < 4; ++i)
    {
        const BYTE g = Pattern(3 + i, 1);
        EXPECT_EQ(std::vector<BYTE>(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4),
                  (std::vector<BYTE>{g, g, g, 255}))
            << i;
    }
    // Another format rebinds the conversion.
    std::vector<BYTE> rgb(3 * 4, 0);
    rows.dest.format = PixelFormat::Rgb8;
    rows.dest.pixels = rgb.data();
    ASSERT_EQ(sampler.FillSpan(rows, &m, kMatrixKindUnknown), 0);
    EXPECT_EQ(rgb[9], Pattern(6, 1));
    // The source's own format goes straight in.
    std::vector<BYTE> gray(4, 0);
    rows.dest.format = PixelFormat::Gray8;
    rows.dest.pixels = gray.data();
    ASSERT_EQ(sampler.FillSpan(rows, &m, kMatrixKindUnknown), 0);
    EXPECT_EQ(gray[0], Pattern(3, 1));
}

TEST_F(RowSamplerTest, ViewsAreSampledAsTheImagePresentsThem)
{
    CBandedImage image;
    MakeImage(&image, 5, 2, PixelFormat::Rgba8);
    FillBytes(&image, [](int x, int, int k) { return BYTE(k == 3 ? 40 * x : 200); });
    ASSERT_EQ(image.SetChannelView(CHANNEL_ALPHA, VIEW_ACCESS_READ).GetCode(), 0);
    CImageRowSampler sampler(&image, nullptr);
    ASSERT_TRUE(sampler.IsValid());
    EXPECT_EQ(sampler.GetSourceFormat(), PixelFormat::Gray8);
    EXPECT_EQ(Sample(sampler, 0, 0, 5, nullptr), (std::vector<BYTE>{0, 40, 80, 120, 160}));
}

TEST_F(RowSamplerTest, RefusalsLeaveTheRow)
{
    CBandedImage image;
    MakePatternGray(&image, 8, 8);
    CImageRowSampler sampler(&image, nullptr);
    const CMatrix3 m = CMatrix3::Scaling(0.5, 0.5);
    std::vector<BYTE> row(4, 0xCD);
    FailNextBufferAllocations(1);
    EXPECT_EQ(sampler.SampleRow(row.data(), 0, 0, 4, &m, kMatrixKindUnknown), 102);
    FailNextBufferAllocations(0);
    EXPECT_EQ(row, std::vector<BYTE>(4, 0xCD));
    EXPECT_EQ(sampler.SampleRow(row.data(), 0, 0, 0, &m, kMatrixKindUnknown), 0);

    // No image, or an interpolation the samplers do not have.
    CBandedImage empty;
    CImageRowSampler none(&empty, nullptr);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.SampleRow(row.data(), 0, 0, 4, nullptr, 0), 110);
    const CSamplerOptions bad{7, EDGE_WRAP, 0, 0};
    CImageRowSampler unknown(&image, &bad);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(row, std::vector<BYTE>(4, 0xCD));

    sampler.Reset();
    EXPECT_FALSE(sampler.IsValid());
    EXPECT_EQ(sampler.GetInterpolation(), -1);
    EXPECT_EQ(sampler.GetEdgeMode(), -1);
}

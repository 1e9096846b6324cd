#include "DefaultRowOp.h"
#include "ImagingLibrary.h"
#include "KernelTable.h"
#include "RowOpDefRowFillBlend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Runs the definition's kernel for the format over the pixels, as a bound
// row operation would.
void Blend(uint32_t color, int format, std::vector<BYTE>& pixels, int count, const RGBQUAD* palette = nullptr,
           int paletteCount = 0)
{
    const CRowOpDefRowFillBlend def(color);
    CRowDesc rows;
    rows.dest.format = format;
    rows.dest.palette = palette;
    rows.dest.paletteCount = paletteCount;
    CRowOp op(&def, rows, KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsBound());
    ASSERT_FALSE(op.IsConverting());
    rows.dest.count = count;
    rows.dest.pixels = pixels.data();
    op.Run(&rows);
}

class FillBlendTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};
} // namespace

TEST_F(FillBlendTest, TableListsSixFormatsAndTwoAlternatives)
{
    const CKernelPresence presence(CRowOpDefRowFillBlend::KernelTable());
    for (int f : {5, 6, 3, 7, 8, 9})
        EXPECT_TRUE(presence.Has(f, 0, 0)) << f;
    EXPECT_EQ(presence.Count(0), 6);
    EXPECT_EQ(presence.Count(1), 2);
    EXPECT_TRUE(presence.Has(9, 0, 1));
    EXPECT_TRUE(presence.Has(7, 0, 1));
    EXPECT_EQ(presence.Duplicates(), 0);

    const CRowOpDefRowFillBlend def(0x80123456u);
    EXPECT_EQ(def.GetOpType(), 13);
    EXPECT_EQ(def.GetKernel(7, 0, KERNEL_ALTERNATIVE), def.GetKernel(7, 0, KERNEL_GENERIC));
    EXPECT_EQ(def.GetKernel(10, 0, KERNEL_PREFERRED), &NoOpKernel);
    EXPECT_EQ(def.GetKernel(7, 7, KERNEL_PREFERRED), &NoOpKernel);
    std::unique_ptr<CRowOpDef> clone(def.Clone());
    EXPECT_EQ(static_cast<CRowOpDefRowFillBlend*>(clone.get())->GetColor(), 0x80123456u);
}

TEST_F(FillBlendTest, Rgba8HalfRedOverTransparentAndOverBlack)
{
    std::vector<BYTE> px = {0, 0, 0, 0, 0, 0, 0, 255};
    Blend(0x800000FFu, 8, px, 2);
    EXPECT_EQ(px, (std::vector<BYTE>{0, 0, 255, 128, 0, 0, 128, 255}));
}

TEST_F(FillBlendTest, Rgba8MovesEachChannelTowardTheColour)
{
    // Colour (R 77, G 77, B 255) at a = 50 over alpha 100: the new alpha is
    // s = 100 + Div255[155 x 50] = 130 and each channel moves by a / s of
    // its distance to the colour (rounded to the nearest step).
    std::vector<BYTE> px = {200, 10, 77, 100};
    Blend(PackColor(77, 77, 255, 50), 8, px, 1);
    const uint32_t w = GetRatioTable()[50 * 256 + 130];
    const auto step = [&](int v, int c) { return BYTE(c + ((int64_t(v - c) * w + 32768) >> 16)); };
    EXPECT_EQ(px[0], step(255, 200));
    EXPECT_EQ(px[1], step(77, 10));
    EXPECT_EQ(px[2], 77);
    EXPECT_EQ(px[3], 130);
}

TEST_F(FillBlendTest, GrayRows)
{
    const uint32_t color = 0x00206080u; // R 0x80, G 0x60, B 0x20
    const int f = (77 * 0x80 + 151 * 0x60 + 28 * 0x20) >> 8;

    std::vector<BYTE> gray = {10, 200};
    Blend(color, 5, gray, 2); // alpha 0: unchanged
    EXPECT_EQ(gray, (std::vector<BYTE>{10, 200}));
    Blend(color | 0xFF000000u, 5, gray, 2);
    EXPECT_EQ(gray, (std::vector<BYTE>{BYTE(f), BYTE(f)}));
    gray = {0, 255};
    Blend(0x80FFFFFFu, 5, gray, 2); // half white: (255 x 128) / 255 + (127 x g) / 255
    EXPECT_EQ(gray, (std::vector<BYTE>{128, 255}));

    std::vector<BYTE> ga = {9, 9, 0, 0, 255, 255};
    Blend(color | 0xFF000000u, 6, ga, 1);
    EXPECT_EQ(ga[0], f);
    EXPECT_EQ(ga[1], 255);
    // Straight alpha, source over: half white over a transparent pixel is
    // white at alpha 128, over opaque white it stays.
    ga = {0, 0, 255, 255};
    Blend(0x80FFFFFFu, 6, ga, 2);
    EXPECT_EQ(ga, (std::vector<BYTE>{255, 128, 255, 255}));
    // Gray 200 at a = 128 over (100, alpha 128): alpha 128 + 64 = 192 and the
    // gray moves by 128 / 192 of its distance; a transparent pixel's own
    // gray does not bleed in.
    ga = {100, 128, 250, 0};
    Blend(PackColor(200, 200, 200, 128), 6, ga, 2);
    EXPECT_EQ(ga, (std::vector<BYTE>{167, 192, 200, 128}));
}

TEST_F(FillBlendTest, Rgb8AndPremultipliedRows)
{
    std::vector<BYTE> rgb = {0, 0, 0, 255, 255, 255};
    Blend(0x800000FFu, 7, rgb, 2);
    EXPECT_EQ(rgb, (std::vector<BYTE>{0, 0, 128, 127, 127, 255}));
    Blend(0xFF00FF00u, 7, rgb, 2);
    EXPECT_EQ(rgb, (std::vector<BYTE>{0, 255, 0, 0, 255, 0}));

    std::vector<BYTE> pm = {0, 0, 0, 0, 255, 255, 255, 255};
    Blend(0x800000FFu, 9, pm, 2);
    EXPECT_EQ(pm, (std::vector<BYTE>{0, 0, 128, 128, 127, 127, 255, 255}));
    Blend(0xFF0000FFu, 9, pm, 1); // opaque: the premultiplied colour
    EXPECT_EQ(pm[2], 255);
    EXPECT_EQ(pm[3], 255);
    std::vector<BYTE> opaque = {1, 2, 3, 4};
    Blend(0xFF112233u, 8, opaque, 1);
    EXPECT_EQ(opaque, (std::vector<BYTE>{0x11, 0x22, 0x33, 0xFF}));
}

TEST_F(FillBlendTest, IndexedRowsFindTheNearestEntryOfTheBlend)
{
    const RGBQUAD palette[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {128, 128, 128, 0}};
    std::vector<BYTE> idx = {0, 0, 1, 2};
    Blend(0xFF0000FFu, 3, idx, 4, palette, 4); // opaque red: index 2 everywhere
    EXPECT_EQ(idx, (std::vector<BYTE>{2, 2, 2, 2}));

    // Half white over black gives gray 128 (entry 3), over white stays
    // white, over red gives (255, 128, 128), nearest to gray 128.
    idx = {0, 0, 1, 2, 0};
    Blend(0x80FFFFFFu, 3, idx, 5, palette, 4);
    EXPECT_EQ(idx, (std::vector<BYTE>{3, 3, 1, 3, 3}));

    // Without a palette nothing is written.
    idx = {0, 1};
    Blend(0xFF0000FFu, 3, idx, 2, nullptr, 0);
    EXPECT_EQ(idx, (std::vector<BYTE>{0, 1}));
}

TEST(DefaultRowOp, OneSourceOverDefinitionForTheProcess)
{
    const CRowOpDefRowBlend* def = GetDefaultRowOpDef();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def, GetDefaultRowOpDef());
    EXPECT_EQ(def->GetOpType(), OP_ROW_BLEND);
    EXPECT_EQ(def->GetOperator(), COMPOSITE_SOURCE_OVER);
}

TEST(DefaultRowOp, BindsTheSourceOverKernels)
{
    const CRowOpDefRowBlend* def = GetDefaultRowOpDef();
    struct Case
    {
        int dest, source;
        bool converting;
    };
    for (const Case& c : {Case{8, 8, false}, Case{7, 8, false}, Case{6, 6, false}, Case{13, 13, false},
                          Case{9, 9, true}, Case{7, 6, true}})
    {
        CRowDesc rows;
        rows.dest.format = c.dest;
        rows.source.format = c.source;
        CRowOp op(def, rows, KERNEL_PREFERRED);
        EXPECT_TRUE(op.IsBound()) << c.dest << ", " << c.source;
        EXPECT_EQ(op.IsConverting(), c.converting) << c.dest << ", " << c.source;
    }

    // Half-covering red over opaque black RGBA8.
    BYTE dest[4] = {0, 0, 0, 255};
    BYTE source[4] = {0, 0, 200, 128};
    CRowDesc rows;
    rows.dest.format = PixelFormat::Rgba8;
    rows.dest.count = 1;
    rows.dest.pixels = dest;
    rows.source.format = PixelFormat::Rgba8;
    rows.source.count = 1;
    rows.source.pixels = source;
    CRowOp op(def, rows, KERNEL_PREFERRED);
    op.Run(&rows);
    EXPECT_EQ(dest[2], 100);
    EXPECT_EQ(dest[3], 255);
}

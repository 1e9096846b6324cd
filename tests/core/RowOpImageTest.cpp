#include "BandedImage.h"
#include "DefaultPalettes.h"
#include "KernelTable.h"
#include "RowOpDefs.h"
#include "RowOpRunner.h"

#include <gtest/gtest.h>

TEST(RowOpImage, DescriptorHalvesTakeTheImagesViewAndPalette)
{
    CBandedImage gray, indexed;
    ASSERT_EQ(gray.Create(12, 7, PixelFormat::Gray8).GetCode(), CORE_OK);
    ASSERT_EQ(indexed.Create(5, 3, PixelFormat::Index4, nullptr, nullptr, 16).GetCode(), CORE_OK);

    CRowDesc rows;
    rows.dest.pixels = reinterpret_cast<BYTE*>(&rows); // left to the caller
    rows.dest.count = 9;
    rows.SetDest(gray, 3, 4);
    rows.SetSource(indexed, 1, 2);
    EXPECT_EQ(rows.dest.format, PixelFormat::Gray8);
    EXPECT_EQ(rows.dest.palette, GrayRampPalette);
    EXPECT_EQ(rows.dest.paletteCount, 256);
    EXPECT_EQ(rows.dest.x, 3);
    EXPECT_EQ(rows.dest.y, 4);
    EXPECT_EQ(rows.dest.imageWidth, 12);
    EXPECT_EQ(rows.dest.imageHeight, 7);
    EXPECT_EQ(rows.dest.count, 9);
    EXPECT_EQ(rows.dest.pixels, reinterpret_cast<BYTE*>(&rows));
    EXPECT_EQ(rows.source.format, PixelFormat::Index4);
    EXPECT_EQ(rows.source.palette, indexed.GetPalette());
    EXPECT_EQ(rows.source.paletteCount, 16);
    EXPECT_EQ(rows.source.x, 1);
}

TEST(RowOpImage, RunnerBindsForTheImagesFormats)
{
    CBandedImage gray;
    ASSERT_EQ(gray.Create(4, 4, PixelFormat::Gray8).GetCode(), CORE_OK);
    const CRowOpDefRowFill fill(0xFFFFFFFFu);
    CRowOpRunner withImage(fill, &gray, nullptr);
    CRowOpRunner withFormats(fill, PixelFormat::Gray8, PixelFormat::None);
    // Both see the same formats, so both bind alike.
    EXPECT_EQ(withImage.IsBound(), withFormats.IsBound());
    EXPECT_EQ(withImage.GetRows().dest.format, PixelFormat::Gray8);
    EXPECT_EQ(withImage.GetRows().dest.palette, GrayRampPalette);
    EXPECT_EQ(withImage.GetRows().source.format, PixelFormat::None);
    EXPECT_EQ(withImage.GetRows().dest.x, 0);
    EXPECT_EQ(withFormats.GetRows().dest.palette, nullptr);
}

// The framework over the core's own kernel tables.
TEST(RowOpCoreTables, DirectAndIntermediateBindings)
{
    const CRowOpDefRowCopy copy;
    CRowOp direct(
        &copy,
        []
        {
            CRowDesc r;
            r.dest.format = PixelFormat::Rgba8;
            r.source.format = PixelFormat::Rgb8;
            return r;
        }(),
        KERNEL_PREFERRED);
    EXPECT_TRUE(direct.IsBound());
    EXPECT_FALSE(direct.IsConverting());

    // No channel kernel reads RGB16, nor RGB8 or RGBA8 rows: unbound, and
    // running changes nothing.
    const CRowOpDefChannelGet get(false, CHANNEL_RED);
    CRowDesc rows;
    rows.dest.format = PixelFormat::Gray8;
    rows.source.format = PixelFormat::Rgb16;
    CRowOp unbound(&get, rows, KERNEL_PREFERRED);
    EXPECT_FALSE(unbound.IsBound());
    BYTE gray[2] = {7, 8};
    const WORD rgb[6] = {1, 2, 3, 4, 5, 6};
    rows.dest.count = 2;
    rows.dest.pixels = gray;
    rows.source.pixels = reinterpret_cast<BYTE*>(const_cast<WORD*>(rgb));
    unbound.Run(&rows);
    EXPECT_EQ(gray[0], 7);
    EXPECT_EQ(gray[1], 8);

    // The RGB8 fill has an alternative entry that only the switch selects.
    const CKernelEntry* fills = GetKernelTable(KernelFamily::RowFill);
    EXPECT_NE(FindKernel(fills, 7, 0, KERNEL_ALTERNATIVE), &NoOpKernel);
    EXPECT_EQ(FindKernel(fills, 7, 0, KERNEL_PREFERRED), FindKernel(fills, 7, 0, KERNEL_GENERIC));
    EXPECT_EQ(FindKernel(fills, 7, 0, 3), &NoOpKernel);
}

TEST(RowOpCoreTables, RunnerConvertsGrayToRgba8)
{
    CRowOpRunner runner(CRowOpDefRowCopy(), PixelFormat::Rgba8, PixelFormat::Gray8);
    ASSERT_TRUE(runner.IsBound());
    BYTE gray[10];
    BYTE rgba[40] = {};
    for (int i = 0; i < 10; ++i)
        gray[i] = BYTE(20 * i);
    runner.RunRow(10, rgba, gray);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(rgba[4 * i], 20 * i);
        EXPECT_EQ(rgba[4 * i + 2], 20 * i);
        EXPECT_EQ(rgba[4 * i + 3], 255);
    }
}

// A fill into premultiplied RGBA16, which has no fill kernel of its own,
// runs through RGBA16 and converts back.
TEST(RowOpCoreTables, FillRunsThroughAnIntermediateFormat)
{
    CRowOpRunner runner(CRowOpDefRowFill(0x800000FFu), PixelFormat::PRgba16, PixelFormat::None);
    ASSERT_TRUE(runner.GetOp().IsConverting());
    EXPECT_EQ(runner.GetOp().GetIntermediateFormat(), PixelFormat::Rgba16);
    WORD px[8] = {};
    runner.RunRow(2, px, nullptr);
    // Red 65535 at alpha 128 x 257, premultiplied.
    const WORD a = 128 * 257;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], a);
    EXPECT_EQ(px[3], a);
    EXPECT_EQ(px[6], a);
}

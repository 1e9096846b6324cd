#include "BandedImage.h"
#include "DefaultPalettes.h"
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

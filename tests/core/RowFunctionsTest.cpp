#include "RowFunctions.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RowFunctions, ColourFillsWriteBlueGreenRedAlpha)
{
    const uint32_t color = 0x80302010u; // R 0x10, G 0x20, B 0x30, A 0x80
    std::vector<BYTE> bgr(7, 0xEE);
    FillBGR24(bgr.data(), color, 2);
    EXPECT_EQ(bgr, (std::vector<BYTE>{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0xEE}));

    std::vector<BYTE> bgra(9, 0xEE);
    FillBGRA32(bgra.data(), color, 2);
    EXPECT_EQ(bgra, (std::vector<BYTE>{0x30, 0x20, 0x10, 0x80, 0x30, 0x20, 0x10, 0x80, 0xEE}));

    std::vector<BYTE> pm(4);
    FillPremultipliedBGRA32(pm.data(), 0x80FF0000u, 1); // blue 255 at alpha 128
    EXPECT_EQ(pm, (std::vector<BYTE>{128, 0, 0, 128}));

    std::vector<BYTE> bytes(4, 1);
    FillBytes(bytes.data(), 9, 3);
    FillBytes(bytes.data(), 7, 0);
    EXPECT_EQ(bytes, (std::vector<BYTE>{9, 9, 9, 1}));

    std::vector<WORD> words(3, 1);
    FillUInt16(words.data(), 0xBEEF, 2);
    FillUInt16(words.data(), 0xBEEF, -1);
    EXPECT_EQ(words, (std::vector<WORD>{0xBEEF, 0xBEEF, 1}));
}

TEST(RowFunctions, UnpremultiplyGrayAlphaKeepsAlpha)
{
    std::vector<BYTE> px = {100, 255, 50, 0, 64, 128, 200, 100, 99, 100};
    CRowDesc rows;
    rows.dest.format = 6;
    rows.dest.count = 4; // the fifth pixel is outside the row
    rows.dest.pixels = px.data();
    UnpremultiplyGrayAlphaRow(&rows);
    EXPECT_EQ(px, (std::vector<BYTE>{100, 255, 0, 0, 127, 128, 255, 100, 99, 100}));
}

TEST(RowFunctions, OpacityKernelsScaleAlphaOrTheWholePixel)
{
    EXPECT_EQ(GetOpacityKernel(7), nullptr);
    EXPECT_EQ(GetOpacityKernel(13), nullptr);
    ASSERT_NE(GetOpacityKernel(8), nullptr);
    ASSERT_NE(GetOpacityKernel(9), nullptr);

    std::vector<BYTE> straight = {10, 20, 30, 255, 1, 1, 1, 0};
    GetOpacityKernel(8)(straight.data(), 1, 128);
    EXPECT_EQ(straight, (std::vector<BYTE>{10, 20, 30, 128, 1, 1, 1, 0}));

    std::vector<BYTE> premultiplied = {10, 20, 30, 255};
    GetOpacityKernel(9)(premultiplied.data(), 1, 128);
    EXPECT_EQ(premultiplied, (std::vector<BYTE>{5, 10, 15, 128}));
}

TEST(RowFunctions, InvertBytesComplementsEveryByte)
{
    std::vector<BYTE> bytes = {0x00, 0xFF, 0x0F, 0x12, 0x80, 0x77};
    InvertBytes(bytes.data(), 5);
    EXPECT_EQ(bytes, (std::vector<BYTE>{0xFF, 0x00, 0xF0, 0xED, 0x7F, 0x77}));
}

TEST(RowFunctions, PremultiplyInPlaceKeepsAlpha)
{
    // Alpha 255 untouched, alpha 0 clears the colours, otherwise rounded
    // products; un-premultiplying truncates and saturates at the alpha.
    std::vector<BYTE> px = {100, 50, 0, 128, 9, 8, 7, 255, 9, 8, 7, 0};
    PremultiplyBGRA(px.data(), 3);
    EXPECT_EQ(px, (std::vector<BYTE>{50, 25, 0, 128, 9, 8, 7, 255, 0, 0, 0, 0}));
    UnpremultiplyBGRA(px.data(), 3);
    EXPECT_EQ(px, (std::vector<BYTE>{99, 49, 0, 128, 9, 8, 7, 255, 0, 0, 0, 0}));

    std::vector<BYTE> row = {200, 10, 0, 100, 1, 2, 3, 4};
    CRowDesc rows;
    rows.dest.format = 8;
    rows.dest.count = 1;
    rows.dest.pixels = row.data();
    UnpremultiplyBGRARow(&rows);
    EXPECT_EQ(row, (std::vector<BYTE>{255, 25, 0, 100, 1, 2, 3, 4}));
    PremultiplyBGRARow(&rows);
    EXPECT_EQ(row, (std::vector<BYTE>{100, 10, 0, 100, 1, 2, 3, 4}));
}

TEST(RowFunctions, StridedCopiesStepBothPointers)
{
    const std::vector<BYTE> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    struct Steps
    {
        int dest;
        int source;
    };
    for (const Steps s : {Steps{1, 1}, Steps{1, 3}, Steps{4, 1}, Steps{2, 2}, Steps{5, 3}, Steps{1, 7}})
    {
        SCOPED_TRACE(testing::Message() << s.dest << " <- " << s.source);
        const int count = 2;
        std::vector<BYTE> dest(10, 0);
        StridedCopy8(dest.data(), s.dest, source.data(), s.source, count);
        std::vector<BYTE> expected(10, 0);
        for (int i = 0; i < count; ++i)
            expected[size_t(i * s.dest)] = source[size_t(i * s.source)];
        EXPECT_EQ(dest, expected);
    }

    const std::vector<WORD> wide = {100, 200, 300, 400, 500, 600, 700, 800};
    std::vector<WORD> out(6, 0);
    StridedCopy16(out.data() + 1, 3, wide.data() + 3, 4, 2);
    EXPECT_EQ(out, (std::vector<WORD>{0, 400, 0, 0, 800, 0}));
    StridedCopy16(out.data(), 1, wide.data(), 1, 0);
    EXPECT_EQ(out[0], 0);
}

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

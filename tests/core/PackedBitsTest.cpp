#include "PackedBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A recognisable background, so that every bit a routine must leave alone
// has a known value of either kind.
std::vector<BYTE> Pattern(size_t n, BYTE seed = 0x5A)
{
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = BYTE(seed * (i + 1) + 0x33 * i);
    return v;
}
} // namespace

TEST(PackedBits, PixelHelpersReduceTheIndexToThePixelWidth)
{
    BYTE row[2] = {0x00, 0xFF};
    PutPackedIndex1(row, 1, 3); // only bit 1 (mask 0x40) changes
    EXPECT_EQ(row[0], 0x40);
    PutPackedIndex1(row, 15, 2); // even index: the bit is cleared
    EXPECT_EQ(row[1], 0xFE);
    EXPECT_EQ(GetPackedIndex1(row, 1), 1);
    EXPECT_EQ(GetPackedIndex1(row, 15), 0);

    BYTE nibbles[2] = {0x00, 0x00};
    PutPackedIndex4(nibbles, 0, 0x1A); // high nibble of byte 0
    PutPackedIndex4(nibbles, 3, 0xF5); // low nibble of byte 1
    EXPECT_EQ(nibbles[0], 0xA0);
    EXPECT_EQ(nibbles[1], 0x05);
    EXPECT_EQ(GetPackedIndex4(nibbles, 0), 0xA);
    EXPECT_EQ(GetPackedIndex4(nibbles, 1), 0x0);
    EXPECT_EQ(GetPackedIndex4(nibbles, 3), 0x5);
}

TEST(PackedBits, BitRunsAtEveryOffset)
{
    for (int first = 0; first < 16; ++first)
        for (int count = 0; count <= 26; ++count)
            for (int value : {0, 1})
            {
                std::vector<BYTE> got = Pattern(6);
                std::vector<BYTE> want = got;
                for (int i = 0; i < count; ++i)
                    PutPackedIndex1(want.data(), first + i, value);
                (value ? SetBitRun : ClearBitRun)(got.data(), first, 6, count);
                EXPECT_EQ(got, want) << "first " << first << " count " << count << " value " << value;
            }
}

TEST(PackedBits, BitRunsRefuseBadArguments)
{
    const std::vector<BYTE> before = Pattern(2);
    std::vector<BYTE> b = before;
    SetBitRun(b.data(), 6, 2, 11); // needs 3 bytes
    ClearBitRun(b.data(), -1, 2, 3);
    SetBitRun(nullptr, 0, 2, 3);
    SetBitRun(b.data(), 0, 2, -4);
    EXPECT_EQ(b, before);
    SetBitRun(b.data(), 6, 2, 10); // exactly fits
    EXPECT_EQ(b[0], BYTE(before[0] | 0x03));
    EXPECT_EQ(b[1], 0xFF);
}

TEST(PackedBits, ClearTenBitsFromBitSix)
{
    BYTE b[3] = {0xFF, 0xFF, 0xFF};
    ClearBitRun(b, 6, 3, 10);
    EXPECT_EQ(b[0], 0xFC);
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[2], 0xFF);
}

TEST(PackedBits, CopyBitRunAtEveryPairOfOffsets)
{
    const std::vector<BYTE> source = Pattern(6, 0xC3);
    for (int sourceBit = 0; sourceBit < 8; ++sourceBit)
        for (int destBit = 0; destBit < 8; ++destBit)
            for (int count = 0; count <= 30; ++count)
            {
                std::vector<BYTE> got = Pattern(6);
                std::vector<BYTE> want = got;
                for (int i = 0; i < count; ++i)
                    PutPackedIndex1(want.data(), destBit + i, GetPackedIndex1(source.data(), sourceBit + i));
                CopyBitRun(got.data(), destBit, source.data(), sourceBit, count);
                EXPECT_EQ(got, want) << "from " << sourceBit << " to " << destBit << " count " << count;
            }
}

TEST(PackedBits, CopyThirteenBitsFromBitThreeToBitFive)
{
    const BYTE source[3] = {0x00, 0x00, 0x00};
    BYTE dest[3] = {0xFF, 0xFF, 0xFF};
    CopyBitRun(dest, 5, source, 3, 13);
    // Bits 0 to 4 and 18 to 23 keep their ones; 5 to 17 become 0.
    EXPECT_EQ(dest[0], 0xF8);
    EXPECT_EQ(dest[1], 0x00);
    EXPECT_EQ(dest[2], 0x3F);
}

TEST(PackedBits, FillNibblesFromEveryStart)
{
    for (int first = 0; first < 4; ++first)
        for (int count = 0; count <= 9; ++count)
        {
            std::vector<BYTE> got = Pattern(8);
            std::vector<BYTE> want = got;
            for (int i = 0; i < count; ++i)
                PutPackedIndex4(want.data(), first + i, 0x7);
            // The pointer is at the byte of the first pixel; values wider
            // than a nibble write their low 4 bits only.
            FillNibbles(0x37, got.data() + first / 2, first, count);
            EXPECT_EQ(got, want) << "first " << first << " count " << count;
        }
}

TEST(PackedBits, FillThreeNibblesFromIndexOne)
{
    BYTE b[2] = {0x12, 0x34};
    FillNibbles(0xA, b, 1, 3);
    EXPECT_EQ(b[0], 0x1A);
    EXPECT_EQ(b[1], 0xAA);
}

#include "BorderIndexTable.h"
#include "ImageAccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// Entries of channel k's table for indices first..last.
std::vector<BorderEntry> Entries(const CBorderIndexTable& t, int first, int last, int k = 0)
{
    std::vector<BorderEntry> out;
    for (int i = first; i <= last; ++i)
        out.push_back(t.Table(k)[i]);
    return out;
}

class BorderIndexTableTest : public ::testing::Test
{
  protected:
    void TearDown() override { EXPECT_TRUE(BorderTableCache().empty()) << "a test leaked a table block"; }
};
} // namespace

TEST(MirrorIndex, FoldsBothSidesDifferently)
{
    struct Case
    {
        int n;
        int first;
        std::vector<int> mapped;
    };
    const Case cases[] = {
        {5, -3, {3, 2, 1, 0, 1, 2, 3, 4, 4, 3, 2}},
        {2, -3, {1, 0, 1, 0, 1, 1, 0, 1}},
        {1, -4, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // More than one length past an edge: a saw, not a periodic reflection.
        {3, -7, {1, 0, 2, 1, 0, 2, 1, 0, 1, 2, 2, 1, 0, 2, 1, 0}},
    };
    for (const Case& c : cases)
        for (size_t j = 0; j < c.mapped.size(); ++j)
            EXPECT_EQ(MirrorIndex(c.first + int(j), c.n), c.mapped[j])
                << "n " << c.n << " i " << c.first + int(j);
    EXPECT_EQ(MirrorIndex(INT32_MIN + 1, 7), int32_t((int64_t(INT32_MAX)) % 7));
    EXPECT_EQ(MirrorIndex(INT32_MIN, 7), int32_t((-int64_t(INT32_MIN)) % 7));
}

TEST_F(BorderIndexTableTest, OneChannelTablesHoldMirroredIndices)
{
    {
        const CBorderIndexTable t(5, 1);
        EXPECT_EQ(Entries(t, -3, 7), (std::vector<BorderEntry>{3, 2, 1, 0, 1, 2, 3, 4, 4, 3, 2}));
        // The full reach of 256 entries past both edges.
        EXPECT_EQ(t.Table()[-256], BorderEntry(MirrorIndex(-256, 5)));
        EXPECT_EQ(t.Table()[5 + 255], BorderEntry(MirrorIndex(260, 5)));
    }
    {
        const CBorderIndexTable t(2, 1);
        EXPECT_EQ(Entries(t, -3, 4), (std::vector<BorderEntry>{1, 0, 1, 0, 1, 1, 0, 1}));
    }
    {
        const CBorderIndexTable t(1, 1);
        EXPECT_EQ(Entries(t, -256, 256), std::vector<BorderEntry>(513, 0));
    }
}

TEST_F(BorderIndexTableTest, InterleavedChannelsGiveByteOffsets)
{
    const CBorderIndexTable t(4, 3);
    EXPECT_EQ(t.Table(0)[-1], 3u); // mapped 1 x 3
    EXPECT_EQ(t.Table(2)[4], 11u); // mapped 3 x 3 + 2
    EXPECT_EQ(t.Table(1)[-2], 7u); // mapped 2 x 3 + 1
    for (int i = -256; i < 4 + 256; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(t.Table(k)[i], BorderEntry(MirrorIndex(i, 4) * 3 + k)) << i << " " << k;
}

TEST_F(BorderIndexTableTest, WideDimensionsIndexPastSixteenBits)
{
    // 70000 positions of 4 channels: offsets run far beyond 65535.
    const CBorderIndexTable t(70000, 4);
    EXPECT_EQ(t.Table(3)[69999], 69999u * 4 + 3);
    EXPECT_EQ(t.Table(0)[70000], 69999u * 4);
    EXPECT_EQ(t.Table(2)[-1], 1u * 4 + 2);
    EXPECT_EQ(t.Table(0)[66000], 264000u);
}

TEST_F(BorderIndexTableTest, EqualKeysShareOneBlockUntilTheLastRelease)
{
    auto a = std::make_unique<CBorderIndexTable>(640, 1);
    auto b = std::make_unique<CBorderIndexTable>(640, 1);
    ASSERT_EQ(BorderTableCache().size(), 1u);
    EXPECT_EQ(a->Block(), b->Block());
    EXPECT_EQ(a->Block()->refCount, 2);

    const CBorderIndexTable other(480, 1);
    EXPECT_EQ(BorderTableCache().size(), 2u);
    EXPECT_NE(other.Block(), a->Block());

    a.reset();
    ASSERT_EQ(BorderTableCache().size(), 2u);
    EXPECT_EQ(b->Block()->refCount, 1);
    EXPECT_EQ(b->Table()[640], 639u);
    b.reset();
    ASSERT_EQ(BorderTableCache().size(), 1u);
    EXPECT_EQ(BorderTableCache()[0], other.Block());
}

TEST_F(BorderIndexTableTest, KeysDifferingInChannelCountGetTheirOwnBlocks)
{
    const CBorderIndexTable one(8, 1), three(8, 3);
    EXPECT_NE(one.Block(), three.Block());
    EXPECT_EQ(BorderTableCache().size(), 2u);
}

TEST_F(BorderIndexTableTest, CopiesAndAssignmentsShareAndRelease)
{
    CBorderIndexTable a(16, 2);
    CBorderIndexTable b(a);
    EXPECT_EQ(b.Block(), a.Block());
    EXPECT_EQ(a.Block()->refCount, 2);
    EXPECT_EQ(b.Length(), 16);
    EXPECT_EQ(b.ChannelCount(), 2);

    CBorderIndexTable c(9, 1);
    c = a; // the 9-sample block goes with c's only share
    EXPECT_EQ(BorderTableCache().size(), 1u);
    EXPECT_EQ(a.Block()->refCount, 3);
    EXPECT_EQ(c.Table(1)[-1], 3u);

    c = c;
    EXPECT_EQ(a.Block()->refCount, 3);

    c = CBorderIndexTable(); // a handle without block
    EXPECT_EQ(c.Block(), nullptr);
    EXPECT_EQ(c.Table(0), nullptr);
    EXPECT_EQ(c.Length(), 0);
    EXPECT_EQ(a.Block()->refCount, 2);

    c.Release(); // harmless twice
    b.Release();
    EXPECT_EQ(a.Block()->refCount, 1);
}

TEST_F(BorderIndexTableTest, BadKeysAreRefused)
{
    struct Key
    {
        int32_t length, channels, rule;
    };
    const Key bad[] = {{0, 1, BORDER_MIRROR},
                       {-5, 1, BORDER_MIRROR},
                       {5, 0, BORDER_MIRROR},
                       {5, 5, BORDER_MIRROR},
                       {5, 1, 0},
                       {INT32_MAX, 4, BORDER_MIRROR}};
    for (const Key& k : bad)
        EXPECT_THROW(CBorderIndexTable(k.length, k.channels, k.rule), std::invalid_argument)
            << k.length << " " << k.channels << " " << k.rule;

    // A refused acquire leaves the handle's own share alone.
    CBorderIndexTable t(3, 1);
    EXPECT_THROW(t.Acquire(0, 1), std::invalid_argument);
    EXPECT_EQ(t.Table()[3], 2u);
}

TEST_F(BorderIndexTableTest, RowAccessorReadsMirroredChannels)
{
    const uint8_t row[] = {10, 11, 12, 20, 21, 22, 30, 31, 32}; // three RGB-like positions
    const TRowAccessor<const uint8_t> acc(row, 3, 3);
    EXPECT_EQ(acc.RowIndex(), -1);
    EXPECT_EQ(acc.Length(), 3);
    EXPECT_EQ(acc[-1], 20);
    EXPECT_EQ(acc[3], 30);
    EXPECT_EQ(acc.At(-2, 2), 32);
    EXPECT_EQ(acc.At(4, 1), 21);

    // A column offset shifts every index before mirroring.
    const TRowAccessor<const uint8_t> shifted(row, 3, 3, 2);
    EXPECT_EQ(shifted[0], 30);
    EXPECT_EQ(shifted[1], 30);
    EXPECT_EQ(shifted.At(-3, 1), 21);

    TRowAccessor<const uint8_t> copy;
    EXPECT_EQ(copy.Row(), nullptr);
    copy = shifted;
    EXPECT_EQ(copy.At(2, 2), 22);
    EXPECT_EQ(BorderTableCache().size(), 1u);
}

TEST_F(BorderIndexTableTest, ImageAccessorMirrorsRowsAndColumns)
{
    // 4 x 3 plane, sample (x, y) = 10 y + x.
    uint8_t samples[3][4];
    const uint8_t* rows[3];
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 4; ++x)
            samples[y][x] = uint8_t(10 * y + x);
        rows[y] = samples[y];
    }
    TImageAccessor<const uint8_t> acc(rows, 4, 3, 1);
    EXPECT_EQ(acc.Row().RowIndex(), 0);
    EXPECT_EQ(acc.Row()[0], 0);

    ASSERT_TRUE(acc.SelectRow(-1));
    EXPECT_EQ(acc.Row().RowIndex(), -1);
    EXPECT_EQ(acc.Row()[2], 12); // row -1 is row 1
    ASSERT_TRUE(acc.SelectRow(3));
    EXPECT_EQ(acc.Row()[-1], 21); // row 3 is row 2
    EXPECT_EQ(acc.At(4, -2), 23);
    EXPECT_EQ(acc.At(-1, 4), 11);

    EXPECT_TRUE(acc.SelectRow(3 + 255));
    EXPECT_FALSE(acc.SelectRow(3 + 256));
    EXPECT_FALSE(acc.SelectRow(-257));
    EXPECT_EQ(acc.Row().RowIndex(), 3 + 255);

    // The row and column tables of a plane are two blocks (height 3, width 4).
    EXPECT_EQ(BorderTableCache().size(), 2u);
}

TEST_F(BorderIndexTableTest, ImageAccessorOffsetsAndOwnedRows)
{
    uint8_t samples[2][2] = {{1, 2}, {3, 4}};
    auto* rows = new const uint8_t* [2] { samples[0], samples[1] };
    {
        TImageAccessor<const uint8_t> acc(rows, 2, 2, 1, 1, 1);
        EXPECT_EQ(acc.Row().RowIndex(), 0);
        EXPECT_EQ(acc.Row()[0], 4);   // (0, 0) reads position (1, 1)
        EXPECT_EQ(acc.At(-1, -1), 1); // position (0, 0)
        EXPECT_EQ(acc.At(1, 0), 4);   // position (2, 1): column 2 mirrors to 1
        acc.SetOwnsRows(true);        // the row array goes with the accessor
    }
    {
        // A row offset beyond the tables' reach leaves no row selected.
        const uint8_t* plain[2] = {samples[0], samples[1]};
        const TImageAccessor<const uint8_t> far(plain, 2, 2, 1, 0, 300);
        EXPECT_EQ(far.Row().RowIndex(), -1);
        EXPECT_THROW(TImageAccessor<const uint8_t>(plain, 2, 0, 1), std::invalid_argument);
    }
}

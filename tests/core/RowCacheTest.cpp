#include "BandedImage.h"
#include "ByteBuffer.h"
#include "KernelTable.h"
#include "RowCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Conversions the cache makes, through a test conversion table between
// gray8 and RGBA8.
int g_cacheConversions = 0;

void Gray8ToRgba8(const CRowOpDef*, CRowDesc* rows)
{
    ++g_cacheConversions;
    for (int i = 0; i < rows->dest.count; ++i)
    {
        BYTE* p = rows->dest.pixels + 4 * i;
        p[0] = p[1] = p[2] = rows->source.pixels[i];
        p[3] = 255;
    }
}

void Rgba8ToGray8(const CRowOpDef*, CRowDesc* rows)
{
    ++g_cacheConversions;
    for (int i = 0; i < rows->dest.count; ++i)
        rows->dest.pixels[i] = rows->source.pixels[4 * i + 1];
}

const CKernelEntry kCopies[] = {
    {8, 5, 0, 0, Gray8ToRgba8}, {5, 8, 0, 0, Rgba8ToGray8}, {0, 0, 0, 0, nullptr}};

// Row locks of the image: a view that copies rows unchanged and counts
// its conversions into the buffer (locks) and back (last releases).
int g_rowLocks = 0;
int g_rowWriteBacks = 0;

void CountingRead(const CBandedImage*, BYTE* destination, const BYTE* source, int count)
{
    ++g_rowLocks;
    std::memcpy(destination, source, size_t(count));
}

void CountingWrite(const CBandedImage*, BYTE* destination, const BYTE* source, int count)
{
    ++g_rowWriteBacks;
    std::memcpy(destination, source, size_t(count));
}

class RowCacheTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_previous = ReplaceKernelTable(KernelFamily::RowCopy, kCopies);
        g_cacheConversions = g_rowLocks = g_rowWriteBacks = 0;
        ASSERT_EQ(image.Create(16, 10, PixelFormat::Gray8).GetCode(), CORE_OK);
        for (int y = 0; y < 10; ++y)
        {
            BYTE* row = nullptr;
            ASSERT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
            for (int x = 0; x < 16; ++x)
                row[x] = BYTE(y * 16 + x);
        }
        ASSERT_EQ(image.SetRowConverters(CountingRead, CountingWrite, VIEW_ACCESS_READ_WRITE).GetCode(),
                  CORE_OK);
    }
    void TearDown() override { ReplaceKernelTable(KernelFamily::RowCopy, m_previous); }

    BYTE StoredPixel(int x, int y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
        return row[x];
    }

    CBandedImage image;
    const CKernelEntry* m_previous = nullptr;
};
} // namespace

TEST_F(RowCacheTest, SlotsAreReusedWithoutConvertingAgain)
{
    CRowCache cache(PixelFormat::Rgba8, false);
    ASSERT_TRUE(cache.Bind(&image, 2));
    ASSERT_TRUE(cache.IsConverting());
    EXPECT_EQ(cache.GetRowSize(), 64);

    BYTE* row5 = cache.GetRow(5, 0, 16);
    BYTE* row6 = cache.GetRow(6, 0, 16);
    ASSERT_NE(row5, nullptr);
    ASSERT_NE(row6, nullptr);
    EXPECT_EQ(row5[4 * 3], 5 * 16 + 3);
    EXPECT_EQ(row6[4 * 3 + 3], 255);
    EXPECT_EQ(g_cacheConversions, 2);
    EXPECT_EQ(cache.GetRow(7, 0, 16), nullptr); // every slot in use

    cache.ReleaseRow(5);
    BYTE* row7 = cache.GetRow(7, 0, 16); // takes row 5's slot, the only idle one
    EXPECT_EQ(row7, row5);
    EXPECT_EQ(row7[4 * 3], 7 * 16 + 3);
    EXPECT_EQ(g_cacheConversions, 3);

    // Row 6 is still held: the same buffer, no conversion, no new lock.
    const int locks = g_rowLocks;
    EXPECT_EQ(cache.GetRow(6, 0, 16), row6);
    EXPECT_EQ(g_cacheConversions, 3);
    EXPECT_EQ(g_rowLocks, locks);

    // An idle row is locked again but not converted again.
    cache.ReleaseRow(6);
    cache.ReleaseRow(6);
    EXPECT_EQ(cache.GetRow(6, 0, 16), row6);
    EXPECT_EQ(g_cacheConversions, 3);
    EXPECT_EQ(g_rowLocks, locks + 1);
    cache.ReleaseRow(6);
    cache.ReleaseRow(7);
}

TEST_F(RowCacheTest, WriteBackConvertsAtEachReleaseAndGivesTheRowBackOnce)
{
    CRowCache cache(PixelFormat::Rgba8, true);
    ASSERT_TRUE(cache.Bind(&image, 1));
    BYTE* row = cache.GetRow(3, 0, 16);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(g_cacheConversions, 0); // write-back mode converts nothing in
    EXPECT_EQ(cache.GetRow(3, 0, 16), row);
    for (int x = 0; x < 16; ++x)
        row[4 * x + 1] = BYTE(200 + x);

    cache.ReleaseRow(3);
    EXPECT_EQ(g_cacheConversions, 1);
    EXPECT_EQ(g_rowWriteBacks, 0); // the image row is still locked
    cache.ReleaseRow(3);
    EXPECT_EQ(g_cacheConversions, 2);
    EXPECT_EQ(g_rowWriteBacks, 1);
    EXPECT_EQ(StoredPixel(0, 3), 200);
    EXPECT_EQ(StoredPixel(15, 3), 215);

    cache.ReleaseRow(3); // idle: nothing more
    cache.ReleaseRow(9); // not held: nothing
    EXPECT_EQ(g_cacheConversions, 2);
    EXPECT_EQ(g_rowWriteBacks, 1);
}

TEST_F(RowCacheTest, SameFormatNeedsNoConversion)
{
    CRowCache cache(PixelFormat::Gray8, false);
    ASSERT_TRUE(cache.Bind(&image, 4));
    EXPECT_FALSE(cache.IsConverting());
    EXPECT_EQ(cache.GetRowSize(), 16);
    CRowCache rgb(PixelFormat::Rgb8, false);
    ASSERT_TRUE(rgb.Bind(&image, 1));
    EXPECT_EQ(rgb.GetRowSize(), 48);
    CRowCache oneBit(PixelFormat::Index1, false);
    ASSERT_TRUE(oneBit.Bind(&image, 1));
    EXPECT_EQ(oneBit.GetRowSize(), 4); // 16 bits padded to 4 bytes
}

TEST_F(RowCacheTest, FailedBindLeavesTheCacheUnbound)
{
    CRowCache cache(PixelFormat::Rgba8, false);
    FailNextBufferAllocations(1, 1); // the second slot buffer
    EXPECT_FALSE(cache.Bind(&image, 2));
    FailNextBufferAllocations(0);
    EXPECT_EQ(cache.GetRow(0, 0, 16), nullptr);
    EXPECT_FALSE(cache.Bind(nullptr, 2));
    EXPECT_FALSE(cache.Bind(&image, -1));
    // A later bind works.
    EXPECT_TRUE(cache.Bind(&image, 2));
    EXPECT_NE(cache.GetRow(0, 0, 16), nullptr);
    cache.ReleaseRow(0);
}

TEST_F(RowCacheTest, DestroyingACacheGivesHeldRowsBack)
{
    {
        CRowCache cache(PixelFormat::Rgba8, false);
        ASSERT_TRUE(cache.Bind(&image, 1));
        ASSERT_NE(cache.GetRow(2, 0, 16), nullptr);
    }
    EXPECT_EQ(g_rowWriteBacks, 1);
    // The row is free to be locked with another span.
    BYTE* row = nullptr;
    EXPECT_EQ(image.LockRowSpan(&row, 2, 4, 4).GetCode(), CORE_OK);
    image.ReleaseRow(2);
}

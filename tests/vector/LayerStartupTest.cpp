#include "ByteBuffer.h"
#include "ConeWeights.h"
#include "KernelWeightCache.h"
#include "ObjectCache.h"
#include "RasterizerScratch.h"

#include <gtest/gtest.h>

namespace
{
class CTracked : public CRefObject
{
  public:
    explicit CTracked(int* deletions) : m_deletions(deletions) {}
    ~CTracked() override { ++*m_deletions; }

  private:
    int* m_deletions;
};
} // namespace

TEST(ObjectCache, ZeroCapacityAllocatesNothing)
{
    for (int capacity : {0, -3})
    {
        CObjectCache cache(capacity);
        FailNextBufferAllocations(1); // would make any allocation fail
        EXPECT_TRUE(cache.Init());
        FailNextBufferAllocations(0);
        EXPECT_FALSE(cache.HasSlots());
        int deletions = 0;
        auto* object = new CTracked(&deletions);
        EXPECT_FALSE(cache.Add(object));
        EXPECT_EQ(object->RefCount(), 1);
        CRefObject::Release(object);
        EXPECT_EQ(deletions, 1);
    }
    // The process cache has the system's capacity of 0.
    EXPECT_EQ(GetObjectCache().Capacity(), 0);
    EXPECT_TRUE(InitObjectCache());
    EXPECT_FALSE(GetObjectCache().HasSlots());
    FreeObjectCache();
    EXPECT_EQ(GetObjectCache().Count(), 0);
}

TEST(ObjectCache, FreeReleasesEveryCachedObject)
{
    CObjectCache cache(3);
    ASSERT_TRUE(cache.Init());
    EXPECT_TRUE(cache.HasSlots());

    int deletions = 0;
    auto* onlyCached = new CTracked(&deletions);
    auto* sharedWithCaller = new CTracked(&deletions);
    ASSERT_TRUE(cache.Add(onlyCached));
    ASSERT_TRUE(cache.Add(sharedWithCaller));
    EXPECT_EQ(onlyCached->RefCount(), 2);
    CRefObject::Release(onlyCached);
    EXPECT_EQ(cache.Count(), 2);

    cache.Free();
    EXPECT_EQ(deletions, 1); // the one the caller still holds survives
    EXPECT_EQ(sharedWithCaller->RefCount(), 1);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_FALSE(cache.HasSlots());
    CRefObject::Release(sharedWithCaller);
    EXPECT_EQ(deletions, 2);
    CRefObject::Release(nullptr); // ignored
}

TEST(ObjectCache, FullOrFailedCacheRefuses)
{
    CObjectCache cache(1);
    FailNextBufferAllocations(1);
    EXPECT_FALSE(cache.Init());
    EXPECT_FALSE(cache.HasSlots());
    ASSERT_TRUE(cache.Init());

    int deletions = 0;
    auto* a = new CTracked(&deletions);
    auto* b = new CTracked(&deletions);
    EXPECT_TRUE(cache.Add(a));
    EXPECT_FALSE(cache.Add(b));
    EXPECT_FALSE(cache.Add(nullptr));
    CRefObject::Release(a);
    CRefObject::Release(b);
    EXPECT_EQ(deletions, 1);
    // The destructor frees what is left.
    {
        CObjectCache scoped(1);
        ASSERT_TRUE(scoped.Init());
        auto* c = new CTracked(&deletions);
        scoped.Add(c);
        CRefObject::Release(c);
    }
    cache.Free();
    EXPECT_EQ(deletions, 3);
}

TEST(RasterizerScratch, LentToOneAtATimeAndFreedAtShutdown)
{
    EXPECT_FALSE(IsRasterizerScratchAllocated());
    EXPECT_EQ(FreeRasterizerScratch(), 0); // nothing to free

    void* first = AcquireRasterizerScratch();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsRasterizerScratchInUse());
    static_cast<unsigned char*>(first)[kRasterScratchBytes - 1] = 1; // the whole block is usable
    EXPECT_EQ(AcquireRasterizerScratch(), nullptr);                  // lent out already
    int other = 0;
    ReleaseRasterizerScratch(&other); // not the block: ignored
    EXPECT_TRUE(IsRasterizerScratchInUse());
    ReleaseRasterizerScratch(first);
    EXPECT_FALSE(IsRasterizerScratchInUse());

    // Allocated once: the next borrower gets the same block.
    EXPECT_EQ(AcquireRasterizerScratch(), first);
    ReleaseRasterizerScratch(first);

    EXPECT_EQ(FreeRasterizerScratch(), 0);
    EXPECT_FALSE(IsRasterizerScratchAllocated());
    EXPECT_EQ(FreeRasterizerScratch(), 0);
}

TEST(RasterizerScratch, FailedAllocationLendsNothing)
{
    FailNextBufferAllocations(1);
    EXPECT_EQ(AcquireRasterizerScratch(), nullptr);
    EXPECT_FALSE(IsRasterizerScratchAllocated());
    EXPECT_FALSE(IsRasterizerScratchInUse());
    void* block = AcquireRasterizerScratch();
    EXPECT_NE(block, nullptr);
    ReleaseRasterizerScratch(block);
    FreeRasterizerScratch();
}

TEST(ConeWeights, PairsJoinEachWeightWithItsMirror)
{
    EXPECT_TRUE(BuildConeWeightTable());
    const uint32_t(*pairs)[5] = GetConeWeightPairs();
    for (int dy = 0; dy < 5; ++dy)
        for (int c = 0; c < 5; ++c)
        {
            EXPECT_EQ(pairs[dy][c] & 0xFFFF, kConeWeights[dy][c]) << dy << "," << c;
            EXPECT_EQ(pairs[dy][c] >> 16, kConeWeights[dy][4 - c]) << dy << "," << c;
        }
    EXPECT_EQ(pairs[0][0], 3912u);                // (3912, 0)
    EXPECT_EQ(pairs[1][1], 2529u | (819u << 16)); // (2529, 819)
    EXPECT_EQ(pairs[2][3], 385u | (1725u << 16)); // (385, 1725)
}

TEST(ConeWeights, FullyCoveredNeighbourhoodGivesFullCoverage)
{
    // A pixel takes the weights of the subsamples up to 3 away on each side.
    uint32_t sum = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            sum += kConeWeights[dy < 0 ? -dy : dy][dx < 0 ? -dx : dx];
    EXPECT_EQ(sum, 65512u);
    EXPECT_EQ(sum >> 8, 255u);

    // The same through the pairs, as the cone filter adds them: a row of 4 x 4
    // fully covered blocks, each subsample adding its pair to its own pixel
    // (low half) and the next (high half) in one addition.
    uint32_t accumulators[8] = {};
    const uint32_t(*pairs)[5] = GetConeWeightPairs();
    for (int block = 0; block < 3; ++block)
        for (int ry = 0; ry < 4; ++ry)
            for (int c = 0; c < 4; ++c)
            {
                const uint32_t current = pairs[ry][c], next = pairs[4 - ry][c];
                accumulators[block] += current & 0xFFFF; // this row of pixels
                accumulators[block + 1] += current >> 16;
                accumulators[4 + block] += next & 0xFFFF; // the row below
                accumulators[4 + block + 1] += next >> 16;
            }
    // Pixel 1 has covered blocks on both sides. What pixel 1 of the row below
    // receives from these subsample rows equals, by symmetry, what pixel 1
    // receives from a covered row above: together, its whole neighbourhood.
    EXPECT_EQ(accumulators[1] + accumulators[4 + 1], 65512u);
}

TEST(KernelWeightCache, EmptyUntilAKernelIsBuilt)
{
    // The process cache starts as a fresh one does (other tests of this
    // program may have built kernels into it since).
    const CKernelWeightCache fresh;
    EXPECT_EQ(fresh.type, -1);
    EXPECT_EQ(fresh.size, -1);
    CKernelWeightCache& cache = GetKernelWeightCache();
    EXPECT_EQ(&cache, &GetKernelWeightCache());
    EXPECT_TRUE(cache.lock.Lock());
    EXPECT_TRUE(cache.lock.Unlock());
}

#include "ByteBuffer.h"
#include "CRuntime.h"
#include "CoreResult.h"
#include "ImagingLibrary.h"
#include "ObjectCache.h"
#include "RasterizerScratch.h"

#include <gtest/gtest.h>

namespace
{
// Every test starts and ends with the library shut down and the layer's
// object cache at its system capacity of 0.
class ImagingLibraryTest : public ::testing::Test
{
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ExitImagingLibrary();
        GetObjectCache().SetCapacity(0);
        FailNextBufferAllocations(0);
        FreeRasterizerScratch();
    }
};

// A table provider over tables of its own, counting its calls.
struct ProvidedTables
{
    static inline BYTE div255[kDiv255TableSize];
    static inline BYTE noise[kNoiseTableSide * kNoiseTableSide];
    static inline BYTE sqrt[kSqrtTableSize];
    static inline uint32_t ratio[kRatioTableSize];
    static inline int missingIndex = -1; // the index answered with null
    static inline int calls = 0;

    static void* Provide(int index)
    {
        ++calls;
        if (index == missingIndex)
            return nullptr;
        switch (index)
        {
        case 0:
            return div255;
        case 1:
            return ratio;
        case 2:
            return sqrt;
        case 3:
            return noise;
        }
        return nullptr;
    }
};

// A counted object that reports its deletion.
class CTracked : public CRefObject
{
  public:
    explicit CTracked(bool* deleted) : m_deleted(deleted) {}
    ~CTracked() override { *m_deleted = true; }

  private:
    bool* m_deleted;
};

void ExpectNoBlendTables()
{
    EXPECT_EQ(GetDiv255Table(), nullptr);
    EXPECT_EQ(GetNoiseTable(), nullptr);
    EXPECT_EQ(GetSqrtTable(), nullptr);
    EXPECT_EQ(GetRatioTable(), nullptr);
}
} // namespace

TEST_F(ImagingLibraryTest, TablesHoldTheirEntries)
{
    ExpectNoBlendTables();
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);

    const BYTE* div255 = GetDiv255Table();
    ASSERT_NE(div255, nullptr);
    // Entry i is (i + 128) / 255 over the whole table, rounding at the
    // half-way points 127.5 + 255 k.
    struct
    {
        size_t index;
        int value;
    } div255Cases[] = {{0, 0}, {126, 0}, {127, 1}, {381, 1}, {382, 2}, {383, 2}, {65025, 255}};
    for (auto c : div255Cases)
        EXPECT_EQ(div255[c.index], c.value) << "Div255Table[" << c.index << "]";
    for (size_t i = 0; i < kDiv255TableSize; ++i)
        ASSERT_EQ(div255[i], (i + 128) / 255) << "Div255Table[" << i << "]";
    // A product of two bytes divided by 255 and rounded to nearest.
    for (int x = 0; x < 256; x += 5)
        for (int y = 0; y < 256; y += 3)
            ASSERT_EQ(div255[x * y], static_cast<int>(x * y / 255.0 + 0.5)) << x << " x " << y;

    const BYTE* sqrtTable = GetSqrtTable();
    ASSERT_NE(sqrtTable, nullptr);
    struct
    {
        int index, value;
    } sqrtCases[] = {{0, 0}, {1, 15}, {64, 127}, {128, 180}, {254, 254}, {255, 255}};
    for (auto c : sqrtCases)
        EXPECT_EQ(sqrtTable[c.index], c.value) << "SqrtTable[" << c.index << "]";

    const uint32_t* ratio = GetRatioTable();
    ASSERT_NE(ratio, nullptr);
    struct
    {
        int a, b;
        uint32_t value;
    } ratioCases[] = {{1, 1, 65536}, {0, 5, 0}, {128, 255, 32897}, {255, 1, 16711680}, {1, 3, 21845},
                      {2, 3, 43691}, {7, 0, 0}, {255, 0, 0},       {255, 255, 65536},  {254, 255, 65279}};
    for (auto c : ratioCases)
        EXPECT_EQ(ratio[c.a * 256 + c.b], c.value) << "RatioTable[" << c.a << "][" << c.b << "]";

    const BYTE* unpremultiply = GetUnpremultiplyTable();
    struct
    {
        int a, c, value;
    } unpremultiplyCases[] = {{0, 200, 0},     {0, 0, 0},      {255, 200, 200},
                              {255, 0, 0},     {100, 50, 127}, {100, 100, 255},
                              {100, 200, 255}, {1, 1, 255},    {254, 253, 253}};
    for (auto c : unpremultiplyCases)
        EXPECT_EQ(unpremultiply[c.a * 256 + c.c], c.value)
            << "UnpremultiplyTable[" << c.a << "][" << c.c << "]";
}

TEST_F(ImagingLibraryTest, NoiseTableIsTheWindowsSequenceAfterSeedOne)
{
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    const BYTE* noise = GetNoiseTable();
    ASSERT_NE(noise, nullptr);
    const int firstRow[] = {41, 179, 238, 84, 119};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(noise[column], firstRow[column]) << "NoiseTable[0][" << column << "]";
    for (int i = 0; i < kNoiseTableSide * kNoiseTableSide; ++i)
        ASSERT_LT(noise[i], 254) << "NoiseTable entry " << i;
}

TEST_F(ImagingLibraryTest, NoiseTableDoesNotDependOnEarlierRandUse)
{
    WinSrand(99);
    WinRand();
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_EQ(GetNoiseTable()[0], 41);
    EXPECT_EQ(GetNoiseTable()[1], 179);
}

TEST_F(ImagingLibraryTest, StartsOnceAndShutsDownOnce)
{
    EXPECT_EQ(ExitImagingLibrary(), CORE_OK); // not started: nothing to do

    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    const BYTE* div255 = GetDiv255Table();
    const BYTE* noise = GetNoiseTable();
    const BYTE* sqrtTable = GetSqrtTable();
    const uint32_t* ratio = GetRatioTable();

    // A second start-up answers 0 and builds nothing.
    EXPECT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_EQ(GetDiv255Table(), div255);
    EXPECT_EQ(GetNoiseTable(), noise);
    EXPECT_EQ(GetSqrtTable(), sqrtTable);
    EXPECT_EQ(GetRatioTable(), ratio);

    const BYTE* unpremultiply = GetUnpremultiplyTable();
    EXPECT_EQ(ExitImagingLibrary(), CORE_OK);
    ExpectNoBlendTables();
    // The un-premultiply table is static and stays.
    EXPECT_EQ(GetUnpremultiplyTable(), unpremultiply);
    EXPECT_EQ(unpremultiply[100 * 256 + 50], 127);
    EXPECT_EQ(ExitImagingLibrary(), CORE_OK);

    // The library can be started again after a shutdown.
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_EQ(GetDiv255Table()[65025], 255);
}

TEST_F(ImagingLibraryTest, ProvidedTablesAreUsedAndNotFreed)
{
    ProvidedTables::missingIndex = -1;
    ProvidedTables::calls = 0;
    ASSERT_EQ(InitImagingLibrary(&ProvidedTables::Provide), CORE_OK);
    EXPECT_EQ(ProvidedTables::calls, 4);
    EXPECT_EQ(GetDiv255Table(), ProvidedTables::div255);
    EXPECT_EQ(GetRatioTable(), ProvidedTables::ratio);
    EXPECT_EQ(GetSqrtTable(), ProvidedTables::sqrt);
    EXPECT_EQ(GetNoiseTable(), ProvidedTables::noise);
    // The un-premultiply table is built here in any case.
    EXPECT_EQ(GetUnpremultiplyTable()[100 * 256 + 100], 255);

    // Shutdown leaves the provider's tables alone (static arrays here: a free
    // would be caught by the sanitizer build).
    EXPECT_EQ(ExitImagingLibrary(), CORE_OK);
    EXPECT_EQ(GetDiv255Table(), ProvidedTables::div255);

    // A later start-up without a provider builds tables of its own.
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_NE(GetDiv255Table(), ProvidedTables::div255);
    EXPECT_EQ(GetDiv255Table()[127], 1);
}

TEST_F(ImagingLibraryTest, MissingProvidedTableFailsWithoutLeavingAPartialSet)
{
    for (int missing = 0; missing < 4; ++missing)
    {
        ProvidedTables::missingIndex = missing;
        EXPECT_EQ(InitImagingLibrary(&ProvidedTables::Provide), CORE_INVALID) << "missing table " << missing;
        ExpectNoBlendTables();
    }
    ProvidedTables::missingIndex = -1;
    EXPECT_EQ(InitBlendTables(&ProvidedTables::Provide), true);
    EXPECT_TRUE(FreeBlendTables());
}

TEST_F(ImagingLibraryTest, TableAllocationFailureFailsWithoutLeavingAPartialSet)
{
    // Tables are allocated noise, sqrt, ratio, Div255: fail each in turn. Even
    // when Div255Table itself could be made, no kernel may find it while
    // another table is missing.
    for (int failing = 0; failing < 4; ++failing)
    {
        FailNextBufferAllocations(1, failing);
        EXPECT_EQ(InitImagingLibrary(), CORE_INVALID) << "allocation " << failing << " failed";
        ExpectNoBlendTables();
        EXPECT_EQ(ExitImagingLibrary(), CORE_OK);
    }
    // Once memory is back, start-up succeeds.
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_NE(GetDiv255Table(), nullptr);
}

TEST_F(ImagingLibraryTest, StartUpSizesTheLayerObjectCache)
{
    // In this system the capacity is 0: nothing is allocated.
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_FALSE(GetObjectCache().HasSlots());
    ExitImagingLibrary();

    GetObjectCache().SetCapacity(4);
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_TRUE(GetObjectCache().HasSlots());
    EXPECT_EQ(GetObjectCache().Count(), 0);
}

TEST_F(ImagingLibraryTest, ObjectCacheFailureFailsTheStartUp)
{
    GetObjectCache().SetCapacity(4);
    FailNextBufferAllocations(1, 4); // the four tables pass, the cache fails
    EXPECT_EQ(InitImagingLibrary(), CORE_INVALID);
    EXPECT_FALSE(GetObjectCache().HasSlots());
    // Nothing of the failed attempt stays installed (the shutdown of a
    // library that never started would not free it).
    ExpectNoBlendTables();
    EXPECT_EQ(ExitImagingLibrary(), CORE_OK);
    ExpectNoBlendTables();
    // The same with provided tables: they are dropped, not kept.
    FailNextBufferAllocations(1);
    EXPECT_EQ(InitImagingLibrary(&ProvidedTables::Provide), CORE_INVALID);
    ExpectNoBlendTables();
    FailNextBufferAllocations(0);
    // Not started, so a retry runs the whole start-up again (and frees the
    // tables of the failed attempt before building new ones).
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);
    EXPECT_TRUE(GetObjectCache().HasSlots());
}

TEST_F(ImagingLibraryTest, ShutdownEmptiesTheObjectCacheAndFreesTheRasterizerScratch)
{
    GetObjectCache().SetCapacity(2);
    ASSERT_EQ(InitImagingLibrary(), CORE_OK);

    bool deleted = false;
    auto* cached = new CTracked(&deleted);
    ASSERT_TRUE(GetObjectCache().Add(cached));
    CRefObject::Release(cached); // the cache now holds the only reference

    void* scratch = AcquireRasterizerScratch();
    ASSERT_NE(scratch, nullptr);
    ReleaseRasterizerScratch(scratch);
    ASSERT_TRUE(IsRasterizerScratchAllocated());

    EXPECT_EQ(ExitImagingLibrary(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(GetObjectCache().Count(), 0);
    EXPECT_FALSE(GetObjectCache().HasSlots());
    EXPECT_FALSE(IsRasterizerScratchAllocated());
}

#include "DefaultPalettes.h"
#include "PaletteCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
RGBQUAD Entry(int r, int g, int b)
{
    return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0};
}

// Counts the entries a search visits, measuring the squared distance.
int g_visits = 0;
uint32_t CountingDistance(BYTE r, BYTE g, BYTE b, const BYTE* e)
{
    ++g_visits;
    const int db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
    return uint32_t(dr * dr + dg * dg + db * db);
}

// Every test leaves the process-wide registry as it found it.
class PaletteCacheTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        for (const RGBQUAD* p : registered)
            UnregisterPaletteCache(p);
        EXPECT_EQ(PaletteCacheCount(), 0);
    }
    void Register(const RGBQUAD* p, int count)
    {
        RegisterPaletteCache(p, count);
        registered.push_back(p);
    }
    std::vector<const RGBQUAD*> registered;
};
} // namespace

TEST(FindNearestPaletteIndex, SmallestSquaredDistanceOverBlueGreenRedBytes)
{
    const RGBQUAD pal[] = {Entry(0, 0, 0), Entry(255, 0, 0), Entry(0, 255, 0), Entry(0, 0, 255)};
    EXPECT_EQ(FindNearestPaletteIndex(200, 30, 30, pal, 4), 1);
    EXPECT_EQ(FindNearestPaletteIndex(30, 200, 30, pal, 4), 2);
    EXPECT_EQ(FindNearestPaletteIndex(30, 30, 200, pal, 4), 3);
    EXPECT_EQ(FindNearestPaletteIndex(60, 60, 60, pal, 4), 0);
}

TEST(FindNearestPaletteIndex, TiesKeepTheLowerIndex)
{
    std::vector<RGBQUAD> pal(10, Entry(255, 255, 255));
    pal[3] = pal[7] = Entry(10, 20, 30);
    EXPECT_EQ(FindNearestPaletteIndex(12, 20, 30, pal.data(), 10), 3);
    // Equal distance on opposite sides: the first entry stays.
    const RGBQUAD two[] = {Entry(90, 0, 0), Entry(110, 0, 0)};
    EXPECT_EQ(FindNearestPaletteIndex(100, 0, 0, two, 2), 0);
}

TEST(FindNearestPaletteIndex, ExactMatchEndsTheSearch)
{
    const RGBQUAD pal[] = {Entry(5, 6, 7), Entry(5, 6, 7), Entry(0, 0, 0), Entry(1, 1, 1)};
    g_visits = 0;
    EXPECT_EQ(FindNearestPaletteIndex(5, 6, 7, pal, 4, 4, CountingDistance), 0);
    EXPECT_EQ(g_visits, 1);
    g_visits = 0;
    EXPECT_EQ(FindNearestPaletteIndex(0, 0, 0, pal, 4, 4, CountingDistance), 2);
    EXPECT_EQ(g_visits, 3);
}

TEST(FindNearestPaletteIndex, EmptyOrMissingPaletteGivesZero)
{
    const RGBQUAD pal[] = {Entry(1, 2, 3), Entry(4, 5, 6)};
    EXPECT_EQ(FindNearestPaletteIndex(4, 5, 6, pal, 0), 0);
    EXPECT_EQ(FindNearestPaletteIndex(4, 5, 6, pal, -3), 0);
    EXPECT_EQ(FindNearestPaletteIndex(4, 5, 6, nullptr, 2), 0);
}

TEST(FindNearestPaletteIndex, HonoursTheEntryStride)
{
    // Three-byte entries blue, green, red.
    const BYTE pal[] = {0, 0, 0, 9, 9, 9, 30, 20, 10};
    EXPECT_EQ(FindNearestPaletteIndex(10, 20, 30, pal, 3, 3), 2);
    EXPECT_EQ(FindNearestPaletteIndex(8, 8, 8, pal, 3, 3), 1);
}

TEST(FindNearestPaletteIndex, ResultIsSixteenBit)
{
    std::vector<RGBQUAD> pal(300, Entry(0, 0, 0));
    pal[299] = Entry(7, 7, 7);
    EXPECT_EQ(FindNearestPaletteIndex(7, 7, 7, pal.data(), 300), 299);
}

TEST_F(PaletteCacheTest, LookupWithoutCacheIsTheExactSearch)
{
    EXPECT_EQ(LookupPaletteIndex(1, 2, 3, nullptr, 5), -1);
    EXPECT_EQ(LookupPaletteIndex(100, 100, 100, GrayRampPalette, 256), 100);
    EXPECT_EQ(LookupPaletteIndex(255, 0, 0, SixteenColorPalette, 16), 9);
    // Components are taken as bytes.
    EXPECT_EQ(LookupPaletteIndex(256 + 40, 40, 40, GrayRampPalette, 256), 40);
    std::vector<RGBQUAD> pal(300, Entry(0, 0, 0));
    pal[299] = Entry(7, 7, 7);
    EXPECT_EQ(LookupPaletteIndex(7, 7, 7, pal.data(), 300), 299);
}

TEST_F(PaletteCacheTest, ColoursOfOneCellShareTheFirstAnswer)
{
    const RGBQUAD pal[] = {Entry(8, 4, 8), Entry(15, 7, 15), Entry(200, 200, 200)};
    EXPECT_EQ(CPaletteCache::Key(8, 4, 8), CPaletteCache::Key(15, 7, 15));
    Register(pal, 3);
    EXPECT_EQ(LookupPaletteIndex(8, 4, 8, pal, 3), 0);
    EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pal, 3), 0); // exact answer would be 1
    EXPECT_EQ(LookupPaletteIndex(199, 199, 199, pal, 3), 2);
}

TEST_F(PaletteCacheTest, FirstLookupOfACellSearchesWithItsFullComponents)
{
    const RGBQUAD pal[] = {Entry(8, 4, 8), Entry(15, 7, 15)};
    Register(pal, 2);
    EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pal, 2), 1);
    EXPECT_EQ(LookupPaletteIndex(8, 4, 8, pal, 2), 1);
}

TEST_F(PaletteCacheTest, CacheUsesTheCountGivenAtRegistration)
{
    const RGBQUAD pal[] = {Entry(0, 0, 0), Entry(255, 255, 255)};
    Register(pal, 1);
    EXPECT_EQ(LookupPaletteIndex(250, 250, 250, pal, 2), 0);
    UnregisterPaletteCache(pal);
    EXPECT_EQ(LookupPaletteIndex(250, 250, 250, pal, 2), 1);
}

TEST_F(PaletteCacheTest, KeepsOldAnswersUntilUnregistered)
{
    RGBQUAD pal[] = {Entry(0, 0, 0), Entry(255, 255, 255)};
    Register(pal, 2);
    EXPECT_EQ(LookupPaletteIndex(240, 240, 240, pal, 2), 1);
    pal[1] = Entry(0, 0, 0);
    pal[0] = Entry(255, 255, 255);
    EXPECT_EQ(LookupPaletteIndex(240, 240, 240, pal, 2), 1);
    UnregisterPaletteCache(pal);
    EXPECT_EQ(LookupPaletteIndex(240, 240, 240, pal, 2), 0);
}

TEST_F(PaletteCacheTest, AtMostFourPalettesHaveCaches)
{
    // Five palettes with the same two entries; a fifth registration is
    // ignored, so the fifth palette answers exactly.
    RGBQUAD pals[5][2];
    for (auto& p : pals)
    {
        p[0] = Entry(8, 4, 8);
        p[1] = Entry(15, 7, 15);
    }
    for (auto& p : pals)
        Register(p, 2);
    EXPECT_EQ(PaletteCacheCount(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LookupPaletteIndex(8, 4, 8, pals[i], 2), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pals[i], 2), 0) << "cached palette " << i;
    EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pals[4], 2), 1);

    // A freed slot is taken by the next registration.
    UnregisterPaletteCache(pals[1]);
    RegisterPaletteCache(pals[4], 2);
    EXPECT_EQ(PaletteCacheCount(), 4);
    EXPECT_EQ(LookupPaletteIndex(8, 4, 8, pals[4], 2), 0);
    EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pals[4], 2), 0);
}

TEST_F(PaletteCacheTest, RegistrationIsOncePerPalette)
{
    const RGBQUAD pal[] = {Entry(8, 4, 8), Entry(15, 7, 15)};
    RegisterPaletteCache(nullptr, 2);
    EXPECT_EQ(PaletteCacheCount(), 0);
    Register(pal, 2);
    Register(pal, 2);
    EXPECT_EQ(PaletteCacheCount(), 1);
    UnregisterPaletteCache(pal);
    EXPECT_EQ(PaletteCacheCount(), 0);
    EXPECT_EQ(LookupPaletteIndex(8, 4, 8, pal, 2), 0);
    EXPECT_EQ(LookupPaletteIndex(15, 7, 15, pal, 2), 1); // exact again
    UnregisterPaletteCache(pal);
    UnregisterPaletteCache(nullptr);
    EXPECT_EQ(PaletteCacheCount(), 0);
}

TEST(PaletteCacheDirect, AgreesWithTheExactSearchOnTheFirstColourOfEveryCell)
{
    auto cache = std::make_unique<CPaletteCache>(ColorCubePalette, 256);
    for (int r = 0; r < 256; r += 8)
        for (int g = 0; g < 256; g += 4)
            for (int b = 0; b < 256; b += 8)
                ASSERT_EQ(cache->Lookup(BYTE(r), BYTE(g), BYTE(b)),
                          FindNearestPaletteIndex(BYTE(r), BYTE(g), BYTE(b), ColorCubePalette, 256));
    // Every colour of a cell answers as its first colour did.
    for (int r = 0; r < 256; r += 37)
        for (int g = 0; g < 256; g += 29)
            for (int b = 0; b < 256; b += 41)
                ASSERT_EQ(
                    cache->Lookup(BYTE(r), BYTE(g), BYTE(b)),
                    FindNearestPaletteIndex(BYTE(r & ~7), BYTE(g & ~3), BYTE(b & ~7), ColorCubePalette, 256));
}

TEST(PaletteCacheDirect, KeyIsFiveSixFiveRedHighest)
{
    EXPECT_EQ(CPaletteCache::Key(255, 255, 255), 0xFFFF);
    EXPECT_EQ(CPaletteCache::Key(0xF8, 0, 0), 0xF800);
    EXPECT_EQ(CPaletteCache::Key(0, 0xFC, 0), 0x07E0);
    EXPECT_EQ(CPaletteCache::Key(0, 0, 0xF8), 0x001F);
    EXPECT_EQ(CPaletteCache::Key(7, 3, 7), 0);
}

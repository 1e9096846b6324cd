#include "RenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
void ExpectSettings(const CRenderSettings& s, int32_t renderMode, int32_t subsampleLevel, bool hairline,
                    double flatness, int32_t fillRule, bool glyphMask, int32_t glyphMaskLimit)
{
    EXPECT_EQ(s.m_renderMode, renderMode);
    EXPECT_EQ(s.m_subsampleLevel, subsampleLevel);
    EXPECT_EQ(s.m_hairline, hairline);
    EXPECT_EQ(s.m_flatness, flatness);
    EXPECT_EQ(s.m_fillRule, fillRule);
    EXPECT_EQ(s.m_glyphMask, glyphMask);
    EXPECT_EQ(s.m_glyphMaskLimit, glyphMaskLimit);
}

void ExpectDefaults(const CRenderSettings& s)
{
    ExpectSettings(s, 2, 8, true, 0.05, 0, true, 1000000);
}
} // namespace

TEST(RenderSettings, DefaultsOfANewRecordAndOfTheProcess)
{
    ExpectDefaults(CRenderSettings());
    ASSERT_NE(GetDefaultRenderSettings(), nullptr);
    EXPECT_EQ(GetDefaultRenderSettings(), GetDefaultRenderSettings());
    ExpectDefaults(*GetDefaultRenderSettings());
}

TEST(RenderSettings, ChangedDefaultsReachOnlyLaterCopies)
{
    CRenderSettings* defaults = GetDefaultRenderSettings();
    const CRenderSettings before = *defaults;

    defaults->m_renderMode = 4;
    defaults->m_subsampleLevel = 1;
    defaults->m_hairline = false;
    defaults->m_flatness = 0.25;
    defaults->m_fillRule = 1;
    defaults->m_glyphMask = false;
    defaults->m_glyphMaskLimit = 0;
    const CRenderSettings after = *defaults;
    *defaults = CRenderSettings(); // restore for other tests in this process

    ExpectDefaults(before);
    // Copying carries all seven fields.
    ExpectSettings(after, 4, 1, false, 0.25, 1, false, 0);
}

TEST(RenderSettings, ProcessFillRuleSwaps)
{
    const int32_t initial = SwapProcessFillRule(1);
    EXPECT_EQ(initial, 0); // fresh process
    EXPECT_EQ(SwapProcessFillRule(initial), 1);
}

TEST(RenderSettings, ConcurrentSwapsHandEveryValueOnExactlyOnce)
{
    // Each thread swaps in its own value; under the lock the previous values
    // form one chain, so every value but the last one is handed back once.
    constexpr int kThreads = 8;
    constexpr int kSwaps = 2000;
    const int32_t start = SwapProcessFillRule(-1);
    std::vector<std::vector<int32_t>> returned(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &returned]
            {
                for (int i = 0; i < kSwaps; ++i)
                    returned[t].push_back(SwapProcessFillRule(t * kSwaps + i));
            });
    for (std::thread& t : threads)
        t.join();
    std::vector<int32_t> all{SwapProcessFillRule(start)};
    for (const auto& r : returned)
        all.insert(all.end(), r.begin(), r.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t{kThreads * kSwaps + 1});
    EXPECT_EQ(all[0], -1);
    for (int v = 0; v < kThreads * kSwaps; ++v)
        ASSERT_EQ(all[v + 1], v);
}

TEST(RenderSettings, RegionExtents)
{
    EXPECT_EQ(GetMinRegionExtent(), 0.05);
    EXPECT_EQ(GetBoxRegionExtent(), 0.0);
}

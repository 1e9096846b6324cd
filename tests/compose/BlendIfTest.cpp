#include "BlendIf.h"

#include "ComposeTestSupport.h"
#include "ImagingLibrary.h"
#include "NormalKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

using namespace composetest;

namespace
{
// A record with every curve at v.
CBlendIf Flat(BYTE v, int32_t enabled = 1)
{
    CBlendIf r;
    r.enabled = enabled;
    for (BYTE* curve : {r.sourceComposite, r.sourceRed, r.sourceGreen, r.sourceBlue, r.destComposite,
                        r.destRed, r.destGreen, r.destBlue})
        std::memset(curve, v, 256);
    return r;
}

void Ramp(BYTE* curve)
{
    for (int i = 0; i < 256; ++i)
        curve[i] = BYTE(i);
}

// Which weight function a case calls.
enum class Weight
{
    ModeGray8,  // BlendIfWeightGray8 with o
    ModeRgb8,   // BlendIfWeightRgb8 with o
    PairRgba8,  // BlendIfPairWeight<8, 8> with a
    PairRgb8,   // BlendIfPairWeight<7, 8>: a destination without alpha
    PairRgba16, // BlendIfPairWeight<13, 13>: 16-bit samples
    PairGray,   // the inline gray pair weight
};

struct WeightCase
{
    const char* what;
    Weight weight;
    std::function<void(CBlendIf&)> setup;
    // Blue, green, red, alpha (gray in the first sample for gray pixels);
    // 16-bit values for PairRgba16.
    std::array<int, 4> source;
    std::array<int, 4> dest;
    uint32_t scale; // o or a
    uint32_t expected;
};

uint32_t Evaluate(const WeightCase& c)
{
    CBlendIf record = Flat(255);
    if (c.setup)
        c.setup(record);
    if (c.weight == Weight::PairRgba16)
    {
        const Bytes s = Row(PixelFormat::Rgba16, {c.source[0], c.source[1], c.source[2], c.source[3]});
        const Bytes d = Row(PixelFormat::Rgba16, {c.dest[0], c.dest[1], c.dest[2], c.dest[3]});
        return BlendIfPairWeight<PixelFormat::Rgba16, PixelFormat::Rgba16>(d.data(), s.data(), record,
                                                                           c.scale);
    }
    BYTE s[4], d[4];
    for (int k = 0; k < 4; ++k)
    {
        s[k] = BYTE(c.source[k]);
        d[k] = BYTE(c.dest[k]);
    }
    switch (c.weight)
    {
    case Weight::ModeGray8:
        return BlendIfWeightGray8(&s[0], &d[0], &s[3], &d[3], record, c.scale);
    case Weight::ModeRgb8:
        return BlendIfWeightRgb8(s, d, &s[3], &d[3], record, c.scale);
    case Weight::PairRgba8:
        return BlendIfPairWeight<PixelFormat::Rgba8, PixelFormat::Rgba8>(d, s, record, c.scale);
    case Weight::PairRgb8:
        return BlendIfPairWeight<PixelFormat::Rgb8, PixelFormat::Rgba8>(d, s, record, c.scale);
    case Weight::PairGray:
        return BlendIfGrayPairWeight(s[0], s[3] != 0, d[0], d[3] != 0, record, c.scale);
    case Weight::PairRgba16:
        break;
    }
    return 0;
}

const auto kSourceCurvesZero = [](CBlendIf& r)
{
    for (BYTE* curve : {r.sourceComposite, r.sourceRed, r.sourceGreen, r.sourceBlue})
        std::memset(curve, 0, 256);
};
const auto kDestCurvesZero = [](CBlendIf& r)
{
    for (BYTE* curve : {r.destComposite, r.destRed, r.destGreen, r.destBlue})
        std::memset(curve, 0, 256);
};
const auto kSourceCompositeOff = [](CBlendIf& r)
{
    std::memset(r.sourceComposite, 0, 256);
    r.sourceCompositeOff = 1;
};
const auto kSourceCompositeOffRedHalf = [](CBlendIf& r)
{
    std::memset(r.sourceComposite, 0, 256);
    r.sourceCompositeOff = 1;
    std::memset(r.sourceRed, 128, 256);
};
const auto kGrayExample = [](CBlendIf& r) { r.sourceRed[40] = 128; };
const auto kSourceCompositeRamp = [](CBlendIf& r) { Ramp(r.sourceComposite); };
const auto kDestCompositeRamp = [](CBlendIf& r) { Ramp(r.destComposite); };
const auto kDestCompositeOffRamp = [](CBlendIf& r)
{
    Ramp(r.destComposite);
    r.destCompositeOff = 1;
};

const WeightCase kWeightCases[] = {
    // All curves 255: the weight is o in the 8-bit modes, R255(255 x a) in
    // the pairs (a, and a - 1 for 16-bit a from 32897 on).
    {"flat, mode rgb", Weight::ModeRgb8, nullptr, {10, 20, 30, 255}, {40, 50, 60, 255}, 200, 200},
    {"flat, mode rgb o 0", Weight::ModeRgb8, nullptr, {10, 20, 30, 255}, {40, 50, 60, 255}, 0, 0},
    {"flat, mode gray", Weight::ModeGray8, nullptr, {10, 0, 0, 255}, {40, 0, 0, 255}, 77, 77},
    {"flat, pair 8", Weight::PairRgba8, nullptr, {10, 20, 30, 255}, {40, 50, 60, 255}, 255, 255},
    {"flat, pair 8 a 1", Weight::PairRgba8, nullptr, {10, 20, 30, 255}, {40, 50, 60, 9}, 1, 1},
    {"flat, pair 16 a 32896", Weight::PairRgba16, nullptr, {0, 0, 0, 65535}, {0, 0, 0, 65535}, 32896, 32896},
    {"flat, pair 16 a 32897", Weight::PairRgba16, nullptr, {0, 0, 0, 65535}, {0, 0, 0, 65535}, 32897, 32896},
    {"flat, pair 16 a 65535", Weight::PairRgba16, nullptr, {0, 0, 0, 65535}, {0, 0, 0, 65535}, 65535, 65534},
    // A transparent pixel skips every curve of its side.
    {"transparent source, mode rgb",
     Weight::ModeRgb8,
     kSourceCurvesZero,
     {1, 2, 3, 0},
     {4, 5, 6, 255},
     255,
     255},
    {"transparent source, mode gray",
     Weight::ModeGray8,
     kSourceCurvesZero,
     {1, 0, 0, 0},
     {4, 0, 0, 255},
     90,
     90},
    {"transparent source, pair",
     Weight::PairRgba8,
     kSourceCurvesZero,
     {1, 2, 3, 0},
     {4, 5, 6, 255},
     180,
     180},
    {"transparent source, gray pair",
     Weight::PairGray,
     kSourceCurvesZero,
     {1, 0, 0, 0},
     {4, 0, 0, 255},
     180,
     180},
    {"opaque source, pair", Weight::PairRgba8, kSourceCurvesZero, {1, 2, 3, 1}, {4, 5, 6, 255}, 180, 0},
    {"transparent dest, mode rgb", Weight::ModeRgb8, kDestCurvesZero, {1, 2, 3, 255}, {4, 5, 6, 0}, 255, 255},
    {"transparent dest, mode gray", Weight::ModeGray8, kDestCurvesZero, {1, 0, 0, 255}, {4, 0, 0, 0}, 12, 12},
    {"transparent dest, pair", Weight::PairRgba8, kDestCurvesZero, {1, 2, 3, 255}, {4, 5, 6, 0}, 99, 99},
    {"transparent dest, gray pair", Weight::PairGray, kDestCurvesZero, {1, 0, 0, 255}, {4, 0, 0, 0}, 99, 99},
    {"dest without alpha, pair", Weight::PairRgb8, kDestCurvesZero, {1, 2, 3, 255}, {4, 5, 6, 0}, 99, 0},
    // A 16-bit alpha is present only when its high byte is not 0.
    {"16-bit alpha 255 is absent",
     Weight::PairRgba16,
     kSourceCurvesZero,
     {0, 0, 0, 255},
     {0, 0, 0, 65535},
     1000,
     1000},
    {"16-bit alpha 256 is present",
     Weight::PairRgba16,
     kSourceCurvesZero,
     {0, 0, 0, 256},
     {0, 0, 0, 65535},
     1000,
     0},
    // The composite curve of a side whose flag is set is not consulted; its
    // channel curves still are.
    {"source composite off, mode",
     Weight::ModeRgb8,
     kSourceCompositeOff,
     {1, 2, 3, 255},
     {4, 5, 6, 255},
     255,
     255},
    {"source composite off, pair",
     Weight::PairRgba8,
     kSourceCompositeOff,
     {1, 2, 3, 255},
     {4, 5, 6, 255},
     255,
     255},
    {"source composite off, red half, mode",
     Weight::ModeRgb8,
     kSourceCompositeOffRedHalf,
     {1, 2, 3, 255},
     {4, 5, 6, 255},
     255,
     128},
    {"source composite off, red half, pair",
     Weight::PairRgba8,
     kSourceCompositeOffRedHalf,
     {1, 2, 3, 255},
     {4, 5, 6, 255},
     255,
     128},
    {"dest composite off", Weight::ModeRgb8, kDestCompositeOffRamp, {1, 2, 3, 255}, {4, 5, 6, 255}, 255, 255},
    // Gray curve 128 for the source and 255 for the destination at o 255:
    // 128, then 128, then 128.
    {"gray example, mode", Weight::ModeGray8, kGrayExample, {40, 0, 0, 255}, {200, 0, 0, 255}, 255, 128},
    {"gray example, pair", Weight::PairGray, kGrayExample, {40, 0, 0, 255}, {200, 0, 0, 255}, 255, 128},
    // Red (255, 0, 0) indexes the composite curves at 76 in both families;
    // blue (0, 0, 255) at 28 in the mode weight and at 27 in the pair
    // weight. Samples are blue, green, red.
    {"red, mode index", Weight::ModeRgb8, kSourceCompositeRamp, {0, 0, 255, 255}, {0, 0, 0, 255}, 255, 76},
    {"red, pair index", Weight::PairRgb8, kSourceCompositeRamp, {0, 0, 255, 255}, {0, 0, 0, 0}, 255, 76},
    {"blue, mode index", Weight::ModeRgb8, kSourceCompositeRamp, {255, 0, 0, 255}, {0, 0, 0, 255}, 255, 28},
    {"blue, pair index", Weight::PairRgba8, kSourceCompositeRamp, {255, 0, 0, 255}, {0, 0, 0, 255}, 255, 27},
    {"red dest, mode index", Weight::ModeRgb8, kDestCompositeRamp, {9, 9, 9, 255}, {0, 0, 255, 255}, 255, 76},
    {"red dest, pair index", Weight::PairRgb8, kDestCompositeRamp, {9, 9, 9, 255}, {0, 0, 255, 0}, 255, 76},
    // 16-bit samples index the curves by their high byte.
    {"red, 16-bit pair index",
     Weight::PairRgba16,
     kSourceCompositeRamp,
     {0, 0, 0xFF10, 65535},
     {0, 0, 0, 65535},
     65535,
     19532},
};
} // namespace

TEST(BlendIf, WorkedWeights)
{
    for (const WeightCase& c : kWeightCases)
        EXPECT_EQ(Evaluate(c), c.expected) << c.what;
}

TEST(BlendIf, ModeWeightsDoNotNeedTheDivisionTable)
{
    // Before and after start-up the 8-bit weights agree (the table holds the
    // same quotients). Each test runs in a fresh process, so the library is
    // not started yet.
    const auto all = []
    {
        std::vector<uint32_t> out;
        for (const WeightCase& c : kWeightCases)
            if (c.weight == Weight::ModeGray8 || c.weight == Weight::ModeRgb8)
                out.push_back(Evaluate(c));
        return out;
    };
    const std::vector<uint32_t> before = all();
    ASSERT_EQ(InitImagingLibrary(), 0);
    EXPECT_NE(GetDiv255Table(), nullptr);
    EXPECT_EQ(all(), before);
    ExitImagingLibrary();
}

TEST(BlendIf, EnabledCountPerFamily)
{
    CBlendIf r = Flat(0, 0);
    EXPECT_FALSE(r.IsEnabledFor8BitModes());
    EXPECT_FALSE(r.IsEnabledForNormal());
    r.enabled = -1;
    EXPECT_FALSE(r.IsEnabledFor8BitModes());
    EXPECT_TRUE(r.IsEnabledForNormal());
    r.enabled = 2;
    EXPECT_TRUE(r.IsEnabledFor8BitModes());
    EXPECT_TRUE(r.IsEnabledForNormal());
}

TEST(BlendIf, DisabledRecordHasNoEffectOnTheNormalMode)
{
    // Curves of 0 would block every pixel; enabled = 0 ignores them.
    const CBlendIf blocking = Flat(0, 0);
    const Samples dest = {10, 20, 30, 200, 40, 50, 60, 0};
    const Samples source = {200, 100, 50, 128, 1, 2, 3, 255};
    for (int pair : {0, 1})
    {
        const int d = pair == 0 ? PixelFormat::Rgba8 : PixelFormat::Rgb8;
        const Samples destRow = d == PixelFormat::Rgba8 ? dest : Samples{10, 20, 30, 40, 50, 60};
        CNormalDef plain(200);
        CNormalDef withRecord(200);
        withRecord.SetBlendIf(&blocking);
        EXPECT_EQ(Selected(withRecord, d, PixelFormat::Rgba8), Selected(plain, d, PixelFormat::Rgba8));
        EXPECT_EQ(RunBound(withRecord, d, destRow, PixelFormat::Rgba8, source),
                  RunBound(plain, d, destRow, PixelFormat::Rgba8, source));
        // Enabled, the same curves leave the destination as it was.
        CBlendIf enabled = blocking;
        enabled.enabled = 1;
        withRecord.SetBlendIf(&enabled);
        EXPECT_EQ(RunBound(withRecord, d, destRow, PixelFormat::Rgba8, source), destRow);
    }
}

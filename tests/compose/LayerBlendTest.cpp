#include "RowOpDefLayerBlend.h"

#include "Blend16Kernels.h"
#include "BlendIf.h"
#include "ColorModels.h"
#include "ComposeTestSupport.h"
#include "ImagingLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace composetest;

namespace
{
constexpr int G8 = PixelFormat::Gray8, GA8 = PixelFormat::GrayAlpha8, C8 = PixelFormat::Rgb8,
              CA8 = PixelFormat::Rgba8, G16 = PixelFormat::Gray16, GA16 = PixelFormat::GrayAlpha16,
              C16 = PixelFormat::Rgb16, CA16 = PixelFormat::Rgba16;

// Every mode other than normal.
const BlendMode kModes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12, 13,
                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 253, 254};
const BlendMode kSeparable[] = {1, 2, 7, 8, 10, 11, 13, 16};
const BlendMode kSixteenBit[] = {1, 2, 7, 8, 10, 11, 12, 13, 14, 15, 16};

class LayerBlend : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};

CRowOpDefLayerBlend Def(BlendMode mode, int32_t opacity = 255)
{
    CRowOpDefLayerBlend def(mode);
    def.SetOpacity(opacity);
    return def;
}

// Three pixels of each format, in samples; alpha where the format has it.
Samples Pixels(int format)
{
    const bool wide = PixelFormat::Is16Bit(format);
    const int k = wide ? 257 : 1;
    switch (format)
    {
    case G8:
    case G16:
        return {10 * k, 128 * k, 240 * k};
    case GA8:
    case GA16:
        return {10 * k, 255 * k, 128 * k, 90 * k, 240 * k, 0};
    case C8:
    case C16:
        return {10 * k, 90 * k, 200 * k, 128 * k, 128 * k, 128 * k, 250 * k, 3 * k, 60 * k};
    default:
        return {10 * k,  90 * k, 200 * k, 255 * k, 128 * k, 128 * k,
                128 * k, 77 * k, 250 * k, 3 * k,   60 * k,  0};
    }
}

Samples SourcePixels(int format)
{
    Samples s = Pixels(format);
    std::reverse(s.begin(), s.end());
    // Keep the alpha in its place: a reversed row puts it first.
    const int n = SamplesPerPixel(format);
    Samples out;
    for (size_t p = 0; p < s.size(); p += size_t(n))
        for (int i = n - 1; i >= 0; --i)
            out.push_back(s[p + size_t(i)]);
    if (PixelFormat::HasAlpha(format))
        for (size_t p = size_t(n) - 1; p < out.size(); p += size_t(n))
            out[p] = PixelFormat::Is16Bit(format) ? 40000 : 200;
    return out;
}

struct PairCase
{
    int dest, source;
};

const PairCase kPairs[] = {{G8, G8},     {GA8, GA8}, {G8, GA8},   {C8, C8},    {CA8, CA8},   {C8, CA8},
                           {CA8, C8},    {CA8, GA8}, {GA8, CA8},  {G16, GA16}, {GA16, GA16}, {C16, CA16},
                           {CA16, CA16}, {C16, CA8}, {CA16, CA8}, {GA16, GA8}};

// The same pixels made opaque.
Samples Opaque(int format, Samples pixels)
{
    if (PixelFormat::HasAlpha(format))
    {
        const int n = SamplesPerPixel(format);
        for (size_t i = size_t(n) - 1; i < pixels.size(); i += size_t(n))
            pixels[i] = PixelFormat::Is16Bit(format) ? 65535 : 255;
    }
    return pixels;
}

// Behind, linear dodge and linear burn re-quantise translucent colours
// through premultiplication even at opacity 0 (and clear the colour of a
// transparent pixel), so they are checked on opaque destinations here.
bool Requantises(BlendMode mode)
{
    return mode == BLEND_BEHIND || mode == BLEND_LINEAR_DODGE || mode == BLEND_LINEAR_BURN;
}

TEST_F(LayerBlend, OpacityZeroLeavesEveryDestinationUnchanged)
{
    for (BlendMode mode : kModes)
        for (const PairCase& p : kPairs)
        {
            const CRowOpDefLayerBlend def = Def(mode, 0);
            const Samples dest = Requantises(mode) ? Opaque(p.dest, Pixels(p.dest)) : Pixels(p.dest);
            EXPECT_EQ(RunBound(def, p.dest, dest, p.source, SourcePixels(p.source)), dest)
                << "mode " << mode << " pair (" << p.dest << ", " << p.source << ")";
        }
}

TEST_F(LayerBlend, PreserveAlphaKeepsEveryAlphaByte)
{
    for (BlendMode mode : kModes)
        for (const PairCase& p : kPairs)
        {
            if (!PixelFormat::HasAlpha(p.dest))
                continue;
            CRowOpDefLayerBlend def = Def(mode, 200);
            def.SetPreserveAlpha(true);
            const Samples dest = Pixels(p.dest);
            const Samples out = RunBound(def, p.dest, dest, p.source, SourcePixels(p.source));
            const int n = SamplesPerPixel(p.dest);
            for (size_t i = size_t(n) - 1; i < dest.size(); i += size_t(n))
                EXPECT_EQ(out[i], dest[i])
                    << "mode " << mode << " pair (" << p.dest << ", " << p.source << ")";
        }
}

// Full opacity, opaque both sides: the channel function's value itself.
TEST_F(LayerBlend, FullOpacityGivesTheChannelFunction)
{
    const Samples dest = {0, 10, 127, 128, 200, 255};
    const Samples source = {255, 200, 127, 128, 50, 0};
    for (BlendMode mode : kSeparable)
    {
        const BlendChannelFunction f = GetBlendFunction(mode).channel;
        Samples expected;
        for (size_t i = 0; i < dest.size(); ++i)
            expected.push_back(f(uint32_t(dest[i]), uint32_t(source[i]), 255, 0));
        const CRowOpDefLayerBlend def = Def(mode);
        EXPECT_EQ(RunBound(def, G8, dest, G8, source), expected) << "mode " << mode;
        EXPECT_EQ(RunBound(def, C8, dest, C8, source), expected) << "mode " << mode;
    }
}

struct WorkedCase
{
    BlendMode mode;
    int32_t opacity;
    int dest, source;
    Samples d, s, expected;
};

const WorkedCase kWorkedCases[] = {
    // Darken at opacity 128: w = E = 128, J = 32897, f = X = Y = 125.
    {BLEND_DARKEN, 128, G8, G8, {200}, {50}, {125}},
    {BLEND_DARKEN, 128, C8, C8, {200, 200, 200}, {50, 50, 50}, {125, 125, 125}},
    // A transparent destination takes the source colour and the alpha E.
    {BLEND_MULTIPLY, 255, GA8, GA8, {77, 0}, {200, 255}, {200, 255}},
    {BLEND_SCREEN, 128, CA8, CA8, {1, 2, 3, 0}, {200, 100, 50, 255}, {200, 100, 50, 128}},
    {BLEND_HUE, 255, CA8, CA8, {1, 2, 3, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}},
    // A transparent source pixel changes nothing.
    {BLEND_DIFFERENCE, 255, CA8, CA8, {1, 2, 3, 40}, {200, 100, 50, 0}, {1, 2, 3, 40}},
    // Color dodge and burn with an opaque destination (A = 255).
    {BLEND_COLOR_DODGE, 255, G8, G8, {100}, {128}, {200}},
    {BLEND_COLOR_BURN, 255, G8, G8, {100, 100}, {0, 255}, {0, 100}},
    // A transparent destination: dodge gives 0, burn 255, the alpha E.
    {BLEND_COLOR_DODGE, 255, GA8, GA8, {100, 0}, {128, 255}, {0, 255}},
    {BLEND_COLOR_BURN, 200, GA8, GA8, {100, 0}, {128, 255}, {255, 200}},
    {BLEND_SOFT_LIGHT, 255, G8, G8, {64, 200}, {0, 0}, {16, 157}},
    // Luminosity onto a transparent destination copies the colour.
    {BLEND_LUMINOSITY, 255, CA8, C8, {9, 9, 9, 0}, {10, 20, 30}, {10, 20, 30, 255}},
};

TEST_F(LayerBlend, WorkedValues)
{
    for (const WorkedCase& c : kWorkedCases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode, c.opacity);
        EXPECT_EQ(RunBound(def, c.dest, c.d, c.source, c.s), c.expected) << "mode " << c.mode;
    }
}

// Opaque pixels at full opacity: the colour function's triple, converted
// back, on every pixel.
TEST_F(LayerBlend, ColorModesGiveTheConvertedTriple)
{
    const Samples dest = {10, 90, 200, 128, 128, 128, 250, 3, 60};
    const Samples source = {200, 30, 40, 0, 255, 0, 77, 77, 200};
    for (BlendMode mode : {3, 4, 5, 17, 18, 19, 20})
    {
        const CBlendFunction f = GetBlendFunction(mode);
        Samples expected;
        for (size_t p = 0; p < dest.size(); p += 3)
        {
            int32_t b[3], s[3];
            const auto triple = [&](const Samples& v, int32_t* t)
            {
                if (f.kind == BlendFunctionKind::ColorHsl)
                    RgbToHslFixed(BYTE(v[p + 2]), BYTE(v[p + 1]), BYTE(v[p]), &t[0], &t[1], &t[2]);
                else
                    RgbToHueChromaLuma(BYTE(v[p + 2]), BYTE(v[p + 1]), BYTE(v[p]), &t[0], &t[1], &t[2]);
            };
            triple(dest, b);
            triple(source, s);
            BYTE g[3];
            f.color(b, s, &g[0], &g[1], &g[2]);
            expected.insert(expected.end(), {g[0], g[1], g[2]});
        }
        const CRowOpDefLayerBlend def = Def(mode);
        EXPECT_EQ(RunBound(def, C8, dest, C8, source), expected) << "mode " << mode;
    }
}

TEST_F(LayerBlend, LuminosityTakesTheSourceLuma)
{
    const CRowOpDefLayerBlend def = Def(BLEND_LUMINOSITY);
    const Samples out = RunBound(def, C8, {200, 30, 40}, C8, {128, 128, 128});
    int32_t h, c, l;
    RgbToHueChromaLuma(BYTE(out[2]), BYTE(out[1]), BYTE(out[0]), &h, &c, &l);
    int32_t hs, cs, ls;
    RgbToHueChromaLuma(128, 128, 128, &hs, &cs, &ls);
    EXPECT_NEAR(l, ls, 24);
    EXPECT_GT(c, 0); // the destination's colour survives
}

TEST_F(LayerBlend, ColorModesOverOpaqueDestinationsByHand)
{
    // Opaque source over opaque destination at full opacity: the result is
    // the colour function's bytes. Values worked out by hand from the
    // colour models (1/16 units); red, green, blue as written here, stored
    // blue first.
    struct Case
    {
        BlendMode mode;
        int base[3];  // destination
        int blend[3]; // source
        int result[3];
        const char* why;
    } const cases[] = {
        // Hue-chroma-luma: luma (4800 r + 9440 g + 1760 b) / 1000.
        {4, {200, 100, 50}, {90, 90, 90}, {125, 125, 125}, "no chroma: gray of luma 1992"},
        {5, {200, 100, 50}, {90, 90, 90}, {125, 125, 125}, "gray hue and chroma: gray of luma 1992"},
        {3, {90, 90, 90}, {0, 0, 255}, {90, 90, 90}, "a gray base has no chroma to keep"},
        {5, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, "pure red at its own luma 1224"},
        {5, {76, 76, 76}, {255, 0, 0}, {253, 0, 0}, "red scaled down to luma 1216: 4080 x 1216 / 1224"},
        {3, {30, 200, 90}, {0, 255, 255}, {18, 188, 188}, "cyan at luma 2040, chroma 2720"},
        {5, {30, 30, 30}, {255, 0, 255}, {73, 0, 73}, "magenta scaled down to luma 480"},
        {5, {200, 200, 200}, {0, 255, 0}, {121, 255, 121}, "green at luma 3200, pulled in to 4080"},
        // Luminosity: the destination's hue and chroma at the source's luma.
        {6, {100, 100, 100}, {200, 100, 50}, {125, 125, 125}, "gray destination takes luma 1992"},
        {6, {255, 0, 0}, {50, 50, 50}, {167, 0, 0}, "red at luma 800: 4080 x 800 / 1224"},
        {6, {255, 0, 0}, {200, 200, 200}, {255, 176, 176}, "red at luma 3200, pulled in to 4080"},
        {6, {255, 0, 0}, {255, 0, 255}, {255, 40, 40}, "red at luma 1672, pulled in to 4080"},
        {6, {200, 100, 50}, {60, 60, 60}, {121, 40, 0}, "orange scaled down to luma 960"},
        // Fixed-point HSL: m2 and m1 from lightness and saturation, channels
        // at hue + 1360, hue, hue - 1360, written as (v >> 4) + ((v >> 3) & 1).
        {17, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, "hue of green, saturation 4080, lightness 2040"},
        {18, {200, 100, 100}, {128, 128, 128}, {150, 150, 150}, "no saturation: gray of lightness 2400"},
        {19, {128, 128, 128}, {0, 0, 255}, {1, 1, 255}, "blue at lightness 2048: m1 16, m2 4080"},
        {20, {255, 0, 0}, {128, 128, 128}, {255, 1, 1}, "red at lightness 2048: m1 16, m2 4080"},
        {20, {255, 0, 0}, {64, 64, 64}, {128, 0, 0}, "red at lightness 1024: m1 0, m2 2048"},
        {20, {0, 0, 255}, {255, 255, 255}, {255, 255, 255}, "lightness 4080 is white"},
        {20, {40, 80, 120}, {0, 0, 0}, {0, 0, 0}, "lightness 0 is black"},
    };
    for (const Case& c : cases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode);
        const Samples dest = {c.base[2], c.base[1], c.base[0]};
        const Samples source = {c.blend[2], c.blend[1], c.blend[0]};
        EXPECT_EQ(RunBound(def, C8, dest, C8, source), (Samples{c.result[2], c.result[1], c.result[0]}))
            << "mode " << c.mode << ": " << c.why;
        // The same over RGBA8 destinations that are opaque.
        EXPECT_EQ(RunBound(def, CA8, {c.base[2], c.base[1], c.base[0], 255}, CA8,
                           {c.blend[2], c.blend[1], c.blend[0], 255}),
                  (Samples{c.result[2], c.result[1], c.result[0], 255}))
            << "mode " << c.mode << " (RGBA8): " << c.why;
    }
}

TEST_F(LayerBlend, DissolveFollowsTheNoiseTable)
{
    const BYTE* noise = GetNoiseTable();
    constexpr int n = 300;
    Samples dest(n, 0), source(n, 200);
    for (const auto& [opacity, yOffset, xOffset] :
         {std::tuple{128, 0, 0}, std::tuple{60, 130, 5}, std::tuple{200, -1, -3}})
    {
        CRowOpDefLayerBlend def = Def(BLEND_DISSOLVE, opacity);
        def.SetNoiseOffset(xOffset, yOffset);
        const Samples out = RunBound(def, G8, dest, G8, source);
        const int row = ((yOffset % 128) + 128) % 128;
        for (int i = 0; i < n; ++i)
        {
            const int column = (((xOffset + i) % 128) + 128) % 128;
            EXPECT_EQ(out[size_t(i)], opacity >= noise[row * 128 + column] ? 200 : 0) << i;
            EXPECT_EQ(out[size_t(i)], out[size_t(i % 128)]); // repeats every 128 pixels
        }
    }
}

TEST_F(LayerBlend, DissolveAtFullOpacityCopiesAndMakesOpaque)
{
    const CRowOpDefLayerBlend def = Def(BLEND_DISSOLVE);
    EXPECT_EQ(RunBound(def, CA8, {1, 2, 3, 0, 4, 5, 6, 90}, C8, {7, 8, 9, 10, 11, 12}),
              (Samples{7, 8, 9, 255, 10, 11, 12, 255}));
    CRowOpDefLayerBlend step = Def(BLEND_DISSOLVE, 128);
    step.SetNoiseXStep(0);
    const Samples out = RunBound(step, G8, Samples(200, 0), G8, Samples(200, 9));
    EXPECT_EQ(out, Samples(200, out[0])); // one noise cell for the whole row
}

CBlendIf FlatRecord(BYTE value)
{
    CBlendIf r;
    r.enabled = 1;
    for (BYTE* curve : {r.sourceComposite, r.sourceRed, r.sourceGreen, r.sourceBlue, r.destComposite,
                        r.destRed, r.destGreen, r.destBlue})
        std::memset(curve, value, 256);
    return r;
}

// A record of all 255 changes nothing; a record that shuts the source's
// bright values out leaves those pixels alone.
TEST_F(LayerBlend, BlendIfLimits)
{
    const CBlendIf flat = FlatRecord(255);
    CBlendIf limit = FlatRecord(255);
    std::memset(limit.sourceRed + 128, 0, 128);
    std::memset(limit.sourceGreen + 128, 0, 128);
    std::memset(limit.sourceBlue + 128, 0, 128);
    CBlendIf disabled = FlatRecord(0);
    disabled.enabled = 0;
    for (BlendMode mode : kModes)
        for (const PairCase& p : kPairs)
        {
            CRowOpDefLayerBlend plain = Def(mode, 180);
            CRowOpDefLayerBlend withFlat = Def(mode, 180);
            withFlat.SetBlendIf(&flat);
            CRowOpDefLayerBlend withDisabled = Def(mode, 180);
            withDisabled.SetBlendIf(&disabled);
            const Samples dest = Pixels(p.dest);
            const Samples source = SourcePixels(p.source);
            const Samples expected = RunBound(plain, p.dest, dest, p.source, source);
            const Samples flatOut = RunBound(withFlat, p.dest, dest, p.source, source);
            // The 16-bit weights divide the 16-bit coverage by 255 with the
            // byte rounding, which may move a sample by one.
            const int slack = PixelFormat::Is16Bit(p.dest) ? 1 : 0;
            ASSERT_EQ(flatOut.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(flatOut[i], expected[i], slack)
                    << "mode " << mode << " pair (" << p.dest << ", " << p.source << ") sample " << i;
            EXPECT_EQ(RunBound(withDisabled, p.dest, dest, p.source, source), expected)
                << "mode " << mode << " pair (" << p.dest << ", " << p.source << ")";
        }
    // Source 200 lies in the shut range: nothing changes; source 50 blends.
    for (BlendMode mode : {1, 7, 9, 14, 21})
    {
        CRowOpDefLayerBlend def = Def(mode);
        def.SetBlendIf(&limit);
        EXPECT_EQ(RunBound(def, GA8, {100, 255}, GA8, {200, 255}), (Samples{100, 255})) << "mode " << mode;
        EXPECT_NE(RunBound(def, GA8, {100, 128}, GA8, {50, 255}), (Samples{100, 128})) << "mode " << mode;
    }
}

struct Blend16Case
{
    BlendMode mode;
    int dest, source;
    Samples d, s, expected;
};

const Blend16Case kBlend16Cases[] = {
    {BLEND_DARKEN, C16, CA16, {1000, 50000, 30000}, {2000, 40000, 30000, 65535}, {1000, 40000, 30000}},
    {BLEND_LIGHTEN, G16, GA16, {1000}, {2000, 65535}, {2000}},
    {BLEND_MULTIPLY, GA16, GA16, {12345, 65535}, {65535, 65535}, {12345, 65535}},
    {BLEND_SCREEN, GA16, GA16, {12345, 65535}, {0, 65535}, {12345, 65535}},
    {BLEND_DIFFERENCE, G16, GA16, {1000}, {61000, 65535}, {60000}},
    {BLEND_OVERLAY, G16, GA16, {16384}, {32768, 65535}, {16384}},
    {BLEND_EXCLUSION, G16, GA16, {4321}, {0, 65535}, {4321}},
    {BLEND_COLOR_DODGE, G16, GA16, {1}, {65535, 65535}, {65535}},
    {BLEND_COLOR_BURN, G16, GA16, {65534}, {0, 65535}, {0}},
    // Soft light at the midpoint keeps an opaque base, at byte precision.
    {BLEND_SOFT_LIGHT, G16, GA16, {25700, 25800}, {32896, 65535, 32896, 65535}, {25700, 25700}},
    // A transparent destination takes the source samples and the alpha s.
    {BLEND_MULTIPLY, CA16, CA16, {1, 2, 3, 0}, {40000, 30000, 20000, 65535}, {40000, 30000, 20000, 65535}},
    {BLEND_HARD_LIGHT, GA16, GA16, {9, 0}, {40000, 32768}, {40000, 32768}},
};

TEST_F(LayerBlend, SixteenBitWorkedValues)
{
    for (const Blend16Case& c : kBlend16Cases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode);
        EXPECT_EQ(RunBound(def, c.dest, c.d, c.source, c.s), c.expected) << "mode " << c.mode;
    }
}

TEST_F(LayerBlend, SixteenBitSoftLightGivesWholeBytes)
{
    const CRowOpDefLayerBlend def = Def(BLEND_SOFT_LIGHT, 170);
    const Samples out = RunBound(def, CA16, {1000, 30000, 65535, 40000, 555, 21000, 64000, 65535}, CA16,
                                 {60000, 100, 32768, 50000, 9000, 50000, 1, 65535});
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i % 4 != 3)
        {
            EXPECT_EQ(out[i] % 257, 0) << i;
        }
    }
}

// The sixteen-bit kernels are bound directly for their pairs; other 16-bit
// pairs and other modes run through the intermediate formats.
TEST_F(LayerBlend, SixteenBitBinding)
{
    for (BlendMode mode : kSixteenBit)
        for (const PairCase& p :
             {PairCase{C16, CA16}, PairCase{CA16, CA16}, PairCase{G16, GA16}, PairCase{GA16, GA16}})
        {
            EXPECT_TRUE(IsRealKernel(FindBlend16Kernel(mode, p.dest, p.source))) << "mode " << mode;
            const CRowOpDefLayerBlend def = Def(mode);
            Bytes d = Row(p.dest, Pixels(p.dest));
            Bytes s = Row(p.source, SourcePixels(p.source));
            const CRowDesc rows = Desc(p.dest, d, p.source, s, 3);
            CRowOp op(&def, rows, KERNEL_PREFERRED);
            EXPECT_FALSE(op.IsConverting()) << "mode " << mode;
            EXPECT_TRUE(IsRealKernel(op.GetKernel())) << "mode " << mode;
        }
    EXPECT_EQ(FindBlend16Kernel(BLEND_DARKEN, C16, CA8), &NoOpKernel);
    EXPECT_EQ(FindBlend16Kernel(BLEND_HUE, CA16, CA16), &NoOpKernel);

    // RGB16 under an RGBA8 source: both rows go to RGBA16.
    const CRowOpDefLayerBlend darken = Def(BLEND_DARKEN);
    Bytes d = Row(C16, Pixels(C16));
    Bytes s = Row(CA8, Pixels(CA8));
    CRowOp op(&darken, Desc(C16, d, CA8, s, 3), KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsConverting());
    EXPECT_EQ(int(op.GetIntermediateFormat()), CA16);
    EXPECT_EQ(RunBound(darken, C16, {25700, 25700, 25700}, CA8, {50, 100, 200, 255}),
              (Samples{12850, 25700, 25700}));
}

struct IntermediateCase
{
    BlendMode mode;
    int dest, source, intermediate;
};

const IntermediateCase kIntermediateCases[] = {
    {BLEND_HUE, G8, G8, C8},
    {BLEND_LUMINOSITY, GA8, GA8, CA8},
    {BLEND_HSL_LUMINOSITY, G8, G8, C8},
    {BLEND_DARKEN, CA8, GA8, CA8},
    {BLEND_SCREEN, C8, G8, C8},
    {BLEND_BEHIND, CA8, G8, CA8},
    {BLEND_HUE, CA16, CA16, CA8},
    {BLEND_DISSOLVE, GA16, GA16, CA8},
    {BLEND_DODGE_TOOL, G16, G16, C8},
    {BLEND_LINEAR_BURN, CA16, CA16, CA8},
};

TEST_F(LayerBlend, GrayAndSixteenBitReachEightBitKernelsThroughIntermediates)
{
    for (const IntermediateCase& c : kIntermediateCases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode);
        Bytes d = Row(c.dest, Pixels(c.dest));
        Bytes s = Row(c.source, SourcePixels(c.source));
        const CRowDesc rows = Desc(c.dest, d, c.source, s, 3);
        CRowOp direct;
        def.Bind(&direct, rows, KERNEL_PREFERRED);
        EXPECT_FALSE(IsRealKernel(direct.GetKernel())) << "mode " << c.mode;
        def.Unbind(&direct);

        CRowOp op(&def, rows, KERNEL_PREFERRED);
        EXPECT_TRUE(op.IsConverting()) << "mode " << c.mode;
        EXPECT_EQ(int(op.GetIntermediateFormat()), c.intermediate) << "mode " << c.mode;
    }
    // Hue of a gray pixel over a gray pixel keeps the gray base.
    const CRowOpDefLayerBlend hue = Def(BLEND_HUE);
    EXPECT_EQ(RunBound(hue, G8, {90}, G8, {200}), (Samples{90}));
    // Darken of gray16 values runs through RGB8 and back at byte precision.
    const CRowOpDefLayerBlend multiply = Def(BLEND_DISSOLVE);
    EXPECT_EQ(RunBound(multiply, G16, {257 * 100}, G16, {257 * 30}), (Samples{257 * 30}));
}

struct KernelCase
{
    BlendMode mode;
    int dest, source;
    RowKernel expected;
};

const KernelCase kKernelCases[] = {
    {BLEND_DARKEN, C8, CA8, &LayerBlendSeparableRow},
    {BLEND_EXCLUSION, G8, GA8, &LayerBlendSeparableRow},
    {BLEND_HUE, CA8, CA8, &LayerBlendColorRow},
    {BLEND_HSL_COLOR, C8, C8, &LayerBlendColorRow},
    {BLEND_HUE, G8, G8, &NoOpKernel},
    {BLEND_LUMINOSITY, CA8, C8, &LayerBlendLuminosityRow},
    {BLEND_LUMINOSITY, GA8, GA8, &NoOpKernel},
    {BLEND_DISSOLVE, GA8, G8, &LayerBlendDissolveRow},
    {BLEND_SOFT_LIGHT, CA8, CA8, &LayerBlendInPlaceRow},
    {BLEND_COLOR_BURN, G8, G8, &LayerBlendInPlaceRow},
    {BLEND_DARKEN, CA8, GA8, &NoOpKernel},
    {BLEND_DARKEN, CA16, CA16, &NoOpKernel},
    {24, C8, C8, &NoOpKernel},
    {BLEND_DARKEN, PixelFormat::PRgba8, CA8, &NoOpKernel},
};

TEST_F(LayerBlend, GetKernelByModeAndPair)
{
    for (const KernelCase& c : kKernelCases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode);
        EXPECT_EQ(def.GetKernel(c.dest, c.source, KERNEL_PREFERRED), c.expected)
            << "mode " << c.mode << " pair (" << c.dest << ", " << c.source << ")";
        EXPECT_EQ(def.GetKernel(c.dest, c.source, KERNEL_ALTERNATIVE), &NoOpKernel);
    }
}

TEST_F(LayerBlend, BindSetsAndUnbindClearsTheFunction)
{
    const CRowOpDefLayerBlend def = Def(BLEND_MULTIPLY);
    Bytes d = Row(C8, Pixels(C8));
    Bytes s = Row(C8, Pixels(C8));
    {
        CRowOp op(&def, Desc(C8, d, C8, s, 3), KERNEL_PREFERRED);
        EXPECT_EQ(def.GetBoundFunction().kind, BlendFunctionKind::Channel);
        std::unique_ptr<CRowOpDef> copy(def.Clone());
        const auto& clone = static_cast<const CRowOpDefLayerBlend&>(*copy);
        EXPECT_EQ(clone.GetBoundFunction().channel, def.GetBoundFunction().channel);
        EXPECT_EQ(clone.GetMode(), BLEND_MULTIPLY);
    }
    EXPECT_TRUE(def.GetBoundFunction().IsNone());
}

TEST(LayerBlendDefaults, Constructor)
{
    const CRowOpDefLayerBlend def(BLEND_SCREEN);
    EXPECT_EQ(def.GetOpType(), OP_LAYER_BLEND);
    EXPECT_EQ(def.GetMode(), BLEND_SCREEN);
    EXPECT_EQ(def.GetOpacity(), 255);
    EXPECT_EQ(def.GetBlendIf(), nullptr);
    EXPECT_FALSE(def.GetPreserveAlpha());
    EXPECT_EQ(def.GetNoiseXStep(), 1);
    EXPECT_EQ(def.GetNoiseXOffset(), 0);
    EXPECT_EQ(def.GetNoiseYOffset(), 0);
    EXPECT_EQ(def.GetToneRange(), 0);
    EXPECT_TRUE(def.GetBoundFunction().IsNone());
}

// Before the library builds its tables every mode but normal binds the no-op
// kernel, directly and through every intermediate format; after start-up
// each binds a real kernel.
TEST(LayerBlendStartUp, NonNormalModesWaitForTheTables)
{
    ASSERT_EQ(GetDiv255Table(), nullptr);
    const auto bindAll = [](bool expectReal)
    {
        for (BlendMode mode : kModes)
            for (const PairCase& p : {PairCase{C8, C8}, PairCase{GA8, GA8}, PairCase{CA16, CA16}})
            {
                const CRowOpDefLayerBlend def = Def(mode);
                Bytes d = Row(p.dest, Pixels(p.dest));
                Bytes s = Row(p.source, SourcePixels(p.source));
                const CRowDesc rows = Desc(p.dest, d, p.source, s, 3);
                CRowOp op(&def, rows, KERNEL_PREFERRED);
                EXPECT_EQ(op.IsBound(), expectReal) << "mode " << mode << " pair " << p.dest;
                if (!expectReal)
                {
                    CRowOp direct;
                    def.Bind(&direct, rows, KERNEL_PREFERRED);
                    EXPECT_EQ(direct.GetKernel(), &NoOpKernel) << "mode " << mode;
                    def.Unbind(&direct);
                }
            }
    };
    bindAll(false);
    const CRowOpDefLayerBlend normal = Def(BLEND_NORMAL);
    EXPECT_EQ(RunBound(normal, C8, {1, 2, 3}, CA8, {9, 8, 7, 255}), (Samples{9, 8, 7}));
    ASSERT_EQ(InitImagingLibrary(), 0);
    bindAll(true);
    ExitImagingLibrary();
}
} // namespace

namespace
{
// An opacity outside 0..255 is held to that range instead of indexing the
// tables out of range.
TEST_F(LayerBlend, OpacityOutsideTheRangeIsHeld)
{
    for (BlendMode mode : kModes)
        for (const PairCase& p : {PairCase{GA8, GA8}, PairCase{CA8, CA8}, PairCase{CA16, CA16}})
        {
            const Samples dest = Pixels(p.dest);
            const Samples source = SourcePixels(p.source);
            EXPECT_EQ(RunBound(Def(mode, 100000), p.dest, dest, p.source, source),
                      RunBound(Def(mode, 255), p.dest, dest, p.source, source))
                << "mode " << mode;
            EXPECT_EQ(RunBound(Def(mode, -7), p.dest, dest, p.source, source),
                      RunBound(Def(mode, 0), p.dest, dest, p.source, source))
                << "mode " << mode;
        }
}
} // namespace

#include "SpecialBlendKernels.h"

#include "ComposeTestSupport.h"
#include "ImagingLibrary.h"
#include "RowOpDefLayerBlend.h"

#include <gtest/gtest.h>

using namespace composetest;

namespace
{
constexpr int G8 = PixelFormat::Gray8, GA8 = PixelFormat::GrayAlpha8, C8 = PixelFormat::Rgb8,
              CA8 = PixelFormat::Rgba8, CA16 = PixelFormat::Rgba16;

class SpecialBlend : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};

CRowOpDefLayerBlend Def(BlendMode mode, int32_t opacity = 255, int32_t toneRange = 0)
{
    CRowOpDefLayerBlend def(mode);
    def.SetOpacity(opacity);
    def.SetToneRange(toneRange);
    return def;
}

struct CurvePoint
{
    bool burn;
    int range, input, output;
};

const CurvePoint kCurvePoints[] = {
    {true, 1, 0, 0},      {true, 1, 49, 0},     {true, 1, 50, 1},     {true, 1, 64, 18},
    {true, 1, 128, 98},   {true, 1, 192, 177},  {true, 1, 255, 255},  {true, 2, 16, 10},
    {true, 2, 64, 45},    {true, 2, 128, 103},  {true, 2, 192, 174},  {true, 2, 240, 235},
    {true, 2, 255, 255},  {true, 3, 64, 51},    {true, 3, 128, 103},  {true, 3, 192, 154},
    {true, 3, 255, 205},  {false, 1, 0, 50},    {false, 1, 16, 63},   {false, 1, 96, 127},
    {false, 1, 128, 153}, {false, 1, 208, 217}, {false, 1, 255, 255}, {false, 2, 0, 0},
    {false, 2, 16, 31},   {false, 2, 128, 149}, {false, 2, 240, 243}, {false, 3, 41, 50},
    {false, 3, 64, 79},   {false, 3, 128, 159}, {false, 3, 192, 238}, {false, 3, 206, 255},
    {false, 3, 255, 255},
};

TEST(SpecialBlendCurves, ValuesAndShape)
{
    for (const CurvePoint& p : kCurvePoints)
    {
        const BYTE* curve = p.burn ? BurnToneCurves()[p.range - 1] : DodgeToneCurves()[p.range - 1];
        EXPECT_EQ(curve[p.input], p.output) << (p.burn ? "burn " : "dodge ") << p.range << " at " << p.input;
    }
    for (int range = 0; range < 3; ++range)
        for (const BYTE* curve : {BurnToneCurves()[range], DodgeToneCurves()[range]})
        {
            for (int i = 1; i < 256; ++i)
                EXPECT_LE(curve[i - 1], curve[i]);
            EXPECT_EQ(curve[255], range == 2 && curve == BurnToneCurves()[2] ? 205 : 255);
        }
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(BurnToneCurves()[2][i], 255 - DodgeToneCurves()[0][255 - i]);
        EXPECT_EQ(DodgeToneCurves()[2][i], 255 - BurnToneCurves()[0][255 - i]);
    }
}

enum class Pick
{
    None,
    Gray,
    Rgb
};

struct SelectCase
{
    int dest, source;
    Pick pick;
};

const SelectCase kSelectCases[] = {
    {G8, G8, Pick::Gray},
    {GA8, G8, Pick::Gray},
    {G8, GA8, Pick::Gray},
    {GA8, GA8, Pick::Gray},
    {C8, C8, Pick::Rgb},
    {CA8, C8, Pick::Rgb},
    {C8, CA8, Pick::Rgb},
    {CA8, CA8, Pick::Rgb},
    {CA8, GA8, Pick::None},
    {G8, C8, Pick::None},
    {CA16, CA16, Pick::None},
    {PixelFormat::PRgba8, CA8, Pick::None},
    {PixelFormat::Index8, G8, Pick::None},
};

TEST_F(SpecialBlend, SelectorsPickByFormatClass)
{
    for (const SelectCase& c : kSelectCases)
    {
        const RowKernel kernels[] = {
            GetBehindKernel(c.dest, c.source),       GetLinearDodgeKernel(c.dest, c.source),
            GetLinearBurnKernel(c.dest, c.source),   GetDodgeToolKernel(c.dest, c.source, 0),
            GetDodgeToolKernel(c.dest, c.source, 2), GetBurnToolKernel(c.dest, c.source, 0),
            GetBurnToolKernel(c.dest, c.source, 3)};
        for (RowKernel k : kernels)
            EXPECT_EQ(k != nullptr, c.pick != Pick::None) << "pair (" << c.dest << ", " << c.source << ")";
    }
    // Tone range 0 is the constant kernel, any other value the curve kernel.
    EXPECT_NE(GetDodgeToolKernel(G8, G8, 0), GetDodgeToolKernel(G8, G8, 1));
    EXPECT_EQ(GetDodgeToolKernel(G8, G8, 1), GetDodgeToolKernel(G8, G8, 7));
    EXPECT_NE(GetBurnToolKernel(C8, CA8, 0), GetBurnToolKernel(C8, CA8, 2));
}

TEST(SpecialBlendStartUp, SelectorsWaitForTheTables)
{
    ASSERT_EQ(GetDiv255Table(), nullptr);
    EXPECT_EQ(GetBehindKernel(C8, C8), nullptr);
    EXPECT_EQ(GetLinearDodgeKernel(G8, G8), nullptr);
    EXPECT_EQ(GetLinearBurnKernel(CA8, CA8), nullptr);
    EXPECT_EQ(GetDodgeToolKernel(CA8, C8, 0), nullptr);
    EXPECT_EQ(GetBurnToolKernel(GA8, GA8, 1), nullptr);
}

struct KernelCase
{
    BlendMode mode;
    int32_t opacity, toneRange;
    int dest, source;
    Samples d, s, expected;
};

const KernelCase kKernelCases[] = {
    // Opaque both sides at full opacity.
    {BLEND_LINEAR_DODGE, 255, 0, G8, G8, {100, 200, 0}, {100, 100, 0}, {200, 255, 0}},
    {BLEND_LINEAR_DODGE, 255, 0, C8, CA8, {1, 2, 250}, {3, 4, 10, 255}, {4, 6, 255}},
    {BLEND_LINEAR_BURN, 255, 0, G8, G8, {100, 200, 255}, {100, 100, 7}, {0, 45, 7}},
    {BLEND_BEHIND, 255, 0, CA8, CA8, {10, 20, 30, 255}, {200, 100, 50, 255}, {10, 20, 30, 255}},
    // A transparent destination: behind takes the source colour and alpha g;
    // the linear modes keep alpha 0 and give colour 0.
    {BLEND_BEHIND, 255, 0, CA8, CA8, {10, 20, 30, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}},
    {BLEND_BEHIND, 128, 0, GA8, GA8, {10, 0}, {77, 255}, {77, 128}},
    {BLEND_LINEAR_DODGE, 255, 0, GA8, GA8, {10, 0}, {77, 255}, {0, 0}},
    {BLEND_LINEAR_BURN, 255, 0, CA8, CA8, {10, 20, 30, 0}, {77, 78, 79, 255}, {0, 0, 0, 0}},
    // An RGB8 source counts as alpha 255.
    {BLEND_BEHIND, 255, 0, CA8, C8, {10, 20, 30, 128}, {200, 100, 50}, {105, 60, 40, 255}},
    {BLEND_BEHIND, 255, 0, CA8, CA8, {10, 20, 30, 128}, {200, 100, 50, 255}, {105, 60, 40, 255}},
    // The tools with constant colours, opaque destination and mask.
    {BLEND_BURN_TOOL, 255, 0, G8, G8, {100}, {0}, {49}},
    {BLEND_DODGE_TOOL, 255, 0, G8, G8, {100}, {0}, {151}},
    {BLEND_DODGE_TOOL, 255, 0, CA8, CA8, {250, 0, 100, 255}, {0, 0, 0, 255}, {255, 51, 151, 255}},
    {BLEND_BURN_TOOL, 0, 0, GA8, GA8, {100, 70}, {0, 255}, {100, 70}},
    // The tools through their curves; the source colour is not used.
    {BLEND_BURN_TOOL, 255, 3, G8, G8, {255, 128}, {0, 255}, {205, 103}},
    {BLEND_DODGE_TOOL, 255, 1, G8, G8, {0, 128}, {9, 200}, {50, 153}},
    {BLEND_DODGE_TOOL, 255, 7, G8, G8, {0, 128}, {9, 200}, {50, 153}},
    {BLEND_DODGE_TOOL, 255, 2, GA8, GA8, {128, 255}, {0, 0}, {128, 255}}, // no mask
};

TEST_F(SpecialBlend, KernelValues)
{
    for (const KernelCase& c : kKernelCases)
    {
        const CRowOpDefLayerBlend def = Def(c.mode, c.opacity, c.toneRange);
        EXPECT_EQ(RunBound(def, c.dest, c.d, c.source, c.s), c.expected)
            << "mode " << c.mode << " tone " << c.toneRange << " pair (" << c.dest << ", " << c.source << ")";
    }
}

// An opaque destination and source at full opacity: the linear modes add and
// subtract with limits, for every pair of values.
TEST_F(SpecialBlend, LinearModesOnOpaquePixels)
{
    Samples d, s, sum, difference;
    for (int a = 0; a < 256; a += 15)
        for (int b = 0; b < 256; b += 17)
        {
            d.push_back(a);
            s.push_back(b);
            sum.push_back(std::min(255, a + b));
            difference.push_back(std::max(0, a + b - 255));
        }
    EXPECT_EQ(RunBound(Def(BLEND_LINEAR_DODGE), G8, d, G8, s), sum);
    EXPECT_EQ(RunBound(Def(BLEND_LINEAR_BURN), G8, d, G8, s), difference);
    EXPECT_EQ(RunBound(Def(BLEND_BEHIND), G8, d, G8, s), d);
}

// Linear burn caps its premultiplied value at the destination alpha like
// linear dodge, so a translucent pixel never wraps around.
TEST_F(SpecialBlend, LinearBurnOnTranslucentPixelsStaysInRange)
{
    for (int da = 1; da < 255; da += 3)
        for (int dc : {0, 128, 255})
            for (int sc : {0, 200, 255})
            {
                const Samples out = RunBound(Def(BLEND_LINEAR_BURN), GA8, {dc, da}, GA8, {sc, 255});
                const Samples dodge = RunBound(Def(BLEND_LINEAR_DODGE), GA8, {dc, da}, GA8, {sc, 255});
                EXPECT_EQ(out[1], da);
                // Burn never lies above dodge of the same pixels.
                EXPECT_LE(out[0], dodge[0]) << "Da " << da << " Dc " << dc << " Sc " << sc;
            }
    // Da 10, white source over black: the sum exceeds 255 x Da.
    EXPECT_EQ(RunBound(Def(BLEND_LINEAR_BURN), GA8, {0, 10}, GA8, {255, 255}), (Samples{255, 10}));
}

// The tools compute their colour as on an opaque pixel and keep the alpha:
// dodge never darkens, burn never brightens.
TEST_F(SpecialBlend, ToolsOnTranslucentPixels)
{
    for (int da = 0; da < 256; da += 5)
        for (int dc = 0; dc < 256; dc += 9)
            for (int range : {0, 1, 2, 3})
            {
                const Samples dodge =
                    RunBound(Def(BLEND_DODGE_TOOL, 255, range), GA8, {dc, da}, GA8, {0, 255});
                const Samples burn = RunBound(Def(BLEND_BURN_TOOL, 255, range), GA8, {dc, da}, GA8, {0, 255});
                EXPECT_GE(dodge[0], dc) << "Da " << da << " Dc " << dc << " range " << range;
                EXPECT_LE(burn[0], dc) << "Da " << da << " Dc " << dc << " range " << range;
                EXPECT_EQ(dodge[1], da);
                EXPECT_EQ(burn[1], da);
                const Samples opaque = RunBound(Def(BLEND_DODGE_TOOL, 255, range), G8, {dc}, G8, {0});
                EXPECT_EQ(dodge[0], opaque[0]);
            }
    EXPECT_EQ(RunBound(Def(BLEND_DODGE_TOOL), GA8, {200, 100}, GA8, {0, 255}), (Samples{251, 100}));
}

TEST_F(SpecialBlend, MixedFormatsRunThroughRgba8)
{
    const CRowOpDefLayerBlend def = Def(BLEND_LINEAR_DODGE);
    EXPECT_EQ(RunBound(def, CA8, {10, 20, 30, 255}, G8, {100}), (Samples{110, 120, 130, 255}));
    EXPECT_EQ(RunBound(Def(BLEND_BURN_TOOL), CA16, {25700, 25700, 25700, 65535}, CA16, {0, 0, 0, 65535}),
              (Samples{49 * 257, 49 * 257, 49 * 257, 65535}));
}
} // namespace

#include "BlendModes.h"

#include "ImagingLibrary.h"

#include <gtest/gtest.h>

namespace
{
class BlendModes : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};

struct KindCase
{
    BlendMode mode;
    BlendFunctionKind kind;
};

const KindCase kKindCases[] = {
    {0, BlendFunctionKind::None},
    {1, BlendFunctionKind::Channel},
    {2, BlendFunctionKind::Channel},
    {3, BlendFunctionKind::ColorHueChromaLuma},
    {4, BlendFunctionKind::ColorHueChromaLuma},
    {5, BlendFunctionKind::ColorHueChromaLuma},
    {6, BlendFunctionKind::None},
    {7, BlendFunctionKind::Channel},
    {8, BlendFunctionKind::Channel},
    {9, BlendFunctionKind::None},
    {10, BlendFunctionKind::Channel},
    {11, BlendFunctionKind::Channel},
    {12, BlendFunctionKind::InPlace},
    {13, BlendFunctionKind::Channel},
    {14, BlendFunctionKind::InPlace},
    {15, BlendFunctionKind::InPlace},
    {16, BlendFunctionKind::Channel},
    {17, BlendFunctionKind::ColorHsl},
    {18, BlendFunctionKind::ColorHsl},
    {19, BlendFunctionKind::ColorHsl},
    {20, BlendFunctionKind::ColorHsl},
    {21, BlendFunctionKind::None},
    {22, BlendFunctionKind::None},
    {23, BlendFunctionKind::None},
    {24, BlendFunctionKind::None},
    {253, BlendFunctionKind::None},
    {254, BlendFunctionKind::None},
    {-1, BlendFunctionKind::None},
};

TEST(BlendModeFunctions, KindOfEveryId)
{
    for (const KindCase& c : kKindCases)
    {
        const CBlendFunction f = GetBlendFunction(c.mode);
        EXPECT_EQ(f.kind, c.kind) << "mode " << c.mode;
        EXPECT_EQ(f.channel != nullptr, c.kind == BlendFunctionKind::Channel) << "mode " << c.mode;
        EXPECT_EQ(f.inPlace != nullptr, c.kind == BlendFunctionKind::InPlace) << "mode " << c.mode;
        EXPECT_EQ(f.color != nullptr,
                  c.kind == BlendFunctionKind::ColorHueChromaLuma || c.kind == BlendFunctionKind::ColorHsl)
            << "mode " << c.mode;
    }
}

struct ChannelCase
{
    BlendMode mode;
    uint32_t base, blend, w;
    int expected;
};

const ChannelCase kChannelCases[] = {
    {BLEND_DARKEN, 200, 50, 255, 50},       {BLEND_DARKEN, 50, 200, 255, 50},
    {BLEND_DARKEN, 200, 50, 128, 125},      {BLEND_LIGHTEN, 50, 200, 255, 200},
    {BLEND_MULTIPLY, 123, 255, 255, 123},   {BLEND_MULTIPLY, 128, 128, 255, 64},
    {BLEND_SCREEN, 123, 0, 255, 123},       {BLEND_SCREEN, 128, 128, 255, 192},
    {BLEND_OVERLAY, 127, 127, 255, 126},    {BLEND_OVERLAY, 128, 128, 255, 129},
    {BLEND_OVERLAY, 0, 255, 255, 0},        {BLEND_HARD_LIGHT, 127, 127, 255, 126},
    {BLEND_HARD_LIGHT, 128, 128, 255, 129}, {BLEND_HARD_LIGHT, 255, 127, 255, 253},
    {BLEND_DIFFERENCE, 10, 200, 255, 190},  {BLEND_DIFFERENCE, 10, 200, 128, 90},
    {BLEND_EXCLUSION, 77, 0, 255, 77},      {BLEND_EXCLUSION, 255, 255, 255, 0},
};

TEST_F(BlendModes, ChannelFunctionWorkedValues)
{
    for (const ChannelCase& c : kChannelCases)
        EXPECT_EQ(GetBlendFunction(c.mode).channel(c.base, c.blend, c.w, 255 - c.w), c.expected)
            << "mode " << c.mode << " b " << c.base << " s " << c.blend << " w " << c.w;
}

TEST_F(BlendModes, ZeroWeightReturnsTheBase)
{
    for (BlendMode mode : {1, 2, 7, 8, 10, 11, 13, 16})
        for (uint32_t b : {0u, 1u, 127u, 128u, 254u, 255u})
            for (uint32_t s : {0u, 99u, 255u})
                EXPECT_EQ(GetBlendFunction(mode).channel(b, s, 0, 255), b) << "mode " << mode;
}

struct InPlaceCase
{
    BlendMode mode;
    BYTE p, q;
    uint32_t a, e, ra, da;
    int expected;
};

const InPlaceCase kInPlaceCases[] = {
    {BLEND_COLOR_DODGE, 100, 128, 255, 255, 255, 255, 200},
    {BLEND_COLOR_DODGE, 100, 255, 255, 255, 255, 255, 255},
    {BLEND_COLOR_DODGE, 0, 200, 255, 255, 255, 255, 0},
    {BLEND_COLOR_DODGE, 100, 128, 0, 255, 255, 0, 0}, // transparent destination
    {BLEND_COLOR_BURN, 100, 0, 255, 255, 255, 255, 0},
    {BLEND_COLOR_BURN, 100, 255, 255, 255, 255, 255, 100},
    {BLEND_COLOR_BURN, 255, 10, 255, 255, 255, 255, 255},
    {BLEND_COLOR_BURN, 100, 0, 0, 255, 255, 0, 255}, // transparent destination
    {BLEND_SOFT_LIGHT, 64, 0, 255, 255, 255, 255, 16},
    {BLEND_SOFT_LIGHT, 200, 0, 255, 255, 255, 255, 157},
    {BLEND_SOFT_LIGHT, 77, 128, 255, 255, 255, 255, 77},
    {BLEND_SOFT_LIGHT, 64, 0, 255, 0, 255, 255, 64}, // no source share
};

TEST_F(BlendModes, InPlaceFunctionWorkedValues)
{
    for (const InPlaceCase& c : kInPlaceCases)
    {
        BYTE p = c.p;
        GetBlendFunction(c.mode).inPlace(&p, &c.q, c.a, c.e, c.ra, c.da);
        EXPECT_EQ(p, c.expected) << "mode " << c.mode << " P " << int(c.p) << " Q " << int(c.q);
    }
}

TEST_F(BlendModes, SoftLightAtMidpointKeepsEveryOpaqueBase)
{
    for (int v = 0; v < 256; ++v)
    {
        BYTE p = BYTE(v);
        const BYTE q = 128;
        GetBlendFunction(BLEND_SOFT_LIGHT).inPlace(&p, &q, 255, 255, 255, 255);
        EXPECT_EQ(p, v);
    }
}
} // namespace

#include "ColorModels.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
struct Rgb
{
    int r, g, b;
};

struct Triple
{
    int a, b, c;
};

// Calls a conversion from RGB bytes with its three outputs of type Out.
template <class Out> Triple FromRgb(void (*convert)(uint8_t, uint8_t, uint8_t, Out*, Out*, Out*), Rgb in)
{
    Out a, b, c;
    convert(uint8_t(in.r), uint8_t(in.g), uint8_t(in.b), &a, &b, &c);
    return {a, b, c};
}

// Calls a conversion back to RGB bytes.
Rgb ToRgb(void (*convert)(int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*), Triple in)
{
    uint8_t r, g, b;
    convert(in.a, in.b, in.c, &r, &g, &b);
    return {r, g, b};
}

Triple Hsl8(Rgb in)
{
    return FromRgb(RgbToHsl8, in);
}
Triple HslFixed(Rgb in)
{
    return FromRgb(RgbToHslFixed, in);
}
Triple HueChromaLuma(Rgb in)
{
    return FromRgb(RgbToHueChromaLuma, in);
}
Rgb FromHslFixed(Triple hsl)
{
    return ToRgb(HslFixedToRgb, hsl);
}
Rgb FromHueChromaLuma(Triple hky)
{
    return ToRgb(HueChromaLumaToRgb, hky);
}

struct Case
{
    Rgb in;
    Triple out;
};

void ExpectTriple(const Triple& got, const Triple& want, const Rgb& in)
{
    EXPECT_EQ(got.a, want.a) << in.r << "," << in.g << "," << in.b;
    EXPECT_EQ(got.b, want.b) << in.r << "," << in.g << "," << in.b;
    EXPECT_EQ(got.c, want.c) << in.r << "," << in.g << "," << in.b;
}

// Calls check on every RGB triple until it returns false (a failure has
// been reported), so one fault does not flood the log.
template <class F> void ForEachRgb(F check)
{
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                if (!check(Rgb{r, g, b}))
                    return;
}

std::string Show(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
} // namespace

TEST(ColorModels, RgbToHsl8WorkedValues)
{
    const Case cases[] = {
        {{255, 0, 0}, {0, 255, 128}},     // odd parity rounds 255 / 2 up
        {{255, 255, 0}, {43, 255, 127}},  // even parity rounds 510 - 255 down
        {{255, 0, 1}, {0, 255, 127}},     // hue 256 wraps to red
        {{128, 128, 128}, {0, 0, 128}},   // gray
        {{0, 0, 0}, {0, 0, 0}},           // black
        {{0, 255, 0}, {85, 255, 128}},    // green
        {{0, 0, 255}, {171, 255, 128}},   // blue
        {{0, 255, 255}, {128, 255, 127}}, // cyan
        {{255, 0, 255}, {213, 255, 127}}, // magenta
        {{255, 254, 254}, {0, 255, 255}}, // nearly white: saturation capped
    };
    for (const Case& c : cases)
        ExpectTriple(Hsl8(c.in), c.out, c.in);
}

TEST(ColorModels, RgbToHsl8StaysInRangeAndGrayHasNoHue)
{
    ForEachRgb(
        [](Rgb in)
        {
            const Triple t = Hsl8(in);
            const int max = std::max({in.r, in.g, in.b}), min = std::min({in.r, in.g, in.b});
            // Lightness is the midpoint, rounded one way or the other; only
            // gray has neither hue nor saturation.
            const bool ok = t.c >= (max + min) / 2 && t.c <= (max + min + 1) / 2 &&
                            (max == min ? t.a == 0 && t.b == 0 : t.b > 0);
            EXPECT_TRUE(ok) << Show(in) << " -> " << t.a << "," << t.b << "," << t.c;
            return ok;
        });
}

TEST(ColorModels, RgbToHslFixedWorkedValues)
{
    const Case cases[] = {
        {{255, 0, 0}, {0, 4080, 2040}},    {{0, 255, 0}, {1360, 4080, 2040}},
        {{0, 0, 255}, {2720, 4080, 2040}}, {{200, 100, 50}, {227, 2448, 2000}},
        {{128, 128, 128}, {0, 0, 2048}},   {{255, 255, 255}, {0, 0, 4080}},
    };
    for (const Case& c : cases)
        ExpectTriple(HslFixed(c.in), c.out, c.in);
}

TEST(ColorModels, HslFixedRoundTripsEveryGrayLevel)
{
    for (int v = 0; v < 256; ++v)
    {
        const Rgb gray{v, v, v};
        const Triple hsl = HslFixed(gray);
        ExpectTriple(hsl, {0, 0, 16 * v}, gray);
        const Rgb back = FromHslFixed(hsl);
        ASSERT_TRUE(back.r == v && back.g == v && back.b == v) << v;
    }
}

TEST(ColorModels, HslFixedRoundTripsEveryColour)
{
    ForEachRgb(
        [](Rgb in)
        {
            const Triple hsl = HslFixed(in);
            const Rgb back = FromHslFixed(hsl);
            const bool ok = hsl.a >= 0 && hsl.a < 4080 && hsl.b >= 0 && hsl.b <= 4080 && hsl.c >= 0 &&
                            hsl.c <= 4080 && back.r == in.r && back.g == in.g && back.b == in.b;
            EXPECT_TRUE(ok) << Show(in) << " -> " << hsl.a << "," << hsl.b << "," << hsl.c << " -> "
                            << Show(back);
            return ok;
        });
}

TEST(ColorModels, HslFixedToRgbOfHandMadeValues)
{
    struct HslCase
    {
        Triple in;
        Rgb out;
    };
    const HslCase cases[] = {
        {{0, 0, 2040}, {128, 128, 128}}, // 127.5 rounds up
        {{0, 0, 2039}, {127, 127, 127}},     {{0, 4080, 2040}, {255, 0, 0}},
        {{680, 4080, 2040}, {255, 255, 0}},  {{2040, 4080, 2040}, {0, 255, 255}},
        {{3400, 4080, 2040}, {255, 0, 255}}, {{4080, 4080, 2040}, {255, 0, 0}},  // hue 4080 is red again
        {{0, 4080, 4080}, {255, 255, 255}},  {{1360, 2040, 1020}, {32, 96, 32}}, // q = 1530, p = 510
    };
    for (const HslCase& c : cases)
    {
        const Rgb got = FromHslFixed(c.in);
        EXPECT_TRUE(got.r == c.out.r && got.g == c.out.g && got.b == c.out.b)
            << c.in.a << "," << c.in.b << "," << c.in.c << " -> " << Show(got);
    }
}

TEST(ColorModels, RgbToHueChromaLumaWorkedValues)
{
    const Case cases[] =
        {
            {{255, 0, 0}, {0, 4080, 1224}},    {{0, 255, 0}, {1360, 4080, 2407}},
            {{0, 0, 255}, {2720, 4080, 448}},  {{128, 128, 128}, {-1, 0, 2048}},
            {{255, 0, 1}, {4078, 4080, 1225}}, // blue above green: wrapped below red
            {{255, 255, 255}, {-1, 0, 4080}},
        };
    for (const Case& c : cases)
        ExpectTriple(HueChromaLuma(c.in), c.out, c.in);
}

TEST(ColorModels, HueChromaLumaToRgbGivesGrayWithoutHue)
{
    struct GrayCase
    {
        Triple in;
        int gray;
    };
    const GrayCase cases[] = {
        {{1000, 0, 2048}, 128},                              // chroma 0
        {{-1, 4080, 2047}, 128},                             // negative hue
        {{-500, 100, 7}, 0},       {{4080, 4080, 1000}, 63}, // hue past the circle
        {{9999, 2000, 4080}, 255}, {{0, 0, 0}, 0},
    };
    for (const GrayCase& c : cases)
    {
        const Rgb got = FromHueChromaLuma(c.in);
        EXPECT_TRUE(got.r == c.gray && got.g == c.gray && got.b == c.gray)
            << c.in.a << "," << c.in.b << "," << c.in.c << " -> " << Show(got);
    }
}

TEST(ColorModels, HueChromaLumaRoundTripsPureColoursAndGrays)
{
    const Rgb exact[] = {{255, 0, 0},   {0, 255, 0}, {0, 0, 255},     {255, 255, 0},   {0, 255, 255},
                         {255, 0, 255}, {0, 0, 0},   {255, 255, 255}, {128, 128, 128}, {7, 7, 7}};
    for (const Rgb& in : exact)
    {
        const Rgb back = FromHueChromaLuma(HueChromaLuma(in));
        EXPECT_TRUE(back.r == in.r && back.g == in.g && back.b == in.b) << Show(in) << " -> " << Show(back);
    }
}

TEST(ColorModels, HueChromaLumaRoundTripStaysClose)
{
    // The truncated hue can lose a little of the rising channel; where the
    // raised colour then overshoots full scale, the pull toward the luma
    // spreads that loss over the other channels. No channel moves by more
    // than two steps.
    ForEachRgb(
        [](Rgb in)
        {
            const Rgb back = FromHueChromaLuma(HueChromaLuma(in));
            const bool ok =
                std::abs(back.r - in.r) <= 2 && std::abs(back.g - in.g) <= 2 && std::abs(back.b - in.b) <= 2;
            EXPECT_TRUE(ok) << Show(in) << " -> " << Show(back);
            return ok;
        });

    // One of the colours that come back two steps off: hue 610.9 truncates to
    // 610, the raised red reaches 4084 and the pull lifts blue from 148 to 168.
    const Rgb back = FromHueChromaLuma(HueChromaLuma({255, 230, 9}));
    EXPECT_EQ(Show(back), "255,230,11");
    EXPECT_EQ(Show(FromHueChromaLuma(HueChromaLuma({200, 100, 50}))), "200,100,50");
}

TEST(ColorModels, BrightLumaPullsColourTowardWhite)
{
    // Red at luma 3000: raising by 3000 - 1224 overshoots, the pull keeps the
    // brightest channel at full scale and the weighted sum near the luma.
    const Rgb got = FromHueChromaLuma({0, 4080, 3000});
    EXPECT_EQ(got.r, 255);
    EXPECT_EQ(got.g, got.b);
    const int luma16 = (590 * got.g * 16 + 300 * got.r * 16 + 110 * got.b * 16) / 1000;
    EXPECT_NEAR(luma16, 3000, 16);
}

#include "ColorModels.h"
#include "ColorValue.h"
#include "DefaultPalettes.h"
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
RGBQUAD Entry(int r, int g, int b)
{
    return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0};
}

std::array<int, 4> Rgba16(const CColorValue& c)
{
    std::array<int, 4> v{};
    c.GetRgba16(&v[0], &v[1], &v[2], &v[3]);
    return v;
}

// A colour made invalid: an index without a palette.
CColorValue InvalidColor(int alpha = 255)
{
    CColorValue c(0, 0, 0, 255);
    c.SetIndexAlpha(3, BYTE(alpha));
    return c;
}

const RGBQUAD kBlackWhite[] = {Entry(0, 0, 0), Entry(255, 255, 255)};
const RGBQUAD kFour[] = {Entry(10, 20, 30), Entry(200, 0, 0), Entry(0, 200, 0), Entry(0, 0, 200)};
} // namespace

// --- Setters ----------------------------------------------------------------

namespace
{
struct SetterCase
{
    const char* name;
    std::function<void(CColorValue&)> set;
    std::array<int, 4> rgba8; // the components the setter must store
};

const BYTE kBgr[] = {30, 20, 10};
const BYTE kBgra[] = {30, 20, 10, 40};
const BYTE kGrayAlpha[] = {77, 99};

const std::vector<SetterCase> kSetters = {
    {"SetFromRgbTriple", [](CColorValue& c) { c.SetFromRgbTriple(kBgr); }, {10, 20, 30, 255}},
    {"SetFromRgb8Pixel", [](CColorValue& c) { c.SetFromRgb8Pixel(kBgr); }, {10, 20, 30, 255}},
    {"SetFromColorRef",
     [](CColorValue& c) { c.SetFromColorRef(RGB(10, 20, 30) | 0x7F000000u); },
     {10, 20, 30, 255}},
    {"SetRgb", [](CColorValue& c) { c.SetRgb(10, 20, 30); }, {10, 20, 30, 255}},
    {"SetFromRgbQuad", [](CColorValue& c) { c.SetFromRgbQuad(kBgra); }, {10, 20, 30, 40}},
    {"SetFromPacked", [](CColorValue& c) { c.SetFromPacked(0x281E140Au); }, {10, 20, 30, 40}},
    {"SetFromRgba8Pixel", [](CColorValue& c) { c.SetFromRgba8Pixel(kBgra); }, {10, 20, 30, 40}},
    {"Set", [](CColorValue& c) { c.Set(10, 20, 30, 40); }, {10, 20, 30, 40}},
    {"SetFromGray8Pixel", [](CColorValue& c) { c.SetFromGray8Pixel(kGrayAlpha); }, {77, 77, 77, 255}},
    {"SetGray", [](CColorValue& c) { c.SetGray(77); }, {77, 77, 77, 255}},
    {"SetFromGrayAlpha8Pixel",
     [](CColorValue& c) { c.SetFromGrayAlpha8Pixel(kGrayAlpha); },
     {77, 77, 77, 99}},
    {"SetFromGrayAlphaBytes", [](CColorValue& c) { c.SetFromGrayAlphaBytes(kGrayAlpha); }, {77, 77, 77, 99}},
    {"SetGrayAlpha", [](CColorValue& c) { c.SetGrayAlpha(77, 99); }, {77, 77, 77, 99}},
};

class ColorValueSetter : public testing::TestWithParam<SetterCase>
{
};
} // namespace

TEST_P(ColorValueSetter, StoresComponentsTimes257AndBecomesValid)
{
    const SetterCase& s = GetParam();
    CColorValue c = InvalidColor();
    ASSERT_FALSE(c.IsValid());
    s.set(c);
    EXPECT_TRUE(c.IsValid());
    EXPECT_FALSE(c.HasIndex()); // no palette given
    const std::array<int, 4> expected = {s.rgba8[0] * 257, s.rgba8[1] * 257, s.rgba8[2] * 257,
                                         s.rgba8[3] * 257};
    EXPECT_EQ(Rgba16(c), expected);
}

INSTANTIATE_TEST_SUITE_P(AllSetters, ColorValueSetter, testing::ValuesIn(kSetters),
                         [](const testing::TestParamInfo<SetterCase>& info)
                         { return std::string(info.param.name); });

TEST(ColorValue, SetRgbAndGetPacked)
{
    CColorValue c(0, 0, 0, 0);
    c.SetRgb(10, 20, 30);
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{2570, 5140, 7710, 65535}));
    int packed = 0;
    ASSERT_EQ(c.GetPacked(&packed).GetCode(), 0);
    EXPECT_EQ(uint32_t(packed), 0xFF1E140Au);
    uint32_t upacked = 0;
    ASSERT_EQ(c.GetPacked(&upacked).GetCode(), 0);
    EXPECT_EQ(upacked, 0xFF1E140Au);
}

TEST(ColorValue, SetFromPackedReadsRedFromTheLowByte)
{
    CColorValue c(1, 2, 3, 4);
    c.SetFromPacked(0x80FF0000u);
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{0, 0, 65535, 32896}));
    EXPECT_EQ(c.GetRed(), 0);
    EXPECT_EQ(c.GetBlue(), 255);
    EXPECT_EQ(c.GetAlpha(), 128);
}

TEST(ColorValue, SetAlphaChangesOnlyAlpha)
{
    CColorValue c = InvalidColor();
    c.SetAlpha(7);
    EXPECT_FALSE(c.IsValid());
    CColorValue d(1, 2, 3, 4);
    d.SetAlpha(200);
    EXPECT_EQ(Rgba16(d), (std::array<int, 4>{257, 514, 771, 200 * 257}));
}

TEST(ColorValue, ConstructorsAndFromColorRef)
{
    CColorValue c(10, 20, 30, 40);
    EXPECT_TRUE(c.IsValid());
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{2570, 5140, 7710, 10280}));

    const CColorValue a = CColorValue::FromColorRef(RGB(1, 2, 3));
    EXPECT_EQ(Rgba16(a), (std::array<int, 4>{257, 514, 771, 65535}));
    // The palette arguments in either order.
    const CColorValue b = CColorValue::FromColorRef(RGB(200, 200, 200), 2, kBlackWhite);
    const CColorValue d = CColorValue::FromColorRef(RGB(200, 200, 200), kBlackWhite, 2);
    EXPECT_EQ(Rgba16(b), (std::array<int, 4>{65535, 65535, 65535, 65535}));
    EXPECT_EQ(Rgba16(d), Rgba16(b));
    EXPECT_TRUE(b.HasIndex() && d.HasIndex());
}

// --- Palettes ---------------------------------------------------------------

TEST(ColorValuePalette, SetSnapsToTheNearestEntry)
{
    CColorValue c(200, 200, 200, 255, 2, kBlackWhite);
    EXPECT_TRUE(c.HasIndex());
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{65535, 65535, 65535, 65535}));
    int index = -1;
    ASSERT_EQ(c.GetIndex(&index).GetCode(), 0); // the stored index, no palette needed
    EXPECT_EQ(index, 1);
}

TEST(ColorValuePalette, SetWithoutPaletteDropsTheIndex)
{
    CColorValue c(0, 0, 0, 255, 4, kFour);
    c.SetRgb(1, 1, 1);
    EXPECT_FALSE(c.HasIndex());
    int index = -1;
    EXPECT_EQ(c.GetIndex(&index).GetCode(), CORE_INVALID);
    EXPECT_EQ(index, -1);
    // With the palette again the nearest entry is found.
    EXPECT_EQ(c.GetIndex(&index, 4, kFour).GetCode(), 0);
    EXPECT_EQ(index, 0);
}

TEST(ColorValuePalette, SetIndexAlphaTakesTheEntryOrBecomesInvalid)
{
    CColorValue c(1, 2, 3, 4);
    c.SetIndexAlpha(2, 50, 4, kFour);
    EXPECT_TRUE(c.IsValid());
    EXPECT_TRUE(c.HasIndex());
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{0, 200 * 257, 0, 50 * 257}));

    for (int bad : {-1, 4, 100})
    {
        CColorValue d(1, 2, 3, 4);
        d.SetIndexAlpha(bad, 9, 4, kFour);
        EXPECT_FALSE(d.IsValid()) << bad;
        EXPECT_TRUE(d.HasIndex());
        EXPECT_EQ(Rgba16(d), (std::array<int, 4>{257, 514, 771, 9 * 257})) << "colour kept";
    }
    CColorValue e(1, 2, 3, 4);
    e.SetIndex(1);
    EXPECT_FALSE(e.IsValid());
    EXPECT_EQ(e.GetAlpha(), -1);
    int index = -1, alpha = -1;
    ASSERT_EQ(e.GetIndexAlpha(&index, &alpha).GetCode(), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(alpha, 255);
}

TEST(ColorValuePalette, GetRgba8WithAPalette)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    // A valid colour snaps to the palette's nearest entry.
    CColorValue c(190, 10, 10, 77);
    ASSERT_EQ(c.GetRgba8(&r, &g, &b, &a, 4, kFour).GetCode(), 0);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{200, 0, 0, 77}));

    // An index-only colour gives its entry.
    CColorValue d = InvalidColor(66);
    ASSERT_EQ(d.GetRgba8(&r, &g, &b, &a, 4, kFour).GetCode(), 0);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0, 0, 200, 66}));

    // An index outside the palette cannot be expressed.
    r = g = b = a = 1;
    EXPECT_EQ(d.GetRgba8(&r, &g, &b, &a, 3, kFour).GetCode(), CORE_INVALID);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(d.GetRed(3, kFour), -1);
    EXPECT_EQ(d.GetGreen(4, kFour), 0);
}

TEST(ColorValuePalette, GetIndexAlphaKeepsTheStoredIndexWhileItNamesTheColour)
{
    // Two equal entries: the stored index 3 survives although 1 is nearer
    // by the search order.
    const RGBQUAD twins[] = {Entry(0, 0, 0), Entry(9, 9, 9), Entry(50, 50, 50), Entry(9, 9, 9)};
    CColorValue c(1, 2, 3, 4);
    c.SetIndexAlpha(3, 128, 4, twins);
    int index = -1, alpha = -1;
    ASSERT_EQ(c.GetIndexAlpha(&index, &alpha, 4, twins).GetCode(), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(alpha, 128);

    // Against another palette the index no longer names the colour: nearest.
    const RGBQUAD other[] = {Entry(0, 0, 0), Entry(10, 10, 10), Entry(50, 50, 50), Entry(99, 99, 99)};
    ASSERT_EQ(c.GetIndexAlpha(&index, &alpha, 4, other).GetCode(), 0);
    EXPECT_EQ(index, 1);

    // An index beyond a shorter palette is replaced by the nearest entry.
    ASSERT_EQ(c.GetIndexAlpha(&index, &alpha, 2, twins).GetCode(), 0);
    EXPECT_EQ(index, 1);

    // A plain colour gets the nearest index; with no palette and no index 101.
    CColorValue plain(48, 52, 50, 255);
    BYTE i8 = 0, a8 = 0;
    ASSERT_EQ(plain.GetIndexAlpha8(&i8, &a8, 4, twins).GetCode(), 0);
    EXPECT_EQ(i8, 2);
    EXPECT_EQ(a8, 255);
    i8 = 77;
    EXPECT_EQ(plain.GetIndex8(&i8).GetCode(), CORE_INVALID);
    EXPECT_EQ(i8, 77);
}

TEST(ColorValuePalette, EmptyPaletteCountsAsNoPalette)
{
    CColorValue c(200, 200, 200, 255, 0, kBlackWhite);
    EXPECT_FALSE(c.HasIndex());
    EXPECT_EQ(c.GetRed(0, kBlackWhite), 200);
}

// --- Getters ----------------------------------------------------------------

TEST(ColorValueGetters, EveryRgbFormOfOneColour)
{
    const CColorValue c(10, 20, 30, 40);
    BYTE px[4] = {0, 0, 0, 0xEE};
    ASSERT_EQ(c.GetRgb8Pixel(px).GetCode(), 0);
    EXPECT_EQ(std::vector<BYTE>(px, px + 4), (std::vector<BYTE>{30, 20, 10, 0xEE}));
    ASSERT_EQ(c.GetRgba8Pixel(px).GetCode(), 0);
    EXPECT_EQ(std::vector<BYTE>(px, px + 4), (std::vector<BYTE>{30, 20, 10, 40}));

    int ref = 0;
    ASSERT_EQ(c.GetColorRef(&ref).GetCode(), 0);
    EXPECT_EQ(ref, 10 + 20 * 256 + 30 * 65536);
    COLORREF cref = 0;
    ASSERT_EQ(c.GetColorRef(&cref).GetCode(), 0);
    EXPECT_EQ(cref, RGB(10, 20, 30));

    BYTE r8, g8, b8;
    ASSERT_EQ(c.GetRgb8(&r8, &g8, &b8).GetCode(), 0);
    EXPECT_EQ((std::array<int, 3>{r8, g8, b8}), (std::array<int, 3>{10, 20, 30}));
    int r, g, b, a;
    ASSERT_EQ(c.GetRgb(&r, &g, &b).GetCode(), 0);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));
    ASSERT_EQ(c.GetRgba(&r, &g, &b, &a).GetCode(), 0);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{10, 20, 30, 40}));
    EXPECT_EQ(c.GetRed(), 10);
    EXPECT_EQ(c.GetGreen(), 20);
    EXPECT_EQ(c.GetBlue(), 30);
    EXPECT_EQ(c.GetAlpha(), 40);
}

TEST(ColorValueGetters, InvalidColourFailsAndWritesNothing)
{
    const CColorValue c = InvalidColor();
    BYTE px[4] = {1, 2, 3, 4};
    EXPECT_EQ(c.GetRgb8Pixel(px).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetRgba8Pixel(px).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetGrayAlpha8Pixel(px).GetCode(), CORE_INVALID);
    EXPECT_EQ(std::vector<BYTE>(px, px + 4), (std::vector<BYTE>{1, 2, 3, 4}));
    int v[4] = {5, 5, 5, 5};
    EXPECT_EQ(c.GetColorRef(&v[0]).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetPacked(&v[0]).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetRgba(&v[0], &v[1], &v[2], &v[3]).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetGray(&v[0]).GetCode(), CORE_INVALID);
    EXPECT_EQ(c.GetGrayAlpha(&v[0], &v[1]).GetCode(), CORE_INVALID);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{5, 5, 5, 5}));
    for (int got : {c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()})
        EXPECT_EQ(got, -1);
}

TEST(ColorValueGetters, GrayIsTheWeightedSumOfTheBytes)
{
    const struct
    {
        BYTE r, g, b;
        int gray;
    } cases[] = {{255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 27}, {10, 20, 30, 18}};
    for (const auto& k : cases)
    {
        const CColorValue c(k.r, k.g, k.b, 33);
        BYTE gray = 0, alpha = 0;
        ASSERT_EQ(c.GetGrayAlpha8(&gray, &alpha).GetCode(), 0);
        EXPECT_EQ(gray, k.gray);
        EXPECT_EQ(alpha, 33);
        int g = 0;
        ASSERT_EQ(c.GetGray(&g).GetCode(), 0);
        EXPECT_EQ(g, k.gray);
    }
}

TEST(ColorValueGetters, SixteenBitReaders)
{
    const CColorValue c(255, 0, 0, 255);
    int gray = 0;
    c.GetGray16(&gray);
    EXPECT_EQ(gray, (65535 * 77) >> 8);
    const CColorValue white(255, 255, 255, 0);
    white.GetGray16(&gray);
    EXPECT_EQ(gray, 65535);
}

// The pixel layout of each format as image fills write it, through the
// getter that each format uses. For the 8-bit direct formats the bytes equal
// what PixelFormat::StoreColor writes for the packed colour.
TEST(ColorValueGetters, EveryPixelLayout)
{
    const CColorValue c(40, 120, 200, 90, 0, nullptr);
    int packed = 0;
    ASSERT_EQ(c.GetPacked(&packed).GetCode(), 0);

    for (int format : {PixelFormat::Gray8, PixelFormat::GrayAlpha8, PixelFormat::Rgb8, PixelFormat::Rgba8})
    {
        BYTE expected[4] = {}, got[4] = {};
        PixelFormat::StoreColor(format, expected, uint32_t(packed));
        switch (format)
        {
        case PixelFormat::Gray8:
            ASSERT_EQ(c.GetGray8(got).GetCode(), 0);
            break;
        case PixelFormat::GrayAlpha8:
            ASSERT_EQ(c.GetGrayAlpha8Pixel(got).GetCode(), 0);
            break;
        case PixelFormat::Rgb8:
            ASSERT_EQ(c.GetRgb8Pixel(got).GetCode(), 0);
            break;
        default:
            ASSERT_EQ(c.GetRgba8Pixel(got).GetCode(), 0);
            break;
        }
        EXPECT_EQ(std::vector<BYTE>(got, got + 4), std::vector<BYTE>(expected, expected + 4))
            << "format " << format;
    }

    // Indexed layouts (formats 1 to 4) with the image's palette.
    const CColorValue red(190, 5, 5, 70);
    int index = -1;
    ASSERT_EQ(red.GetIndex(&index, 4, kFour).GetCode(), 0);
    EXPECT_EQ(index, 1);
    BYTE i8 = 0, ia[2] = {};
    ASSERT_EQ(red.GetIndex8(&i8, 4, kFour).GetCode(), 0);
    EXPECT_EQ(i8, 1);
    ASSERT_EQ(red.GetIndexAlpha8(&ia[0], &ia[1], 4, kFour).GetCode(), 0);
    EXPECT_EQ(ia[0], 1);
    EXPECT_EQ(ia[1], 70);
    ASSERT_EQ(CColorValue(100, 100, 100, 255).GetIndex8(&i8, 256, GrayRampPalette).GetCode(), 0);
    EXPECT_EQ(i8, 100);

    // 16-bit layouts take the stored samples.
    EXPECT_EQ(Rgba16(c), (std::array<int, 4>{40 * 257, 120 * 257, 200 * 257, 90 * 257}));
}

// --- Copies and tolerance modes ----------------------------------------------

TEST(ColorValue, CopiesTakeTheColourButNotTheToleranceTest)
{
    CColorValue a(100, 100, 100, 255);
    a.SetToleranceMode(COLOR_TOLERANCE_ANY);
    const CColorValue far(0, 0, 0, 255);
    EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_RGB, 0, far)); // stored test: always

    const CColorValue copy(a);
    EXPECT_EQ(Rgba16(copy), Rgba16(a));
    EXPECT_FALSE(copy.Matches(COLOR_TOLERANCE_RGB, 0, far)); // copies start with mode 1

    CColorValue b(1, 1, 1, 1);
    b.SetToleranceMode(COLOR_TOLERANCE_ANY);
    b = far;
    EXPECT_TRUE(b.Matches(COLOR_TOLERANCE_RGB, 0, a)); // Assign keeps the target's test
    CColorValue idx = InvalidColor();
    b.Assign(idx);
    EXPECT_FALSE(b.IsValid());
    EXPECT_TRUE(b.HasIndex());
}

TEST(ColorValue, SetToleranceModeIgnoresUnknownModes)
{
    CColorValue a(100, 100, 100, 255);
    const CColorValue near(102, 100, 100, 255);
    a.SetToleranceMode(COLOR_TOLERANCE_ALPHA);
    EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_RGB, 0, near)); // alpha test
    for (int bad : {7, -1, 1000})
    {
        a.SetToleranceMode(bad);
        EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_RGB, 0, near)) << bad;
    }
    a.SetToleranceMode(COLOR_TOLERANCE_RGB);
    EXPECT_FALSE(a.Matches(COLOR_TOLERANCE_RGB, 0, near));
}

namespace
{
struct MatchCase
{
    const char* name;
    int mode;
    int t;
    CColorValue self;
    CColorValue other;
    bool expected;
};

std::vector<MatchCase> MatchCases()
{
    // Colours with hue 250 and 5 (RgbToHsl8) and equal saturation and
    // lightness: red at the top with a little blue, or with a little green.
    const CColorValue h250(255, 0, 36, 255), h5(255, 30, 0, 255);
    const CColorValue clear(10, 20, 30, 0), clear2(200, 100, 0, 0), opaque(10, 20, 30, 255);
    return {
        {"Mode0AlwaysMatches", 0, 0, CColorValue(0, 0, 0, 255), CColorValue(255, 255, 255, 255), true},
        {"Mode1WithinT", 1, 2, CColorValue(100, 50, 50, 255), CColorValue(102, 50, 50, 255), true},
        {"Mode1BeyondT", 1, 2, CColorValue(100, 50, 50, 255), CColorValue(103, 50, 50, 255), false},
        {"Mode1BelowOther", 1, 2, CColorValue(100, 50, 50, 255), CColorValue(97, 50, 50, 255), false},
        {"Mode1EveryChannel", 1, 2, CColorValue(50, 50, 100, 255), CColorValue(50, 50, 103, 255), false},
        {"Mode1GreenChannel", 1, 2, CColorValue(50, 100, 50, 255), CColorValue(50, 98, 50, 255), true},
        {"Mode2WrapsAtHighTolerance", 2, 199, h250, h5, true},
        {"Mode2HueLimitReached", 2, 19, h250, h5, true},
        {"Mode2HueLimitShort", 2, 18, h250, h5, false},
        {"Mode2HueLimitReachedReversed", 2, 19, h5, h250, true},
        {"Mode2SaturationOutside", 2, 50, CColorValue(255, 0, 0, 255), CColorValue(140, 115, 115, 255),
         false},
        {"Mode3LumaWithinD", 3, 1, CColorValue(100, 100, 100, 255), CColorValue(101, 101, 101, 255), true},
        {"Mode3LumaBeyondD", 3, 1, CColorValue(100, 100, 100, 255), CColorValue(102, 101, 101, 255), false},
        {"Mode3WeightsGreenMost", 3, 2, CColorValue(100, 100, 100, 255), CColorValue(100, 105, 100, 255),
         false},
        {"Mode3WeightsBlueLeast", 3, 2, CColorValue(100, 100, 100, 255), CColorValue(100, 100, 111, 255),
         true},
        {"Mode4BothOpaque", 4, 0, CColorValue(0, 0, 0, 1), CColorValue(255, 255, 255, 255), true},
        {"Mode5AlphaWithinT", 5, 4, CColorValue(0, 0, 0, 100), CColorValue(0, 0, 0, 105), true},
        {"Mode5AlphaBeyondT", 5, 4, CColorValue(0, 0, 0, 100), CColorValue(0, 0, 0, 106), false},
        {"Mode5IgnoresColour", 5, 0, CColorValue(0, 0, 0, 100), CColorValue(255, 255, 255, 100), true},
        {"Mode6NoWrapAt193", 6, 193, h250, h5, true},
        {"Mode6NoWrapAt192", 6, 192, h250, h5, false},
        {"Mode6SmallDifference", 6, 2, CColorValue(255, 0, 0, 255), CColorValue(255, 6, 0, 255), true},
        {"UnknownModeNeverMatches", 7, 100, opaque, opaque, false},
        {"NegativeModeNeverMatches", -1, 100, opaque, opaque, false},
        {"BothClearMatchInMode1", 1, 0, clear, clear2, true},
        {"BothClearMatchInMode4", 4, 0, clear, clear2, true},
        {"BothClearMatchInMode6", 6, 0, clear, clear2, true},
        {"ClearAgainstOpaqueMode1", 1, 199, clear, opaque, false},
        {"ClearAgainstOpaqueMode5", 5, 199, clear, opaque, false},
        {"ClearAgainstOpaqueMode5Full", 5, 200, clear, opaque, true},
        {"ClearAgainstOpaqueMode4Full", 4, 200, clear, opaque, false},
        {"OpaqueAgainstClearMode4Full", 4, 500, opaque, clear, false},
        {"FullToleranceMode3", 3, 200, CColorValue(0, 0, 0, 255), CColorValue(255, 255, 255, 255), true},
    };
}

class ColorMatch : public testing::TestWithParam<MatchCase>
{
};
} // namespace

TEST(ColorTolerance, HueFixturesHaveTheirHues)
{
    BYTE h, s, l, h2, s2, l2;
    RgbToHsl8(255, 0, 36, &h, &s, &l);
    RgbToHsl8(255, 30, 0, &h2, &s2, &l2);
    EXPECT_EQ(h, 250);
    EXPECT_EQ(h2, 5);
    EXPECT_EQ(s, s2);
}

TEST_P(ColorMatch, BothFormsAgreeForValidColours)
{
    const MatchCase& m = GetParam();
    EXPECT_EQ(m.self.MatchesWithMode(m.mode, m.t, m.other), m.expected);
    // Matches runs the stored test, so select the same mode first.
    CColorValue self(m.self);
    self.SetToleranceMode(m.mode);
    if (m.mode >= 0 && m.mode <= 6)
    {
        EXPECT_EQ(self.Matches(m.mode, m.t, m.other), m.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ColorMatch, testing::ValuesIn(MatchCases()),
                         [](const testing::TestParamInfo<MatchCase>& info)
                         { return std::string(info.param.name); });

TEST(ColorTolerance, FullToleranceMatchesInEveryModeButFour)
{
    const CColorValue valid(1, 2, 3, 255);
    const CColorValue invalid = InvalidColor();
    for (int mode = 0; mode <= 6; ++mode)
    {
        const bool expected = mode != COLOR_TOLERANCE_ALPHA_PRESENT;
        if (expected)
        {
            EXPECT_TRUE(valid.Matches(mode, 200, invalid)) << mode;
            EXPECT_TRUE(invalid.Matches(mode, 200, valid)) << mode;
        }
        EXPECT_EQ(valid.MatchesWithMode(mode, 200, invalid), expected) << mode;
        if (mode > 0)
        {
            EXPECT_FALSE(valid.MatchesWithMode(mode, 199, invalid)) << mode;
            EXPECT_FALSE(invalid.MatchesWithMode(mode, 199, valid)) << mode;
        }
    }
    // Mode 4 with full tolerance still compares the alphas (both opaque here).
    EXPECT_FALSE(valid.MatchesWithMode(4, 200, invalid));
    EXPECT_TRUE(valid.MatchesWithMode(4, 200, CColorValue(9, 9, 9, 1)));
}

TEST(ColorTolerance, MatchesSkipsTheValidFlags)
{
    // Both invalid but opaque: Matches goes on to the stored RGB test.
    CColorValue a = InvalidColor(), b = InvalidColor();
    EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_RGB, 0, b));
    EXPECT_FALSE(a.MatchesWithMode(COLOR_TOLERANCE_RGB, 0, b));
    // Two invalid colours with alpha 0 refuse in MatchesWithMode (validity first).
    CColorValue c = InvalidColor(0), d = InvalidColor(0);
    EXPECT_FALSE(c.MatchesWithMode(COLOR_TOLERANCE_RGB, 10, d));
    EXPECT_TRUE(c.Matches(COLOR_TOLERANCE_RGB, 10, d));
}

TEST(ColorTolerance, TransparentAgainstOpaqueMatchesOnlyInModeZero)
{
    const CColorValue clear(10, 20, 30, 0), opaque(10, 20, 30, 255);
    for (int mode = 0; mode <= 6; ++mode)
    {
        for (int t : {0, 100, 199})
        {
            EXPECT_EQ(clear.MatchesWithMode(mode, t, opaque), mode == 0) << mode << " " << t;
            EXPECT_EQ(opaque.MatchesWithMode(mode, t, clear), mode == 0) << mode << " " << t;
        }
        EXPECT_EQ(clear.MatchesWithMode(mode, 200, opaque), mode != 4) << mode;
        EXPECT_TRUE(clear.MatchesWithMode(mode, 0, CColorValue(90, 90, 90, 0))) << mode;
    }
}

TEST(ColorTolerance, StoredTestDecidesMatchesWhateverTheModeArgument)
{
    // The mode argument only drives the shortcuts; the test is the stored one.
    CColorValue a(100, 100, 100, 200);
    const CColorValue b(100, 100, 100, 150);
    EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_ALPHA, 0, b)); // stored RGB test
    a.SetToleranceMode(COLOR_TOLERANCE_ALPHA);
    EXPECT_FALSE(a.Matches(COLOR_TOLERANCE_RGB, 0, b));
    EXPECT_TRUE(a.Matches(COLOR_TOLERANCE_ANY, 0, b)); // mode 0 shortcut
}

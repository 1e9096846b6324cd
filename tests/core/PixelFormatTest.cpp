#include "DefaultPalettes.h"
#include "PixelFormat.h"
#include "SamplerOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// One row of the format table, as the rest of the library relies on it.
struct FormatRow
{
    int code;
    int bitsPerPixel;
    int bitsPerChannel;
    std::vector<ImageChannel> channels; // in sample order
    bool alpha, premultiplied, indexed, gray, is8Bit, is16Bit;
    int withAlpha, premultipliedForm, to8Bit;
};

constexpr ImageChannel B = CHANNEL_BLUE, G = CHANNEL_GREEN, R = CHANNEL_RED, A = CHANNEL_ALPHA,
                       Y = CHANNEL_GRAY;

const std::vector<FormatRow> kTable = {
    // code bpp bpc channels       alpha  premul index  gray   8-bit  16-bit withA prem to8
    {-1, 0, 0, {}, false, false, false, false, false, false, -1, -1, 0},
    {0, 0, 0, {}, false, false, false, false, false, false, 0, 0, 0},
    {1, 1, 1, {B, G, R}, false, false, true, false, false, false, 4, 1, 3},
    {2, 4, 4, {B, G, R}, false, false, true, false, false, false, 4, 2, 3},
    {3, 8, 8, {B, G, R}, false, false, true, false, true, false, 4, 3, 3},
    {4, 16, 8, {B, G, R, A}, true, false, true, false, true, false, 4, 4, 4},
    {5, 8, 8, {Y}, false, false, false, true, true, false, 6, 5, 5},
    {6, 16, 8, {Y, A}, true, false, false, true, true, false, 6, 6, 6},
    {7, 24, 8, {B, G, R}, false, false, false, false, true, false, 8, 7, 7},
    {8, 32, 8, {B, G, R, A}, true, false, false, false, true, false, 8, 9, 8},
    {9, 32, 8, {B, G, R, A}, true, true, false, false, true, false, 9, 9, 9},
    {10, 16, 16, {Y}, false, false, false, true, false, true, 11, 10, 5},
    {11, 32, 16, {Y, A}, true, false, false, true, false, true, 11, 11, 6},
    {12, 48, 16, {B, G, R}, false, false, false, false, false, true, 13, 12, 7},
    {13, 64, 16, {B, G, R, A}, true, false, false, false, false, true, 13, 14, 8},
    {14, 64, 16, {B, G, R, A}, true, true, false, false, false, true, 14, 14, 9},
    {15, 32, 32, {Y}, false, false, false, true, false, false, 16, 15, 5},
    {16, 64, 32, {Y, A}, true, false, false, true, false, false, 16, 16, 6},
    {17, 96, 32, {B, G, R}, false, false, false, false, false, false, 18, 17, 7},
    {18, 128, 32, {B, G, R, A}, true, false, false, false, false, false, 18, 19, 8},
    {19, 128, 32, {B, G, R, A}, true, true, false, false, false, false, 19, 19, 9},
    // Unknown codes behave like 0 in every descriptor.
    {20, 0, 0, {}, false, false, false, false, false, false, 20, 20, 0},
    {-7, 0, 0, {}, false, false, false, false, false, false, -7, -7, 0},
    {1000, 0, 0, {}, false, false, false, false, false, false, 1000, 1000, 0},
};

class PixelFormatTable : public testing::TestWithParam<FormatRow>
{
};
} // namespace

TEST_P(PixelFormatTable, DescriptorsMatchTheFormatTable)
{
    const FormatRow& row = GetParam();
    const PixelFormat f = row.code;
    EXPECT_EQ(PixelFormat::BitsPerPixel(f), row.bitsPerPixel);
    EXPECT_EQ(PixelFormat::BitsPerChannel(f), row.bitsPerChannel);
    EXPECT_EQ(PixelFormat::ChannelCount(f), int(row.channels.size()));

    int count = -1;
    const ImageChannel* list = reinterpret_cast<const ImageChannel*>(1);
    PixelFormat::GetChannels(f, &count, &list);
    ASSERT_EQ(count, int(row.channels.size()));
    if (count == 0)
    {
        EXPECT_EQ(list, nullptr);
    }
    else
    {
        EXPECT_EQ(std::vector<ImageChannel>(list, list + count), row.channels);
    }

    EXPECT_EQ(PixelFormat::HasAlpha(f), row.alpha);
    EXPECT_EQ(PixelFormat::IsPremultiplied(f), row.premultiplied);
    EXPECT_EQ(PixelFormat::IsIndexed(f), row.indexed);
    EXPECT_EQ(PixelFormat::IsGray(f), row.gray);
    EXPECT_EQ(PixelFormat::Is8Bit(f), row.is8Bit);
    EXPECT_EQ(PixelFormat::Is16Bit(f), row.is16Bit);
    EXPECT_EQ(PixelFormat::WithAlpha(f), row.withAlpha);
    EXPECT_EQ(PixelFormat::Premultiplied(f), row.premultipliedForm);
    EXPECT_EQ(PixelFormat::To8Bit(f), row.to8Bit);
    EXPECT_NE(PixelFormat::Name(f), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, PixelFormatTable, testing::ValuesIn(kTable),
                         [](const testing::TestParamInfo<FormatRow>& info)
                         {
                             const int c = info.param.code;
                             return c < 0 ? "minus" + std::to_string(-c) : "code" + std::to_string(c);
                         });

TEST(PixelFormat, ChannelPositionIsTheSampleIndexInsideOnePixel)
{
    // Every (format, channel) pair from -2..21 x -3..6: the position is the
    // channel's place in the format's sample order, except that the first
    // sample, the gray channel and the palette index always give 0, and
    // formats 1..3 have no addressable colour samples.
    for (int code = -2; code <= 21; ++code)
    {
        for (ImageChannel ch = -3; ch <= 6; ++ch)
        {
            int expected = 0;
            const bool grayAlpha = code == 4 || code == 6 || code == 11 || code == 16;
            const bool rgb = code == 7 || code == 12 || code == 17;
            const bool rgba = code == 8 || code == 9 || code == 13 || code == 14 || code == 18 || code == 19;
            if (grayAlpha && ch == CHANNEL_ALPHA)
                expected = 1;
            if (rgb && (ch == CHANNEL_GREEN || ch == CHANNEL_RED))
                expected = ch;
            if (rgba && ch >= CHANNEL_GREEN && ch <= CHANNEL_ALPHA)
                expected = ch;
            EXPECT_EQ(PixelFormat::ChannelPosition(code, ch), expected)
                << "format " << code << " channel " << ch;
        }
    }
    EXPECT_EQ(PixelFormat::ChannelPosition(8, 3), 3);
    EXPECT_EQ(PixelFormat::ChannelPosition(6, 3), 1);
    EXPECT_EQ(PixelFormat::ChannelPosition(7, 3), 0);
    EXPECT_EQ(PixelFormat::ChannelPosition(5, 4), 0);
}

TEST(PixelFormat, ChannelPositionAgreesWithTheChannelListOfColourFormats)
{
    for (int code = 5; code <= 19; ++code)
    {
        int count = 0;
        const ImageChannel* list = nullptr;
        PixelFormat::GetChannels(code, &count, &list);
        for (int i = 0; i < count; ++i)
        {
            if (list[i] != CHANNEL_GRAY)
            {
                EXPECT_EQ(PixelFormat::ChannelPosition(code, list[i]), i) << "format " << code;
            }
        }
    }
}

TEST(PixelFormat, NamesAreDistinctAndUnknownCodesShareOne)
{
    std::set<std::string> names;
    for (int code = -1; code <= 19; ++code)
        names.insert(PixelFormat::Name(code));
    EXPECT_EQ(names.size(), 21u);
    EXPECT_STREQ(PixelFormat::Name(20), PixelFormat::Name(-5));
    EXPECT_EQ(names.count(PixelFormat::Name(20)), 0u);
}

TEST(PixelFormat, ConvertsToAndFromItsCode)
{
    PixelFormat f = PixelFormat::Rgba8;
    EXPECT_EQ(f, 8);
    f = 13;
    EXPECT_EQ(f.value, 13);
    int32_t code = PixelFormat::Premultiplied(f);
    EXPECT_EQ(code, PixelFormat::PRgba16);
}

namespace
{
struct StoreCase
{
    int format;
    uint32_t color; // 0xAABBGGRR
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> out;
    for (uint16_t w : words)
    {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

const std::vector<StoreCase> kStoreCases = {
    // Index formats take the red byte as the index.
    {3, 0xFF00FF07u, {7}},
    {4, 0x80FFFF2Au, {42, 128}},
    // Gray value (77 R + 151 G + 28 B) >> 8.
    {5, 0xFFFFFFFFu, {255}},
    {5, 0xFF0000FFu, {76}},
    {5, 0xFF00FF00u, {150}},
    {5, 0xFFFF0000u, {27}},
    {6, 0x40FFFFFFu, {255, 64}},
    // Colour bytes in the order blue, green, red, alpha.
    {7, 0xFF102030u, {0x10, 0x20, 0x30}},
    {8, 0x7F102030u, {0x10, 0x20, 0x30, 0x7F}},
    // Premultiplied by the rounded product.
    {9, 0x80FF0000u, {128, 0, 0, 128}},
    {9, 0xE50000FFu, {0, 0, 229, 229}},
    {9, 0xE5000098u, {0, 0, 136, 229}},
    {9, 0x00FFFFFFu, {0, 0, 0, 0}},
    // 16-bit: byte x 257.
    {10, 0xFFFFFFFFu, Words({65535})},
    {11, 0x01000000u, Words({0, 257})},
    {12, 0xFF102030u, Words({4112, 8224, 12336})},
    {13, 0x80102030u, Words({4112, 8224, 12336, 32896})},
    {14, 0x80FF0000u, Words({128 * 257, 0, 0, 128 * 257})},
    // Float: byte / 255.
    {15, 0xFFFFFFFFu, Floats({1.0f})},
    {16, 0x33000000u, Floats({0.0f, float(51 / 255.0)})},
    {17, 0xFF0000FFu, Floats({0.0f, 0.0f, 1.0f})},
    {18, 0x80FF8000u, Floats({1.0f, float(128 / 255.0), 0.0f, float(128 / 255.0)})},
    {19, 0x80FF0000u, Floats({float(128 / 255.0), 0.0f, 0.0f, float(128 / 255.0)})},
};

class StoreColorCase : public testing::TestWithParam<StoreCase>
{
};
} // namespace

TEST_P(StoreColorCase, WritesOnePixelAndNothingBeyond)
{
    const StoreCase& c = GetParam();
    const size_t size = size_t(PixelFormat::BitsPerPixel(c.format) / 8);
    ASSERT_EQ(size, c.bytes.size());
    std::vector<uint8_t> buffer(size + 4, 0xCD);
    PixelFormat::StoreColor(c.format, buffer.data(), c.color);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + long(size)), c.bytes);
    for (size_t i = size; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xCD) << "byte " << i << " past the pixel";
}

INSTANTIATE_TEST_SUITE_P(Formats, StoreColorCase, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& info)
                         {
                             char name[32];
                             std::snprintf(name, sizeof name, "Format%d_%08X", int(info.param.format),
                                           unsigned(info.param.color));
                             return std::string(name);
                         });

TEST(PixelFormat, StoreColorWritesNothingForSubByteOrUnknownFormats)
{
    for (int code : {-1, 0, 1, 2, 20})
    {
        uint8_t buffer[16];
        std::memset(buffer, 0xCD, sizeof buffer);
        PixelFormat::StoreColor(code, buffer, 0xFFFFFFFFu);
        for (uint8_t b : buffer)
            EXPECT_EQ(b, 0xCD) << "format " << code;
    }
}

TEST(PixelFormat, StoreColorWritesUnalignedWideSamples)
{
    alignas(8) uint8_t buffer[20] = {};
    PixelFormat::StoreColor(13, buffer + 1, 0xFF000001u);
    EXPECT_EQ(buffer[5], 1);
    EXPECT_EQ(buffer[6], 1);
    EXPECT_EQ(buffer[7], 0xFF);
    EXPECT_EQ(buffer[8], 0xFF);
}

TEST(PackedColor, RoundedProductMatchesExactRoundingButForTwentyFourPairs)
{
    int differing = 0;
    for (int x = 0; x < 256; ++x)
        for (int a = 0; a < 256; ++a)
        {
            const int exact = (x * a * 2 + 255) / 510; // x * a / 255 rounded half up
            const int got = RoundedProduct8(x, a);
            EXPECT_LE(std::abs(got - exact), 1);
            differing += got != exact;
        }
    EXPECT_EQ(differing, 24);
    EXPECT_EQ(RoundedProduct8(152, 229), 136);
    EXPECT_EQ(RoundedProduct8(255, 255), 255);
    EXPECT_EQ(RoundedProduct8(0, 255), 0);
}

TEST(PackedColor, PremultiplyColor)
{
    EXPECT_EQ(PremultiplyColor(0x00FFFFFFu), 0u);
    for (uint32_t c : {0xFF000000u, 0xFF123456u, 0xFFFFFFFFu})
        EXPECT_EQ(PremultiplyColor(c), c);
    EXPECT_EQ(PremultiplyColor(PackColor(255, 128, 152, 229)), PackColor(229, 115, 136, 229));
}

TEST(PackedColor, SwapRedBlueKeepsGreenAndAlpha)
{
    EXPECT_EQ(SwapRedBlue(PackColor(1, 2, 3, 4)), PackColor(3, 2, 1, 4));
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x89ABCDEFu)), 0x89ABCDEFu);
}

TEST(PackedColor, ComponentsFromLowToHighByte)
{
    const uint32_t c = 0x80FF0000u;
    EXPECT_EQ(PackedRed(c), 0);
    EXPECT_EQ(PackedGreen(c), 0);
    EXPECT_EQ(PackedBlue(c), 255);
    EXPECT_EQ(PackedAlpha(c), 128);
}

TEST(ImageChannelCodes, ChannelFromCode)
{
    const int expected[] = {-1, 0, 1, 2, 3, 4, -1, -1, 5, -1};
    for (int code = -1; code <= 8; ++code)
        EXPECT_EQ(ChannelFromCode(code), expected[code + 1]) << "code " << code;
}

TEST(DefaultPalettes, GrayRamp)
{
    ASSERT_EQ(std::size(GrayRampPalette), 256u);
    for (int i = 0; i < 256; ++i)
    {
        const RGBQUAD& e = GrayRampPalette[i];
        EXPECT_TRUE(e.rgbRed == i && e.rgbGreen == i && e.rgbBlue == i && e.rgbReserved == 0) << i;
    }
}

TEST(DefaultPalettes, ColorCubeVariesBlueFastestThenBlack)
{
    ASSERT_EQ(std::size(ColorCubePalette), 256u);
    const int levels[] = {0, 51, 102, 153, 204, 255};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
            {
                const RGBQUAD& e = ColorCubePalette[36 * r + 6 * g + b];
                EXPECT_EQ(e.rgbRed, levels[r]);
                EXPECT_EQ(e.rgbGreen, levels[g]);
                EXPECT_EQ(e.rgbBlue, levels[b]);
                EXPECT_EQ(e.rgbReserved, 0);
            }
    EXPECT_EQ(ColorCubePalette[1].rgbBlue, 51);
    EXPECT_EQ(ColorCubePalette[1].rgbRed, 0);
    for (int i = 216; i < 256; ++i)
    {
        const RGBQUAD& e = ColorCubePalette[i];
        EXPECT_TRUE(e.rgbRed == 0 && e.rgbGreen == 0 && e.rgbBlue == 0 && e.rgbReserved == 0) << i;
    }
}

TEST(DefaultPalettes, SixteenColorsAndMonochrome)
{
    const uint8_t rgb[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    ASSERT_EQ(std::size(SixteenColorPalette), 16u);
    for (int i = 0; i < 16; ++i)
    {
        const RGBQUAD& e = SixteenColorPalette[i];
        EXPECT_EQ(e.rgbRed, rgb[i][0]) << i;
        EXPECT_EQ(e.rgbGreen, rgb[i][1]) << i;
        EXPECT_EQ(e.rgbBlue, rgb[i][2]) << i;
        EXPECT_EQ(e.rgbReserved, 0) << i;
    }
    ASSERT_EQ(std::size(MonochromePalette), 2u);
    EXPECT_EQ(std::memcmp(&MonochromePalette[0], "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(&MonochromePalette[1], "\xFF\xFF\xFF\0", 4), 0);
}

TEST(SamplerOptions, NullGivesTheConstantDefault)
{
    const CSamplerOptions* d = SamplerOptionsOrDefault(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->interpolation, 1);
    EXPECT_EQ(d->edgeMode, EDGE_WRAP);
    EXPECT_EQ(d->fillColor, 0u);
    EXPECT_EQ(d->flag, 0);
    EXPECT_EQ(SamplerOptionsOrDefault(nullptr), d);

    const CSamplerOptions mine = {2, EDGE_MIRROR, 0xFF00FF00u, 1};
    EXPECT_EQ(SamplerOptionsOrDefault(&mine), &mine);
}

// The registration resource's layout: writing pads each property, reading
// takes back what was written and refuses what does not follow the layout;
// mode bits and enable rules as hosts apply them.
#include "FilterRecord.h"
#include "PiPL.h"
#include "PluginInterface.h"

#include <gtest/gtest.h>

namespace
{
CPiPLProperty Property(uint32_t key, std::vector<BYTE> data)
{
    CPiPLProperty p;
    p.key = key;
    p.data = std::move(data);
    return p;
}
} // namespace

TEST(PiPL, FourCharacterCodesPutTheFirstCharacterHighest)
{
    EXPECT_EQ(FourCC("8BIM"), kPiPLVendor);
    EXPECT_EQ(FourCC("8BFM"), kPiPLKindFilter);
    EXPECT_EQ(FourCC("fici"), kPiPLKeyFilterCases);
    EXPECT_EQ(FourCC("long"), kDescTypeInteger);
    EXPECT_EQ(FourCC("#ImR"), kDescTypeImageReference);
}

TEST(PiPL, BuildPadsEachPropertyAndCountsThePadding)
{
    const std::vector<BYTE> bytes = BuildPiPL(
        {Property(kPiPLKeyCategory, {3, 'a', 'b', 'c'}), Property(kPiPLKeyEntryPoint64, {'E', 'P', 0})});
    const std::vector<BYTE> expected = {
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // header
        'M',  'I',  'B',  '8',  'g',  't',  'a',  'c',  0,    0,
        0,    0,    4,    0,    0,    0,    3,    'a',  'b',  'c', // catg
        'M',  'I',  'B',  '8',  '4',  '6',  '6',  '8',  0,    0,
        0,    0,    4,    0,    0,    0,    'E',  'P',  0,    0, // 8664
    };
    EXPECT_EQ(bytes, expected);

    std::vector<CPiPLProperty> read;
    std::string why;
    ASSERT_TRUE(ParsePiPL(bytes.data(), bytes.size(), &read, &why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(PiPLPascalString(*FindPiPLProperty(read, kPiPLKeyCategory)), "abc");
    EXPECT_EQ(PiPLCString(*FindPiPLProperty(read, kPiPLKeyEntryPoint64)), "EP");
    EXPECT_EQ(FindPiPLProperty(read, kPiPLKeyName), nullptr);
}

TEST(PiPL, ReadingAcceptsUnpaddedLengthsFollowedByPadding)
{
    std::vector<BYTE> bytes = BuildPiPL({Property(kPiPLKeyEntryPoint64, {'E', 'P', 0})});
    bytes[10 + 12] = 3; // the length without the padding byte
    std::vector<CPiPLProperty> read;
    ASSERT_TRUE(ParsePiPL(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read[0].data.size(), 3u);
    EXPECT_EQ(PiPLCString(read[0]), "EP");
}

TEST(PiPL, ReadingRefusesDamagedResources)
{
    const std::vector<BYTE> good = BuildPiPL({Property(kPiPLKeyKind, {'M', 'F', 'B', '8'})});
    struct
    {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"short header", {1, 0, 0}},
        {"cut property", std::vector<BYTE>(good.begin(), good.end() - 6)},
        {"trailing bytes",
         [&]
         {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"overlong length",
         [&]
         {
             auto b = good;
             b[10 + 12] = 200;
             return b;
         }()},
        {"more properties than present",
         [&]
         {
             auto b = good;
             b[6] = 2;
             return b;
         }()},
    };
    for (const auto& c : cases)
    {
        std::string why;
        EXPECT_FALSE(ParsePiPL(c.bytes.data(), c.bytes.size(), nullptr, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    EXPECT_FALSE(ParsePiPL(nullptr, 0, nullptr));
}

TEST(PiPL, ModeBitsRunFromTheMostSignificantBitOfTheFirstByte)
{
    const CPiPLProperty modes = Property(kPiPLKeyModes, {0x5F, 0xC0, 0x00, 0x00});
    const bool expected[kHostModeCount] = {false, true, false, true,  true,  true,  true,  true,
                                           true,  true, false, false, false, false, false, false};
    for (int mode = 0; mode < kHostModeCount; ++mode)
        EXPECT_EQ(PiPLSupportsMode(modes, mode), expected[mode]) << mode;
    EXPECT_FALSE(PiPLSupportsMode(modes, 40));
    EXPECT_FALSE(PiPLSupportsMode(modes, -1));
}

TEST(PiPL, ValuesAreLittleEndian)
{
    const CPiPLProperty p = Property(kPiPLKeyMaxSize, {0x80, 0x84, 0x1E, 0x00, 1, 0, 0, 0});
    EXPECT_EQ(PiPLValue32(p, 0), 2000000u);
    EXPECT_EQ(PiPLValue32(p, 4), 1u);
    EXPECT_EQ(PiPLValue32(p, 6), 0u);
}

TEST(PiPL, ModeNamesFollowTheModeNumbers)
{
    EXPECT_EQ(HostModeFromName("BitmapMode"), HOST_MODE_BITMAP);
    EXPECT_EQ(HostModeFromName("GrayScaleMode"), HOST_MODE_GRAYSCALE);
    EXPECT_EQ(HostModeFromName("RGBMode"), HOST_MODE_RGB);
    EXPECT_EQ(HostModeFromName("LabMode"), HOST_MODE_LAB);
    EXPECT_EQ(HostModeFromName("Gray16Mode"), HOST_MODE_GRAY16);
    EXPECT_EQ(HostModeFromName("RGB48Mode"), HOST_MODE_RGB48);
    EXPECT_EQ(HostModeFromName("Duotone16Mode"), HOST_MODE_DUOTONE16);
    EXPECT_EQ(HostModeFromName("rgbmode"), -1);
}

TEST(PiPL, EnableRulesSelectModes)
{
    const char* rule = "in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)";
    for (int mode = 0; mode < kHostModeCount; ++mode)
    {
        const bool enabled = mode == HOST_MODE_GRAYSCALE || mode == HOST_MODE_RGB ||
                             mode == HOST_MODE_GRAY16 || mode == HOST_MODE_RGB48;
        EXPECT_EQ(EvaluateEnableRule(rule, mode), int(enabled)) << mode;
    }
    struct
    {
        const char* rule;
        int mode;
        int answer;
    } cases[] = {
        {"true", HOST_MODE_LAB, 1},
        {"false", HOST_MODE_RGB, 0},
        {"PSHOP_ImageMode == RGBMode", HOST_MODE_RGB, 1},
        {"PSHOP_ImageMode != RGBMode", HOST_MODE_RGB, 0},
        {"!(PSHOP_ImageMode == LabMode) && true", HOST_MODE_RGB, 1},
        {"PSHOP_ImageMode == LabMode || PSHOP_ImageMode == CMYKMode", HOST_MODE_CMYK, 1},
        {"in (PSHOP_ImageMode)", HOST_MODE_RGB, 0},
        {"in (PSHOP_ImageMode, NoSuchMode)", HOST_MODE_RGB, -1},
        {"in (PSHOP_ImageDepth, RGBMode)", HOST_MODE_RGB, -1},
        {"in (PSHOP_ImageMode, RGBMode", HOST_MODE_RGB, -1},
        {"true false", HOST_MODE_RGB, -1},
        {"", HOST_MODE_RGB, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateEnableRule(c.rule, c.mode), c.answer) << c.rule;
}

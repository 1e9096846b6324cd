#include "LabFunctors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace
{
using Bytes = std::array<uint8_t, 3>;

Bytes Convert(const VUserFunctor8& functor, Bytes in)
{
    Bytes out{};
    functor(in.data(), out.data());
    return out;
}

class LabFunctors : public ::testing::Test
{
  protected:
    ColorSpaceDesc desc = SrgbD50ColorSpace();
    CRGBDtoLab8 toLab{desc, LMODE_PERCENT};
    CLabtoRGBD8 toRgb{desc, LMODE_PERCENT};
};
} // namespace

TEST_F(LabFunctors, KnownColoursGiveTheirLabBytes)
{
    struct Case
    {
        const char* name;
        Bytes bgr;
        Bytes lab;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, {0, 128, 128}},        {"white", {255, 255, 255}, {255, 128, 128}},
        {"red", {0, 0, 255}, {138, 209, 198}},      {"green", {0, 255, 0}, {224, 48, 209}},
        {"blue", {255, 0, 0}, {75, 197, 16}},       {"gray 128", {128, 128, 128}, {137, 128, 128}},
        {"gray 97", {97, 97, 97}, {105, 128, 128}}, {"gray 106", {106, 106, 106}, {114, 128, 128}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(toLab, c.bgr), c.lab) << c.name;
}

TEST_F(LabFunctors, NeutralLabGivesBlackAndWhite)
{
    EXPECT_EQ(Convert(toRgb, {0, 128, 128}), (Bytes{0, 0, 0}));
    EXPECT_EQ(Convert(toRgb, {255, 128, 128}), (Bytes{255, 255, 255}));
}

TEST_F(LabFunctors, GraysStayNeutralAndComeBackClose)
{
    // One L byte step is 100/256 of L*; with truncation on both ways a gray
    // returns within two levels.
    int previousL = -1;
    for (int v = 0; v < 256; ++v)
    {
        const uint8_t g = static_cast<uint8_t>(v);
        const Bytes lab = Convert(toLab, {g, g, g});
        EXPECT_EQ(lab[1], 128) << v;
        EXPECT_EQ(lab[2], 128) << v;
        EXPECT_GE(lab[0], previousL) << v;
        previousL = lab[0];
        const Bytes back = Convert(toRgb, lab);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(back[c] - v), 2) << v << " channel " << c;
    }
}

TEST_F(LabFunctors, PrimariesAndSecondariesComeBack)
{
    // Saturated colours lose a little in the a and b bytes (one step is one
    // unit of a or b); they must come back as themselves, in blue, green, red
    // order, within a few levels.
    const Bytes colours[] = {{0, 0, 255},   {0, 255, 0},   {255, 0, 0},
                             {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (const Bytes& bgr : colours)
    {
        const Bytes back = Convert(toRgb, Convert(toLab, bgr));
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(back[c] - bgr[c]), 10)
                << int(bgr[0]) << "," << int(bgr[1]) << "," << int(bgr[2]) << " channel " << c;
    }
}

TEST_F(LabFunctors, ChromaBeyondTheByteRangeClamps)
{
    // With identity matrices the white is (1, 1, 1) and pure primaries lie far
    // outside the a and b that the bytes can hold: red has a of about 431,
    // blue b of about -172.
    ColorSpaceDesc wide;
    wide.transferKind = TRANSFER_SRGB;
    for (int i = 0; i < 3; ++i)
        wide.rgbToXyz[i * 4] = wide.xyzToRgb[i * 4] = 1.0;
    const CRGBDtoLab8 wideLab(wide, LMODE_PERCENT);
    EXPECT_EQ(Convert(wideLab, {0, 0, 255}), (Bytes{0, 255, 128}));
    EXPECT_EQ(Convert(wideLab, {255, 0, 0}), (Bytes{0, 128, 0}));
}

TEST_F(LabFunctors, FullScaleLModeKeepsLInItsOwnUnits)
{
    // Any mode other than percent stores L (0..100) over 0..255 unscaled.
    const CRGBDtoLab8 rawLab(desc, 0);
    const CLabtoRGBD8 rawRgb(desc, 0);
    const Bytes white = Convert(rawLab, {255, 255, 255});
    EXPECT_EQ(white, (Bytes{100, 128, 128}));
    EXPECT_EQ(Convert(rawRgb, white), (Bytes{255, 255, 255}));
    EXPECT_EQ(Convert(rawLab, {128, 128, 128})[0], 53); // L* 53.6
}

#include "ColorSpaceDesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
ColorSpaceDesc WithCurve(int32_t kind, double gamma = 0.0)
{
    ColorSpaceDesc desc = SrgbD50ColorSpace();
    desc.transferKind = kind;
    desc.gamma = gamma;
    return desc;
}
} // namespace

TEST(ColorSpaceDesc, CommandRecordWhiteIsD50)
{
    const ColorSpaceDesc desc = SrgbD50ColorSpace();
    const double* m = desc.rgbToXyz;
    EXPECT_NEAR(m[0] + m[3] + m[6], 0.96421991, 1e-12);
    EXPECT_NEAR(m[1] + m[4] + m[7], 1.0, 1e-12);
    EXPECT_NEAR(m[2] + m[5] + m[8], 0.82520699, 1e-12);
    EXPECT_EQ(desc.transferKind, TRANSFER_SRGB);
}

TEST(ColorSpaceDesc, CommandMatricesAreInverse)
{
    // Column-by-column storage: element (row, column) is m[column * 3 + row].
    const ColorSpaceDesc desc = SrgbD50ColorSpace();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += desc.xyzToRgb[k * 3 + row] * desc.rgbToXyz[col * 3 + k];
            EXPECT_NEAR(sum, row == col ? 1.0 : 0.0, 2e-6) << row << "," << col;
        }
}

// Published values of each curve at mid-scale.
struct CurvePoint
{
    int32_t kind;
    double gamma;
    double encoded;
    double linear;
};

TEST(ColorSpaceDesc, TransferCurvesMatchKnownValues)
{
    const CurvePoint points[] = {
        {TRANSFER_SRGB, 0.0, 0.5, 0.21404114048223255},
        {TRANSFER_SRGB, 0.0, 0.04, 0.04 / 12.92},          // linear segment
        {TRANSFER_POWER, 2.2, 0.5, 0.217637640824031},     // 0.5^2.2
        {TRANSFER_POWER, 0.0, 0.5, 0.21404114048223255},   // gamma 0: sRGB
        {TRANSFER_POWER, -1.0, 0.5, 0.21404114048223255},  // negative gamma: sRGB
        {TRANSFER_LSTAR, 0.0, 0.5, 0.18418651851244416},   // L* 50
        {TRANSFER_LSTAR, 0.0, 0.05, 5.0 * 27.0 / 24389.0}, // linear segment
        {TRANSFER_REC709, 0.0, 0.5, 0.25958940050628576},
        {TRANSFER_REC709, 0.0, 0.05, 0.05 / 4.5},
        {7, 0.0, 0.5, 0.21404114048223255}, // unknown kind: sRGB
    };
    for (const CurvePoint& p : points)
    {
        const ColorSpaceDesc desc = WithCurve(p.kind, p.gamma);
        EXPECT_NEAR(TransferDecode(p.encoded, desc), p.linear, 1e-12) << p.kind << " " << p.gamma;
        EXPECT_NEAR(TransferEncode(p.linear, desc), p.encoded, 1e-12) << p.kind << " " << p.gamma;
    }
}

TEST(ColorSpaceDesc, TransferCurvesAreOddSymmetricInverses)
{
    const ColorSpaceDesc descs[] = {WithCurve(TRANSFER_POWER, 1.8), WithCurve(TRANSFER_SRGB),
                                    WithCurve(TRANSFER_LSTAR), WithCurve(TRANSFER_REC709)};
    for (const ColorSpaceDesc& desc : descs)
        for (int i = 0; i <= 100; ++i)
        {
            const double x = i / 100.0;
            const double linear = TransferDecode(x, desc);
            EXPECT_NEAR(TransferEncode(linear, desc), x, 1e-9) << desc.transferKind << " " << x;
            EXPECT_EQ(TransferDecode(-x, desc), -linear);
            EXPECT_EQ(TransferEncode(-linear, desc), -TransferEncode(linear, desc));
        }
}

TEST(ColorSpaceDesc, LStarDecodeIsTheLightnessCurve)
{
    EXPECT_EQ(LStarDecode(0.0), 0.0);
    EXPECT_DOUBLE_EQ(LStarDecode(1.0), 1.0);
    // Both pieces meet at L* 8.
    EXPECT_NEAR(LStarDecode(0.08), std::pow(24.0 / 116.0, 3.0), 1e-15);
    EXPECT_EQ(LStarDecode(0.5), TransferDecode(0.5, WithCurve(TRANSFER_LSTAR)));
}

TEST(ColorSpaceDesc, UnitToByteTruncatesAndClamps)
{
    struct Case
    {
        double unit;
        int byte;
    };
    const Case cases[] = {
        {0.0, 0},         {-0.5, 0},
        {1.0, 255},       {1.5, 255},
        {0.5, 127},       {128.0 / 255.0, 128},
        {1.0 / 256.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitToByte(c.unit), c.byte) << c.unit;
}

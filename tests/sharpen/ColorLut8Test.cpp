#include "ColorLut8.h"
#include "CmdOrbryn.h"

#include "ColorLutError.h"
#include "LabFunctors.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::array<uint8_t, 3>;

// The command's grid: three dimensions of 30 levels spaced in lightness.
CGridSamples CommandGrid()
{
    CGridSamples grid(30, 30, 30, 1, 1);
    for (int d = 0; d < 3; ++d)
        grid.BuildLevels(d, SrgbD50ColorSpace(), 0, 255);
    return grid;
}

Bytes Apply(const CColorLut8& lut, Bytes in)
{
    Bytes out{};
    lut.Apply(in.data(), out.data(), 1, 0, 0);
    return out;
}

Bytes Direct(const VUserFunctor8& functor, Bytes in)
{
    Bytes out{};
    functor(in.data(), out.data());
    return out;
}

// out[i] = in[(i + shift) % inputs], optionally inverted: affine in one input
// each, so interpolation over cells narrower than 128 reproduces it exactly.
class CRotateFunctor : public VUserFunctor8
{
  public:
    CRotateFunctor(int inputs, int outputs, int shift, bool invert)
        : m_inputs(inputs), m_outputs(outputs), m_shift(shift), m_invert(invert)
    {
    }
    void operator()(const uint8_t* in, uint8_t* out) const override
    {
        for (int i = 0; i < m_outputs; ++i)
        {
            const uint8_t v = in[(i + m_shift) % m_inputs];
            out[i] = m_invert ? static_cast<uint8_t>(255 - v) : v;
        }
    }

  private:
    int m_inputs, m_outputs, m_shift;
    bool m_invert;
};

// Over a 2 x 2 x 2 grid: output 0 is 255 only at the far corner (255, 255,
// 255), output 1 only at the corner one level up in dimension 0 alone,
// output 2 only at the base corner (0, 0, 0). Each output shows the weight
// that the interpolation gives that corner.
class CCornerFunctor : public VUserFunctor8
{
  public:
    void operator()(const uint8_t* in, uint8_t* out) const override
    {
        out[0] = in[0] == 255 && in[1] == 255 && in[2] == 255 ? 255 : 0;
        out[1] = in[0] == 255 && in[1] == 0 && in[2] == 0 ? 255 : 0;
        out[2] = in[0] == 0 && in[1] == 0 && in[2] == 0 ? 255 : 0;
    }
};

class CommandTables : public ::testing::Test
{
  protected:
    ColorSpaceDesc desc = SrgbD50ColorSpace();
    CGridSamples grid = CommandGrid();
    CRGBDtoLab8 toLab{desc, LMODE_PERCENT};
    CLabtoRGBD8 toRgb{desc, LMODE_PERCENT};
    CColorLut8 rgbToLab{3, 3, grid, &toLab};
    CColorLut8 labToRgb{3, 3, grid, &toRgb};
};
} // namespace

TEST_F(CommandTables, Shape)
{
    for (const CColorLut8* lut : {&rgbToLab, &labToRgb})
    {
        EXPECT_EQ(lut->GetKind(), 0);
        EXPECT_EQ(lut->GetInputCount(), 3);
        EXPECT_EQ(lut->GetOutputCount(), 3);
        const int sizes[5] = {30, 30, 30, 1, 1};
        for (int d = 0; d < 5; ++d)
            EXPECT_EQ(lut->GetGridSize(d), sizes[d]);
        EXPECT_THROW(lut->GetGridSize(5), CLutDimensionError);
        EXPECT_STREQ(lut->GetName(), "");
    }
}

TEST_F(CommandTables, GridPointsGiveTheFunctorResultExactly)
{
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            for (int k = 0; k < 30; ++k)
            {
                const Bytes in = {grid.GetLevel(0, i), grid.GetLevel(1, j), grid.GetLevel(2, k)};
                ASSERT_EQ(Apply(rgbToLab, in), Direct(toLab, in)) << i << " " << j << " " << k;
                ASSERT_EQ(Apply(labToRgb, in), Direct(toRgb, in)) << i << " " << j << " " << k;
            }
}

TEST_F(CommandTables, BlackWhiteAndGray)
{
    EXPECT_EQ(Apply(rgbToLab, {0, 0, 0}), (Bytes{0, 128, 128}));
    EXPECT_EQ(Apply(rgbToLab, {255, 255, 255}), (Bytes{255, 128, 128}));
    // Gray 100 lies at 85/256 of the cell from gray 97 (105, 128, 128) to gray
    // 106 (114, 128, 128): (171 x 105 + 85 x 114 + 128) >> 8 = 108.
    EXPECT_EQ(Direct(toLab, {97, 97, 97}), (Bytes{105, 128, 128}));
    EXPECT_EQ(Direct(toLab, {106, 106, 106}), (Bytes{114, 128, 128}));
    EXPECT_EQ(Apply(rgbToLab, {100, 100, 100}), (Bytes{108, 128, 128}));
}

TEST_F(CommandTables, RowsConvertWithStridesAndInPlace)
{
    // A row of 4-byte pixels into a row of 3-byte pixels, then the 3-byte row
    // back in place; every pixel as converted alone.
    std::vector<uint8_t> bgra;
    for (int x = 0; x < 64; ++x)
        for (uint8_t v : {uint8_t(x * 4), uint8_t(255 - x * 3), uint8_t(x * 7 % 256), uint8_t(0xAA)})
            bgra.push_back(v);
    std::vector<uint8_t> lab(64 * 3, 0);
    rgbToLab.Apply(bgra.data(), lab.data(), 64, 4, 0);
    std::vector<uint8_t> rgb = lab;
    labToRgb.Apply(rgb.data(), rgb.data(), 64, 3, 3);
    for (int x = 0; x < 64; ++x)
    {
        const Bytes in = {bgra[x * 4], bgra[x * 4 + 1], bgra[x * 4 + 2]};
        const Bytes l = Apply(rgbToLab, in);
        EXPECT_EQ((Bytes{lab[x * 3], lab[x * 3 + 1], lab[x * 3 + 2]}), l) << x;
        EXPECT_EQ((Bytes{rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2]}), Apply(labToRgb, l)) << x;
        EXPECT_EQ(bgra[x * 4 + 3], 0xAA);
    }
    // No tuples: nothing is touched.
    rgbToLab.Apply(bgra.data(), lab.data(), 0, 4, 3);
}

TEST_F(CommandTables, AffineFunctorIsReproducedBetweenGridPoints)
{
    // The interpolation of each output depends only on its own input's cell
    // and fraction, whatever the other inputs' fractions and their order are.
    const CRotateFunctor rotate(3, 3, 1, false);
    const CColorLut8 lut(3, 3, grid, &rotate);
    for (int a = 0; a < 256; a += 5)
        for (int b = 0; b < 256; b += 3)
            for (int c = 0; c < 256; ++c)
            {
                const Bytes in = {uint8_t(a), uint8_t(b), uint8_t(c)};
                ASSERT_EQ(Apply(lut, in), Direct(rotate, in)) << a << " " << b << " " << c;
            }
}

TEST(ColorLut8, SimplexWeightsFollowTheFractions)
{
    // Levels 0 and 255: the fraction of v is v x 256 / 255, 256 for 255.
    const CGridSamples grid(2, 2, 2, 1, 1);
    const CCornerFunctor corners;
    const CColorLut8 lut(3, 3, grid, &corners);
    struct Case
    {
        Bytes in;
        Bytes out; // weights x 255 / 256 of: far corner, dimension-0 corner, base
    };
    const Case cases[] = {
        // fractions 256, 128, 64: path base, +0, +0+1, all; weights 0, 128, 64, 64
        {{255, 128, 64}, {64, 128, 0}},
        // fractions 64, 128, 256: the path never visits the dimension-0 corner
        {{64, 128, 255}, {64, 0, 0}},
        {{0, 0, 0}, {0, 0, 255}},
        {{255, 255, 255}, {255, 0, 0}},
        // equal fractions: only base and far corner weigh
        {{128, 128, 128}, {128, 0, 128}},
        // fractions 200, 10, 10: weights 56, 190, 0, 10
        {{200, 10, 10}, {10, 189, 56}},
        {{255, 0, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(lut, c.in), c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
}

TEST(ColorLut8, OneInputCopiesItsEntries)
{
    class CCurve : public VUserFunctor8
    {
      public:
        void operator()(const uint8_t* in, uint8_t* out) const override
        {
            out[0] = static_cast<uint8_t>(in[0] * in[0] / 255);
            out[1] = static_cast<uint8_t>(255 - in[0]);
        }
    } curve;
    const CColorLut8 lut(1, 2, CGridSamples(5, 1, 1, 1, 1), &curve);
    std::vector<uint8_t> in(256), out(512);
    for (int v = 0; v < 256; ++v)
        in[v] = static_cast<uint8_t>(v);
    lut.Apply(in.data(), out.data(), 256, 0, 0);
    for (int v = 0; v < 256; ++v)
    {
        EXPECT_EQ(out[v * 2], v * v / 255) << v;
        EXPECT_EQ(out[v * 2 + 1], 255 - v) << v;
    }
}

TEST(ColorLut8, TwoAndFiveInputTables)
{
    struct Case
    {
        int inputs, outputs, levels, shift;
        bool invert;
    };
    // Uniform levels 0, 85, 170, 255 and 0, 51, ..., 255.
    const Case cases[] = {{2, 3, 6, 1, true}, {5, 5, 4, 1, false}, {4, 1, 4, 3, true}, {5, 2, 6, 4, false}};
    std::mt19937 random(7);
    for (const Case& c : cases)
    {
        int n[5] = {1, 1, 1, 1, 1};
        for (int d = 0; d < c.inputs; ++d)
            n[d] = c.levels;
        const CGridSamples grid(n[0], n[1], n[2], n[3], n[4]);
        const CRotateFunctor functor(c.inputs, c.outputs, c.shift, c.invert);
        const CColorLut8 lut(c.inputs, c.outputs, grid, &functor);
        for (int t = 0; t < 2000; ++t)
        {
            uint8_t in[5] = {}, got[5] = {}, want[5] = {};
            for (int d = 0; d < c.inputs; ++d)
                in[d] = static_cast<uint8_t>(random() % 256);
            if (t < 256)
                in[0] = static_cast<uint8_t>(t);
            lut.Apply(in, got, 1, 0, 0);
            functor(in, want);
            for (int o = 0; o < c.outputs; ++o)
                ASSERT_EQ(got[o], want[o]) << c.inputs << " inputs, tuple " << t << ", output " << o;
        }
    }
}

TEST(ColorLut8, MisuseThrowsItsKind)
{
    const CGridSamples grid(2, 2, 2, 2, 2);
    const CRotateFunctor functor(5, 5, 0, false);
    EXPECT_THROW(CColorLut8(6, 3, grid, &functor), CLutDimensionError);
    EXPECT_THROW(CColorLut8(0, 3, grid, &functor), CLutDimensionError);
    EXPECT_THROW(CColorLut8(3, 6, grid, &functor), CLutDimensionError);
    EXPECT_THROW(CColorLut8(3, 0, grid, &functor), CLutDimensionError);
    EXPECT_THROW(CColorLut8(3, 3, grid, nullptr), CLutFunctorError);
    // A second input over a single-level dimension has no cells.
    EXPECT_THROW(CColorLut8(2, 1, CGridSamples(30, 1, 1, 1, 1), &functor), CLutRangeError);
    // Levels that do not rise strictly from 0 to 255 cannot be indexed.
    for (const auto& [j, value] : {std::pair{1, 0}, std::pair{0, 3}, std::pair{3, 200}})
    {
        CGridSamples bent(4, 4, 4, 1, 1);
        bent.SetLevel(1, j, static_cast<uint8_t>(value));
        EXPECT_THROW(CColorLut8(3, 3, bent, &functor), CLutRangeError) << j << " " << value;
    }
    EXPECT_NO_THROW(CColorLut8(5, 5, grid, &functor));
}

TEST(ColorLut8, FillTakesOverANewGridOrKeepsTheOldTable)
{
    const CRotateFunctor functor(3, 3, 0, true);
    CColorLut8 lut(3, 3, CGridSamples(2, 2, 2, 1, 1), &functor);
    // 255 - v is not reproduced exactly over cells of 255 steps ...
    EXPECT_EQ(Apply(lut, {200, 200, 200}), (Bytes{56, 56, 56}));
    // ... but is over the command's grid.
    lut.Fill(CommandGrid());
    EXPECT_EQ(lut.GetGridSize(0), 30);
    EXPECT_EQ(Apply(lut, {200, 200, 200}), (Bytes{55, 55, 55}));

    CGridSamples bent = CommandGrid();
    bent.SetLevel(0, 29, 250);
    EXPECT_THROW(lut.Fill(bent), CLutRangeError);
    EXPECT_EQ(lut.GetGridSize(0), 30);
    EXPECT_EQ(Apply(lut, {200, 200, 200}), (Bytes{55, 55, 55}));
}

TEST(ColorLut8, NameIsKeptUpTo255Characters)
{
    const CRotateFunctor functor(3, 3, 0, false);
    CColorLut8 lut(3, 3, CGridSamples(2, 2, 2, 1, 1), &functor);
    lut.SetName("RGB to Lab");
    EXPECT_STREQ(lut.GetName(), "RGB to Lab");
    const std::string longName(300, 'x');
    lut.SetName(longName.c_str());
    EXPECT_EQ(std::string(lut.GetName()), longName.substr(0, 255));
    lut.SetName(nullptr);
    EXPECT_STREQ(lut.GetName(), "");
}

TEST_F(CommandTables, RowsOfThreeChannelsMatchTheGeneralRoadOnEveryInput)
{
    // The three-in, three-out road of Apply against ApplyOne on all 2^24
    // inputs of both colour tables, the Lab table also with the neutral a and
    // b levels that the command places.
    CGridSamples neutralGrid = CommandGrid();
    PlaceNeutralLevels(neutralGrid);
    const CColorLut8 neutralLabToRgb(3, 3, neutralGrid, &toRgb);
    std::vector<uint8_t> row(256 * 3), fast(256 * 3);
    for (const CColorLut8* lut :
         std::initializer_list<const CColorLut8*>{&rgbToLab, &labToRgb, &neutralLabToRgb})
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
            {
                for (int c = 0; c < 256; ++c)
                {
                    row[3 * c] = uint8_t(c);
                    row[3 * c + 1] = uint8_t(b);
                    row[3 * c + 2] = uint8_t(a);
                }
                lut->Apply(row.data(), fast.data(), 256, 3, 3);
                for (int c = 0; c < 256; ++c)
                {
                    uint8_t one[3];
                    lut->ApplyOne(&row[3 * c], one);
                    ASSERT_TRUE(one[0] == fast[3 * c] && one[1] == fast[3 * c + 1] &&
                                one[2] == fast[3 * c + 2])
                        << "input " << c << " " << b << " " << a;
                }
            }
}

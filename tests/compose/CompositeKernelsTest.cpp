#include "CompositeKernels.h"

#include "ComposeTestSupport.h"
#include "CompositeMath.h"
#include "CompositeOpTable.h"
#include "KernelTable.h"
#include "RowOpDefs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace composetest;

namespace
{
struct OperatorCase
{
    const char* what;
    CompositeOp op;
    int dest;
    Samples destRow;
    int source;
    Samples sourceRow;
    Samples expected;
};

const OperatorCase kOperatorCases[] = {
    // Source over, RGBA8.
    {"clear source", 0, 8, {10, 20, 30, 40}, 8, {200, 100, 50, 0}, {10, 20, 30, 40}},
    {"opaque source", 0, 8, {10, 20, 30, 40}, 8, {200, 100, 50, 255}, {200, 100, 50, 255}},
    {"clear destination", 0, 8, {10, 20, 30, 0}, 8, {200, 100, 50, 77}, {200, 100, 50, 77}},
    {"half over opaque black", 0, 8, {0, 0, 0, 255}, 8, {200, 100, 50, 128}, {100, 50, 25, 255}},
    {"half over opaque black, operator 8", 8, 8, {0, 0, 0, 255}, 8, {200, 100, 50, 128}, {100, 50, 25, 255}},
    // The other source-over pairs, in the destination's depth.
    {"gray16+alpha from pure red", 0, 11, {1234, 4321}, 8, {0, 0, 255, 255}, {76 * 257, 65535}},
    {"gray16+alpha from pure red, operator 8", 8, 11, {0, 0}, 8, {0, 0, 255, 255}, {76 * 257, 65535}},
    {"gray16+alpha from gray8+alpha", 0, 11, {0, 0}, 6, {200, 128}, {200 * 257, 128 * 257}},
    {"gray8+alpha", 0, 6, {0, 255}, 6, {200, 128}, {100, 255}},
    {"rgba8 from rgba16", 0, 8, {0, 0, 0, 255}, 13, {0xC8FF, 0x6400, 0x3200, 0x8000}, {100, 50, 25, 255}},
    {"rgb8 from rgba16", 0, 7, {0, 0, 0}, 13, {0xC800, 0x6400, 0x3200, 0x8000}, {100, 50, 25}},
    {"rgba16 from rgba8",
     0,
     13,
     {0, 0, 0, 0},
     8,
     {200, 100, 50, 128},
     {200 * 257, 100 * 257, 50 * 257, 128 * 257}},
    {"rgba16, half over opaque", 0, 13, {0, 0, 0, 65535}, 13, {65535, 0, 0, 32768}, {32768, 0, 0, 65535}},
    // Porter-Duff operators.
    {"source in, opaque destination", 6, 8, {1, 2, 3, 255}, 8, {200, 100, 50, 128}, {199, 99, 49, 128}},
    {"source out, opaque destination", 7, 8, {1, 2, 3, 255}, 8, {200, 100, 50, 128}, {0, 0, 0, 0}},
    {"xor of opaque pixels", 9, 8, {1, 2, 3, 255}, 8, {200, 100, 50, 255}, {0, 0, 0, 0}},
    {"xor of opaque premultiplied pixels", 9, 9, {1, 2, 3, 255}, 9, {200, 100, 50, 255}, {0, 0, 0, 0}},
    // m(64, 200) + m(100, 127) and m(128, 200) + m(200, 127).
    {"source atop, premultiplied", 5, 9, {100, 100, 100, 200}, 9, {64, 64, 64, 128}, {100, 100, 100, 200}},
    {"source in, premultiplied", 6, 9, {100, 100, 100, 200}, 9, {64, 32, 0, 128}, {50, 25, 0, 100}},
    // 152 x 229 is where Round255 (136) and the alpha-over quotient (137)
    // part.
    {"source in, rounding", 6, 9, {0, 0, 0, 229}, 9, {152, 0, 0, 200}, {136, 0, 0, 180}},
    // Separable operators over RGB8.
    {"screen, black source", 2, 7, {10, 128, 250}, 8, {0, 0, 0, 255}, {10, 128, 250}},
    {"screen, black premultiplied source", 2, 7, {10, 128, 250}, 9, {0, 0, 0, 255}, {10, 128, 250}},
    {"multiply, white source", 1, 7, {10, 128, 250}, 8, {255, 255, 255, 255}, {10, 128, 250}},
    {"darken, opaque source", 3, 7, {10, 128, 250}, 8, {100, 100, 100, 255}, {10, 100, 100}},
    {"lighten, opaque source", 4, 7, {10, 128, 250}, 8, {100, 100, 100, 255}, {100, 128, 250}},
    {"multiply, clear source", 1, 7, {10, 128, 250}, 8, {90, 90, 90, 0}, {10, 128, 250}},
    // Multiply of two translucent RGBA8 pixels: premultiplied colours
    // (49, 54, 79) at alpha 228, un-premultiplied.
    {"multiply, translucent rgba8", 1, 8, {40, 80, 160, 200}, 8, {200, 100, 50, 128}, {54, 60, 88, 228}},
};

TEST(CompositeKernels, WorkedValues)
{
    const CRowOpDefRowBlend unused;
    for (const OperatorCase& c : kOperatorCases)
    {
        const RowKernel kernel = FindKernel(GetCompositeOpTable(c.op), c.dest, c.source, KERNEL_PREFERRED);
        ASSERT_TRUE(IsRealKernel(kernel)) << c.what;
        EXPECT_EQ(RunKernel(kernel, &unused, c.dest, c.destRow, c.source, c.sourceRow), c.expected) << c.what;
    }
}

TEST(CompositeKernels, Operator8IsOperator0)
{
    Samples dest, source;
    for (int i = 0; i < 256; ++i)
    {
        dest.insert(dest.end(), {i, (i * 5) & 255, 255 - i, (i * 11) & 255});
        source.insert(source.end(), {(i * 3) & 255, i, (i * 13) & 255, (255 - i * 7) & 255});
    }
    for (int d : {6, 7, 8, 11, 13})
    {
        Samples destRow(dest.begin(), dest.begin() + 256 * SamplesPerPixel(d));
        if (PixelFormat::Is16Bit(d))
            for (int& v : destRow)
                v *= 257;
        EXPECT_EQ(RunBound(CRowOpDefRowBlend(8), d, destRow, 8, source),
                  RunBound(CRowOpDefRowBlend(0), d, destRow, 8, source))
            << d;
    }
}

TEST(CompositeKernels, PremultipliedSourceOverEqualsTheStraightComposite)
{
    // Premultiplied rows under source over: both rows converted to RGBA8,
    // composited there and converted back.
    Samples dest, source;
    for (int a = 0; a < 256; a += 5)
        for (int c : {0, 1, 77, 254, 255})
        {
            const int ca = std::min(c, a);
            dest.insert(dest.end(), {ca, ca / 2, 0, a});
            source.insert(source.end(), {ca / 3, ca, ca, 255 - a});
        }
    const CRowOpDefRowBlend over;
    const CKernelEntry* copies = GetKernelTable(KernelFamily::RowCopy);
    Bytes d9 = Row(9, dest), s9 = Row(9, source);
    Bytes d8(d9.size()), s8(s9.size());
    const int n = PixelCount(9, d9);
    CRowDesc toStraight = Desc(8, d8, 9, d9, n);
    FindKernel(copies, 8, 9, KERNEL_GENERIC)(&over, &toStraight);
    toStraight = Desc(8, s8, 9, s9, n);
    FindKernel(copies, 8, 9, KERNEL_GENERIC)(&over, &toStraight);
    CRowDesc blend = Desc(8, d8, 8, s8, n);
    SourceOverRow<8, 8>(&over, &blend);
    Bytes expected(d9.size());
    CRowDesc back = Desc(9, expected, 8, d8, n);
    FindKernel(copies, 9, 8, KERNEL_GENERIC)(&over, &back);

    EXPECT_EQ(RunBound(over, 9, dest, 9, source), SamplesOf(9, expected));
}

TEST(CompositeKernels, OperatorsStayInRangeForValidPremultipliedPixels)
{
    // Every colour the operators give is at most the result alpha, so the
    // un-premultiplied (8, 8) rows and the premultiplied (9, 9) rows stay
    // valid; sampled over a grid of alphas and colours.
    for (CompositeOp op : {1, 2, 3, 4, 5, 6, 7, 9})
    {
        const RowKernel kernel = FindKernel(GetCompositeOpTable(op), 9, 9, KERNEL_GENERIC);
        Samples dest, source;
        for (int sa = 0; sa < 256; sa += 15)
            for (int da = 0; da < 256; da += 17)
            {
                dest.insert(dest.end(), {da, da / 2, 0, da});
                source.insert(source.end(), {sa, 0, sa / 3, sa});
            }
        const CRowOpDefRowBlend unused;
        const Samples out = RunKernel(kernel, &unused, 9, dest, 9, source);
        for (size_t i = 0; i < out.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(out[i + k], out[i + 3]) << "operator " << op << " pixel " << i / 4;
    }
}

TEST(CompositeKernels, InvalidPremultipliedInputSaturates)
{
    // Colours above their alpha are no valid premultiplied pixel, but
    // they reach the kernels: a white source of alpha 0 over white sums
    // to 510 and must give 255, not 254.
    struct Case
    {
        CompositeOp op;
        int dest;
        Samples destRow;
    } const cases[] = {
        {1, 7, {255, 255, 255}},      {3, 7, {255, 255, 255}},      {4, 7, {255, 255, 255}},
        {1, 9, {255, 255, 255, 255}}, {3, 9, {255, 255, 255, 255}}, {4, 9, {255, 255, 255, 255}},
        {3, 9, {255, 255, 255, 0}},   {5, 9, {255, 255, 255, 255}}, {9, 9, {255, 255, 255, 0}},
    };
    const CRowOpDefRowBlend unused;
    for (const Case& c : cases)
    {
        const RowKernel kernel = FindKernel(GetCompositeOpTable(c.op), c.dest, 9, KERNEL_GENERIC);
        ASSERT_TRUE(IsRealKernel(kernel)) << c.op;
        const Samples out = RunKernel(kernel, &unused, c.dest, c.destRow, 9, {255, 255, 255, 0});
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], 255) << "operator " << c.op << " on " << c.dest << ", sample " << k;
    }
    // Screen of such pixels stays in range by its nature.
    const Samples screened = RunKernel(FindKernel(GetCompositeOpTable(2), 9, 9, KERNEL_GENERIC), &unused, 9,
                                       {255, 255, 255, 255}, 9, {255, 255, 255, 0});
    EXPECT_EQ(screened, (Samples{255, 255, 255, 255}));
}

TEST(CompositeKernels, TheTwoRoundingsDiffer)
{
    // The alpha-over quotient and the operators' quotient are different
    // helpers: they part at 33023 (= 129.5 x 255).
    EXPECT_EQ(DivideBy255(33023), 130u);
    EXPECT_EQ(Round255(33023), 129u);
    EXPECT_EQ(DivideBy255(255 * 255), 255u);
    EXPECT_EQ(Round255(255 * 255), 255u);
    EXPECT_EQ(DivideBy65535(65535u * 65535u), 65535u);
}
} // namespace

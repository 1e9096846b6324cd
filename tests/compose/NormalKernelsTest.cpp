#include "NormalKernels.h"

#include "BlendIf.h"
#include "ComposeTestSupport.h"
#include "KernelTable.h"
#include "RowKernelTables.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace composetest;

namespace
{
// The formats of the normal kernels.
constexpr int I8 = KernelFormats::F3, G8 = KernelFormats::F5, GA8 = KernelFormats::F6, C8 = KernelFormats::F7,
              CA8 = KernelFormats::F8, G16 = KernelFormats::F10, GA16 = KernelFormats::F11,
              C16 = KernelFormats::F12, CA16 = KernelFormats::F13;

CBlendIf FlatRecord()
{
    CBlendIf r;
    r.enabled = 1;
    for (BYTE* curve : {r.sourceComposite, r.sourceRed, r.sourceGreen, r.sourceBlue, r.destComposite,
                        r.destRed, r.destGreen, r.destBlue})
        std::memset(curve, 255, 256);
    return r;
}

struct SelectionCase
{
    int dest, source;
    int32_t opacity;
    bool blendIf;
    RowKernel expected;
};

const SelectionCase kSelectionCases[] = {
    {I8, CA8, 255, false, &NormalIndexedRow},
    {I8, CA8, 100, false, &NormalIndexedRow},
    {C8, CA8, 255, false, &NormalRgbRow8},
    {C8, CA8, 254, false, &NormalRgbOpacityRow8},
    // The whole value is compared with 255.
    {C8, CA8, 256 + 255, false, &NormalRgbOpacityRow8},
    {C16, CA16, 255, false, &NormalRgbRow16},
    {C16, CA16, 0, false, &NormalRgbOpacityRow16},
    {G8, GA8, 255, false, &NormalGrayRow8},
    {G8, GA8, 1, false, &NormalGrayOpacityRow8},
    {G16, GA16, 255, false, &NormalGrayRow16},
    {G16, GA16, 128, false, &NormalGrayOpacityRow16},
    // An enabled record takes the normal-composite table instead.
    {C8, CA8, 255, true, &NormalOverRow<C8, CA8>},
    {C16, CA16, 255, true, &NormalOverRow<C16, CA16>},
    {G8, GA8, 255, true, &NoOpKernel},
    {G16, GA16, 255, true, &NoOpKernel},
    {I8, CA8, 255, true, &NoOpKernel},
    // The other pairs, with or without a record.
    {GA8, GA8, 255, false, &NormalOverRow<GA8, GA8>},
    {GA16, GA16, 90, true, &NormalOverRow<GA16, GA16>},
    {C8, CA16, 255, false, &NormalOverRow<C8, CA16>},
    {CA8, CA8, 255, false, &NormalOverRow<CA8, CA8>},
    {CA16, CA8, 255, true, &NormalOverRow<CA16, CA8>},
    {CA16, CA16, 3, false, &NormalOverRow<CA16, CA16>},
    {C8, C8, 255, false, &SameFormatCopyKernel<C8>},
    {C16, C16, 100, true, &SameFormatCopyKernel<C16>},
    // Pairs without a kernel: the framework's intermediate formats take over.
    {G8, G8, 255, false, &NoOpKernel},
    {GA8, G8, 255, true, &NoOpKernel},
    {C8, GA8, 255, false, &NoOpKernel},
    {PixelFormat::PRgba8, PixelFormat::PRgba8, 255, false, &NoOpKernel},
};

TEST(NormalKernels, SelectionPerPairOpacityAndBlendIf)
{
    const CBlendIf record = FlatRecord();
    for (const SelectionCase& c : kSelectionCases)
    {
        CNormalDef def(c.opacity);
        if (c.blendIf)
            def.SetBlendIf(&record);
        EXPECT_EQ(Selected(def, c.dest, c.source), c.expected)
            << "(" << c.dest << ", " << c.source << ") opacity " << c.opacity << " blend-if " << c.blendIf;
    }
}

TEST(NormalKernels, CompositeTableListsItsPairs)
{
    const CKernelPresence presence(GetNormalCompositeTable());
    const int pairs[][2] = {{GA8, GA8}, {GA16, GA16}, {C8, C8},    {C8, CA8},   {C8, CA16},
                            {CA8, CA8}, {C16, C16},   {C16, CA16}, {CA16, CA8}, {CA16, CA16}};
    for (const auto& p : pairs)
        EXPECT_TRUE(presence.Has(p[0], p[1])) << p[0] << ", " << p[1];
    EXPECT_EQ(presence.Count(0), 10);
    EXPECT_EQ(presence.Count(1), 0);
    EXPECT_EQ(presence.Duplicates(), 0);
    EXPECT_EQ(presence.Malformed(), 0);
}

struct NormalCase
{
    const char* what;
    int32_t opacity;
    bool preserveAlpha;
    bool blendIf; // a record with every curve 255
    int dest;
    Samples destRow;
    int source;
    Samples sourceRow;
    Samples expected;
};

const NormalCase kNormalCases[] = {
    // Factor 128 x 257 + 1 = 32897: 255 - ((255 x 32897 + 32768) >> 16).
    {"half black over white", 255, false, false, C8, {255, 255, 255}, CA8, {0, 0, 0, 128}, {127, 127, 127}},
    // a' = R255(12800) = 50, factor 12851.
    {"half black at opacity 100",
     100,
     false,
     false,
     C8,
     {255, 255, 255},
     CA8,
     {0, 0, 0, 128},
     {205, 205, 205}},
    // R255(229 x 152) = 137 (Round255 would give 136).
    {"opacity rounding", 152, false, false, C8, {255, 255, 255}, CA8, {0, 0, 0, 229}, {118, 118, 118}},
    {"gray half black over white", 255, false, false, G8, {255}, GA8, {0, 128}, {127}},
    {"gray at opacity 100", 100, false, false, G8, {255}, GA8, {0, 128}, {205}},
    // Both alphas 128: Ra = 192, J = 43691.
    {"rgba over rgba, both 128",
     255,
     false,
     false,
     CA8,
     {0, 0, 0, 128},
     CA8,
     {255, 255, 255, 128},
     {170, 170, 170, 192}},
    {"rgba over rgba, both 128, down",
     255,
     false,
     false,
     CA8,
     {255, 255, 255, 128},
     CA8,
     {0, 0, 0, 128},
     {85, 85, 85, 192}},
    // A 16-bit opaque source with preserved alpha runs the opacity loop:
    // s = R255(255 x 65535) = 65534.
    {"16-bit opaque, preserve alpha",
     255,
     true,
     false,
     CA16,
     {0, 0, 0, 65535},
     CA16,
     {65535, 65535, 65535, 65535},
     {65534, 65534, 65534, 65535}},
    {"16-bit opaque, no preserve",
     255,
     false,
     false,
     CA16,
     {0, 0, 0, 65535},
     CA16,
     {65535, 65535, 65535, 65535},
     {65535, 65535, 65535, 65535}},
    // Preserved alpha keeps the destination's alpha byte.
    {"gray+alpha, preserve alpha", 255, true, false, GA8, {100, 50}, GA8, {200, 255}, {200, 50}},
    // 16-bit fast kernels: the factor a + 1, or R255(a x opacity) + 1.
    {"gray16 plain", 255, false, false, G16, {1000}, GA16, {60000, 30000}, {28009}},
    {"rgb16 at opacity 128",
     128,
     false,
     false,
     C16,
     {65535, 65535, 65535},
     CA16,
     {0, 0, 0, 65535},
     {32639, 32639, 32639}},
    // RGBA8 over a transparent RGBA16: the source widened by 257.
    {"rgba8 over clear rgba16",
     255,
     false,
     false,
     CA16,
     {0, 0, 0, 0},
     CA8,
     {255, 128, 0, 128},
     {65535, 32896, 0, 32896}},
    // RGBA16 over RGB8 reads the source's high bytes: a = 128, J = 32897.
    {"rgba16 over rgb8",
     255,
     false,
     false,
     C8,
     {0, 0, 0},
     CA16,
     {0x8000, 0x4000, 0xFF00, 0x8000},
     {64, 32, 128}},
    // A flat record weighs nothing: R255(255 x a) = a for 8-bit alphas.
    {"flat blend-if, rgb8", 255, false, true, C8, {255, 255, 255}, CA8, {0, 0, 0, 128}, {127, 127, 127}},
    {"flat blend-if, gray pair", 255, false, true, GA8, {0, 128}, GA8, {255, 128}, {170, 192}},
};

TEST(NormalKernels, WorkedValues)
{
    const CBlendIf record = FlatRecord();
    for (const NormalCase& c : kNormalCases)
    {
        CNormalDef def(c.opacity);
        def.SetPreserveAlpha(c.preserveAlpha);
        if (c.blendIf)
            def.SetBlendIf(&record);
        const RowKernel kernel = Selected(def, c.dest, c.source);
        ASSERT_TRUE(IsRealKernel(kernel)) << c.what;
        EXPECT_EQ(RunKernel(kernel, &def, c.dest, c.destRow, c.source, c.sourceRow), c.expected) << c.what;
    }
}

// The source sample at the destination's depth.
int Depth(int sample, int destFormat, int sourceFormat)
{
    const bool destWide = PixelFormat::Is16Bit(destFormat);
    const bool sourceWide = PixelFormat::Is16Bit(sourceFormat);
    if (destWide == sourceWide)
        return sample;
    return destWide ? sample * 257 : sample >> 8;
}

TEST(NormalKernels, FullAlphaReplacesAndZeroAlphaKeeps)
{
    const int pairs[][2] = {{C8, CA8},    {C16, CA16}, {G8, GA8},  {G16, GA16}, {GA8, GA8},
                            {GA16, GA16}, {C8, CA16},  {CA8, CA8}, {CA16, CA8}, {CA16, CA16}};
    for (const auto& p : pairs)
    {
        const int d = p[0], s = p[1];
        const int destSamples = SamplesPerPixel(d);
        const int sourceSamples = SamplesPerPixel(s);
        const int sourceFull = PixelFormat::Is16Bit(s) ? 65535 : 255;
        const int destFull = PixelFormat::Is16Bit(d) ? 65535 : 255;
        Samples dest, source;
        for (int k = 0; k < destSamples; ++k)
            dest.push_back((k + 1) * destFull / 7);
        for (int k = 0; k + 1 < sourceSamples; ++k)
            source.push_back((6 - k) * sourceFull / 9);

        CNormalDef def;
        const RowKernel kernel = Selected(def, d, s);
        ASSERT_TRUE(IsRealKernel(kernel)) << d << ", " << s;

        Samples opaque = source;
        opaque.push_back(sourceFull);
        Samples expected = dest;
        for (int k = 0; k < PixelFormat::ChannelCount(d) - (PixelFormat::HasAlpha(d) ? 1 : 0); ++k)
            expected[k] = Depth(source[k], d, s);
        if (PixelFormat::HasAlpha(d))
            expected.back() = destFull;
        EXPECT_EQ(RunKernel(kernel, &def, d, dest, s, opaque), expected) << d << ", " << s;

        Samples clear = source;
        clear.push_back(0);
        EXPECT_EQ(RunKernel(kernel, &def, d, dest, s, clear), dest) << d << ", " << s;
    }
}

// Black, white, gray 128 and red.
const RGBQUAD kPalette[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}};

struct IndexedCase
{
    const char* what;
    int32_t opacity;
    bool palette;
    Samples dest;
    Samples source;
    Samples expected;
};

const IndexedCase kIndexedCases[] = {
    // Half white over black is gray 128; the second pixel reuses the
    // first's lookup; opaque red replaces white; a clear pixel keeps its
    // index; opaque black over black stays black.
    {"mixed row",
     255,
     true,
     {0, 0, 1, 3, 0},
     {255, 255, 255, 128, 255, 255, 255, 128, 0, 0, 255, 255, 9, 9, 9, 0, 0, 0, 0, 255},
     {2, 2, 3, 3, 0}},
    // Opacity 128 makes an opaque white half covering.
    {"opacity 128", 128, true, {0, 1}, {255, 255, 255, 255, 0, 0, 0, 255}, {2, 2}},
    // An index beyond the palette reads as black.
    {"index beyond the palette", 255, true, {7}, {255, 255, 255, 128}, {2}},
    {"no palette", 255, false, {0, 1}, {0, 0, 255, 255, 0, 0, 255, 255}, {0, 1}},
    {"opacity 0", 0, true, {0, 1}, {0, 0, 255, 255, 0, 0, 255, 255}, {0, 1}},
};

TEST(NormalKernels, SourceOverOnIndexedDestinations)
{
    for (const IndexedCase& c : kIndexedCases)
    {
        CNormalDef def(c.opacity);
        EXPECT_EQ(RunKernel(&NormalIndexedRow, &def, I8, c.dest, CA8, c.source,
                            c.palette ? kPalette : nullptr, c.palette ? 4 : 0),
                  c.expected)
            << c.what;
    }
}

TEST(NormalKernels, IndexedDestinationThroughTheFrameworkWithABlendIf)
{
    // With an enabled record the indexed pair has no kernel; the framework
    // converts through RGBA8 and quantises back to the palette.
    const CBlendIf record = FlatRecord();
    CNormalDef def;
    def.SetBlendIf(&record);
    EXPECT_EQ(RunBound(def, I8, {0, 1}, CA8, {255, 255, 255, 128, 0, 0, 255, 255}, kPalette, 4),
              (Samples{2, 3}));
}
} // namespace

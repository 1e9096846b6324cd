#include "FilterRows.h"

#include "DivisionTable.h"
#include "FilterTestImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::vector<int32_t> Flat(int32_t w, int32_t h, int32_t v)
{
    return std::vector<int32_t>(static_cast<size_t>(w) * h, v);
}

// A node that holds nothing but a division slot, freed on scope exit.
struct SlotHolder
{
    CFilterNode* node;
    explicit SlotHolder(int32_t divisor) : node(NewFilterNode(nullptr, 4, 4, nullptr, nullptr))
    {
        AcquireDivisionTable(node, divisor);
    }
    ~SlotHolder() { FreeFilterGraph(node); }
    const DivisionTable& Slot() const { return *DivisionTableSlot(node->divisionSlot); }
};
} // namespace

TEST(FilterRows, BlurKeepsConstantImages)
{
    for (int32_t n : {3, 5, 7, 9, 151})
        for (int32_t v = 0; v < 256; ++v)
        {
            TestImage src(6, 4, 11, static_cast<uint8_t>(v)), dst(6, 4);
            ASSERT_EQ(Filter(dst, src, n, BlurRow), FILTER_OK);
            ASSERT_EQ(Samples(dst), Flat(6, 4, v)) << "n " << n << ", value " << v;
        }
}

TEST(FilterRows, BlurEvenKernelIsRoundedUp)
{
    TestImage src(10, 7), even(10, 7), odd(10, 7);
    src.Random(8);
    Filter(even, src, 4, BlurRow);
    Filter(odd, src, 5, BlurRow);
    EXPECT_EQ(even.data, odd.data);
}

TEST(FilterRows, WideBlurWindowSumsDoNotOverflow)
{
    // 255 x 3001^2 exceeds 32 bits: the window sum must not wrap into a
    // negative table index.
    TestImage src(2, 2, 11, 255), dst(2, 2);
    ASSERT_EQ(Filter(dst, src, 3001, BlurRow), FILTER_OK);
    EXPECT_EQ(Samples(dst), Flat(2, 2, 255));
}

TEST(FilterRows, DivisionTableValues)
{
    SlotHolder nine(9);
    EXPECT_EQ(nine.Slot().divisor, 9);
    EXPECT_EQ(nine.Slot().shift, 3);
    EXPECT_EQ(nine.Slot().table[112], 100);
    SlotHolder one(1);
    EXPECT_EQ(one.Slot().shift, 0);
    for (int32_t i = 0; i < DIVISION_TABLE_SIZE; ++i)
        EXPECT_EQ(one.Slot().table[i], i < 255 ? i : 255) << i;
    SlotHolder big(151 * 151);
    EXPECT_EQ(big.Slot().shift, 14);
    EXPECT_EQ(big.Slot().table[(151 * 151 * 200) >> 14], 200);
}

TEST(FilterRows, EqualDivisorsShareOneSlot)
{
    auto first = std::make_unique<SlotHolder>(25);
    const int32_t slot = first->node->divisionSlot;
    {
        SlotHolder second(25);
        EXPECT_EQ(second.node->divisionSlot, slot);
        EXPECT_EQ(DivisionTableSlot(slot)->useCount, 2);
    }
    EXPECT_EQ(DivisionTableSlot(slot)->useCount, 1);
    first.reset();
    EXPECT_EQ(DivisionTableSlot(slot)->useCount, 0);
    // A slot no longer in use keeps its table for the next equal divisor.
    EXPECT_EQ(DivisionTableSlot(slot)->divisor, 25);
    SlotHolder again(25);
    EXPECT_EQ(again.node->divisionSlot, slot);
}

TEST(FilterRows, SeventeenthDivisorFailsWhileSixteenAreHeld)
{
    std::vector<std::unique_ptr<SlotHolder>> held;
    for (int32_t d = 1000; d < 1016; ++d)
    {
        held.push_back(std::make_unique<SlotHolder>(d));
        ASSERT_EQ(held.back()->node->code, FILTER_OK);
    }
    SlotHolder extra(2000);
    EXPECT_EQ(extra.node->code, FILTER_CONFIGURATION_ERROR);
    EXPECT_EQ(extra.node->divisionSlot, -1);
    SlotHolder shared(1007);
    EXPECT_EQ(shared.node->code, FILTER_OK) << "a divisor already held is still shared";
}

TEST(FilterRows, BlurInAGraphWithSixteenDivisorsInUseFails)
{
    // Sixteen blurs of different sizes joined, then a seventeenth size: the
    // sixteen hold their slots until their last row, far below the rows the
    // last blur's first row needs, so that row finds no slot free.
    TestImage img(6, 60, 11, 1);
    CFilterNode* s = NewFilterNode(nullptr, 6, 60, img.rows.data(), nullptr);
    std::vector<CFilterNode*> blurs;
    for (int32_t i = 0; i < 16; ++i)
    {
        CFilterParams p = FilterBlock(3 + 2 * i, 11);
        blurs.push_back(ChainFilterNode(s, BlurRow, &p));
    }
    CFilterParams p1 = FilterBlock(1, 11), p35 = FilterBlock(35, 11);
    CFilterNode* join = JoinFilterNodes(blurs.data(), SumInputs, 16, &p1);
    CFilterNode* last = ChainFilterNode(join, BlurRow, &p35);
    std::vector<uint8_t> out(6);
    SetFilterOutputRow(s, out.data());
    int32_t pulls = 0;
    while (PullFilterRow(s) == 1)
        ASSERT_LT(++pulls, 60);
    EXPECT_LE(pulls, 1) << "the run stops at the first pull that meets the code";
    EXPECT_EQ(FindFilterError(s), last);
    EXPECT_EQ(last->code, FILTER_CONFIGURATION_ERROR);
    FreeFilterGraph(s);
    for (int32_t i = 0; i < DIVISION_TABLE_SLOTS; ++i)
        EXPECT_EQ(DivisionTableSlot(i)->useCount, 0) << "slot " << i;
}

TEST(FilterRows, InterpolarKeepsConstantImages)
{
    for (int32_t v = 0; v < 256; ++v)
    {
        TestImage src(7, 6, 11, static_cast<uint8_t>(v)), dst(7, 6);
        ASSERT_EQ(Filter(dst, src, 5, InterpolarRow), FILTER_OK);
        ASSERT_EQ(Samples(dst), Flat(7, 6, v)) << v;
    }
}

TEST(FilterRows, InterpolarIsolatedPeaks)
{
    struct Case
    {
        uint8_t background, peak, centre;
    };
    const Case cases[] = {{0, 255, 39}, {100, 200, 115}};
    for (const Case& c : cases)
    {
        TestImage src(9, 9, 11, c.background), dst(9, 9);
        src.at(4, 4) = c.peak;
        ASSERT_EQ(Filter(dst, src, 5, InterpolarRow), FILTER_OK);
        EXPECT_EQ(dst.at(4, 4), c.centre);
    }
}

TEST(FilterRows, InterpolarReproducesQuadraticSurfaces)
{
    // Away from the borders, where the window sees the surface itself.
    struct Case
    {
        int32_t a, b, c, d, f;
    };
    const Case cases[] = {{40, 3, 2, 0, 0}, {10, 0, 0, 1, 0}, {200, 0, -1, 0, -1}, {5, 2, 1, 1, 1}};
    for (const Case& s : cases)
    {
        auto surface = [&](int32_t x, int32_t y)
        { return s.a + s.b * x + s.c * y + s.d * x * x + s.f * y * y; };
        TestImage src(12, 10), dst(12, 10);
        src.Fill([&](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(surface(x, y)); });
        ASSERT_EQ(Filter(dst, src, 5, InterpolarRow), FILTER_OK);
        for (int32_t y = 2; y < 8; ++y)
            for (int32_t x = 2; x < 10; ++x)
                EXPECT_EQ(dst.at(x, y), surface(x, y)) << x << "," << y;
    }
}

TEST(FilterRows, RowFiltersMatchTheirDirectFormulas)
{
    typedef std::vector<int32_t> (*Reference)(const std::vector<int32_t>&, int32_t, int32_t, int32_t);
    struct Case
    {
        FilterRowFunction function;
        Reference reference;
        int32_t w, h, kernel;
    };
    // Windows inside the image, as large as it, and far beyond it; the
    // running sums must equal the sums over each window.
    const Case cases[] = {
        {BlurRow, ReferenceBlur, 17, 11, 3},
        {BlurRow, ReferenceBlur, 17, 11, 5},
        {BlurRow, ReferenceBlur, 9, 8, 9},
        {BlurRow, ReferenceBlur, 5, 3, 7},
        {BlurRow, ReferenceBlur, 1, 1, 3},
        {BlurRow, ReferenceBlur, 4, 2, 15},
        {BlurRow, ReferenceBlur, 23, 1, 5},
        {InterpolarRow, ReferenceInterpolar, 16, 12, 5},
        {InterpolarRow, ReferenceInterpolar, 16, 12, 3},
        {InterpolarRow, ReferenceInterpolar, 11, 9, 7},
        {InterpolarRow, ReferenceInterpolar, 4, 3, 5},
        {InterpolarRow, ReferenceInterpolar, 1, 6, 5},
        {InterpolarRow, ReferenceInterpolar, 30, 20, 37},
    };
    for (const Case& c : cases)
    {
        TestImage src(c.w, c.h), dst(c.w, c.h);
        src.Random(static_cast<uint32_t>(c.w * 100 + c.kernel));
        ASSERT_EQ(Filter(dst, src, c.kernel, c.function), FILTER_OK);
        EXPECT_EQ(Samples(dst), c.reference(Samples(src), c.w, c.h, c.kernel))
            << (c.function == BlurRow ? "blur " : "fit ") << c.w << "x" << c.h << " kernel " << c.kernel;
    }
}

TEST(FilterRows, RemoveJpegArtefacts)
{
    for (int32_t v : {0, 1, 128, 254, 255})
    {
        TestImage src(8, 8, 11, static_cast<uint8_t>(v)), dst(8, 8);
        ASSERT_EQ(Filter(dst, src, 5, BuildRemoveJpegArtefacts), FILTER_OK);
        EXPECT_EQ(Samples(dst), Flat(8, 8, v));
    }
    TestImage src(9, 9), dst(9, 9);
    src.at(4, 4) = 255;
    ASSERT_EQ(Filter(dst, src, 5, BuildRemoveJpegArtefacts), FILTER_OK);
    EXPECT_EQ(dst.at(4, 4), (255 + 39) >> 1);

    // On any image: the average of the image and its fit.
    TestImage noisy(13, 10), out(13, 10);
    noisy.Random(21);
    ASSERT_EQ(Filter(out, noisy, 5, BuildRemoveJpegArtefacts), FILTER_OK);
    std::vector<int32_t> fit = ReferenceInterpolar(Samples(noisy), 13, 10, 5), in = Samples(noisy);
    for (size_t i = 0; i < fit.size(); ++i)
        fit[i] = (in[i] + fit[i]) >> 1;
    EXPECT_EQ(Samples(out), fit);
}

TEST(FilterRows, NoiseEstimates)
{
    for (int32_t n : {3, 7, 151})
        for (int32_t v : {0, 90, 255})
        {
            TestImage src(10, 6, 11, static_cast<uint8_t>(v)), dst(10, 6, 11, 0x33);
            ASSERT_EQ(Filter(dst, src, n, BuildNoiseEstimates), FILTER_OK);
            EXPECT_EQ(Samples(dst), Flat(10, 6, 0)) << n << "/" << v;
        }
    // Blur_n(|I - Blur_n(I)|) on a noisy image, every stage mirroring its
    // own input.
    for (int32_t n : {3, 5, 9})
    {
        TestImage src(15, 11), dst(15, 11);
        src.Random(static_cast<uint32_t>(n));
        ASSERT_EQ(Filter(dst, src, n, BuildNoiseEstimates), FILTER_OK);
        std::vector<int32_t> in = Samples(src), mean = ReferenceBlur(in, 15, 11, n);
        for (size_t i = 0; i < in.size(); ++i)
            mean[i] = std::abs(in[i] - mean[i]);
        EXPECT_EQ(Samples(dst), ReferenceBlur(mean, 15, 11, n)) << n;
    }
}

namespace
{
// A one-row node over the given input rows, run once.
struct RowCall
{
    std::vector<uint8_t> out;
    CFilterNode* node;
    RowCall(FilterRowFunction f, int32_t width, std::vector<uint8_t*>& inputs, const CFilterParams& p,
            size_t outBytes)
        : out(outBytes, 0x77), node(NewFilterNode(f, width, 1, nullptr, &p))
    {
        for (size_t j = 0; j < inputs.size(); ++j)
            node->inputRows[j] = &inputs[j];
        node->outputRow = out.data();
        f(node);
    }
    ~RowCall() { FreeFilterGraph(node); }
};
} // namespace

TEST(FilterRows, SmallRowFunctions)
{
    uint8_t a[] = {3, 250, 255, 0};
    uint8_t b[] = {250, 3, 254, 0};
    std::vector<uint8_t*> two = {a, b};
    CFilterParams p = FilterBlock(1, 11);

    RowCall diff(DifferenceRow, 4, two, p, 16);
    int32_t d[4];
    memcpy(d, diff.out.data(), sizeof d);
    EXPECT_EQ(std::vector<int32_t>(d, d + 4), (std::vector<int32_t>{-247, 247, 1, 0}));

    std::vector<uint8_t*> diffRow = {diff.out.data()};
    RowCall abs(AbsoluteRow, 4, diffRow, p, 4);
    EXPECT_EQ(abs.out, (std::vector<uint8_t>{247, 247, 1, 0}));
    p.shift = 1;
    RowCall shifted(AbsoluteRow, 4, diffRow, p, 4);
    EXPECT_EQ(shifted.out, (std::vector<uint8_t>{238, 238, 2, 0})) << "the low 8 bits of 494";
    p.shift = 0;

    RowCall avg(AverageRow, 4, two, p, 4);
    EXPECT_EQ(avg.out, (std::vector<uint8_t>{126, 126, 254, 0}));
    std::vector<uint8_t*> one = {a};
    RowCall copy(CopyRow, 4, one, p, 4);
    EXPECT_EQ(copy.out, (std::vector<uint8_t>{3, 250, 255, 0}));
}

TEST(FilterRows, SplitChannel)
{
    // Pixels of format 8 (colour samples at 2, 1, 0; alpha at 3).
    uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t*> in = {pixels};
    struct Case
    {
        FilterFormat format;
        FilterChannel channel;
        int32_t code;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {8, 0, FILTER_OK, {3, 7}},
        {8, 4, FILTER_OK, {4, 8}},
        {12, 3, FILTER_OK, {1, 3}},
        {13, 4, FILTER_OK, {1, 3}},
        {5, 4, FILTER_BAD_PARAMETERS, {0x77, 0x77}},  // not stored
        {8, 5, FILTER_BAD_PARAMETERS, {0x77, 0x77}},  // derived
        {3, 0, FILTER_BAD_PARAMETERS, {0x77, 0x77}},  // packed
        {21, 3, FILTER_BAD_PARAMETERS, {0x77, 0x77}}, // 16-bit samples
        {2, 0, FILTER_WRONG_PIXEL_FORMAT, {0x77, 0x77}},
    };
    for (const Case& c : cases)
    {
        CFilterParams p = FilterBlock(1, c.format);
        p.channel = c.channel;
        RowCall split(SplitChannelRow, 2, in, p, 2);
        EXPECT_EQ(split.node->code, c.code) << c.format << "/" << c.channel;
        EXPECT_EQ(split.out, c.out) << c.format << "/" << c.channel;
    }
}

TEST(FilterRows, MergeChannels)
{
    uint8_t gray[] = {10, 20};
    struct Case
    {
        FilterFormat format;
        FilterChannel channel;
        int32_t code;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {12, 3, FILTER_OK, {10, 0x77, 20, 0x77}}, // the alpha bytes are kept
        {13, 3, FILTER_OK, {0x77, 10, 0x77, 20}},
        {5, 1, FILTER_OK, {0x77, 10, 0x77, 0x77}},
        {11, 3, FILTER_WRONG_PIXEL_FORMAT, {0x77, 0x77, 0x77, 0x77}},
        {20, 3, FILTER_WRONG_PIXEL_FORMAT, {0x77, 0x77, 0x77, 0x77}},
        {1, 0, FILTER_WRONG_PIXEL_FORMAT, {0x77, 0x77, 0x77, 0x77}},
        {21, 3, FILTER_BAD_PARAMETERS, {0x77, 0x77, 0x77, 0x77}},
        {4, 0, FILTER_BAD_PARAMETERS, {0x77, 0x77, 0x77, 0x77}},
        {12, 0, FILTER_BAD_PARAMETERS, {0x77, 0x77, 0x77, 0x77}}, // no such channel in the format
    };
    for (const Case& c : cases)
    {
        // The merge reads its producer's channel: a one-node producer here.
        TestImage src(2, 1, 11);
        src.at(0, 0) = gray[0];
        src.at(1, 0) = gray[1];
        CFilterParams p = FilterBlock(1, c.format);
        p.channel = c.channel;
        CFilterNode* s = NewFilterNode(nullptr, 2, 1, src.rows.data(), &p);
        CFilterNode* merge = ChainFilterNode(s, MergeChannelsRow, &p);
        std::vector<uint8_t> out(8, 0x77);
        SetFilterOutputRow(s, out.data());
        PullFilterRow(s);
        EXPECT_EQ(merge->code, c.code) << c.format << "/" << c.channel;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), c.out) << c.format << "/" << c.channel;
        FreeFilterGraph(s);
    }
}

TEST(FilterRows, ColourCopyKeepsAlpha)
{
    TestImage src(5, 3, 7), dst(5, 3, 7, 0x99);
    src.Random(4);
    ASSERT_EQ(Filter(dst, src, 1, CopyRow), FILTER_OK);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            for (int32_t s = 0; s < 3; ++s)
                EXPECT_EQ(dst.at(x, y, s), src.at(x, y, s));
            EXPECT_EQ(dst.at(x, y, 3), 0x99);
        }
}

TEST(FilterRows, WindowFiltersRefuseKernelsOutsideTheirRange)
{
    // A divisor n x n beyond 32 bits, and kernels below one, are refused at
    // the first row before any input is read.
    uint8_t row[] = {1, 2, 3};
    std::vector<uint8_t*> in = {row};
    for (FilterRowFunction f : {BlurRow, InterpolarRow})
        for (int32_t kernel : {46341, -3})
        {
            RowCall call(f, 3, in, FilterBlock(kernel, 11), 3);
            EXPECT_EQ(call.node->code, FILTER_BAD_PARAMETERS) << kernel;
            EXPECT_EQ(call.node->scratch, nullptr);
            EXPECT_EQ(call.node->divisionSlot, -1);
        }
}

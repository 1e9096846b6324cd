#include "IoResample.h"

#include "FakeClock.h"
#include "Progress.h"
#include "ResampleTestSupport.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace resampletest;

namespace
{
using Kernel = CIoResample::Kernel;

const char* KernelName(Kernel kernel)
{
    switch (kernel)
    {
    case Kernel::None:
        return "none";
    case Kernel::Nearest:
        return "nearest";
    case Kernel::Bilinear:
        return "bilinear";
    case Kernel::Bicubic:
        return "bicubic";
    case Kernel::AreaAverage:
        return "area average";
    case Kernel::SparseBox:
        return "sparse box";
    }
    return "?";
}

TEST(IoResampleTest, ConstructionStoresTheFields)
{
    const RECT dest{1, 2, 3, 4};
    const CRectD source = RectD(0.5, 1.5, 2.5, 3.5);
    CIoResample op(91, &dest, &source, 16);
    EXPECT_EQ(op.GetOpType(), OP_RESAMPLE);
    EXPECT_EQ(op.GetMode(), 91);
    EXPECT_EQ(op.GetDestRect().right, 3);
    EXPECT_EQ(op.GetSourceRect().y1, 3.5);
    EXPECT_EQ(op.GetSampleCount(), 16);
    EXPECT_TRUE(op.IsSupported());
    EXPECT_DOUBLE_EQ(op.EstimateCost(1000, 1000), 60.0);

    CIoResample empty(0, nullptr, nullptr, 0);
    EXPECT_EQ(empty.GetDestRect().right, 0);
    EXPECT_EQ(empty.GetSourceRect().x1, 0.0);
}

// The kernel of each mode for shrinking, enlarging, same-size and indexed
// images.
TEST(IoResampleTest, KernelByModeSizesAndFormats)
{
    const RECT dest{0, 0, 10, 10};
    struct Shape
    {
        const char* name;
        CRectD source;
    };
    const Shape shrinking{"shrinking", RectD(0, 0, 40, 20)};
    const Shape enlarging{"enlarging", RectD(0, 0, 5, 5)};
    const Shape same{"same size", RectD(0, 0, 10, 10)};
    const Shape oneWider{"one pixel wider", RectD(0, 0, 11, 10)};
    const Shape widerButShorter{"wider but shorter", RectD(0, 0, 11, 4)};
    struct Case
    {
        ResampleMode mode;
        const Shape& shape;
        PixelFormat destFormat, sourceFormat;
        int32_t sampleCount;
        Kernel expected;
    };
    const PixelFormat g = PixelFormat::Gray8, i = PixelFormat::Index8;
    const Case cases[] = {
        {0, shrinking, g, g, 0, Kernel::Nearest},
        {0, enlarging, g, g, 0, Kernel::Nearest},
        {1, shrinking, g, g, 0, Kernel::Bilinear},
        {1, enlarging, g, g, 0, Kernel::Bilinear},
        {2, shrinking, g, g, 0, Kernel::Bicubic},
        {2, enlarging, g, g, 0, Kernel::Bicubic},
        {3, shrinking, g, g, 0, Kernel::AreaAverage},
        {3, enlarging, g, g, 0, Kernel::AreaAverage},
        {3, shrinking, g, g, 16, Kernel::SparseBox},
        {3, enlarging, g, g, 16, Kernel::AreaAverage},
        {90, shrinking, g, g, 0, Kernel::AreaAverage},
        {90, enlarging, g, g, 0, Kernel::Nearest},
        {90, same, g, g, 0, Kernel::Nearest},
        {90, oneWider, g, g, 0, Kernel::AreaAverage},
        {91, shrinking, g, g, 0, Kernel::AreaAverage},
        {91, enlarging, g, g, 0, Kernel::Bilinear},
        {91, widerButShorter, g, g, 0, Kernel::AreaAverage},
        {92, shrinking, g, g, 0, Kernel::AreaAverage},
        {92, shrinking, g, g, 16, Kernel::SparseBox},
        {92, enlarging, g, g, 0, Kernel::Bicubic},
        {92, same, g, g, 0, Kernel::Bicubic},
        {2, enlarging, g, i, 0, Kernel::Nearest},
        {1, shrinking, i, g, 0, Kernel::Nearest},
        {3, shrinking, i, i, 16, Kernel::Nearest},
        {92, shrinking, g, PixelFormat::Index1, 0, Kernel::Nearest},
        {7, enlarging, g, i, 0, Kernel::Nearest},
        {7, enlarging, g, g, 0, Kernel::None},
        {-1, shrinking, g, g, 0, Kernel::None},
    };
    for (const Case& c : cases)
    {
        const Kernel got = CIoResample::ChooseKernel(c.mode, c.sampleCount, dest, c.shape.source,
                                                     c.destFormat, c.sourceFormat);
        EXPECT_EQ(got, c.expected) << "mode " << c.mode << ", " << c.shape.name << ", formats "
                                   << c.destFormat << " from " << c.sourceFormat << ", samples "
                                   << c.sampleCount << ": got " << KernelName(got);
    }
}

TEST(IoResampleTest, SparseBoxNeedsBothRatiosOfTwo)
{
    const RECT dest{0, 0, 100, 100};
    EXPECT_EQ(CIoResample::ChooseKernel(3, 16, dest, RectD(0, 0, 200, 199), 5, 5), Kernel::AreaAverage);
    EXPECT_EQ(CIoResample::ChooseKernel(3, 16, dest, RectD(0, 0, 200, 200), 5, 5), Kernel::SparseBox);
    EXPECT_EQ(CIoResample::ChooseKernel(3, 0, dest, RectD(0, 0, 200, 200), 5, 5), Kernel::AreaAverage);
}

// Shrinking 0, 255, 0, 255 by 2 tells the kernels apart: nearest takes the
// first pixel of each pair, the area average their mean.
TEST(IoResampleTest, ExecuteRunsTheChosenKernel)
{
    struct Case
    {
        ResampleMode mode;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {0, 0}},
        {3, {127, 127}},
        {90, {127, 127}},
        {91, {127, 127}},
        {92, {127, 127}},
        // Bilinear samples x0 and x1 - 1, the last column clamped to
        // fraction 31 of the pair before it.
        {1, {0, (248 * 255 + 128) >> 8}},
    };
    for (const Case& c : cases)
    {
        CBandedImage source = GrayRow({0, 255, 0, 255}, 2);
        CBandedImage dest = Blank(2, 1, PixelFormat::Gray8);
        CIoResample op(c.mode, nullptr, nullptr, 0);
        ASSERT_EQ(op.RunOnImages(&dest, &source).GetCode(), CORE_OK) << c.mode;
        EXPECT_EQ(RowOf(dest, 0), c.expected) << "mode " << c.mode;
    }
}

TEST(IoResampleTest, EnlargingModesInterpolate)
{
    // 0 and 255 into 3 pixels: nearest repeats, bilinear and bicubic mix.
    struct Case
    {
        ResampleMode mode;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {90, {0, 0, 255}},
        {91, {0, 128, (248 * 255 + 128) >> 8}},
        {92, {0, 128, 255}},
    };
    for (const Case& c : cases)
    {
        CBandedImage source = GrayRow({0, 255});
        CBandedImage dest = Blank(3, 1, PixelFormat::Gray8);
        CIoResample op(c.mode, nullptr, nullptr, 0);
        ASSERT_EQ(op.RunOnImages(&dest, &source).GetCode(), CORE_OK);
        EXPECT_EQ(RowOf(dest, 0), c.expected) << "mode " << c.mode;
    }
}

TEST(IoResampleTest, IndexedImagesAndModesOutsideTheTable)
{
    CBandedImage indices = MakeImage(4, 4, PixelFormat::Index8, [](int x, int y, int) { return 10 * y + x; });
    CBandedImage gray = Blank(2, 2, PixelFormat::Gray8);
    // Mode 2 from an indexed source runs nearest neighbour: source pixels
    // (0, 0), (2, 0), (0, 2) and (2, 2), converted through the palette.
    CIoResample bicubic(2, nullptr, nullptr, 0);
    ASSERT_EQ(bicubic.RunOnImages(&gray, &indices).GetCode(), CORE_OK);
    CBandedImage expected = Blank(2, 2, PixelFormat::Gray8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_TRUE(expected.CopyRect(RECT{x, y, x + 1, y + 1}, &indices,
                                          RECT{2 * x, 2 * y, 2 * x + 1, 2 * y + 1}));
    EXPECT_EQ(AllSamples(gray), AllSamples(expected));

    CBandedImage indexedDest;
    ASSERT_TRUE(indexedDest.Create(2, 2, PixelFormat::Index8).Succeeded());
    CIoResample outside(7, nullptr, nullptr, 0);
    ASSERT_EQ(outside.RunOnImages(&indexedDest, &indices).GetCode(), CORE_OK);
    EXPECT_EQ(RowOf(indexedDest, 1), (std::vector<int>{20, 22}));

    // Mode 7 between gray images does nothing and succeeds.
    CBandedImage source = GrayRow({1, 2, 3, 4}, 4);
    CBandedImage dest = Blank(2, 2, PixelFormat::Gray8);
    ASSERT_EQ(outside.RunOnImages(&dest, &source).GetCode(), CORE_OK);
    EXPECT_EQ(AllSamples(dest), std::vector<int>(4, 0xAB));
}

TEST(IoResampleTest, RectanglesStandForTheWholeImagesWhenEmpty)
{
    // A source rectangle of zero height scales the whole source; an empty
    // destination rectangle fills the whole destination.
    CBandedImage source =
        MakeImage(60, 60, PixelFormat::Gray8, [](int x, int y, int) { return x < 30 && y < 30 ? 200 : 0; });
    CBandedImage dest = Blank(2, 2, PixelFormat::Gray8);
    const RECT emptyDest{1, 1, 1, 5};
    const CRectD flat = RectD(10, 10, 50, 10);
    CIoResample op(3, &emptyDest, &flat, 0);
    ASSERT_EQ(op.RunOnImages(&dest, &source).GetCode(), CORE_OK);
    EXPECT_EQ(AllSamples(dest), (std::vector<int>{200, 0, 0, 0}));

    // A given destination rectangle and fractional source rectangle rule.
    CBandedImage part = Blank(4, 4, PixelFormat::Gray8);
    const RECT corner{2, 2, 4, 4};
    const CRectD topLeft = RectD(0, 0, 30, 30);
    CIoResample partial(3, &corner, &topLeft, 0);
    ASSERT_EQ(partial.RunOnImages(&part, &source).GetCode(), CORE_OK);
    EXPECT_EQ(RowOf(part, 0), std::vector<int>(4, 0xAB));
    EXPECT_EQ(RowOf(part, 3), (std::vector<int>{0xAB, 0xAB, 200, 200}));
}

TEST(IoResampleTest, FailuresComeFromTheKernelsOrMissingImages)
{
    CBandedImage source = GrayRow({1, 2, 3, 4}, 4);
    CBandedImage dest = Blank(2, 2, PixelFormat::Gray8);
    CBandedImage none;
    CIoResample op(1, nullptr, nullptr, 0);
    EXPECT_EQ(op.RunOnImages(&dest, nullptr).GetCode(), CORE_INVALID);
    EXPECT_EQ(op.RunOnImages(&dest, &none).GetCode(), CORE_NOT_CREATED);
    EXPECT_EQ(op.RunOnImages(&none, &source).GetCode(), CORE_NOT_CREATED);
    const CRectD outside = RectD(2, 0, 6, 4);
    CIoResample beyond(1, nullptr, &outside, 0);
    EXPECT_EQ(beyond.RunOnImages(&dest, &source).GetCode(), CORE_INVALID);

    // The operation's progress object reaches the kernel.
    TimerSeconds(nullptr);
    CFakeClock clock;
    clock.Advance(1.0);
    CProgress root;
    root.SetCancelPoll([](CProgress*) { return 1; });
    op.SetProgress(&root);
    EXPECT_EQ(op.RunOnImages(&dest, &source).GetCode(), CORE_CANCELLED);
    EXPECT_EQ(AllSamples(dest), std::vector<int>(4, 0xAB));
}

TEST(IoResampleTest, ViewFormatsAreResampled)
{
    // An RGB8 image viewed as gray8 resamples as gray.
    CBandedImage colour =
        MakeImage(4, 4, PixelFormat::Rgb8, [](int, int, int c) { return c == 1 ? 255 : 0; });
    ASSERT_TRUE(colour.SetViewFormat(PixelFormat::Gray8, VIEW_ACCESS_READ).Succeeded());
    CBandedImage dest = Blank(2, 2, PixelFormat::Gray8);
    CIoResample op(3, nullptr, nullptr, 0);
    ASSERT_EQ(op.RunOnImages(&dest, &colour).GetCode(), CORE_OK);
    CBandedImage expected = Blank(1, 1, PixelFormat::Gray8);
    ASSERT_TRUE(expected.CopyRect(RECT{0, 0, 1, 1}, &colour, RECT{0, 0, 1, 1}));
    EXPECT_NE(GetSample(expected, 0, 0), 0);
    EXPECT_EQ(AllSamples(dest), std::vector<int>(4, GetSample(expected, 0, 0)));
}
} // namespace

TEST(IoResampleTest, OneBitRectanglesOffTheByteGridAreRefused)
{
    // A 1-bit row is locked from a byte: a rectangle from column 3 cannot
    // be written by the row kernels and is refused with 101, not thrown.
    CBandedImage source;
    ASSERT_TRUE(source.Create(11, 4, PixelFormat::Index1).Succeeded());
    CBandedImage bits;
    ASSERT_TRUE(bits.Create(16, 4, PixelFormat::Index1).Succeeded());
    const RECT offGrid{3, 0, 8, 4};
    for (ResampleMode mode : {0, 1, 2, 3, 4})
    {
        CIoResample op(mode, &offGrid, nullptr, 0);
        int32_t code = -1;
        EXPECT_NO_THROW(code = op.RunOnImages(&bits, &source).GetCode()) << mode;
        EXPECT_EQ(code, CORE_INVALID) << mode;
    }
    // From column 8 the same resample runs.
    const RECT onGrid{8, 0, 13, 4};
    CIoResample op(0, &onGrid, nullptr, 0);
    EXPECT_EQ(op.RunOnImages(&bits, &source).GetCode(), CORE_OK);
}

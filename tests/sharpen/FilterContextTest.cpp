#include "FilterContext.h"

#include "BandedTestImage.h"
#include "FakeClock.h"
#include "FilterTestImage.h"
#include "JpegRoundTrip.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
SampleFunction RandomSamples(uint32_t seed)
{
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen](int32_t, int32_t, int32_t) { return static_cast<uint8_t>((*gen)()); };
}

SampleFunction Constant(uint8_t value)
{
    return [value](int32_t, int32_t, int32_t) { return value; };
}

// The pass's value of every sample of one channel: halfway, rounded down,
// towards the 5 x 5 quadratic fit of the mirrored channel.
std::vector<int32_t> ExpectedRemoveJpeg(const CBandedImage& source, int32_t sample)
{
    std::vector<int32_t> in = Plane(source, sample);
    std::vector<int32_t> fit = ReferenceInterpolar(in, source.GetWidth(), source.GetHeight(), 5);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (in[i] + fit[i]) >> 1;
    return in;
}

struct FormatCase
{
    PixelFormat format;
    std::vector<int32_t> filtered; // colour or gray samples
    int32_t alpha;                 // sample index of alpha, -1 when none
};

const FormatCase kWorkingFormats[] = {
    {PixelFormat::Gray8, {0}, -1},
    {PixelFormat::GrayAlpha8, {0}, 1},
    {PixelFormat::Rgb8, {0, 1, 2}, -1},
    {PixelFormat::Rgba8, {0, 1, 2}, 3},
};

// Row callbacks keep what they saw here: they get no context of their own.
struct RowLog
{
    std::vector<int32_t> rows;
    std::vector<std::vector<uint8_t>> contents;
    int32_t stopAt = -1;
};
RowLog g_log;

int LogRow(const FilterImage* destination, int32_t row)
{
    g_log.rows.push_back(row);
    const uint8_t* p = destination->rows[row];
    g_log.contents.emplace_back(p, p + destination->width * FilterFormatBits(destination->format) / 8);
    return row == g_log.stopAt ? 0 : 1;
}

class FilterContextTest : public ::testing::Test
{
  protected:
    void SetUp() override { g_log = RowLog{}; }
};
} // namespace

TEST_F(FilterContextTest, RemoveJpegFiltersEachChannelAndKeepsAlpha)
{
    for (const FormatCase& c : kWorkingFormats)
    {
        SCOPED_TRACE(c.format.value);
        CBandedImage source, destination;
        Paint(source, 13, 11, c.format, RandomSamples(7));
        PaintCopy(destination, source);
        CFilterContext context(&destination, &source, nullptr);
        ASSERT_EQ(context.RunRemoveJpeg(), CORE_OK);
        for (int32_t s : c.filtered)
            EXPECT_EQ(Plane(destination, s), ExpectedRemoveJpeg(source, s)) << "sample " << s;
        if (c.alpha >= 0)
        {
            EXPECT_EQ(Plane(destination, c.alpha), Plane(source, c.alpha));
        }
    }
}

TEST_F(FilterContextTest, IsolatedSpikeMovesHalfwayToTheFit)
{
    // A lone 255 on 0 fits to 39 and ends at (255 + 39) >> 1; a lone 200 on
    // 100 fits to 115 and ends at 157; constant planes and alpha stay.
    struct Case
    {
        PixelFormat format;
        std::vector<uint8_t> background, spike, centre;
    };
    const Case cases[] = {
        {PixelFormat::Gray8, {0}, {255}, {147}},
        {PixelFormat::GrayAlpha8, {90, 30}, {90, 200}, {90, 200}},
        {PixelFormat::Rgb8, {0, 100, 50}, {255, 200, 50}, {147, 157, 50}},
        {PixelFormat::Rgba8, {0, 100, 50, 9}, {255, 200, 50, 250}, {147, 157, 50, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format.value);
        CBandedImage source, destination;
        Paint(source, 9, 9, c.format,
              [&](int32_t x, int32_t y, int32_t s)
              { return x == 4 && y == 4 ? c.spike[s] : c.background[s]; });
        PaintCopy(destination, source);
        CFilterContext context(&destination, &source, nullptr);
        ASSERT_EQ(context.RunRemoveJpeg(), CORE_OK);
        for (int32_t s = 0; s < static_cast<int32_t>(c.centre.size()); ++s)
        {
            EXPECT_EQ(StoredSample(destination, 4, 4, s), c.centre[s]) << "sample " << s;
            // Outside the spike's 5 x 5 reach nothing changes.
            EXPECT_EQ(StoredSample(destination, 0, 8, s), c.background[s]) << "sample " << s;
        }
    }
}

TEST_F(FilterContextTest, RowCallbackAbortGives100WithEarlierRowsWritten)
{
    CBandedImage source, destination;
    Paint(source, 8, 10, PixelFormat::Gray8, RandomSamples(3));
    Paint(destination, 8, 10, PixelFormat::Gray8, Constant(7));
    g_log.stopAt = 3;
    CFilterContext context(&destination, &source, nullptr);
    context.SetRowCallback(LogRow);
    EXPECT_EQ(context.RunRemoveJpeg(), CORE_CANCELLED);
    EXPECT_EQ(g_log.rows, (std::vector<int32_t>{0, 1, 2, 3}));
    const std::vector<int32_t> expected = ExpectedRemoveJpeg(source, 0);
    const std::vector<int32_t> got = Plane(destination, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(got[y * 8 + x], y <= 3 ? expected[y * 8 + x] : 7) << x << "," << y;
}

namespace
{
int g_polls = 0;
CFakeClock* g_clock = nullptr;

int CancelOnThirdPoll(CProgress*)
{
    return ++g_polls >= 3 ? 1 : 0;
}

// Lets every row's progress step through the 0.2-second throttle.
int AdvanceClock(const FilterImage*, int32_t)
{
    g_clock->Advance(0.25);
    return 1;
}
} // namespace

TEST_F(FilterContextTest, ProgressCancelGives100AndStillEndsTheParentsPart)
{
    CFakeClock clock;
    TimerSeconds(nullptr);
    clock.Advance(1.0);
    g_clock = &clock;
    g_polls = 0;
    CProgress root;
    root.SetCancelPoll(CancelOnThirdPoll);
    CBandedImage source, destination;
    Paint(source, 6, 9, PixelFormat::Rgb8, RandomSamples(11));
    Paint(destination, 6, 9, PixelFormat::Rgb8, Constant(7));
    {
        CFilterContext context(&destination, &source, &root);
        context.SetRowCallback(AdvanceClock);
        EXPECT_EQ(context.RunRemoveJpeg(), CORE_CANCELLED);
        EXPECT_EQ(context.Progress().StepsDone(), 3);
    }
    EXPECT_EQ(g_polls, 3);
    EXPECT_EQ(root.PartsDone(), 1);
    // The cancel came with row 2's step, after that row was written.
    const std::vector<int32_t> expected = ExpectedRemoveJpeg(source, 1);
    EXPECT_EQ(StoredSample(destination, 2, 2, 1), expected[2 * 6 + 2]);
    EXPECT_EQ(StoredSample(destination, 2, 3, 1), 7);
}

TEST_F(FilterContextTest, OneProgressStepPerRow)
{
    CProgress root;
    root.SetPartCount(2);
    CBandedImage source;
    Paint(source, 5, 37, PixelFormat::GrayAlpha8, RandomSamples(5));
    {
        CFilterContext context(nullptr, &source, &root);
        EXPECT_EQ(context.Progress().Parent(), &root);
        EXPECT_EQ(context.Progress().TotalSteps(), 37);
        EXPECT_EQ(context.RunNoiseEstimates(1), CORE_OK);
        EXPECT_EQ(context.Progress().StepsDone(), 37);
    }
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Base(), 50);

    // Without a parent the context steps a root of its own.
    CFilterContext alone(nullptr, &source, nullptr);
    EXPECT_EQ(alone.Progress().Range(), 100);
    EXPECT_EQ(alone.RunRemoveJpeg(), CORE_OK);
    EXPECT_EQ(alone.Progress().StepsDone(), 37);
}

TEST_F(FilterContextTest, RefusedOrMissingSourceGives110AndTouchesNothing)
{
    const PixelFormat refused[] = {PixelFormat::Index1,      PixelFormat::Index4, PixelFormat::Index8,
                                   PixelFormat::IndexAlpha8, PixelFormat::Gray16, PixelFormat::GrayAlpha16,
                                   PixelFormat::Rgb16,       PixelFormat::Rgba16, PixelFormat::PRgba16};
    for (PixelFormat format : refused)
    {
        SCOPED_TRACE(format.value);
        CBandedImage source, destination;
        Paint(source, 6, 6, format, RandomSamples(1));
        Paint(destination, 6, 6, PixelFormat::Gray8, Constant(7));
        CFilterContext context(&destination, &source, nullptr);
        context.SetRowCallback(LogRow);
        EXPECT_EQ(context.Source(), nullptr);
        EXPECT_EQ(context.RunRemoveJpeg(), CORE_NOT_CREATED);
        EXPECT_EQ(Plane(destination, 0), std::vector<int32_t>(36, 7));
    }
    CBandedImage empty;
    CFilterContext noStorage(nullptr, &empty, nullptr);
    EXPECT_EQ(noStorage.RunNoiseEstimates(2), CORE_NOT_CREATED);
    CFilterContext noSource(nullptr, nullptr, nullptr);
    EXPECT_EQ(noSource.RunRemoveJpeg(), CORE_NOT_CREATED);
    EXPECT_TRUE(g_log.rows.empty());
}

TEST_F(FilterContextTest, DestinationThatDoesNotFitTheSourceGives110AndStaysUntouched)
{
    // The filter writes source-sized rows of the source's layout; any other
    // destination would be written out of bounds, and a refused one would
    // leave the run writing nowhere while reporting success.
    struct Case
    {
        int32_t width, height;
        PixelFormat format;
    };
    const Case cases[] = {
        {9, 8, PixelFormat::Rgb8},  {8, 9, PixelFormat::Rgb8},   {7, 8, PixelFormat::Rgb8},
        {8, 7, PixelFormat::Rgb8},  {8, 8, PixelFormat::Gray8},  {8, 8, PixelFormat::Rgba8},
        {8, 8, PixelFormat::Rgb16}, {8, 8, PixelFormat::Index8},
    };
    CBandedImage source;
    Paint(source, 8, 8, PixelFormat::Rgb8, RandomSamples(9));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format.value);
        CBandedImage destination;
        Paint(destination, c.width, c.height, c.format, Constant(7));
        CFilterContext context(&destination, &source, nullptr);
        EXPECT_EQ(context.RunRemoveJpeg(), CORE_NOT_CREATED);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(StoredSample(destination, x, y, 0), 7);
    }
    CBandedImage unmade;
    CFilterContext context(&unmade, &source, nullptr);
    EXPECT_EQ(context.RunRemoveJpeg(), CORE_NOT_CREATED);
}

TEST_F(FilterContextTest, WithoutDestinationTheCallbackSeesEveryFilteredRowInOrder)
{
    for (PixelFormat format : {PixelFormat::Gray8, PixelFormat::Rgb8})
    {
        SCOPED_TRACE(format.value);
        CBandedImage source, destination;
        Paint(source, 11, 14, format, RandomSamples(21));
        PaintCopy(destination, source);
        CFilterContext withDestination(&destination, &source, nullptr);
        ASSERT_EQ(withDestination.RunNoiseEstimates(2), CORE_OK);

        g_log = RowLog{};
        CFilterContext scan(nullptr, &source, nullptr);
        scan.SetRowCallback(LogRow);
        ASSERT_EQ(scan.RunNoiseEstimates(2), CORE_OK);
        ASSERT_EQ(g_log.rows.size(), 14u);
        for (int32_t y = 0; y < 14; ++y)
        {
            EXPECT_EQ(g_log.rows[y], y);
            BYTE* row = nullptr;
            ASSERT_EQ(destination.GetStorageRow(&row, y).GetCode(), CORE_OK);
            EXPECT_EQ(g_log.contents[y], std::vector<uint8_t>(row, row + g_log.contents[y].size()))
                << "row " << y;
        }
    }
}

TEST_F(FilterContextTest, NoiseEstimatesOfAOnePixelWindowAreZero)
{
    CBandedImage source;
    Paint(source, 10, 6, PixelFormat::Rgba8, RandomSamples(4));
    CFilterContext context(nullptr, &source, nullptr);
    context.SetRowCallback(LogRow);
    ASSERT_EQ(context.RunNoiseEstimates(0), CORE_OK);
    EXPECT_EQ(context.Params().kernelSize, 1);
    ASSERT_EQ(g_log.contents.size(), 6u);
    for (const std::vector<uint8_t>& row : g_log.contents)
        for (size_t i = 0; i < row.size(); ++i)
        {
            if (i % 4 != 3) // alpha of the scratch row: never written
            {
                EXPECT_EQ(row[i], 0) << i;
            }
        }
}

TEST_F(FilterContextTest, ChannelViewsAreFilteredInPlaceOfTheirImages)
{
    // A converted row lives in a buffer of its own only while it is locked,
    // so the rows of viewed images stay locked through the run and are
    // written back at its end.
    CBandedImage source, destination;
    Paint(source, 7, 12, PixelFormat::Rgb8, RandomSamples(13));
    PaintCopy(destination, source);
    ASSERT_EQ(source.SetChannelView(CHANNEL_GREEN, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    ASSERT_EQ(destination.SetChannelView(CHANNEL_GREEN).GetCode(), CORE_OK);
    const std::vector<int32_t> green = Plane(source, 1);
    {
        CFilterContext context(&destination, &source, nullptr);
        ASSERT_EQ(context.RunRemoveJpeg(), CORE_OK);
    }
    EXPECT_EQ(Plane(destination, 1), ExpectedRemoveJpeg(source, 1));
    EXPECT_EQ(Plane(destination, 0), Plane(source, 0));
    EXPECT_EQ(Plane(destination, 2), Plane(source, 2));
    EXPECT_EQ(Plane(source, 1), green);
}

TEST_F(FilterContextTest, ResetParamsClearsTheBlock)
{
    CBandedImage source;
    Paint(source, 3, 3, PixelFormat::Gray8, Constant(1));
    CFilterContext context(nullptr, &source, nullptr);
    context.Params().kernelSize = 9;
    context.Params().shift = 3;
    context.Params().extra[2] = 5;
    context.ResetParams();
    const CFilterParams& p = context.Params();
    EXPECT_EQ(p.kernelSize, 1);
    EXPECT_EQ(p.borderMode, 1);
    EXPECT_EQ(p.colourMode, 0);
    EXPECT_EQ(p.channel, FILTER_ALL_CHANNELS);
    EXPECT_EQ(p.format, FILTER_FORMAT_NONE);
    EXPECT_EQ(p.shift, 0);
    EXPECT_EQ(p.extra[2], 0);
}

TEST_F(FilterContextTest, JpegPassLowersBlockinessOfACompressedPicture)
{
    // A smooth picture with soft edges, compressed hard enough to show its
    // 8 x 8 blocks.
    GrayPicture picture;
    picture.width = 160;
    picture.height = 120;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
        {
            double v = 120 + 50 * std::sin(x / 11.0) * std::cos(y / 17.0) + 0.4 * x - 0.3 * y;
            double r = std::hypot(x - 100.0, y - 60.0);
            v += 60.0 / (1.0 + std::exp((r - 25.0) / 2.0));
            picture.samples.push_back(static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))));
        }
    const GrayPicture compressed = JpegRoundTrip(picture, 10);
    ASSERT_EQ(compressed.width, picture.width);
    ASSERT_EQ(compressed.height, picture.height);

    CBandedImage source, destination;
    Paint(source, compressed.width, compressed.height, PixelFormat::Gray8,
          [&](int32_t x, int32_t y, int32_t) { return compressed.at(x, y); });
    PaintCopy(destination, source);
    CFilterContext context(&destination, &source, nullptr);
    ASSERT_EQ(context.RunRemoveJpeg(), CORE_OK);
    GrayPicture filtered = compressed;
    for (int32_t y = 0; y < filtered.height; ++y)
        for (int32_t x = 0; x < filtered.width; ++x)
            filtered.samples[static_cast<size_t>(y) * filtered.width + x] = StoredSample(destination, x, y);

    const double before = Blockiness(compressed);
    const double after = Blockiness(filtered);
    EXPECT_GT(before, 1.2) << "the test picture shows no blocks";
    EXPECT_LT(after, before * 0.8) << "before " << before << ", after " << after;
}

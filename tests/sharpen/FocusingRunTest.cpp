// The sharpening operator over banded images: every channel of the source's
// view format goes through the plane kernel on its own, with progress split
// per channel and a cancel that keeps the cancelled channel unwritten.
#include "BandedImage.h"
#include "CoreResult.h"
#include "FakeClock.h"
#include "Focusing.h"
#include "Plane.h"
#include "Progress.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
using Samples = std::vector<int>;
using SampleFn = std::function<int(int x, int y, int k)>;

CFocusingSettings Settings(int radius, int edge = 30, int line = 100)
{
    CFocusingSettings s;
    s.radius = radius;
    s.edgeSharpness = edge;
    s.lineContrast = line;
    return s;
}

int BytesPerPixel(const CBandedImage& image)
{
    return image.GetBitsPerPixel() / 8;
}

// The bytes of one image row in storage.
int RowBytes(const CBandedImage& image)
{
    return (image.GetWidth() * image.GetBitsPerPixel() + 7) / 8;
}

BYTE* StorageRow(const CBandedImage& image, int y)
{
    BYTE* row = nullptr;
    EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
    return row;
}

// Tiles whose size and levels differ per channel (so channels have edges in
// different places), with a little hashed noise on top.
int Pattern(int x, int y, int k)
{
    const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(k) * 83492791u;
    const int level = (x / (4 + k) + y / 5) % 2 ? 190 - 15 * k : 40 + 20 * k;
    return std::clamp(level + int(h % 17) - 8, 0, 255);
}

// An image of an 8-bit-per-channel format whose sample k of pixel (x, y) is
// fn(x, y, k), written straight into storage.
void MakeImage(CBandedImage& image, int width, int height, PixelFormat format, const SampleFn& fn)
{
    ASSERT_EQ(image.Create(width, height, format).GetCode(), CORE_OK);
    const int bpp = BytesPerPixel(image);
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = StorageRow(image, y);
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < bpp; ++k)
                row[x * bpp + k] = BYTE(fn(x, y, k));
    }
}

// Channel k of the image's storage as a plane.
CPlane8 StoragePlane(const CBandedImage& image, int k)
{
    CPlane8 plane = AllocPlane(image.GetWidth(), image.GetHeight());
    const int bpp = BytesPerPixel(image);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const BYTE* row = StorageRow(image, y);
        for (int x = 0; x < image.GetWidth(); ++x)
            plane[y][x] = row[x * bpp + k];
    }
    return plane;
}

Samples ToSamples(const CPlane8& plane)
{
    Samples out;
    for (int y = 0; y < plane.Height(); ++y)
        out.insert(out.end(), plane[y], plane[y] + plane.Width());
    return out;
}

// The plane kernel's answer for a plane, with the operator's kernel values.
Samples Reference(const CPlane8& in, const CFocusingSettings& s)
{
    const CFocusing f(s);
    CPlane8 out = AllocPlane(in.Width(), in.Height());
    EXPECT_EQ(CFocusing::FilterPlane(out.Rows(), in.Rows(), in.Width(), in.Height(), f.KernelSize(),
                                     f.EdgeValue(), f.LineValue(), f.NoiseValue()),
              0);
    return ToSamples(out);
}

int Sharpen(const CFocusingSettings& s, CBandedImage& source, CBandedImage& destination,
            CProgress* progress = nullptr)
{
    CFocusing f(s);
    f.SetProgress(progress);
    return f.Run(source, destination);
}
} // namespace

TEST(FocusingRun, GrayImageGivesTheWorkedValues)
{
    const Samples row = {50, 50, 90, 150, 150};
    CBandedImage source, destination;
    MakeImage(source, 5, 3, PixelFormat::Gray8, [&](int x, int, int) { return row[x]; });
    MakeImage(destination, 5, 3, PixelFormat::Gray8, [](int, int, int) { return 0; });
    ASSERT_EQ(Sharpen(Settings(1), source, destination), 0);
    EXPECT_EQ(ToSamples(StoragePlane(destination, 0)),
              (Samples{50, 50, 74, 150, 150, 50, 50, 74, 150, 150, 50, 50, 74, 150, 150}));
    EXPECT_EQ(ToSamples(StoragePlane(source, 0)),
              (Samples{50, 50, 90, 150, 150, 50, 50, 90, 150, 150, 50, 50, 90, 150, 150}));
}

TEST(FocusingRun, EveryChannelIsSharpenedOnItsOwn)
{
    // Sizes that cross band boundaries (128 rows) and the 128-pixel row
    // padding; Radius 0 copies every channel unchanged.
    struct Case
    {
        PixelFormat format;
        int width, height, radius;
    };
    const Case cases[] = {
        {PixelFormat::Gray8, 131, 260, 3}, {PixelFormat::GrayAlpha8, 40, 130, 2},
        {PixelFormat::Rgb8, 37, 129, 1},   {PixelFormat::Rgba8, 23, 140, 10},
        {PixelFormat::Rgb8, 1, 1, 4},      {PixelFormat::Rgba8, 9, 6, 0},
        {PixelFormat::PRgba8, 12, 7, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << PixelFormat::Name(c.format) << ' ' << c.width << 'x' << c.height
                                        << " radius " << c.radius);
        CBandedImage source, destination;
        MakeImage(source, c.width, c.height, c.format, Pattern);
        MakeImage(destination, c.width, c.height, c.format, [](int, int, int) { return 7; });
        std::vector<Samples> before;
        for (int k = 0; k < BytesPerPixel(source); ++k)
            before.push_back(ToSamples(StoragePlane(source, k)));
        ASSERT_EQ(Sharpen(Settings(c.radius), source, destination), 0);
        for (int k = 0; k < BytesPerPixel(source); ++k)
        {
            const CPlane8 in = StoragePlane(source, k);
            EXPECT_EQ(ToSamples(in), before[k]) << "the source changed, channel " << k;
            const Samples expected = c.radius ? Reference(in, Settings(c.radius)) : before[k];
            EXPECT_EQ(ToSamples(StoragePlane(destination, k)), expected) << "channel " << k;
        }
    }
}

TEST(FocusingRun, SharpeningInPlace)
{
    CBandedImage image;
    MakeImage(image, 30, 20, PixelFormat::Rgb8, Pattern);
    std::vector<Samples> expected;
    for (int k = 0; k < 3; ++k)
        expected.push_back(Reference(StoragePlane(image, k), Settings(2)));
    ASSERT_EQ(Sharpen(Settings(2), image, image), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ToSamples(StoragePlane(image, k)), expected[k]) << "channel " << k;
}

namespace
{
// A view that stores every byte inverted.
void Invert(const CBandedImage* image, BYTE* destination, const BYTE* source, int count)
{
    const int bytes = count * image->GetBitsPerPixel() / 8;
    for (int i = 0; i < bytes; ++i)
        destination[i] = BYTE(~source[i]);
}
} // namespace

TEST(FocusingRun, ConvertedRowsAreReadAndWrittenBackThroughTheViews)
{
    CBandedImage source, destination;
    MakeImage(source, 20, 9, PixelFormat::GrayAlpha8, Pattern);
    MakeImage(destination, 20, 9, PixelFormat::GrayAlpha8, [](int, int, int) { return 0; });
    ASSERT_EQ(source.SetRowConverters(Invert, Invert, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    ASSERT_EQ(destination.SetRowConverters(Invert, Invert, VIEW_ACCESS_READ_WRITE).GetCode(), CORE_OK);
    ASSERT_EQ(Sharpen(Settings(2), source, destination), 0);

    // Every row was given back, so storage already holds the result: the
    // kernel saw the inverted source, and its output was stored inverted.
    for (int k = 0; k < 2; ++k)
    {
        CPlane8 viewed = StoragePlane(source, k);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 20; ++x)
                viewed[y][x] = BYTE(~viewed[y][x]);
        Samples expected = Reference(viewed, Settings(2));
        for (int& v : expected)
            v = 255 - v;
        EXPECT_EQ(ToSamples(StoragePlane(destination, k)), expected) << "channel " << k;
    }
}

TEST(FocusingRun, RefusesImagesItCannotWalk)
{
    struct Case
    {
        const char* what;
        PixelFormat sourceFormat;
        int sourceWidth;
        PixelFormat destinationFormat;
        int destinationHeight;
        int radius;
        int32_t code;
    };
    const Case cases[] = {
        {"source not created", PixelFormat::None, 8, PixelFormat::Gray8, 6, 1, CORE_NOT_CREATED},
        {"destination not created", PixelFormat::Gray8, 8, PixelFormat::None, 6, 1, CORE_NOT_CREATED},
        {"other width", PixelFormat::Gray8, 9, PixelFormat::Gray8, 6, 1, CORE_INVALID},
        {"other height", PixelFormat::Gray8, 8, PixelFormat::Gray8, 5, 1, CORE_INVALID},
        {"fewer destination channels", PixelFormat::Rgb8, 8, PixelFormat::Gray8, 6, 1, CORE_INVALID},
        {"more destination channels", PixelFormat::Gray8, 8, PixelFormat::Rgba8, 6, 1, CORE_INVALID},
        {"16-bit samples", PixelFormat::Gray16, 8, PixelFormat::Gray16, 6, 1, CORE_INVALID},
        {"1-bit samples", PixelFormat::Index1, 8, PixelFormat::Index1, 6, 1, CORE_INVALID},
        // An indexed pixel is one index byte (and an alpha byte), not the
        // colour channels its palette entry has.
        {"8-bit indices", PixelFormat::Index8, 8, PixelFormat::Index8, 6, 1, CORE_INVALID},
        {"8-bit indices with alpha", PixelFormat::IndexAlpha8, 8, PixelFormat::IndexAlpha8, 6, 1,
         CORE_INVALID},
        {"indexed destination", PixelFormat::Rgb8, 8, PixelFormat::Index8, 6, 1, CORE_INVALID},
        {"radius beyond the border tables", PixelFormat::Gray8, 8, PixelFormat::Gray8, 6, 300, CORE_INVALID},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBandedImage source, destination;
        if (c.sourceFormat != PixelFormat::None)
        {
            ASSERT_EQ(source.Create(c.sourceWidth, 6, c.sourceFormat).GetCode(), CORE_OK);
        }
        if (c.destinationFormat != PixelFormat::None)
        {
            ASSERT_EQ(destination.Create(8, c.destinationHeight, c.destinationFormat).GetCode(), CORE_OK);
            for (int y = 0; y < c.destinationHeight; ++y)
                std::fill_n(StorageRow(destination, y), RowBytes(destination), BYTE(9));
        }
        EXPECT_EQ(Sharpen(Settings(c.radius), source, destination), c.code);
        // Nothing was written: every byte still holds 9.
        for (int y = 0; y < destination.GetHeight(); ++y)
        {
            const BYTE* row = StorageRow(destination, y);
            EXPECT_EQ(Samples(row, row + RowBytes(destination)), Samples(RowBytes(destination), 9))
                << "row " << y;
        }
    }
}

TEST(FocusingChannels, ExtractAndInsertOneSampleOfEachPixel)
{
    CBandedImage image;
    MakeImage(image, 6, 4, PixelFormat::Rgb8, [](int x, int y, int k) { return 100 * k + 10 * y + x; });
    CPlane8 plane = AllocPlane(6, 4);
    ASSERT_EQ(ExtractChannel(plane.Rows(), image, 1).GetCode(), CORE_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(plane[y][x], 100 + 10 * y + x);

    // Channel 1 goes into channel 2; channels 0 and 1 stay.
    ASSERT_EQ(InsertChannel(plane.Rows(), image, 2).GetCode(), CORE_OK);
    for (int y = 0; y < 4; ++y)
    {
        const BYTE* row = StorageRow(image, y);
        for (int x = 0; x < 6; ++x)
        {
            EXPECT_EQ(row[3 * x + 0], 10 * y + x);
            EXPECT_EQ(row[3 * x + 1], 100 + 10 * y + x);
            EXPECT_EQ(row[3 * x + 2], 100 + 10 * y + x);
        }
    }
}

TEST(FocusingChannels, RefusedChannelsAndFormats)
{
    CPlane8 plane = AllocPlane(4, 3);
    CBandedImage empty, rgb;
    ASSERT_EQ(rgb.Create(4, 3, PixelFormat::Rgb8).GetCode(), CORE_OK);
    EXPECT_EQ(ExtractChannel(plane.Rows(), empty, 0).GetCode(), CORE_NOT_CREATED);
    EXPECT_EQ(InsertChannel(plane.Rows(), empty, 0).GetCode(), CORE_NOT_CREATED);
    for (int channel : {-1, 3})
    {
        EXPECT_EQ(ExtractChannel(plane.Rows(), rgb, channel).GetCode(), CORE_INVALID) << channel;
        EXPECT_EQ(InsertChannel(plane.Rows(), rgb, channel).GetCode(), CORE_INVALID) << channel;
    }
    for (PixelFormat format : {PixelFormat::Gray16, PixelFormat::Index8, PixelFormat::Index4})
    {
        CBandedImage image;
        ASSERT_EQ(image.Create(4, 3, format).GetCode(), CORE_OK);
        EXPECT_EQ(ExtractChannel(plane.Rows(), image, 0).GetCode(), CORE_INVALID)
            << PixelFormat::Name(format);
        EXPECT_EQ(InsertChannel(plane.Rows(), image, 0).GetCode(), CORE_INVALID) << PixelFormat::Name(format);
    }
}

namespace
{
struct Watch
{
    CFakeClock* clock = nullptr;
    std::vector<int> reported;
    int cancelAtReport = 0; // 1-based report that asks to cancel; 0 never
};

// Records the position and moves the clock past the throttle, so that every
// row's step reports.
int Report(CProgress* p)
{
    Watch& w = *static_cast<Watch*>(p->Owner());
    w.reported.push_back(p->LastPosition());
    w.clock->Advance(0.25);
    return int(w.reported.size()) == w.cancelAtReport ? 1 : 0;
}

class FocusingRunProgressTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Past the clock's first 0.2 seconds, so a new object calls back at once.
        TimerSeconds(nullptr);
        clock.Advance(1.0);
        watch.clock = &clock;
        root.SetOwner(&watch);
        root.SetReportCallback(&Report);
        MakeImage(source, 5, 3, PixelFormat::Rgb8,
                  [](int x, int, int k) {
                      return Samples{50, 50, 90, 150, 150}[x] + 10 * k;
                  });
        MakeImage(destination, 5, 3, PixelFormat::Rgb8, [](int, int, int) { return 9; });
    }

    CFakeClock clock;
    Watch watch;
    CProgress root;
    CBandedImage source, destination;
};
} // namespace

TEST_F(FocusingRunProgressTest, EachChannelTakesItsPartOfTheRange)
{
    ASSERT_EQ(Sharpen(Settings(1), source, destination, &root), 0);
    // Three parts of 33: each channel's rows step through its own third.
    EXPECT_EQ(watch.reported, (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 99}));
    // The operator's child ended: the root moved on to its next part.
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Child(), nullptr);
}

TEST_F(FocusingRunProgressTest, CancelKeepsTheCancelledChannelUnwritten)
{
    // The first row of the second channel asks to cancel.
    watch.cancelAtReport = 4;
    EXPECT_EQ(Sharpen(Settings(1), source, destination, &root), CORE_CANCELLED);
    EXPECT_EQ(watch.reported, (std::vector<int>{11, 22, 33, 44}));
    EXPECT_EQ(ToSamples(StoragePlane(destination, 0)), Reference(StoragePlane(source, 0), Settings(1)));
    EXPECT_EQ(ToSamples(StoragePlane(destination, 1)), Samples(15, 9));
    EXPECT_EQ(ToSamples(StoragePlane(destination, 2)), Samples(15, 9));
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Child(), nullptr);
}

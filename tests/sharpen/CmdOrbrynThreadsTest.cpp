// The sharpening command and kernel on the worker pool: the same bytes on
// one thread and on eight, and on the road through channel views; cancels
// and progress while the rows run in bands.
#include "BandedTestImage.h"
#include "CmdOrbryn.h"
#include "FakeClock.h"
#include "Plane.h"
#include "Progress.h"
#include "ScopedThreadCount.h"
#include "TestRegistry.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using testsupport::CScopedThreadCount;

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes AllBytes(const CBandedImage& image)
{
    Bytes bytes;
    const int32_t n = image.GetWidth() * PixelBytes(image);
    for (int32_t y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
        bytes.insert(bytes.end(), row, row + n);
    }
    return bytes;
}

uint32_t Noise(int32_t x, int32_t y, int32_t s)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(s + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A noisy photograph: soft gradients, hard-edged blocks of saturated
// colour, and noise of a few levels over everything; alpha a ramp.
uint8_t Photo(int32_t x, int32_t y, int32_t s, bool alphaSample)
{
    if (alphaSample)
        return uint8_t((x * 3 + y) % 256);
    int v = (x * (s + 1) + y * (3 - s)) / 5 % 256;
    if ((x / 37 + y / 29) % 4 == 0)
        v = s == 1 ? 250 : 10;
    v += int(Noise(x, y, s) % 13) - 6;
    return uint8_t(std::clamp(v, 0, 255));
}

void PaintPhoto(CBandedImage& image, int32_t width, int32_t height, PixelFormat format)
{
    const bool alpha = PixelFormat::HasAlpha(format);
    const int32_t bytes = PixelFormat::BitsPerPixel(format) / 8;
    Paint(image, width, height, format,
          [&](int32_t x, int32_t y, int32_t s) { return Photo(x, y, s, alpha && s == bytes - 1); });
}

void SetInt(CCmdOrbryn& command, int id, int value)
{
    command.m_parameters.FindById(id)->SetInt(value);
}

// Process into a fresh destination of the source's size and format.
int32_t Process(CCmdOrbryn& command, CBandedImage& source, CBandedImage& destination,
                CProgress* progress = nullptr)
{
    EXPECT_EQ(destination.Create(source.GetWidth(), source.GetHeight(), source.GetFormat()).GetCode(),
              CORE_OK);
    CJobDesc job;
    job.m_pSource = &source;
    job.m_pDestination = &destination;
    job.m_pProgress = progress;
    return command.Process(job);
}

struct ThreadCase
{
    PixelFormat format;
    int radius;
    bool removeJpeg;
};

std::string FormatName(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Gray8:
        return "Gray8";
    case PixelFormat::GrayAlpha8:
        return "GrayAlpha8";
    case PixelFormat::Rgb8:
        return "Rgb8";
    default:
        return "Rgba8";
    }
}

std::vector<ThreadCase> ThreadCases()
{
    std::vector<ThreadCase> cases;
    for (PixelFormat format : {PixelFormat(PixelFormat::Gray8), PixelFormat(PixelFormat::GrayAlpha8),
                               PixelFormat(PixelFormat::Rgb8), PixelFormat(PixelFormat::Rgba8)})
        for (int radius : {1, 2, 10})
            for (bool removeJpeg : {false, true})
                cases.push_back({format, radius, removeJpeg});
    return cases;
}

class CommandOnThreads : public ::testing::TestWithParam<ThreadCase>
{
  protected:
    struct CEmptyRegistry
    {
        CEmptyRegistry() { testsupport::ClearRegistry(); }
    } m_emptyRegistry;
    CCmdOrbryn m_command;
};
} // namespace

TEST_P(CommandOnThreads, OneThreadEightThreadsAndTheViewRoadGiveTheSameBytes)
{
    const ThreadCase c = GetParam();
    SetInt(m_command, CCmdOrbryn::PARAM_RADIUS, c.radius);
    SetInt(m_command, CCmdOrbryn::PARAM_REMOVE_JPEG, c.removeJpeg ? 1 : 0);
    CBandedImage source;
    PaintPhoto(source, 640, 480, c.format);
    const Bytes before = AllBytes(source);

    CBandedImage serial, parallel, viewRoad;
    {
        CScopedThreadCount threads(1);
        ASSERT_EQ(Process(m_command, source, serial), CORE_OK);
        m_command.UseStorageRows(false);
        ASSERT_EQ(Process(m_command, source, viewRoad), CORE_OK);
        m_command.UseStorageRows(true);
    }
    {
        CScopedThreadCount threads(8);
        ASSERT_EQ(Process(m_command, source, parallel), CORE_OK);
    }
    const Bytes expected = AllBytes(serial);
    EXPECT_NE(expected, before);
    EXPECT_TRUE(AllBytes(parallel) == expected);
    EXPECT_TRUE(AllBytes(viewRoad) == expected);
    EXPECT_TRUE(AllBytes(source) == before);
}

INSTANTIATE_TEST_SUITE_P(FormatsRadiiAndJpegPass, CommandOnThreads, ::testing::ValuesIn(ThreadCases()),
                         [](const ::testing::TestParamInfo<ThreadCase>& info)
                         {
                             return FormatName(info.param.format) + "Radius" +
                                    std::to_string(info.param.radius) +
                                    (info.param.removeJpeg ? "RemoveJpeg" : "");
                         });

TEST(KernelOnThreads, ACancelStopsEveryBandAfterItsRowUnderWay)
{
    CScopedThreadCount threads(8);
    constexpr int32_t kWidth = 1500, kHeight = 1500;
    CPlane8 in = AllocPlane(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            in[y][x] = Photo(x, y, 0, false);
    // Every written row differs from the filling somewhere: the picture
    // is noisy.
    constexpr uint8_t kFilling = 0x5a;
    CPlane8 out = AllocPlane(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        std::fill(out[y], out[y] + kWidth, kFilling);
    int32_t doneAtCancel = -1;
    const int32_t code = CFocusing::FilterPlane(out.Rows(), in.Rows(), kWidth, kHeight, 21.0, 3.0, 1.0, -1.0,
                                                [&](int32_t done)
                                                {
                                                    if (done == 0)
                                                        return 0;
                                                    doneAtCancel = done;
                                                    return 1;
                                                });
    EXPECT_EQ(code, CORE_CANCELLED);
    ASSERT_GT(doneAtCancel, 0);
    int32_t written = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        written += std::any_of(out[y], out[y] + kWidth, [](uint8_t v) { return v != kFilling; }) ? 1 : 0;
    EXPECT_GE(written, doneAtCancel);
    EXPECT_LE(written, doneAtCancel + 2 * 8);
    EXPECT_LT(written, kHeight);
}

namespace
{
int CancelAtOnce(CProgress*)
{
    return 1;
}

struct Positions
{
    std::vector<int32_t> reported;
    CFakeClock* clock = nullptr;
};

int RecordPosition(CProgress* progress)
{
    Positions& p = *static_cast<Positions*>(progress->Owner());
    p.reported.push_back(progress->LastPosition());
    p.clock->Advance(1.0);
    return 0;
}

// Both callbacks move the clock on, so that the next step calls back again.
int AdvanceClock(CProgress* progress)
{
    static_cast<Positions*>(progress->Owner())->clock->Advance(1.0);
    return 0;
}
} // namespace

TEST(CommandOnThreads, ACancelLeavesTheDocumentAsTheSerialRoadDoes)
{
    // Callbacks are due at once under a clock that stands a second after its
    // origin; the poll then cancels the first step it sees.
    testsupport::ClearRegistry();
    TimerSeconds(nullptr);
    CFakeClock clock;
    clock.Advance(1.0);
    for (const bool removeJpeg : {false, true})
    {
        SCOPED_TRACE(removeJpeg);
        CCmdOrbryn command;
        SetInt(command, CCmdOrbryn::PARAM_RADIUS, 10);
        SetInt(command, CCmdOrbryn::PARAM_REMOVE_JPEG, removeJpeg ? 1 : 0);
        CBandedImage source;
        PaintPhoto(source, 1024, 768, PixelFormat::Rgba8);
        Bytes results[2];
        for (const int threads : {1, 8})
        {
            CScopedThreadCount count(threads);
            CProgress progress;
            progress.SetCancelPoll(&CancelAtOnce);
            CBandedImage destination;
            EXPECT_EQ(Process(command, source, destination, &progress), CORE_CANCELLED);
            results[threads == 1 ? 0 : 1] = AllBytes(destination);
        }
        EXPECT_TRUE(results[0] == AllBytes(source));
        EXPECT_TRUE(results[1] == results[0]);
    }
}

TEST(CommandOnThreads, ProgressRisesMonotonicallyWhileBandsRun)
{
    testsupport::ClearRegistry();
    TimerSeconds(nullptr);
    CFakeClock clock;
    clock.Advance(1.0);
    CScopedThreadCount threads(8);
    CCmdOrbryn command;
    SetInt(command, CCmdOrbryn::PARAM_RADIUS, 10);
    SetInt(command, CCmdOrbryn::PARAM_REMOVE_JPEG, 1);
    CBandedImage source, destination;
    PaintPhoto(source, 1024, 768, PixelFormat::Rgb8);
    Positions positions;
    positions.clock = &clock;
    CProgress progress;
    progress.SetOwner(&positions);
    progress.SetReportCallback(&RecordPosition);
    progress.SetCancelPoll(&AdvanceClock);
    EXPECT_EQ(Process(command, source, destination, &progress), CORE_OK);
    ASSERT_GE(positions.reported.size(), 2u);
    for (size_t i = 1; i < positions.reported.size(); ++i)
        EXPECT_LE(positions.reported[i - 1], positions.reported[i]) << i;
    EXPECT_GE(positions.reported.front(), 0);
    EXPECT_LE(positions.reported.back(), 100);
    // Both passes reported: the JPEG pass in the first half, the kernel in the second.
    EXPECT_LT(positions.reported.front(), 50);
    EXPECT_GT(positions.reported.back(), 50);
}

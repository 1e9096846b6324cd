// An image-paint renderer under rotation, scale and translation against a
// plain bilinear interpolation in doubles, filling whole clips and then fed
// the coverage of a polygon at half opacity.
//
// The sampler maps pixels to 1/256 of a source pixel and interpolates with
// 8-bit weights, truncating: against exact positions and weights that costs
// at most 2 levels per channel, also across the hard edges of the source.
// Compositing at a coverage adds the rounding of the alpha and of source
// over: 3 levels.
#include "CoverageFilters.h"
#include "ImagingLibrary.h"
#include "PaintRenderer.h"
#include "RasterCoverage.h"
#include "support/PaintTestImages.h"
#include "support/RecordingSpanSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using painttest::FillBytes;
using painttest::MakeImage;
using painttest::PixelAt;
using vectortest::CRecordingSpanSink;

namespace
{
struct CReleaser
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};

constexpr int kSourceWidth = 40, kSourceHeight = 30;
constexpr int kTargetSize = 64;
constexpr double kPi = 3.14159265358979323846;
constexpr double kAngle = 30.0 * kPi / 180.0, kScale = 1.7;
// The placement's translation plus the context's shift into view.
constexpr double kTx = 0.3 + 30.0, kTy = -0.6;
const uint32_t kFill = PackColor(10, 200, 90, 255);

// Blue and green gradients, red in hard-edged blocks.
BYTE SourceSample(int x, int y, int k)
{
    switch (k)
    {
    case 0:
        return BYTE(x * 6);
    case 1:
        return BYTE(y * 8);
    default:
        return ((x / 7 + y / 5) % 2) ? 230 : 20;
    }
}

// The background of the coverage phase.
BYTE Background(int x, int y, int k)
{
    return BYTE(40 + 3 * x + 2 * y + 50 * k);
}

using Color = std::array<double, 3>;

// A source pixel by the edge mode.
Color Fetch(int x, int y, EdgeExtendMode mode)
{
    if (mode == EDGE_FILL && (x < 0 || y < 0 || x >= kSourceWidth || y >= kSourceHeight))
        return {double(PackedBlue(kFill)), double(PackedGreen(kFill)), double(PackedRed(kFill))};
    x = std::clamp(x, 0, kSourceWidth - 1);
    y = std::clamp(y, 0, kSourceHeight - 1);
    return {double(SourceSample(x, y, 0)), double(SourceSample(x, y, 1)), double(SourceSample(x, y, 2))};
}

// Target position (x, y) mapped back into the source, and the bilinear mix
// of the four pixels around it.
Color Reference(int x, int y, EdgeExtendMode mode)
{
    const double dx = x - kTx, dy = y - kTy;
    const double c = std::cos(kAngle), s = std::sin(kAngle);
    const double u = (c * dx + s * dy) / kScale, v = (-s * dx + c * dy) / kScale;
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const double fx = u - i, fy = v - j;
    const Color p00 = Fetch(i, j, mode), p10 = Fetch(i + 1, j, mode);
    const Color p01 = Fetch(i, j + 1, mode), p11 = Fetch(i + 1, j + 1, mode);
    Color out;
    for (int k = 0; k < 3; ++k)
    {
        const double top = p00[k] + fx * (p10[k] - p00[k]);
        const double bottom = p01[k] + fx * (p11[k] - p01[k]);
        out[size_t(k)] = top + fy * (bottom - top);
    }
    return out;
}

// Records what the renderer receives and passes it on.
class CTeeSink : public VSpanSink
{
  public:
    explicit CTeeSink(VSpanSink* next) : m_next(next) {}
    void Span(int32_t x, int32_t y, BYTE coverage, int32_t length) override
    {
        m_record.Span(x, y, coverage, length);
        m_next->Span(x, y, coverage, length);
    }
    void SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length) override
    {
        m_record.SpansFromRuns(x, y, coverage, length);
        m_next->SpansFromRuns(x, y, coverage, length);
    }
    void FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage) override
    {
        m_record.FillRows(x, y, width, height, coverage);
        m_next->FillRows(x, y, width, height, coverage);
    }
    CRecordingSpanSink m_record;

  private:
    VSpanSink* m_next;
};

class PaintDifferential : public testing::TestWithParam<EdgeExtendMode>
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};
} // namespace

TEST_P(PaintDifferential, RotatedScaledImageMatchesPlainBilinear)
{
    const EdgeExtendMode mode = GetParam();
    CBandedImage source;
    MakeImage(&source, kSourceWidth, kSourceHeight, PixelFormat::Rgb8);
    FillBytes(&source, SourceSample);

    CMatrix3 placement = CMatrix3::Scaling(kScale, kScale);
    CMatrix3::Rotate(&placement, kAngle);
    CMatrix3::Translate(&placement, 0.3, -0.6);
    const CSamplerOptions options{1, mode, kFill, 0};
    std::unique_ptr<CPaintRenderer, CReleaser> renderer(
        MakeImagePaintRenderer(&source, false, &placement, &options));
    ASSERT_NE(renderer, nullptr);

    CBandedImage target;
    MakeImage(&target, kTargetSize, kTargetSize, PixelFormat::Rgb8);
    CRenderContext context;
    context.paintMatrix = CMatrix3::Translation(30, 0);
    context.target = &target;
    context.pixelRect = RECT{0, 0, kTargetSize, kTargetSize};
    context.pixelClip = context.pixelRect;
    context.deviceRect = context.pixelRect;
    ASSERT_TRUE(renderer->Bind(context));
    EXPECT_TRUE(renderer->IsDirect());
    renderer->FillRows(0, 0, kTargetSize, kTargetSize, 255);
    renderer->Unbind();

    int worst = 0;
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x)
        {
            const std::vector<BYTE> got = PixelAt(&target, x, y);
            const Color want = Reference(x, y, mode);
            for (int k = 0; k < 3; ++k)
            {
                const int d = int(std::ceil(std::fabs(got[size_t(k)] - want[size_t(k)])));
                worst = std::max(worst, d);
                ASSERT_LE(d, 2) << "pixel " << x << ", " << y << " channel " << k << ": "
                                << int(got[size_t(k)]) << " against " << want[size_t(k)];
            }
        }
    RecordProperty("worst", worst);

    // Half opacity under the coverage of a concave polygon, over a
    // background.
    FillBytes(&target, Background);
    std::unique_ptr<CRasterCoverage, CReleaser> coverage(
        CRasterCoverage::Create({0, 0, kTargetSize, kTargetSize}, 0, 8, false, 0));
    ASSERT_NE(coverage, nullptr);
    {
        const CPointD polygon[] = {{4.3, 4.1}, {60.2, 10.7}, {30.5, 30.25}, {58.9, 58.4}, {6.6, 50.1}};
        std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
        sink->MoveTo(polygon[0], nullptr);
        for (size_t i = 1; i < std::size(polygon); ++i)
            sink->LineTo(polygon[i], nullptr);
        sink->Close(nullptr);
    }
    renderer->SetOpacity(128);
    ASSERT_TRUE(renderer->Bind(context));
    CTeeSink tee(renderer.get());
    RenderCoverage(coverage.get(), &tee, COVERAGE_FILTER_BOX);
    renderer->Unbind();
    ASSERT_GT(tee.m_record.CoveredCount(), 1000);

    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x)
        {
            const std::vector<BYTE> got = PixelAt(&target, x, y);
            const Color want = Reference(x, y, mode);
            const double alpha = tee.m_record.At(x, y) * 128.0 / 255.0 / 255.0;
            for (int k = 0; k < 3; ++k)
            {
                const double d = Background(x, y, k);
                const double over = d + (want[size_t(k)] - d) * alpha;
                ASSERT_LE(std::fabs(got[size_t(k)] - over), 3.0)
                    << "pixel " << x << ", " << y << " channel " << k << " at coverage "
                    << tee.m_record.At(x, y);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EdgeModes, PaintDifferential, testing::Values(EDGE_REPLICATE, EDGE_FILL),
                         [](const testing::TestParamInfo<EdgeExtendMode>& info) {
                             return info.param == EDGE_REPLICATE ? std::string("Replicate")
                                                                 : std::string("FillColour");
                         });

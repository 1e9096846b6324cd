// The canvas's whole drawing road (user matrix, zoom, path flattening,
// stroking in pixels, rasterizing, box filter, solid renderers compositing
// onto an opaque image) against the test's own reference: 16 x 16
// supersampling of the ideal shapes, composited in doubles.
//
// The canvas covers an opaque RGBA8 gradient at zoom 2 under a 25 degree
// user rotation with flatness 1e-4. It fills an ellipse made of two ArcTo
// halves in a translucent colour and strokes a polyline with a pen 5 pixels
// wide (device space: the width stays 5 pixels whatever the zoom), round
// caps and joins. A pixel over one pixel from every edge must match within 1
// level; a pixel near an edge within 1 + alpha |C - B| / 3 per shape (a third
// of the coverage); the summed difference from the gradient within 1%.
#include "CapShapes.h"
#include "Path.h"
#include "PathIterator.h"
#include "RasterCanvas.h"
#include "PaintRenderer.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr int kDeviceWidth = 120;
constexpr int kDeviceHeight = 90;
constexpr double kZoom = 2.0;
constexpr int kWidth = 240; // pixels
constexpr int kHeight = 180;
constexpr int kSamples = 16;
constexpr double kPenWidth = 5.0; // pixels

// The ellipse in user space: centre, radii, rotation of its axes.
constexpr CPointD kCentre{60, 45};
constexpr double kRadiusX = 40;
constexpr double kRadiusY = 22;
constexpr double kEllipseDegrees = 15;
// Colours 0xAABBGGRR.
constexpr uint32_t kEllipseColor = 0x9020C0F0;
constexpr uint32_t kStrokeColor = 0xC0FF4010;

const std::vector<CPointD> kPolyline = {{15, 70}, {40, 12}, {75, 62}, {106, 22}};

// Bytes blue, green, red of the gradient.
std::array<double, 3> Background(int x, int y)
{
    return {30.0 + x * 0.8, 40.0 + y * 0.9, 90.0};
}

std::array<double, 3> Channels(uint32_t color)
{
    return {double((color >> 16) & 0xFF), double((color >> 8) & 0xFF), double(color & 0xFF)};
}

double Alpha(uint32_t color)
{
    return double(color >> 24) / 255.0;
}

bool InEllipse(const CPointD& user)
{
    const double a = -kEllipseDegrees * std::numbers::pi / 180;
    const double dx = user.x - kCentre.x;
    const double dy = user.y - kCentre.y;
    const double u = (dx * std::cos(a) - dy * std::sin(a)) / kRadiusX;
    const double v = (dx * std::sin(a) + dy * std::cos(a)) / kRadiusY;
    return u * u + v * v <= 1.0;
}

double DistanceToSegment(const CPointD& p, const CPointD& a, const CPointD& b)
{
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

// Per pixel coverage (0..1) of the ellipse and of the stroke.
struct CReference
{
    std::vector<double> ellipse = std::vector<double>(size_t(kWidth) * kHeight);
    std::vector<double> stroke = std::vector<double>(size_t(kWidth) * kHeight);

    CReference(const CMatrix3& deviceMatrix)
    {
        CMatrix3 inverse;
        EXPECT_TRUE(CMatrix3::Invert(&deviceMatrix, &inverse));
        std::vector<CPointD> line = kPolyline;
        for (CPointD& p : line)
            CMatrix3::MapPoint(&deviceMatrix, &p);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                int inEllipse = 0;
                int inStroke = 0;
                for (int j = 0; j < kSamples; ++j)
                    for (int i = 0; i < kSamples; ++i)
                    {
                        const CPointD pixel{x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples};
                        CPointD user = pixel;
                        CMatrix3::MapPoint(&inverse, &user);
                        inEllipse += InEllipse(user);
                        double d = 1e9;
                        for (size_t k = 0; k + 1 < line.size(); ++k)
                            d = std::min(d, DistanceToSegment(pixel, line[k], line[k + 1]));
                        inStroke += d <= kPenWidth / 2;
                    }
                ellipse[Index(x, y)] = inEllipse / double(kSamples * kSamples);
                stroke[Index(x, y)] = inStroke / double(kSamples * kSamples);
            }
    }
    static size_t Index(int x, int y) { return size_t(y) * kWidth + size_t(x); }
    // True when the coverage is 0 or 1 alike over the pixel and its eight
    // neighbours: no edge within a pixel.
    static bool AwayFromEdges(const std::vector<double>& coverage, int x, int y)
    {
        const double c = coverage[Index(x, y)];
        if (c != 0.0 && c != 1.0)
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int nx = std::clamp(x + dx, 0, kWidth - 1);
                const int ny = std::clamp(y + dy, 0, kHeight - 1);
                if (coverage[Index(nx, ny)] != c)
                    return false;
            }
        return true;
    }
};

struct Released
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
} // namespace

TEST(CanvasDifferential, EllipseAndDeviceWidthStrokeMatchTheSupersampledShapes)
{
    std::unique_ptr<CRasterCanvas> canvas(CreateRasterCanvas(PixelFormat(8)));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->SetDeviceRect(0, 0, kDeviceWidth, kDeviceHeight, kZoom), 0);
    CBandedImage* target = canvas->GetImage();
    ASSERT_EQ(target->GetWidth(), kWidth);
    ASSERT_EQ(target->GetHeight(), kHeight);
    painttest::FillBytes(target, [](int x, int y, int k)
                         { return k == 3 ? BYTE(255) : BYTE(std::lround(Background(x, y)[size_t(k)])); });

    CMatrix3 user;
    CMatrix3::Translate(&user, -kCentre.x, -kCentre.y);
    CMatrix3::Rotate(&user, 25.0 * std::numbers::pi / 180);
    CMatrix3::Translate(&user, kCentre.x, kCentre.y);
    canvas->SetUserMatrix(&user);
    canvas->SetFlatness(1e-4);

    // The ellipse from the end of its first axis, in two half arcs.
    const double a = kEllipseDegrees * std::numbers::pi / 180;
    const CPointD start{kCentre.x + kRadiusX * std::cos(a), kCentre.y + kRadiusX * std::sin(a)};
    const CPointD opposite{2 * kCentre.x - start.x, 2 * kCentre.y - start.y};
    std::unique_ptr<CPath, Released> ellipse(CPath::Create());
    ellipse->MoveTo(start, nullptr);
    ellipse->ArcTo({kRadiusX, kRadiusY}, kEllipseDegrees, 0, 1, opposite, nullptr);
    ellipse->ArcTo({kRadiusX, kRadiusY}, kEllipseDegrees, 0, 1, start, nullptr);
    ellipse->Close(nullptr);
    std::unique_ptr<CPathIterator, Released> ellipseSource(CPathIterator::Create(ellipse.get()));

    std::unique_ptr<CPath, Released> polyline(CPath::Create());
    polyline->MoveTo(kPolyline[0], nullptr);
    for (size_t i = 1; i < kPolyline.size(); ++i)
        polyline->LineTo(kPolyline[i], nullptr);
    std::unique_ptr<CPathIterator, Released> lineSource(CPathIterator::Create(polyline.get()));

    std::unique_ptr<CPaintRenderer, Released> fill(MakeSolidRenderer(kEllipseColor));
    std::unique_ptr<CPaintRenderer, Released> stroke(MakeSolidRenderer(kStrokeColor));
    canvas->SetPenWidth(kPenWidth, true);
    canvas->SetCapKind(kCapRound, -2);
    canvas->SetLineJoin(kLineJoinRound);

    // Each shape with its own renderer alone: the fill is not stroked.
    canvas->SetFillRenderer(fill.get());
    canvas->SetStrokeRenderer(nullptr);
    ASSERT_TRUE(canvas->FillPath(ellipseSource.get(), nullptr));
    canvas->SetFillRenderer(nullptr);
    canvas->SetStrokeRenderer(stroke.get());
    ASSERT_TRUE(canvas->StrokePath(lineSource.get(), nullptr));

    const CReference reference(canvas->GetDeviceMatrix());
    const std::array<double, 3> ellipseColor = Channels(kEllipseColor);
    const std::array<double, 3> strokeColor = Channels(kStrokeColor);
    const double ellipseAlpha = Alpha(kEllipseColor);
    const double strokeAlpha = Alpha(kStrokeColor);
    double drawnSum = 0.0;
    double expectedSum = 0.0;
    int failures = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const std::vector<BYTE> pixel = painttest::PixelAt(target, x, y);
            ASSERT_EQ(pixel[3], 255) << x << ", " << y;
            const double ce = reference.ellipse[CReference::Index(x, y)];
            const double cs = reference.stroke[CReference::Index(x, y)];
            const bool nearEllipse = !CReference::AwayFromEdges(reference.ellipse, x, y);
            const bool nearStroke = !CReference::AwayFromEdges(reference.stroke, x, y);
            const std::array<double, 3> b = Background(x, y);
            for (size_t k = 0; k < 3; ++k)
            {
                const double back = std::round(b[k]);
                const double underStroke = back + (ellipseColor[k] - back) * ellipseAlpha * ce;
                const double expected = underStroke + (strokeColor[k] - underStroke) * strokeAlpha * cs;
                double tolerance = 1.0;
                if (nearEllipse)
                    tolerance += ellipseAlpha * std::fabs(ellipseColor[k] - back) / 3;
                if (nearStroke)
                    tolerance += strokeAlpha * std::fabs(strokeColor[k] - underStroke) / 3;
                drawnSum += std::fabs(pixel[k] - back);
                expectedSum += std::fabs(expected - back);
                if (std::fabs(pixel[k] - expected) > tolerance && ++failures <= 10)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": " << int(pixel[k])
                                  << " for " << expected << " (tolerance " << tolerance << ")";
            }
        }
    EXPECT_EQ(failures, 0);
    EXPECT_NEAR(drawnSum, expectedSum, 0.01 * expectedSum);
    // Both shapes were drawn.
    EXPECT_GT(expectedSum, 50000.0);
}

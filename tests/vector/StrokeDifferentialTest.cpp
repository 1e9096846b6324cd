// Strokes through the whole chain (stroke chain, region, box filter at level
// 8) against the test's own reference: 16 x 16 supersampling of the ideal
// stroke. With round joins and caps the ideal stroke is every point within
// half the width of the centre line; with butt caps and miter joins it is
// the union of each segment's rectangle and each corner's miter (the kite
// between the corner, the two outer edge points and the miter tip).
//
// A pixel whose centre is over one pixel from the ideal outline must come out
// exactly 0 or 255, as the reference says; any other pixel may differ by 80
// levels (the subsample grid, the flattened arcs of round joins and caps, and
// the reference's own sampling), and the summed coverage must agree within
// 1%.
#include "CapShapes.h"
#include "Path.h"
#include "PathIterator.h"
#include "Region.h"
#include "Stroker.h"
#include "support/RecordingSpanSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using vectortest::CRecordingSpanSink;

namespace
{
constexpr double kHalfWidth = 3.5;

struct StrokeCase
{
    std::string name;
    std::vector<CPointD> points; // user space
    bool closed;
    bool round; // round joins and caps; else miter joins and butt caps
};

void PrintTo(const StrokeCase& c, std::ostream* os)
{
    *os << c.name;
}

CPointD Sub(const CPointD& a, const CPointD& b)
{
    return {a.x - b.x, a.y - b.y};
}
double Dot(const CPointD& a, const CPointD& b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(const CPointD& a, const CPointD& b)
{
    return a.x * b.y - a.y * b.x;
}

double DistanceToSegment(const CPointD& p, const CPointD& a, const CPointD& b)
{
    const CPointD ab = Sub(b, a);
    const double t = std::clamp(Dot(Sub(p, a), ab) / Dot(ab, ab), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * ab.x), p.y - (a.y + t * ab.y));
}

bool InConvex(const CPointD& p, const std::vector<CPointD>& polygon)
{
    double sign = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const double c = Cross(Sub(polygon[(i + 1) % polygon.size()], polygon[i]), Sub(p, polygon[i]));
        if (c == 0.0)
            continue;
        if (sign == 0.0)
            sign = c;
        else if ((c > 0) != (sign > 0))
            return false;
    }
    return true;
}

// The ideal stroke of the case, as convex pieces (butt and miter) or the
// centre line's segments (round).
class CIdealStroke
{
  public:
    explicit CIdealStroke(const StrokeCase& c) : m_round(c.round)
    {
        const std::vector<CPointD>& p = c.points;
        const size_t n = p.size();
        const size_t segments = c.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i)
            m_segments.push_back({p[i], p[(i + 1) % n]});
        if (m_round)
            return;
        for (const auto& [a, b] : m_segments)
        {
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const CPointD nrm{-(b.y - a.y) / length * kHalfWidth, (b.x - a.x) / length * kHalfWidth};
            m_pieces.push_back({{a.x + nrm.x, a.y + nrm.y},
                                {b.x + nrm.x, b.y + nrm.y},
                                {b.x - nrm.x, b.y - nrm.y},
                                {a.x - nrm.x, a.y - nrm.y}});
        }
        // Miters at every corner: interior vertices, and all of a closed one.
        for (size_t i = 0; i < segments; ++i)
        {
            if (!c.closed && i + 1 >= segments)
                break;
            const CPointD a = m_segments[i].first, v = m_segments[i].second;
            const CPointD b = m_segments[(i + 1) % segments].second;
            CPointD u1 = Sub(v, a), u2 = Sub(b, v);
            u1 = {u1.x / std::hypot(u1.x, u1.y), u1.y / std::hypot(u1.x, u1.y)};
            u2 = {u2.x / std::hypot(u2.x, u2.y), u2.y / std::hypot(u2.x, u2.y)};
            // The outer side is right of a left turn (positive cross).
            const double side = Cross(u1, u2) > 0 ? -1.0 : 1.0;
            const CPointD n1{-u1.y * side * kHalfWidth, u1.x * side * kHalfWidth};
            const CPointD n2{-u2.y * side * kHalfWidth, u2.x * side * kHalfWidth};
            const CPointD bis{n1.x + n2.x, n1.y + n2.y};
            const double cosHalf = std::sqrt((1.0 + Dot(u1, u2)) / 2.0);
            const double tipLength = kHalfWidth / cosHalf;
            const double bl = std::hypot(bis.x, bis.y);
            const CPointD tip{v.x + bis.x / bl * tipLength, v.y + bis.y / bl * tipLength};
            m_pieces.push_back({v, {v.x + n1.x, v.y + n1.y}, tip, {v.x + n2.x, v.y + n2.y}});
        }
    }

    bool Inside(const CPointD& p) const
    {
        if (m_round)
        {
            for (const auto& [a, b] : m_segments)
                if (DistanceToSegment(p, a, b) <= kHalfWidth)
                    return true;
            return false;
        }
        for (const auto& piece : m_pieces)
            if (InConvex(p, piece))
                return true;
        return false;
    }

  private:
    bool m_round;
    std::vector<std::pair<CPointD, CPointD>> m_segments;
    std::vector<std::vector<CPointD>> m_pieces;
};

std::vector<CPointD> ZigZag()
{
    // Turns of +90, -45 and +135 degrees, 25 units per leg.
    std::vector<CPointD> p = {{10, 30}};
    double heading = 0.0;
    for (double turn : {0.0, 90.0, -45.0, 135.0})
    {
        heading += turn * M_PI / 180.0;
        p.push_back({p.back().x + 25 * std::cos(heading), p.back().y + 25 * std::sin(heading)});
    }
    return p;
}

std::vector<CPointD> Pentagon()
{
    std::vector<CPointD> p;
    for (int i = 0; i < 5; ++i)
    {
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        p.push_back({60 + 30 * std::cos(a), 60 + 30 * std::sin(a)});
    }
    return p;
}

struct Released
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};

class StrokeDifferential : public ::testing::TestWithParam<StrokeCase>
{
};
} // namespace

TEST_P(StrokeDifferential, MatchesTheSupersampledIdealStroke)
{
    const StrokeCase c = GetParam();
    std::unique_ptr<CPath, Released> path(CPath::Create());
    path->MoveTo(c.points[0], nullptr);
    for (size_t i = 1; i < c.points.size(); ++i)
        path->LineTo(c.points[i], nullptr);
    if (c.closed)
        path->Close(nullptr);

    CMatrix3 matrix;
    CMatrix3::Rotate(&matrix, 20.0 * M_PI / 180.0);
    CMatrix3::Translate(&matrix, 20.0, 5.0);
    CMatrix3 inverse;
    ASSERT_TRUE(CMatrix3::Invert(&matrix, &inverse));

    CStrokePen pen;
    pen.m_width = 2 * kHalfWidth;
    pen.m_lineJoin = c.round ? kLineJoinRound : kLineJoinMiter;
    for (CStrokeCap& cap : pen.m_caps)
        cap = {c.round ? kCapRound : kCapButt, 1.0, 1.0};
    CRenderSettings settings;
    settings.m_subsampleLevel = 8;
    settings.m_renderMode = 2;

    CPathIterator* iterator = CPathIterator::Create(path.get());
    VSegmentSource* chain =
        CreateStrokeChain(iterator, 1, &pen, &matrix, 1e-4, settings.m_subsampleLevel, true);
    ASSERT_NE(chain, nullptr);
    std::unique_ptr<CRegion, Released> region(
        BuildRegionFromPath(chain, 1, &settings, nullptr, &matrix, nullptr, false));
    ReleaseSource(chain);
    ASSERT_NE(region, nullptr);
    CRecordingSpanSink sink;
    ASSERT_TRUE(region->RenderSpans(&sink, settings.m_renderMode));

    const CIdealStroke ideal(c);
    auto insideDevice = [&](double x, double y)
    {
        CPointD p{x, y};
        CMatrix3::MapPoint(&inverse, &p);
        return ideal.Inside(p);
    };
    RECT bounds;
    region->GetBounds(&bounds);
    double sum = 0.0, referenceSum = 0.0;
    int far = 0, near = 0;
    for (int y = bounds.top - 2; y < bounds.bottom + 2; ++y)
        for (int x = bounds.left - 2; x < bounds.right + 2; ++x)
        {
            int hits = 0;
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i)
                    hits += insideDevice(x + (i + 0.5) / 16.0, y + (j + 0.5) / 16.0);
            const double reference = hits * 255.0 / 256.0;
            const int got = sink.At(x, y);
            sum += got;
            referenceSum += reference;
            // Over one pixel from the outline: the disc of radius 1 about the
            // centre lies wholly on one side.
            const bool centreInside = insideDevice(x + 0.5, y + 0.5);
            bool uniform = true;
            for (double r = 0.25; r <= 1.0 && uniform; r += 0.25)
                for (int k = 0; k < 48 && uniform; ++k)
                {
                    const double a = k * 2 * M_PI / 48;
                    uniform =
                        insideDevice(x + 0.5 + r * std::cos(a), y + 0.5 + r * std::sin(a)) == centreInside;
                }
            if (uniform)
            {
                ++far;
                EXPECT_EQ(got, centreInside ? 255 : 0) << c.name << " at " << x << "," << y;
            }
            else
            {
                ++near;
                EXPECT_NEAR(got, reference, 80.0) << c.name << " at " << x << "," << y;
            }
        }
    EXPECT_GT(far, 100);
    EXPECT_GT(near, 50);
    EXPECT_NEAR(sum, referenceSum, 0.01 * referenceSum) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Strokes, StrokeDifferential,
                         ::testing::Values(StrokeCase{"ZigZagRound", ZigZag(), false, true},
                                           StrokeCase{"PentagonRound", Pentagon(), true, true},
                                           StrokeCase{"ZigZagMiter", ZigZag(), false, false},
                                           StrokeCase{"PentagonMiter", Pentagon(), true, false}),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

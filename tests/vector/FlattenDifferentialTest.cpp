// The flattening and dash filters against the curves' own closed forms.
//
// A path of quadratics, cubics and elliptical arcs, each of whose geometry the
// test chooses (the ellipses by centre, radii and rotation), is flattened
// under a device matrix. Every vertex must lie on its curve, and every point
// of the curve, evaluated densely from the Bernstein form or the ellipse's
// equation, must lie within sqrt(flatness) of the polyline in device space.
// Dashing the flattened path must turn on exactly the length that the
// pattern gives along each subpath.
#include "DashFilter.h"
#include "FlattenFilter.h"
#include "Path.h"
#include "PathIterator.h"

#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vectortest;

namespace
{
constexpr double kPi = std::numbers::pi;

// One curve of the test path, as the test knows it.
struct Curve
{
    int32_t kind = kSegmentQuad;
    CPointD p[4];
    // Ellipse arcs: centre, radii, rotation (degrees), parameter range.
    CPointD centre;
    CPointD radii;
    double rotation = 0.0;
    double t0 = 0.0;
    double t1 = 0.0;

    CPointD EllipsePoint(double t) const
    {
        const double phi = rotation * kPi / 180.0;
        const double x = radii.x * std::cos(t);
        const double y = radii.y * std::sin(t);
        return {centre.x + x * std::cos(phi) - y * std::sin(phi),
                centre.y + x * std::sin(phi) + y * std::cos(phi)};
    }

    // The curve at u in [0, 1].
    CPointD At(double u) const
    {
        switch (kind)
        {
        case kSegmentQuad:
            return BernsteinQuad(p, u);
        case kSegmentCubic:
            return BernsteinCubic(p, u);
        default:
            return EllipsePoint(t0 + (t1 - t0) * u);
        }
    }

    // How far a vertex lies from the curve: for Beziers the distance to the
    // nearest point at a dyadic parameter k/1024 (where subdivision puts its
    // vertices); for arcs the distance along the normal estimated from the
    // ellipse's equation, and the vertex must fall inside the arc's range.
    double VertexError(const CPointD& v) const
    {
        if (kind != kSegmentArc)
        {
            double best = 1e300;
            for (int k = 0; k <= 1024; ++k)
            {
                const CPointD c = At(k / 1024.0);
                best = std::min(best, std::hypot(c.x - v.x, c.y - v.y));
            }
            return best;
        }
        const double phi = rotation * kPi / 180.0;
        const double dx = v.x - centre.x, dy = v.y - centre.y;
        const double x = (dx * std::cos(phi) + dy * std::sin(phi)) / radii.x;
        const double y = (-dx * std::sin(phi) + dy * std::cos(phi)) / radii.y;
        const double normalized = std::hypot(x, y);
        // Inside the parameter range (either direction), with slack.
        double t = std::atan2(y, x);
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        while (t < lo - 1e-9)
            t += 2 * kPi;
        while (t > hi + 1e-9)
            t -= 2 * kPi;
        if (t < lo - 1e-9)
            return 1e300;
        return std::fabs(normalized - 1.0) * std::min(radii.x, radii.y);
    }
};

// Distance from p to the segment a..b.
double SegmentDistance(const CPointD& p, const CPointD& a, const CPointD& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class CTestPath
{
  public:
    CTestPath() : m_path(CPath::Create()) {}
    ~CTestPath() { CRefObject::Release(m_path); }

    void MoveTo(CPointD p)
    {
        m_path->MoveTo(p, nullptr);
        m_current = p;
    }
    void LineTo(CPointD p)
    {
        m_path->LineTo(p, nullptr);
        m_current = p;
    }
    void QuadTo(CPointD c, CPointD e)
    {
        Curve curve;
        curve.kind = kSegmentQuad;
        MakeQuad(curve, c, e);
        m_path->QuadTo(c, e, nullptr);
    }
    void CubicTo(CPointD c1, CPointD c2, CPointD e)
    {
        Curve curve;
        curve.kind = kSegmentCubic;
        curve.p[0] = m_current;
        curve.p[1] = c1;
        curve.p[2] = c2;
        curve.p[3] = e;
        m_curves.push_back(curve);
        m_path->CubicTo(c1, c2, e, nullptr);
        m_current = e;
    }
    // The arc of the ellipse from parameter t0 to t1 (the current point must
    // be the ellipse's point at t0; MoveToEllipse puts it there).
    void EllipseArc(CPointD centre, CPointD radii, double rotation, double t0, double t1)
    {
        Curve curve;
        curve.kind = kSegmentArc;
        curve.centre = centre;
        curve.radii = radii;
        curve.rotation = rotation;
        curve.t0 = t0;
        curve.t1 = t1;
        const CPointD end = curve.EllipsePoint(t1);
        m_curves.push_back(curve);
        m_path->ArcTo(radii, rotation, std::fabs(t1 - t0) > kPi ? 1 : 0, t1 > t0 ? 1 : 0, end, nullptr);
        m_current = end;
    }
    void MoveToEllipse(CPointD centre, CPointD radii, double rotation, double t)
    {
        Curve c;
        c.centre = centre;
        c.radii = radii;
        c.rotation = rotation;
        MoveTo(c.EllipsePoint(t));
    }
    void Close() { m_path->Close(nullptr); }

    CPath* m_path;
    std::vector<Curve> m_curves;

  private:
    void MakeQuad(Curve& curve, CPointD c, CPointD e)
    {
        curve.p[0] = m_current;
        curve.p[1] = c;
        curve.p[2] = e;
        m_curves.push_back(curve);
        m_current = e;
    }
    CPointD m_current;
};

// Quadratics, cubics (one with an inflection) and arcs of three rotated
// ellipses, small and large arcs in both directions; every curve spans less
// than 300 device pixels under the matrix below.
void BuildPath(CTestPath& t)
{
    t.MoveTo({10, 10});
    t.QuadTo({40, 80}, {90, 20});
    t.CubicTo({100, 60}, {20, 90}, {60, 95});
    t.LineTo({70, 40});
    t.CubicTo({75, 10}, {95, 70}, {99, 30});

    const CPointD c1{50, 50}, r1{40, 20};
    t.MoveToEllipse(c1, r1, 25.0, 0.3);
    t.EllipseArc(c1, r1, 25.0, 0.3, 2.0);
    t.EllipseArc(c1, r1, 25.0, 2.0, -1.5);
    t.Close();

    const CPointD c2{30, 60}, r2{15, 35};
    t.MoveToEllipse(c2, r2, -60.0, 1.0);
    t.EllipseArc(c2, r2, -60.0, 1.0, 5.5);
    t.QuadTo({0, 0}, {40, 5});
    t.EllipseArc({40 - 12 * std::cos(0.4), 5 - 12 * std::sin(0.4)}, {12, 12}, 0.0, 0.4, -2.2);
}

CMatrix3 DeviceMatrix()
{
    CMatrix3 m = CMatrix3::Scaling(3, 3);
    CMatrix3::Rotate(&m, 30.0 * kPi / 180.0);
    return m;
}

// The on-length of the pattern over [0, x) starting at phase 0.
double PatternOnLength(const std::vector<double>& d, double x)
{
    double sum = 0, onSum = 0;
    for (size_t i = 0; i < d.size(); ++i)
    {
        sum += d[i];
        onSum += i % 2 == 0 ? d[i] : 0.0;
    }
    const double periods = std::floor(x / sum);
    double on = periods * onSum;
    double rest = x - periods * sum;
    for (size_t i = 0; i < d.size() && rest > 0; ++i)
    {
        const double take = std::min(rest, d[i]);
        on += i % 2 == 0 ? take : 0.0;
        rest -= take;
    }
    return on;
}

struct FlatnessCase
{
    const char* name;
    double flatness;
};

class FlattenDifferential : public testing::TestWithParam<FlatnessCase>
{
};
} // namespace

TEST_P(FlattenDifferential, PolylineFollowsTheClosedFormWithinTheTolerance)
{
    const double flatness = GetParam().flatness;
    const double allowed = std::sqrt(flatness) + 1e-9;
    CTestPath t;
    BuildPath(t);
    const CMatrix3 device = DeviceMatrix();

    CPathIterator* input = CPathIterator::Create(t.m_path);
    const std::vector<CSegmentRecord> records = Drain(input);
    CFlattenFilter* flatten = CFlattenFilter::Create(input, flatness, &device, true);
    ASSERT_TRUE(flatten->Rewind());

    size_t curveIndex = 0;
    CPointD current;
    int checkedCurves = 0;
    for (const CSegmentRecord& in : records)
    {
        const CSegmentRecord* batch = nullptr;
        int32_t count = 0;
        ASSERT_TRUE(flatten->Next(&batch, &count));
        if (in.kind != kSegmentQuad && in.kind != kSegmentCubic && in.kind != kSegmentArc)
        {
            ASSERT_EQ(count, 1);
            EXPECT_EQ(batch[0].kind, in.kind);
            if (in.kind != kSegmentClose)
                current = in.end;
            continue;
        }
        ASSERT_LT(curveIndex, t.m_curves.size());
        const Curve& curve = t.m_curves[curveIndex++];
        ASSERT_GE(count, 1);
        // Below the depth limit, so the tolerance alone decided.
        ASSERT_LT(count, 1024) << "curve " << curveIndex;

        std::vector<CPointD> polyline{current};
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(batch[i].kind, kSegmentLine);
            EXPECT_EQ(batch[i].subpath, in.subpath);
            EXPECT_LE(curve.VertexError(batch[i].end), 1e-9) << "curve " << curveIndex << " vertex " << i;
            polyline.push_back(batch[i].end);
        }
        EXPECT_LE(std::hypot(polyline.back().x - curve.At(1).x, polyline.back().y - curve.At(1).y), 1e-9);
        EXPECT_LE(std::hypot(polyline.front().x - curve.At(0).x, polyline.front().y - curve.At(0).y), 1e-9);
        for (CPointD& p : polyline)
            CMatrix3::MapPoint(&device, &p);

        // Dense samples of the curve, in device space, against the polyline;
        // the search starts at the segment that held the previous sample.
        const int samples = 4000;
        size_t segment = 0;
        double worst = 0.0;
        for (int k = 0; k <= samples; ++k)
        {
            CPointD q = curve.At(double(k) / samples);
            CMatrix3::MapPoint(&device, &q);
            double best = 1e300;
            size_t bestSegment = segment;
            for (size_t s = segment; s + 1 < polyline.size(); ++s)
            {
                const double dist = SegmentDistance(q, polyline[s], polyline[s + 1]);
                if (dist < best)
                {
                    best = dist;
                    bestSegment = s;
                }
                if (best <= allowed && s > segment + 2)
                    break;
            }
            segment = bestSegment;
            worst = std::max(worst, best);
        }
        EXPECT_LE(worst, allowed) << "curve " << curveIndex << " (kind " << curve.kind << ")";
        current = in.end;
        ++checkedCurves;
    }
    EXPECT_EQ(checkedCurves, static_cast<int>(t.m_curves.size()));
    const CSegmentRecord* batch = nullptr;
    int32_t count = 0;
    EXPECT_FALSE(flatten->Next(&batch, &count));
    ReleaseSource(flatten);
}

INSTANTIATE_TEST_SUITE_P(Flatness, FlattenDifferential,
                         testing::Values(FlatnessCase{"Default", 0.05}, FlatnessCase{"Fine", 1e-4}),
                         [](const testing::TestParamInfo<FlatnessCase>& info)
                         { return std::string(info.param.name); });

TEST(DashDifferential, OnLengthPerSubpathMatchesThePatternAlongThePath)
{
    CTestPath t;
    BuildPath(t);
    const CMatrix3 device = DeviceMatrix();
    struct
    {
        std::vector<double> dashes;
        double offset;
    } patterns[] = {{{7, 3, 2, 3}, 4.5}, {{5, 5}, -2.0}, {{0.7, 0.3}, 0.0}, {{12, 1, 0, 1}, 100.25}};
    for (const auto& pattern : patterns)
    {
        // The plain reference: each subpath's flattened length.
        CPathIterator* input = CPathIterator::Create(t.m_path);
        CFlattenFilter* flatten = CFlattenFilter::Create(input, 1e-3, &device, true);
        std::vector<double> lengths;
        {
            CPointD current, start;
            for (const CSegmentRecord& r : Drain(flatten))
            {
                if (r.kind == kSegmentMove)
                {
                    lengths.push_back(0.0);
                    start = current = r.end;
                    continue;
                }
                const CPointD target = r.kind == kSegmentClose ? start : r.end;
                lengths.back() += std::hypot(target.x - current.x, target.y - current.y);
                current = target;
            }
        }
        ASSERT_EQ(lengths.size(), 3u);

        CStrokePen pen;
        pen.SetDash(pattern.dashes.data(), static_cast<int32_t>(pattern.dashes.size()), pattern.offset);
        CDashFilter* dash = CDashFilter::Create(flatten, &pen, true);
        std::vector<double> onLengths(lengths.size(), 0.0);
        CPointD current;
        for (const CSegmentRecord& r : Drain(dash))
        {
            ASSERT_NE(r.kind, kSegmentClose);
            ASSERT_LT(r.subpath, 3);
            if (r.kind == kSegmentLine)
                onLengths[r.subpath] += std::hypot(r.end.x - current.x, r.end.y - current.y);
            current = r.end;
        }
        double sum = 0;
        for (double d : pattern.dashes)
            sum += d;
        double phase = std::fmod(pattern.offset, sum);
        if (phase < 0)
            phase += sum;
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            const double expected =
                PatternOnLength(pattern.dashes, phase + lengths[i]) - PatternOnLength(pattern.dashes, phase);
            EXPECT_NEAR(onLengths[i], expected, 1e-9) << "subpath " << i << " offset " << pattern.offset;
        }
        ReleaseSource(dash);
    }
}

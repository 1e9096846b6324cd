// Polygons with vertices on the 1/8-pixel grid through the raster coverage and
// the box filter at level 8, against each pixel's exact covered area (simple
// polygons) or a 16 x 16 supersampling (self-intersecting ones).
//
// Where an edge falls in a subsample column, the rasterizer rounds it to the
// nearest subsample row, and the non-zero rule covers the cells that a
// shallow edge runs through: each column of a pixel may gain between half a
// subsample row and one and a half. So a pixel that no edge comes within half
// a subsample of must come out exactly 0 or 255, and any other may differ
// from the exact area by 48 levels (one and a half subsample rows) per edge
// that comes that close; the supersampled reference adds up to a sixteenth
// of a pixel per edge of its own, 64 levels in all.
#include "CoverageFilters.h"
#include "RasterCoverage.h"
#include "support/RecordingSpanSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using vectortest::CRecordingSpanSink;

namespace
{
using Polygon = std::vector<CPointD>;

struct CReleaser
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};

// The polygon clipped to one side of an axis-parallel line.
Polygon ClipSide(const Polygon& in, int axis, double value, bool keepBelow)
{
    Polygon out;
    auto inside = [&](const CPointD& p)
    {
        const double v = axis == 0 ? p.x : p.y;
        return keepBelow ? v <= value : v >= value;
    };
    for (size_t i = 0; i < in.size(); ++i)
    {
        const CPointD& a = in[i];
        const CPointD& b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia)
            out.push_back(a);
        if (ia != ib)
        {
            const double va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
            const double t = (value - va) / (vb - va);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

double Area(const Polygon& p)
{
    double twice = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const CPointD& a = p[i];
        const CPointD& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

// The part of the pixel square (x, y) that a simple polygon covers.
double ExactCoverage(const Polygon& polygon, int x, int y)
{
    Polygon p = ClipSide(polygon, 0, x, false);
    p = ClipSide(p, 0, x + 1, true);
    p = ClipSide(p, 1, y, false);
    p = ClipSide(p, 1, y + 1, true);
    return p.size() < 3 ? 0.0 : Area(p);
}

int Winding(const Polygon& polygon, double px, double py)
{
    int w = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const CPointD& a = polygon[i];
        const CPointD& b = polygon[(i + 1) % polygon.size()];
        const double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py && b.y > py && side > 0)
            ++w;
        else if (a.y > py && b.y <= py && side < 0)
            --w;
    }
    return w;
}

// 16 x 16 samples at the centres of the sub-squares of pixel (x, y).
double SupersampledCoverage(const Polygon& polygon, int x, int y, bool evenOdd)
{
    int inside = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
        {
            const int w = Winding(polygon, x + (i + 0.5) / 16.0, y + (j + 0.5) / 16.0);
            inside += evenOdd ? (w & 1) : (w != 0);
        }
    return inside / 256.0;
}

// Half a subsample at level 8.
constexpr double kRoundingMargin = 1.0 / 16.0;

// True when the closed segment meets the closed pixel square widened by the
// rounding margin.
bool Touches(const CPointD& a, const CPointD& b, int x, int y)
{
    double t0 = 0.0, t1 = 1.0;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double p0[2] = {a.x, a.y};
    const double lo[2] = {x - kRoundingMargin, y - kRoundingMargin};
    const double hi[2] = {x + 1.0 + kRoundingMargin, y + 1.0 + kRoundingMargin};
    for (int k = 0; k < 2; ++k)
    {
        if (d[k] == 0.0)
        {
            if (p0[k] < lo[k] || p0[k] > hi[k])
                return false;
            continue;
        }
        double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

int TouchingEdges(const Polygon& polygon, int x, int y)
{
    int n = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        n += Touches(polygon[i], polygon[(i + 1) % polygon.size()], x, y);
    return n;
}

struct DifferentialCase
{
    std::string name;
    Polygon polygon;
    int width; // coverage, pixels
    int height;
    bool simple; // exact areas apply; else the supersampled reference
};

Polygon Star()
{
    Polygon p;
    for (int k = 0; k < 5; ++k)
    {
        const double angle = (-90.0 + 144.0 * k) * 3.14159265358979323846 / 180.0;
        p.push_back({std::round((8.0 + 7.0 * std::cos(angle)) * 8.0) / 8.0,
                     std::round((8.0 + 7.0 * std::sin(angle)) * 8.0) / 8.0});
    }
    return p;
}

// Twenty teeth with slanted sides and tops on a bar: 40 crossings a row.
Polygon Comb()
{
    Polygon p{{1, 9}};
    for (int t = 0; t < 20; ++t)
    {
        const double x = 1 + 2 * t;
        p.push_back({x + 0.125, 1.25});
        p.push_back({x + 0.875, 1.5});
        p.push_back({x + 1, 8});
        p.push_back({x + 2, 8});
    }
    p.push_back({41, 9});
    return p;
}

std::vector<DifferentialCase> Cases()
{
    return {
        {"Concave", {{1, 1}, {10.5, 2.25}, {6.125, 5}, {10, 9.5}, {1.375, 8}}, 12, 11, true},
        {"ThinSliver", {{1, 1}, {20, 1.25}, {1, 1.5}}, 22, 3, true},
        {"SteepSliver", {{3, 0.5}, {3.375, 12}, {3.125, 0.75}}, 6, 13, true},
        {"Star", Star(), 16, 16, false},
        {"Comb", Comb(), 43, 10, true},
        {"CombInALargeGrid", Comb(), 43, 3100, true}, // 8.5 million cells: busy rows as lists
    };
}

class CoverageDifferential : public testing::TestWithParam<std::tuple<DifferentialCase, int32_t>>
{
};

TEST_P(CoverageDifferential, BoxFilterMatchesTheCoveredArea)
{
    const DifferentialCase& c = std::get<0>(GetParam());
    const int32_t fillRule = std::get<1>(GetParam());
    std::unique_ptr<CRasterCoverage, CReleaser> coverage(
        CRasterCoverage::Create({0, 0, c.width, c.height}, fillRule, 8, true, 0));
    ASSERT_NE(coverage, nullptr);
    {
        std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
        sink->MoveTo(c.polygon[0], nullptr);
        for (size_t i = 1; i < c.polygon.size(); ++i)
            sink->LineTo(c.polygon[i], nullptr);
        sink->Close(nullptr);
    }
    CRecordingSpanSink sink;
    RenderCoverage(coverage.get(), &sink, COVERAGE_FILTER_BOX);

    const int rows = std::min(c.height, 12);
    int checked = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            const double reference = c.simple ? ExactCoverage(c.polygon, x, y)
                                              : SupersampledCoverage(c.polygon, x, y, fillRule != 0);
            const int got = sink.At(x, y);
            const int touching = TouchingEdges(c.polygon, x, y);
            EXPECT_LE(sink.WritesAt(x, y), 1) << x << "," << y;
            if (touching == 0)
                EXPECT_EQ(got, reference > 0.5 ? 255 : 0) << c.name << " pixel " << x << "," << y;
            else
                EXPECT_LE(std::fabs(got - 255.0 * reference), (c.simple ? 48.0 : 64.0) * touching)
                    << c.name << " pixel " << x << "," << y << " reference " << 255.0 * reference << " edges "
                    << touching << "\n"
                    << sink.Dump(std::max(0, x - 3), std::max(0, y - 2), std::min(c.width, x + 4), y + 3);
            ++checked;
        }
    EXPECT_GT(checked, 0);
    EXPECT_GT(sink.CoveredCount(), 0);
    // Nothing below the rows the shape reaches.
    for (int y = rows; y < c.height; ++y)
        EXPECT_EQ(sink.At(0, y), 0);
}

// The comb's busy rows are per-column counters in a small grid and cell lists
// in a large one: the pixels come out the same.
TEST(CoverageDifferentialForms, CombGivesTheSamePixelsInBothRowForms)
{
    CRecordingSpanSink sinks[2];
    const int heights[2] = {10, 3100};
    for (int k = 0; k < 2; ++k)
    {
        std::unique_ptr<CRasterCoverage, CReleaser> coverage(
            CRasterCoverage::Create({0, 0, 43, heights[k]}, 0, 8, false, 0));
        ASSERT_NE(coverage, nullptr);
        EXPECT_EQ(coverage->Rasterizer().PerColumnAllowed(), k == 0);
        std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
        const Polygon comb = Comb();
        sink->MoveTo(comb[0], nullptr);
        for (size_t i = 1; i < comb.size(); ++i)
            sink->LineTo(comb[i], nullptr);
        sink->Close(nullptr);
        RenderCoverage(coverage.get(), &sinks[k], COVERAGE_FILTER_BOX);
    }
    EXPECT_EQ(sinks[0].Dump(0, 0, 43, 10), sinks[1].Dump(0, 0, 43, 10));
}

std::string CaseName(const testing::TestParamInfo<std::tuple<DifferentialCase, int32_t>>& info)
{
    return std::get<0>(info.param).name + (std::get<1>(info.param) == 0 ? "NonZero" : "EvenOdd");
}

INSTANTIATE_TEST_SUITE_P(Polygons, CoverageDifferential,
                         testing::Combine(testing::ValuesIn(Cases()), testing::Values(0, 1)), CaseName);
} // namespace

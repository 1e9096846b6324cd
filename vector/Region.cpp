#include "Region.h"

#include "CoverageFilters.h"
#include "Path.h"
#include "PathBounds.h"
#include "PathIterator.h"
#include "PathSink.h"
#include "RasterCoverage.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr double kRegionTolerance = 1e-8;
// Coordinates that stay this far inside the int range.
constexpr double kIntLimit = 2147483000.0;

bool WithinInt(double v)
{
    return std::fabs(v) < kIntLimit; // false for values that are not numbers
}

bool BoxWithinInt(const CRectD& box, double factor)
{
    return WithinInt(box.x0 * factor) && WithinInt(box.y0 * factor) && WithinInt(box.x1 * factor) &&
           WithinInt(box.y1 * factor);
}

// v x 255 rounded half away from zero, within 0..255.
BYTE K(double v)
{
    const LONG k = RoundHalfAway(v * 255.0);
    return static_cast<BYTE>(std::clamp<LONG>(k, 0, 255));
}

bool IsWhole(double f)
{
    return std::fabs(f - 1.0) < kRegionTolerance;
}

bool IsEmptyFraction(double f)
{
    return std::fabs(f) < kRegionTolerance;
}

bool SameValue(double a, double b)
{
    return std::fabs(a - b) < kRegionTolerance;
}
} // namespace

// ---- CRegionPolygon ----------------------------------------------------------

bool CRegionPolygon::RenderSpans(VSpanSink* sink, int32_t filterType)
{
    RenderCoverage(m_coverage, sink, filterType);
    return true;
}

CRegion* CRegionPolygon::ToSpanRegion(int32_t filterType)
{
    return m_coverage ? BuildSpanRegion(m_coverage, filterType) : nullptr;
}

RECT* CRegionPolygon::GetBounds(RECT* bounds)
{
    if (m_coverage)
        return m_coverage->GetBounds(bounds);
    *bounds = {0, 0, 0, 0};
    return bounds;
}

void CRegionPolygon::Offset(int32_t dx, int32_t dy)
{
    if (m_coverage)
        m_coverage->Offset(dx, dy);
}

// ---- CRegionRect -------------------------------------------------------------

CRegionRect::CRegionRect(double x0, double y0, double x1, double y1) : m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1)
{
    UpdateBounds();
}

void CRegionRect::UpdateBounds()
{
    CRectD rect;
    rect.Set(m_x0, m_y0, m_x1, m_y1);
    rect.ToCoveringRect(&m_bounds);
}

namespace
{
// How the pixels first..last - 1 of one axis share the interval [lo, hi):
// a partial first pixel, whole pixels, a partial last pixel. An interval
// within one pixel makes that pixel the first part, of the interval's own
// length.
struct CAxisSplit
{
    bool firstPart = false;
    double firstFraction = 0.0;
    int32_t whole = 0;
    bool lastPart = false;
    double lastFraction = 0.0;
};

CAxisSplit SplitAxis(double lo, double hi, LONG first, LONG last)
{
    CAxisSplit split;
    const LONG pixels = last - first;
    if (pixels == 1)
    {
        split.firstPart = true;
        split.firstFraction = hi - lo;
        return split;
    }
    split.firstFraction = 1.0 - (lo - first);
    split.lastFraction = hi - std::floor(hi);
    split.firstPart = !IsWhole(split.firstFraction);
    split.lastPart = !IsEmptyFraction(split.lastFraction);
    split.whole = std::max<int32_t>(pixels - (split.firstPart ? 1 : 0) - (split.lastPart ? 1 : 0), 0);
    return split;
}
} // namespace

void CRegionRect::RenderRow(VSpanSink* sink, int32_t y, double fy) const
{
    if (m_bounds.right <= m_bounds.left)
        return;
    const CAxisSplit columns = SplitAxis(m_x0, m_x1, m_bounds.left, m_bounds.right);
    int32_t x = m_bounds.left;
    if (columns.firstPart)
        sink->Span(x++, y, K(columns.firstFraction * fy), 1);
    if (columns.whole > 0)
        sink->Span(x, y, K(fy), columns.whole);
    if (columns.lastPart)
        sink->Span(x + columns.whole, y, K(columns.lastFraction * fy), 1);
}

bool CRegionRect::RenderSpans(VSpanSink* sink, int32_t)
{
    if (!sink || m_bounds.bottom <= m_bounds.top)
        return true;
    const CAxisSplit rows = SplitAxis(m_y0, m_y1, m_bounds.top, m_bounds.bottom);
    int32_t y = m_bounds.top;
    if (rows.firstPart)
        RenderRow(sink, y++, rows.firstFraction);
    for (int32_t i = 0; i < rows.whole; ++i)
        RenderRow(sink, y++, 1.0);
    if (rows.lastPart)
        RenderRow(sink, y, rows.lastFraction);
    return true;
}

RECT* CRegionRect::GetBounds(RECT* bounds)
{
    *bounds = m_bounds;
    return bounds;
}

void CRegionRect::Offset(int32_t dx, int32_t dy)
{
    m_x0 += dx;
    m_x1 += dx;
    m_y0 += dy;
    m_y1 += dy;
    UpdateBounds();
}

bool CRegionRect::HitRect(const RECT& rect)
{
    return IntersectRects(nullptr, &m_bounds, &rect);
}

// ---- CRegionSpans ------------------------------------------------------------

CRegionSpans* CRegionSpans::Create(int32_t left, int32_t top, int32_t width, int32_t height)
{
    CRegionSpans* region = new (std::nothrow) CRegionSpans();
    if (!region)
        return nullptr;
    region->m_left = left;
    region->m_top = top;
    region->m_width = std::max(width, 0);
    region->m_height = std::max(height, 0);
    region->m_rows.reset(new (std::nothrow) CSpanRecord*[std::max(region->m_height, 1)]());
    if (!region->m_rows)
    {
        delete region;
        return nullptr;
    }
    return region;
}

CRegionSpans::~CRegionSpans()
{
    if (m_rows)
        for (int32_t i = 0; i < m_height; ++i)
            delete[] m_rows[i];
}

void CRegionSpans::SetRow(int32_t i, CSpanRecord* records)
{
    delete[] m_rows[i];
    m_rows[i] = records;
}

bool CRegionSpans::RenderSpans(VSpanSink* sink, int32_t)
{
    if (!sink)
        return true;
    for (int32_t i = 0; i < m_height; ++i)
        for (const CSpanRecord* r = m_rows[i]; r && r->length >= 1; ++r)
            sink->Span(m_left + r->x, m_top + i, r->coverage, r->length);
    return true;
}

RECT* CRegionSpans::GetBounds(RECT* bounds)
{
    *bounds = {m_left, m_top, m_left + m_width, m_top + m_height};
    return bounds;
}

void CRegionSpans::Offset(int32_t dx, int32_t dy)
{
    m_left += dx;
    m_top += dy;
}

bool CRegionSpans::HitRect(const RECT& rect)
{
    RECT bounds;
    GetBounds(&bounds);
    RECT hit;
    if (!IntersectRects(&hit, &rect, &bounds))
        return false;
    const int32_t x0 = hit.left - m_left, x1 = hit.right - m_left;
    for (int32_t y = hit.top; y < hit.bottom; ++y)
        for (const CSpanRecord* r = m_rows[y - m_top]; r && r->length >= 1; ++r)
            if (r->x < x1 && r->x + r->length > x0)
                return true;
    return false;
}

// ---- CSpanCollector ----------------------------------------------------------

bool CSpanCollector::Begin(CRegionSpans* region)
{
    m_region = region;
    m_pendingCapacity = 2 * region->Width();
    m_pending.reset(new (std::nothrow) CSpanRecord[std::max(m_pendingCapacity, 1)]);
    m_pendingCount = 0;
    m_currentRow = -1;
    return m_pending != nullptr;
}

CSpanCollector::~CSpanCollector()
{
    CRefObject::Release(m_region);
}

void CSpanCollector::Span(int32_t x, int32_t y, BYTE coverage, int32_t length)
{
    if (!m_region)
        return;
    const int32_t row = y - m_region->Top();
    if (row < 0 || row >= m_region->Height())
        return;
    if (row != m_currentRow && m_pendingCount > 0)
        FlushRow();
    m_currentRow = row;
    if (length < 1 || !m_region)
        return;
    x -= m_region->Left();
    if (m_pendingCount > 0)
    {
        CSpanRecord& last = m_pending[m_pendingCount - 1];
        if (last.coverage == coverage && std::max(last.x, x) < std::min(last.x + last.length, x + length))
        {
            const int32_t end = std::max(last.x + last.length, x + length);
            last.x = std::min(last.x, x);
            last.length = end - last.x;
            return;
        }
    }
    if (m_pendingCount < m_pendingCapacity)
        m_pending[m_pendingCount++] = {x, length, coverage};
}

void CSpanCollector::FlushRow()
{
    // A row that comes back after another keeps what it had.
    const CSpanRecord* old = m_region->Row(m_currentRow);
    int32_t oldCount = 0;
    while (old && old[oldCount].length >= 1)
        ++oldCount;
    CSpanRecord* records = new (std::nothrow) CSpanRecord[oldCount + m_pendingCount + 1];
    if (!records)
    {
        CRefObject::Release(m_region);
        m_region = nullptr;
        m_pendingCount = 0;
        return;
    }
    std::copy(old, old + oldCount, records);
    std::copy(m_pending.get(), m_pending.get() + m_pendingCount, records + oldCount);
    records[oldCount + m_pendingCount] = {0, 0, 0};
    m_region->SetRow(m_currentRow, records);
    m_pendingCount = 0;
}

CRegionSpans* CSpanCollector::Finish()
{
    if (m_region && m_pendingCount > 0)
        FlushRow();
    CRegionSpans* region = m_region;
    m_region = nullptr;
    return region;
}

// ---- Makers ------------------------------------------------------------------

CRegionSpans* BuildSpanRegion(CCoverage* coverage, int32_t filterType)
{
    if (!coverage)
        return nullptr;
    RECT bounds;
    coverage->GetBounds(&bounds);
    CRegionSpans* region =
        CRegionSpans::Create(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (!region)
        return nullptr;
    CSpanCollector collector;
    if (!collector.Begin(region))
        return nullptr; // the collector releases the region
    RenderCoverage(coverage, &collector, filterType);
    return collector.Finish();
}

CRegion* BuildRegionFromPath(VSegmentSource* source, int32_t mode, const CRenderSettings* settings,
                             const RECT* clip, const CMatrix3* matrix, RECT* outRect, bool useScratch)
{
    if (outRect)
        *outRect = {0, 0, 0, 0};
    if (!source)
        return nullptr;
    if (!settings)
        settings = GetDefaultRenderSettings();
    const bool hairline = mode == 3;

    CRectD box;
    if (!GetPathBounds(&box, source, matrix, !hairline) && !(hairline && box.CountNonEmptyAxes() == 1))
        return nullptr;
    box.x1 += 1.0;
    box.y1 += 1.0;
    const double level = std::max(settings->m_subsampleLevel, 1);
    if (!BoxWithinInt(box, 1.0) || !BoxWithinInt(box, level))
        return nullptr;

    if (clip && clip->left == 0 && clip->top == 0 && clip->right == 0 && clip->bottom == 0)
        clip = nullptr;
    RECT covering;
    box.ToCoveringRect(&covering);
    RECT visible;
    if (!IntersectRects(&visible, &covering, clip))
    {
        if (outRect)
            *outRect = visible;
        return nullptr;
    }
    if (outRect)
        *outRect = visible;

    RECT coverageRect = covering;
    if (clip)
    {
        const RECT widened{clip->left, clip->top, clip->right + 1, clip->bottom + 1};
        if (!IntersectRects(&coverageRect, &covering, &widened))
            return nullptr;
    }
    if (coverageRect.right <= coverageRect.left || coverageRect.bottom <= coverageRect.top)
        return nullptr;
    if (int64_t{coverageRect.right} - coverageRect.left > kMaxRegionSide ||
        int64_t{coverageRect.bottom} - coverageRect.top > kMaxRegionSide)
        return nullptr;

    CRasterCoverage* coverage = CRasterCoverage::Create(coverageRect, settings->m_fillRule,
                                                        settings->m_subsampleLevel, useScratch, mode);
    if (!coverage)
        return nullptr;
    VPathSink* sink = coverage->NewPathSink();
    if (!sink)
    {
        CRefObject::Release(coverage);
        return nullptr;
    }
    sink->AppendSource(source, matrix, !hairline);
    delete sink;
    CRegionPolygon* region = new (std::nothrow) CRegionPolygon(coverage);
    if (!region)
        CRefObject::Release(coverage);
    return region;
}

CRegion* MakeRectRegion(const CRectD& rect, const CRenderSettings* settings, const RECT* clip,
                        const CMatrix3* matrix, bool useScratch)
{
    // (x0, y0), (x1, y0), (x0, y1), (x1, y1)
    CPointD c[4] = {{rect.x0, rect.y0}, {rect.x1, rect.y0}, {rect.x0, rect.y1}, {rect.x1, rect.y1}};
    CMatrix3::MapPointsInPlace(matrix, c, 4);
    const bool upright = SameValue(c[0].x, c[2].x) && SameValue(c[1].x, c[3].x) &&
                         SameValue(c[0].y, c[1].y) && SameValue(c[2].y, c[3].y) && c[0].y < c[2].y &&
                         c[0].x < c[1].x;
    if (upright)
    {
        CRectD mapped;
        mapped.Set(c[0].x, c[0].y, c[3].x, c[3].y);
        if (!BoxWithinInt(mapped, 1.0))
            return nullptr;
        return new (std::nothrow) CRegionRect(c[0].x, c[0].y, c[3].x, c[3].y);
    }
    CPath* path = CreateRectPath(rect.x0, rect.y0, rect.x1, rect.y1);
    if (!path)
        return nullptr;
    CPathIterator* iterator = CPathIterator::Create(path);
    CRegion* region =
        iterator ? BuildRegionFromPath(iterator, 0, settings, clip, matrix, nullptr, useScratch) : nullptr;
    CRefObject::Release(iterator);
    CRefObject::Release(path);
    return region;
}

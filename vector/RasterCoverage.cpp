#include "RasterCoverage.h"

#include "Matrix3.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
// Coordinates of mapped points are limited to this before clipping, so that
// infinities become far but finite points.
constexpr double kFarCoordinate = 1e18;

bool WithinRectLimit(int64_t v)
{
    return v >= -kCoverageRectLimit && v <= kCoverageRectLimit;
}

// Room for the spans of one row: the width, and at least 10.
int32_t SpanCapacity(int32_t width)
{
    return std::max(width, 10);
}
} // namespace

CRasterCoverage* CRasterCoverage::Create(const RECT& pixelRect, int32_t fillRule, int32_t level,
                                         bool useScratch, int32_t mode)
{
    if (level < 2)
        level = 1;
    const int64_t left = int64_t{pixelRect.left} * level, top = int64_t{pixelRect.top} * level;
    const int64_t right = int64_t{pixelRect.right} * level, bottom = int64_t{pixelRect.bottom} * level;
    if (!WithinRectLimit(left) || !WithinRectLimit(top) || !WithinRectLimit(right) ||
        !WithinRectLimit(bottom))
        return nullptr;
    CRasterCoverage* coverage = new (std::nothrow) CRasterCoverage();
    if (coverage == nullptr)
        return nullptr;
    coverage->m_rect = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                        static_cast<LONG>(bottom)};
    coverage->m_width = static_cast<int32_t>(right - left);
    coverage->m_level = level;
    coverage->m_fillRule = fillRule;
    coverage->m_mode = mode;
    coverage->m_useScratch = useScratch ? 1 : 0;
    if (!coverage->m_rasterizer.Init(static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top),
                                     useScratch))
    {
        CRefObject::Release(coverage);
        return nullptr;
    }
    return coverage;
}

RECT* CRasterCoverage::GetBounds(RECT* bounds)
{
    bounds->left = MulDiv(m_rect.left, 1, m_level);
    bounds->top = MulDiv(m_rect.top, 1, m_level);
    bounds->right = MulDiv(m_rect.right, 1, m_level);
    bounds->bottom = MulDiv(m_rect.bottom, 1, m_level);
    return bounds;
}

void CRasterCoverage::Offset(int32_t dx, int32_t dy)
{
    const int64_t mx = int64_t{dx} * m_level, my = int64_t{dy} * m_level;
    const int64_t left = m_rect.left + mx, right = m_rect.right + mx;
    const int64_t top = m_rect.top + my, bottom = m_rect.bottom + my;
    if (!WithinRectLimit(left) || !WithinRectLimit(top) || !WithinRectLimit(right) ||
        !WithinRectLimit(bottom))
        return;
    m_rect = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
              static_cast<LONG>(bottom)};
}

uint32_t CRasterCoverage::BuildRow(int32_t y, CSpan* spans, int32_t* count)
{
    *count = 0;
    CRasterRow* row = y >= 0 ? m_rasterizer.Row(y) : nullptr;
    if (row == nullptr)
        return 0;
    const int32_t width = m_rasterizer.Width();
    if (m_mode == 3)
        return row->HairlineSpans(spans, count, width, 0);
    if (m_fillRule == 0)
        return row->NonZeroSpans(spans, count, width, 0);
    return row->EvenOddSpans(spans, count, width, 0);
}

bool CRasterCoverage::IntersectsRect(const CRectD& rect)
{
    const int32_t height = m_rasterizer.Height();
    if (height == 0)
        return false;
    const double x0 = std::max(rect.x0 * m_level, double(m_rect.left));
    const double y0 = std::max(rect.y0 * m_level, double(m_rect.top));
    const double x1 = std::min(rect.x1 * m_level, double(m_rect.right));
    const double y1 = std::min(rect.y1 * m_level, double(m_rect.bottom));
    if (!(x0 < x1) || !(y0 < y1))
        return false;
    const int32_t first = static_cast<int32_t>(y0 - m_rect.top);
    const int32_t last = std::min(static_cast<int32_t>(y1 - m_rect.top), height - 1);
    const double right = rect.x1 * m_level - m_rect.left;
    const double left = rect.x0 * m_level - m_rect.left;
    CByteBuffer buffer;
    if (buffer.Allocate(SpanCapacity(m_width) * static_cast<int>(sizeof(CSpan))) != 0)
        return false;
    auto* spans = reinterpret_cast<CSpan*>(buffer.Data());
    const int32_t width = m_rasterizer.Width();
    for (int32_t y = first; y <= last; ++y)
    {
        CRasterRow* row = m_rasterizer.Row(y);
        int32_t count = 0;
        if (m_fillRule == 1)
            row->EvenOddSpans(spans, &count, width, 0);
        else
            row->NonZeroSpans(spans, &count, width, 0);
        for (int32_t i = 0; i < count; ++i)
            if (spans[i].start < right && spans[i].end >= left)
                return true;
    }
    return false;
}

VSpanIterator* CRasterCoverage::NewSpanIterator()
{
    return CSpanIterator::Create(this);
}

VPathSink* CRasterCoverage::NewPathSink()
{
    return new (std::nothrow) CCoveragePathSink(this);
}

// ---- the path sink --------------------------------------------------------------

CCoveragePathSink::CCoveragePathSink(CRasterCoverage* coverage)
    : m_rect(coverage->SubsampleRect()), m_coverage(coverage), m_last{double(coverage->SubsampleRect().left),
                                                                      double(coverage->SubsampleRect().top)}
{
}

bool CCoveragePathSink::ToSubsample(const CPointD& point, const CMatrix3* matrix, CPointD* out) const
{
    CPointD p = point;
    if (matrix != nullptr)
        CMatrix3::MapPoint(matrix, &p);
    const double level = m_coverage->GetSubsampleLevel();
    p.x *= level;
    p.y *= level;
    if (std::isnan(p.x) || std::isnan(p.y))
        return false;
    out->x = std::clamp(p.x, -kFarCoordinate, kFarCoordinate);
    out->y = std::clamp(p.y, -kFarCoordinate, kFarCoordinate);
    return true;
}

bool CCoveragePathSink::InBox(const CPointD& a) const
{
    const double limit = double(kGridCoordinateLimit);
    return a.x >= m_rect.left - limit && a.x <= m_rect.left + limit && a.y >= m_rect.top - limit &&
           a.y <= m_rect.top + limit;
}

CPointD CCoveragePathSink::Clamp(const CPointD& a) const
{
    const double limit = double(kGridCoordinateLimit);
    return {std::clamp(a.x, m_rect.left - limit, m_rect.left + limit),
            std::clamp(a.y, m_rect.top - limit, m_rect.top + limit)};
}

void CCoveragePathSink::ToGrid(const CPointD& a, int32_t* x, int32_t* y) const
{
    *x = static_cast<int32_t>(static_cast<int64_t>(a.x) - m_rect.left);
    *y = static_cast<int32_t>(static_cast<int64_t>(a.y) - m_rect.top);
}

bool CCoveragePathSink::MoveTo(const CPointD& point, const CMatrix3* matrix)
{
    m_currentPoint = point;
    m_startPoint = point;
    CPointD a;
    if (!ToSubsample(point, matrix, &a))
        return true;
    int32_t x = 0, y = 0;
    ToGrid(Clamp(a), &x, &y);
    m_coverage->Rasterizer().MoveTo(x, y);
    m_last = a;
    return true;
}

bool CCoveragePathSink::LineTo(const CPointD& point, const CMatrix3* matrix)
{
    m_currentPoint = point;
    CPointD a1;
    if (!ToSubsample(point, matrix, &a1))
        return true;
    CCellRasterizer& rasterizer = m_coverage->Rasterizer();
    int32_t x = 0, y = 0;
    const CPointD a0 = m_last;
    m_last = a1;
    if (!InBox(a0) || !InBox(a1))
    {
        // Where the line crosses the box's edges it turns to run along them:
        // each point of the line is moved into the box coordinate by
        // coordinate, which changes no winding inside.
        const double limit = double(kGridCoordinateLimit);
        const double edges[4] = {m_rect.left - limit, m_rect.left + limit, m_rect.top - limit,
                                 m_rect.top + limit};
        double cuts[4];
        int n = 0;
        for (int k = 0; k < 4; ++k)
        {
            const double from = k < 2 ? a0.x : a0.y;
            const double to = k < 2 ? a1.x : a1.y;
            if (from == to)
                continue;
            const double t = (edges[k] - from) / (to - from);
            if (t > 0.0 && t < 1.0)
                cuts[n++] = t;
        }
        for (int k = 1; k < n; ++k) // at most four: insertion
            for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j)
                std::swap(cuts[j], cuts[j - 1]);
        for (int k = 0; k < n; ++k)
        {
            const CPointD at{a0.x + cuts[k] * (a1.x - a0.x), a0.y + cuts[k] * (a1.y - a0.y)};
            ToGrid(Clamp(at), &x, &y);
            rasterizer.LineTo(x, y);
        }
    }
    ToGrid(Clamp(a1), &x, &y);
    rasterizer.LineTo(x, y);
    return true;
}

// ---- the span iterator ----------------------------------------------------------

CSpanIterator* CSpanIterator::Create(CRasterCoverage* coverage)
{
    CSpanIterator* iterator = new (std::nothrow) CSpanIterator(coverage);
    if (iterator == nullptr)
        return nullptr;
    const RECT& rect = coverage->SubsampleRect();
    iterator->m_width = rect.right - rect.left;
    iterator->m_height = rect.bottom - rect.top;
    const int64_t bytes = int64_t{SpanCapacity(iterator->m_width)} * int64_t{sizeof(CSpan)};
    if (bytes > INT_MAX || iterator->m_spans.Allocate(static_cast<int>(bytes)) != 0)
    {
        CRefObject::Release(iterator);
        return nullptr;
    }
    CCellRasterizer& rasterizer = coverage->Rasterizer();
    const int32_t rows = rasterizer.Height();
    iterator->m_firstTouched = iterator->m_height;
    for (int32_t y = 0; y < rows; ++y)
        if (!rasterizer.Row(y)->total.IsZero())
        {
            iterator->m_firstTouched = y;
            break;
        }
    iterator->m_lastTouched = 0;
    for (int32_t y = rows - 1; y >= 1; --y)
        if (!rasterizer.Row(y)->total.IsZero())
        {
            iterator->m_lastTouched = y;
            break;
        }
    const int32_t level = coverage->GetSubsampleLevel();
    iterator->m_stopEarly = level > 1 && iterator->m_lastTouched > iterator->m_firstTouched &&
                                    iterator->m_lastTouched % level == 0
                                ? 1
                                : 0;
    return iterator;
}

bool CSpanIterator::NextRow(const CSpan** spans, int32_t* count)
{
    auto* buffer = reinterpret_cast<CSpan*>(m_spans.Data());
    *spans = buffer;
    *count = 0;
    if (m_row >= m_height)
        return false;
    ++m_row;
    m_coverage->BuildRow(m_row, buffer, count);
    if (m_coverage->GetSubsampleLevel() == 1)
    {
        for (int32_t i = 0; i < *count; ++i)
            ++buffer[i].end;
        return true;
    }
    if (m_stopEarly != 0 && m_row >= m_lastTouched)
    {
        *count = 0;
        return false;
    }
    return true;
}

void CSpanIterator::GetInfo(int32_t* horizontalFactor, int32_t* verticalFactor, int32_t* rowCount, RECT* rect)
{
    const int32_t level = m_coverage->GetSubsampleLevel();
    *horizontalFactor = level;
    *verticalFactor = level;
    *rowCount = m_height;
    *rect = m_coverage->SubsampleRect();
}

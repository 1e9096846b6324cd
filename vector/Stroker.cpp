#include "Stroker.h"

#include "CapShapes.h"
#include "DashFilter.h"
#include "FlattenFilter.h"
#include "HairlineSource.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr double kStrokeTolerance = 1e-8;
// The inner side of a turn is allowed this much of h, so it is bevelled.
constexpr double kInnerMiterAllowance = 0.01;
constexpr double kWidthModeShrink = 0.999999;
constexpr int32_t kOutlineCapacity = 20;

bool EndOfStream(const CSegmentRecord** records, int32_t* count)
{
    *records = nullptr;
    *count = 0;
    return false;
}

bool SamePoint(const CPointD& a, const CPointD& b)
{
    return std::fabs(a.x - b.x) < kStrokeTolerance && std::fabs(a.y - b.y) < kStrokeTolerance;
}

CPointD Minus(const CPointD& a, const CPointD& b)
{
    return {a.x - b.x, a.y - b.y};
}

// The join at v between the segments from p and to n: its points, their
// count (0 when a segment has no length or the join kind is unknown).
int BuildJoin(CPointD out[kJoinBufferSize], int32_t join, double h, double miterLimit, const CPointD& p,
              const CPointD& v, const CPointD& n)
{
    CPointD uP;
    CPointD uN;
    if (!SegmentVector(&uP, 1.0, p, v) || !SegmentVector(&uN, 1.0, n, v))
        return 0;
    CPointD nP;
    CPointD nN;
    SegmentNormal(&nP, h, p, v);
    SegmentNormal(&nN, h, v, n);
    const CPointD bevel0 = Minus(v, nP);
    const CPointD bevel1 = Minus(v, nN);
    switch (join)
    {
    case kLineJoinMiter:
    {
        const double cross = uN.y * uP.x - uN.x * uP.y;
        const double t = cross > 0.0 ? 1.0 : (cross < 0.0 ? -1.0 : 0.0);
        const double r = VectorLength(Minus(uP, uN));
        const double allowed = t > 0.0 ? kInnerMiterAllowance * h : miterLimit * h;
        const double miterLength = r / 2.0 < kStrokeTolerance ? 2.0 * allowed : h / (r / 2.0);
        CPointD offset;
        if (allowed >= miterLength &&
            SetVectorLength(&offset, -(miterLength * t), {uP.x + uN.x, uP.y + uN.y}))
        {
            out[0] = {v.x + offset.x, v.y + offset.y};
            return 1;
        }
        out[0] = bevel0;
        out[1] = bevel1;
        return 2;
    }
    case kLineJoinRound:
    case kLineJoinBevel:
        out[0] = bevel0;
        out[1] = bevel1;
        return 2;
    default:
        return 0;
    }
}

// Writes a built join: the first point with MoveTo or LineTo, then the rest
// by the join's kind.
void EmitJoin(VPathSink* sink, const CPointD* points, int count, int32_t join, double h, bool lineFirst,
              const CMatrix3* matrix)
{
    if (count == 0)
        return;
    if (lineFirst)
        sink->LineTo(points[0], matrix);
    else
        sink->MoveTo(points[0], matrix);
    if (count < 2)
        return;
    if (join == kLineJoinRound)
        sink->ArcTo({h, h}, 0.0, 0, 1, points[1], matrix);
    else
        sink->LineTo(points[1], matrix);
}
} // namespace

// ---- TrimClosedPolyline ------------------------------------------------------

void TrimClosedPolyline(CPointD* points, int32_t* count)
{
    int32_t n = *count;
    while (n > 1 && SamePoint(points[n - 1], points[0]))
        --n;
    while (n > 2)
    {
        if (SamePoint(points[n - 1], points[0]))
            --n;
        else if (CPointD::IsStraightThrough(points[n - 2], points[n - 1], points[0]))
            --n;
        else if (CPointD::IsStraightThrough(points[n - 1], points[0], points[1]))
        {
            points[0] = points[n - 1];
            --n;
        }
        else
            break;
    }
    *count = n;
}

// ---- CStrokeOutlineSource ----------------------------------------------------

CStrokeOutlineSource* CStrokeOutlineSource::Create(const CPointD* points, int32_t count, int32_t subpathIndex,
                                                   bool ring, const CStrokePen* pen, int32_t startCap,
                                                   int32_t endCap, const CMatrix3* matrix)
{
    if (!pen)
        return nullptr;
    CStrokeOutlineSource* outline = new (std::nothrow) CStrokeOutlineSource();
    if (!outline)
        return nullptr;
    outline->m_subpathIndex = subpathIndex;
    outline->m_ring = ring;
    outline->m_pen = pen;
    if (matrix && !CMatrix3::IsIdentity(matrix))
    {
        outline->m_matrixCopy = *matrix;
        outline->m_matrix = &outline->m_matrixCopy;
    }
    outline->m_points = points;
    outline->m_count = points ? count : 0;
    outline->m_startCap = startCap;
    outline->m_endCap = endCap;
    if (!outline->Rewind())
    {
        CRefObject::Release(outline);
        return nullptr;
    }
    return outline;
}

bool CStrokeOutlineSource::Rewind()
{
    if (m_buffer.GetCapacity() < kOutlineCapacity && !m_buffer.SetCapacity(kOutlineCapacity))
        return false;
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    m_buffer.Next(&records, &count); // drops what an earlier walk left
    m_buffer.Rewind();
    m_buffer.SetSubpathIndex(m_subpathIndex);
    m_buffer.SetClosed(m_ring);
    m_position = 0;
    m_direction = 1;
    m_started = false;
    m_done = false;
    return true;
}

bool CStrokeOutlineSource::Next(const CSegmentRecord** records, int32_t* count)
{
    for (;;)
    {
        if (m_buffer.Next(records, count))
            return true;
        if (m_done || !Step())
        {
            m_done = true;
            *records = nullptr;
            *count = 0;
            return false;
        }
    }
}

bool CStrokeOutlineSource::Step()
{
    if (m_ring)
        return m_count >= 3 && StepRing();
    return m_count >= 2 && StepOpen();
}

void CStrokeOutlineSource::NoteWritten(int32_t countBefore)
{
    if (!m_started && m_buffer.GetCount() > countBefore)
    {
        m_started = true;
        m_figureStart = m_buffer.m_startPoint;
    }
}

void CStrokeOutlineSource::WriteJoin(int32_t index, int32_t direction)
{
    const int32_t before = (index - 1 + m_count) % m_count;
    const int32_t after = (index + 1) % m_count;
    const CPointD& p = m_points[direction > 0 ? before : after];
    const CPointD& n = m_points[direction > 0 ? after : before];
    const double h = m_pen->m_width / 2.0;
    const int count =
        BuildJoin(m_joinBuffer, m_pen->m_lineJoin, h, m_pen->m_miterLimit, p, m_points[index], n);
    const int32_t written = m_buffer.GetCount();
    if (!m_started && count > 0)
        m_buffer.m_startPoint = m_joinBuffer[0];
    EmitJoin(&m_buffer, m_joinBuffer, count, m_pen->m_lineJoin, h, m_started, m_matrix);
    NoteWritten(written);
}

bool CStrokeOutlineSource::StepOpen()
{
    const double h = m_pen->m_width / 2.0;
    const int32_t last = m_count - 1;
    if (m_direction > 0)
    {
        if (m_position == 0 || m_position == last)
        {
            const bool start = m_position == 0;
            int n = 0;
            BuildCap(m_capBuffer, &n, h, m_pen, start ? m_startCap : m_endCap, m_points, m_position, m_count);
            const int32_t written = m_buffer.GetCount();
            if (!m_started && n > 0)
                m_buffer.m_startPoint = m_capBuffer[0];
            // A missing start cap leaves the outline to begin with a MoveTo
            // at the first point that is written.
            EmitCap(&m_buffer, m_capBuffer, n, m_pen, start ? m_startCap : m_endCap, m_started, m_matrix);
            NoteWritten(written);
            if (start)
                m_position = 1;
            else
            {
                m_direction = -1;
                m_position = last - 1;
            }
            return true;
        }
        WriteJoin(m_position, 1);
        ++m_position;
        return true;
    }
    if (m_position >= 1)
    {
        WriteJoin(m_position, -1);
        --m_position;
        return true;
    }
    if (m_position < 0)
        return false;
    if (m_started)
        m_buffer.Close(m_matrix);
    m_position = -1;
    return true;
}

bool CStrokeOutlineSource::StepRing()
{
    if (m_direction > 0)
    {
        WriteJoin(m_position, 1);
        if (++m_position == m_count)
        {
            // Back to the first point of the outer ring, without a close.
            if (m_started)
                m_buffer.LineTo(m_figureStart, m_matrix);
            m_direction = -1;
            m_position = m_count - 1;
            m_started = false;
        }
        return true;
    }
    if (m_position < 0)
        return false;
    WriteJoin(m_position, -1);
    if (--m_position < 0 && m_started)
        m_buffer.Close(m_matrix);
    return true;
}

// ---- CStrokeFilter -----------------------------------------------------------

CStrokeFilter* CStrokeFilter::Create(VSegmentSource* input, const CStrokePen* pen, const CMatrix3* matrix,
                                     int32_t widthMode, bool adopt)
{
    if (!input || !pen)
        return nullptr;
    CStrokeFilter* filter = new (std::nothrow) CStrokeFilter();
    if (!filter)
        return nullptr;
    filter->m_pen = *pen;
    if (pen->m_dashCount > 0 && pen->DashArray() && !filter->m_pen.DashArray())
    {
        // The copy of the dash array failed.
        delete filter;
        return nullptr;
    }
    if (widthMode == 1)
        filter->m_pen.m_width = std::max(filter->m_pen.m_width, 1.0);
    else
        filter->m_pen.m_width *= kWidthModeShrink;

    VSubpathInfo* info = input->GetSubpathInfo();
    const int32_t subpaths = info ? std::max(info->GetSubpathCount(), 0) : 0;
    filter->m_subpathCount = subpaths;
    filter->m_emitted.reset(new (std::nothrow) int32_t[std::max(subpaths, 1)]());
    filter->m_total.reset(new (std::nothrow) int32_t[std::max(subpaths, 1)]());
    if (!filter->m_emitted || !filter->m_total)
    {
        delete filter;
        return nullptr;
    }
    if (!adopt)
        AddRefSource(input);
    filter->m_input = input;
    if (matrix)
        filter->m_matrix = *matrix;

    // The counting pass: every piece of every subpath, so that the last piece
    // of a subpath can get the end cap of the line.
    if (filter->Rewind())
    {
        const CSegmentRecord* records = nullptr;
        int32_t count = 0;
        while (filter->Next(&records, &count))
        {
        }
        std::copy(filter->m_emitted.get(), filter->m_emitted.get() + subpaths, filter->m_total.get());
        filter->Rewind();
    }
    return filter;
}

CStrokeFilter::~CStrokeFilter()
{
    CRefObject::Release(m_outline);
    ReleaseSource(m_input);
}

bool CStrokeFilter::Rewind()
{
    if (!m_input->Rewind())
        return false;
    CRefObject::Release(m_outline);
    m_outline = nullptr;
    m_batch = nullptr;
    m_batchRemaining = 0;
    m_pointCount = 0;
    m_polylineSubpath = 0;
    m_polylineClosed = false;
    m_movePending = false;
    m_currentSubpath = 0;
    m_currentClosed = false;
    m_lastSubpath = -1;
    std::fill(m_emitted.get(), m_emitted.get() + m_subpathCount, 0);
    return true;
}

const CSegmentRecord* CStrokeFilter::TakeInput()
{
    while (m_batchRemaining <= 0)
    {
        if (!m_input->Next(&m_batch, &m_batchRemaining))
        {
            m_batch = nullptr;
            m_batchRemaining = 0;
            return nullptr;
        }
    }
    --m_batchRemaining;
    return m_batch++;
}

bool CStrokeFilter::AddPoint(const CPointD& point)
{
    if (m_pointCount == m_capacity)
    {
        const int32_t capacity = m_capacity + kPolylineGrowth;
        std::unique_ptr<CPointD[]> grown(new (std::nothrow) CPointD[capacity]);
        if (!grown)
            return false;
        std::copy(m_points.get(), m_points.get() + m_pointCount, grown.get());
        m_points = std::move(grown);
        m_capacity = capacity;
    }
    CPointD* p = m_points.get();
    if (m_pointCount > 0 && SamePoint(point, p[m_pointCount - 1]))
        return true;
    if (m_pointCount >= 2 && CPointD::IsStraightThrough(p[m_pointCount - 2], p[m_pointCount - 1], point))
    {
        p[m_pointCount - 1] = point;
        return true;
    }
    if (m_pointCount == 0)
    {
        m_polylineSubpath = m_currentSubpath;
        m_polylineClosed = m_currentClosed;
    }
    p[m_pointCount++] = point;
    return true;
}

bool CStrokeFilter::EmitPiece(bool ring)
{
    const int32_t subpath = m_polylineSubpath;
    // Pieces of subpaths beyond the counted ones take the dash-piece caps.
    int32_t startCap = CStrokePen::kCapDashStart;
    int32_t endCap = CStrokePen::kCapDashEnd;
    if (subpath >= 0 && subpath < m_subpathCount)
    {
        const int32_t emitted = ++m_emitted[subpath];
        if (!m_polylineClosed)
        {
            if (emitted == 1)
                startCap = CStrokePen::kCapFirst;
            if (emitted == m_total[subpath])
                endCap = CStrokePen::kCapLast;
        }
    }
    CPointD* p = m_points.get();
    if (ring)
        while (m_pointCount > 1 && SamePoint(p[m_pointCount - 1], p[0]))
            --m_pointCount;
    m_outline =
        CStrokeOutlineSource::Create(p, m_pointCount, subpath, ring, &m_pen, startCap, endCap, &m_matrix);
    m_pointCount = 0;
    return m_outline != nullptr;
}

bool CStrokeFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    for (;;)
    {
        if (m_outline)
        {
            if (m_outline->Next(records, count))
                return true;
            CRefObject::Release(m_outline);
            m_outline = nullptr;
        }
        if (m_movePending)
        {
            m_movePending = false;
            if (!AddPoint(m_pendingMove))
                break;
        }

        bool emitted = false;
        while (!emitted)
        {
            const CSegmentRecord* r = TakeInput();
            if (!r)
            {
                // A single point left at the end (a dash that starts where
                // the input ends) has nothing to stroke and is no piece.
                if (m_pointCount == 1)
                    m_pointCount = 0;
                if (m_pointCount == 0 || !EmitPiece(false))
                    return EndOfStream(records, count);
                break;
            }
            if (r->subpath != m_lastSubpath)
            {
                m_lastSubpath = r->subpath;
                m_currentSubpath = r->subpath;
                VSubpathInfo* info = m_input->GetSubpathInfo();
                m_currentClosed = info && info->IsSubpathClosed(r->subpath);
            }
            switch (r->kind)
            {
            case kSegmentMove:
                m_pendingMove = r->end;
                if (m_pointCount == 1)
                    m_pointCount = 0;
                if (m_pointCount > 0)
                {
                    m_movePending = true;
                    if (!EmitPiece(false))
                        return EndOfStream(records, count);
                    emitted = true;
                }
                else if (!AddPoint(r->end))
                    return EndOfStream(records, count);
                break;
            case kSegmentLine:
                if (!AddPoint(r->end))
                    return EndOfStream(records, count);
                break;
            case kSegmentQuad:
            case kSegmentCubic:
            case kSegmentArc:
                return EndOfStream(records, count);
            case kSegmentClose:
                TrimClosedPolyline(m_points.get(), &m_pointCount);
                if (m_pointCount < 2)
                {
                    // Nothing of the subpath is left to stroke.
                    m_pointCount = 0;
                    *records = nullptr;
                    *count = 0;
                    return true;
                }
                if (!EmitPiece(m_pointCount > 2))
                    return EndOfStream(records, count);
                emitted = true;
                break;
            default:
                break;
            }
        }
    }
    return EndOfStream(records, count);
}

// ---- CreateStrokeChain -------------------------------------------------------

VSegmentSource* CreateStrokeChain(VSegmentSource* source, int32_t regionMode, const CStrokePen* pen,
                                  const CMatrix3* matrix, double flatness, int32_t widthMode, bool adopt)
{
    CFlattenFilter* flatten = CFlattenFilter::Create(source, flatness, matrix, adopt);
    if (!flatten)
    {
        if (adopt)
            ReleaseSource(source);
        return nullptr;
    }
    if (regionMode == 2 || regionMode == 3)
    {
        CHairlineSource* hairline = CHairlineSource::Create(flatten, true);
        if (!hairline)
            CRefObject::Release(flatten);
        return hairline;
    }
    VSegmentSource* last = flatten;
    if (pen && pen->HasUsableDash())
    {
        CDashFilter* dash = CDashFilter::Create(flatten, pen, true);
        if (!dash)
        {
            CRefObject::Release(flatten);
            return nullptr;
        }
        last = dash;
    }
    CStrokeFilter* stroke = CStrokeFilter::Create(last, pen, matrix, widthMode, true);
    if (!stroke)
        ReleaseSource(last);
    return stroke;
}

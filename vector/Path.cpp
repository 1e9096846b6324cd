#include "Path.h"

#include "Geometry.h"

#include <cmath>
#include <new>

CPath* CPath::Create()
{
    return new (std::nothrow) CPath();
}

CPath::~CPath()
{
    CSubpath* subpath = m_firstSubpath;
    while (subpath)
    {
        CPathSegment* segment = subpath->first;
        while (segment)
        {
            CPathSegment* next = segment->next;
            delete segment;
            segment = next;
        }
        CSubpath* next = subpath->next;
        delete subpath;
        subpath = next;
    }
}

const CSubpath* CPath::FindSubpath(int32_t index) const
{
    for (const CSubpath* s = m_firstSubpath; s; s = s->next)
        if (s->index == index)
            return s;
    return nullptr;
}

bool CPath::BeginSubpath()
{
    CSubpath* subpath = new (std::nothrow) CSubpath();
    if (!subpath)
        return false;
    subpath->index = m_subpathCounter++;
    subpath->prev = m_lastSubpath;
    if (m_lastSubpath)
        m_lastSubpath->next = subpath;
    else
        m_firstSubpath = subpath;
    m_lastSubpath = subpath;
    m_currentSubpath = subpath;
    return true;
}

bool CPath::MoveTo(const CPointD& point, const CMatrix3*)
{
    if (!m_currentSubpath || m_currentSubpath->segmentCount != 0)
    {
        if (!BeginSubpath())
            return false;
    }
    else
    {
        m_currentSubpath->closed = false;
    }
    m_startPoint = point;
    m_currentPoint = point;
    return true;
}

bool CPath::AppendSegment(const CPathSegment& model)
{
    // A segment without a subpath begins one at the current point, leaving the
    // stored start point as it is.
    if (!m_currentSubpath && !BeginSubpath())
        return false;
    CPathSegment* segment = new (std::nothrow) CPathSegment(model);
    if (!segment)
        return false;
    segment->start = m_currentPoint;
    segment->prev = m_currentSubpath->last;
    segment->next = nullptr;
    if (m_currentSubpath->last)
        m_currentSubpath->last->next = segment;
    else
        m_currentSubpath->first = segment;
    m_currentSubpath->last = segment;
    ++m_currentSubpath->segmentCount;
    m_currentSubpath->changed = true;
    m_currentPoint = segment->end;
    return true;
}

bool CPath::LineTo(const CPointD& point, const CMatrix3*)
{
    CPathSegment s;
    s.type = kPathLine;
    s.end = point;
    return AppendSegment(s);
}

bool CPath::QuadTo(const CPointD& control, const CPointD& end, const CMatrix3*)
{
    CPathSegment s;
    s.type = kPathQuad;
    s.a = control;
    s.end = end;
    return AppendSegment(s);
}

bool CPath::CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end, const CMatrix3*)
{
    CPathSegment s;
    s.type = kPathCubic;
    s.a = control1;
    s.b = control2;
    s.end = end;
    return AppendSegment(s);
}

bool CPath::ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
                  const CPointD& end, const CMatrix3*)
{
    CPathSegment s;
    s.type = kPathArc;
    s.a = radii;
    s.rotation = rotationDegrees;
    s.sweep = sweep != 0 ? 1 : 0;
    s.largeArc = largeArc != 0 ? 1 : 0;
    s.end = end;
    return AppendSegment(s);
}

bool CPath::Close(const CMatrix3*)
{
    if (!m_currentSubpath)
        return false;
    m_currentSubpath->closed = true;
    if (std::fabs(m_currentPoint.x - m_startPoint.x) >= kGeometryTolerance ||
        std::fabs(m_currentPoint.y - m_startPoint.y) >= kGeometryTolerance)
    {
        if (!LineTo(m_startPoint, nullptr))
            return false;
    }
    m_currentPoint = m_startPoint;
    return true;
}

CPath* CreateRectPath(double x0, double y0, double x1, double y1)
{
    CPath* path = CPath::Create();
    if (!path)
        return nullptr;
    bool ok = path->Begin();
    ok = ok && path->MoveTo({x0, y0}, nullptr);
    ok = ok && path->LineTo({x1, y0}, nullptr);
    ok = ok && path->LineTo({x1, y1}, nullptr);
    ok = ok && path->LineTo({x0, y1}, nullptr);
    ok = ok && path->Close(nullptr);
    ok = ok && path->End();
    if (!ok)
    {
        CRefObject::Release(path);
        return nullptr;
    }
    return path;
}

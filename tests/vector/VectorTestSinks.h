// Sinks and helpers shared by the vector layer's path and filter tests.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"
#include "PathSink.h"
#include "RefObject.h"
#include "SegmentSource.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace vectortest
{
// One call that reached a recording sink.
struct SinkCall
{
    std::string op; // "move", "line", "quad", "cubic", "arc", "close", "begin", "end"
    CPointD point;  // end point (move, line, curves, arc)
    CPointD a;      // quad control, cubic control 1, arc radii
    CPointD b;      // cubic control 2
    const CMatrix3* matrix = nullptr;
};

// Records every operation; with keepCurves clear, curves and arcs go through
// the sink's defaults (flattened into lines), so only moves and lines are
// recorded for them. Refuses every LineTo after refuseAfterLines of them.
class CRecordingSink : public VPathSink
{
  public:
    explicit CRecordingSink(bool keepCurves = false) : m_keepCurves(keepCurves) {}

    bool LineTo(const CPointD& p, const CMatrix3* m) override
    {
        if (m_refuseAfterLines >= 0 && CountOf("line") >= m_refuseAfterLines)
            return false;
        m_calls.push_back({"line", p, {}, {}, m});
        m_currentPoint = p;
        return true;
    }
    bool MoveTo(const CPointD& p, const CMatrix3* m) override
    {
        m_calls.push_back({"move", p, {}, {}, m});
        return VPathSink::MoveTo(p, m);
    }
    bool Begin() override
    {
        m_calls.push_back({"begin", {}, {}, {}, nullptr});
        return true;
    }
    bool End() override
    {
        m_calls.push_back({"end", {}, {}, {}, nullptr});
        return true;
    }
    bool Close(const CMatrix3* m) override
    {
        m_calls.push_back({"close", {}, {}, {}, m});
        return true;
    }
    bool QuadTo(const CPointD& c, const CPointD& e, const CMatrix3* m) override
    {
        if (!m_keepCurves)
            return VPathSink::QuadTo(c, e, m);
        m_calls.push_back({"quad", e, c, {}, m});
        m_currentPoint = e;
        return true;
    }
    bool CubicTo(const CPointD& c1, const CPointD& c2, const CPointD& e, const CMatrix3* m) override
    {
        if (!m_keepCurves)
            return VPathSink::CubicTo(c1, c2, e, m);
        m_calls.push_back({"cubic", e, c1, c2, m});
        m_currentPoint = e;
        return true;
    }

    int CountOf(const std::string& op) const
    {
        int n = 0;
        for (const SinkCall& c : m_calls)
            n += c.op == op;
        return n;
    }

    std::vector<SinkCall> m_calls;
    bool m_keepCurves;
    int m_refuseAfterLines = -1;
};

// Every record of a source, from a rewind to its end.
inline std::vector<CSegmentRecord> Drain(VSegmentSource* source, int maxRecords = 1 << 22)
{
    std::vector<CSegmentRecord> out;
    if (!source->Rewind())
        return out;
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    while (static_cast<int>(out.size()) < maxRecords && source->Next(&records, &count))
        out.insert(out.end(), records, records + count);
    return out;
}

inline bool Near(const CPointD& a, const CPointD& b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// A cubic (or a lower-degree curve given as one) at t from its Bernstein form.
inline CPointD BernsteinCubic(const CPointD p[4], double t)
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

inline CPointD BernsteinQuad(const CPointD p[3], double t)
{
    const double u = 1.0 - t;
    return {u * u * p[0].x + 2.0 * u * t * p[1].x + t * t * p[2].x,
            u * u * p[0].y + 2.0 * u * t * p[1].y + t * t * p[2].y};
}

inline CPointD Mapped(const CMatrix3* m, CPointD p)
{
    CMatrix3::MapPoint(m, &p);
    return p;
}

// A counted source over a list of records, handed out batchSize at a time,
// that excludes and closes the subpaths it is told and reports its deletion.
class CListSource : public VSegmentSource, public CRefObject, public VSubpathInfo
{
  public:
    explicit CListSource(std::vector<CSegmentRecord> records, int batchSize = 1, bool* deleted = nullptr)
        : m_records(std::move(records)), m_batchSize(batchSize), m_deleted(deleted)
    {
    }
    ~CListSource() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    bool Rewind() override
    {
        ++m_rewinds;
        m_next = 0;
        return true;
    }
    bool Next(const CSegmentRecord** records, int32_t* count) override
    {
        if (m_next >= m_records.size())
        {
            *records = nullptr;
            *count = 0;
            return false;
        }
        const size_t n = std::min(m_records.size() - m_next, static_cast<size_t>(m_batchSize));
        *records = m_records.data() + m_next;
        *count = static_cast<int32_t>(n);
        m_next += n;
        return true;
    }
    bool IsFlat() override { return m_flat; }
    VSubpathInfo* GetSubpathInfo() override { return this; }
    CRefObject* GetRefObject() override { return this; }
    int32_t GetSubpathCount() override
    {
        int32_t highest = -1;
        for (const CSegmentRecord& r : m_records)
            highest = std::max(highest, r.subpath);
        return highest + 1;
    }
    bool IsSubpathClosed(int32_t index) override { return m_closed.count(index) != 0; }
    bool IsSubpathExcluded(int32_t index) override { return m_excluded.count(index) != 0; }

    std::vector<CSegmentRecord> m_records;
    int m_batchSize;
    bool* m_deleted;
    size_t m_next = 0;
    int m_rewinds = 0;
    bool m_flat = false;
    std::set<int32_t> m_excluded;
    std::set<int32_t> m_closed;
};

inline CSegmentRecord Rec(int32_t kind, CPointD end, int32_t subpath = 0, int32_t tag = 0)
{
    CSegmentRecord r;
    r.kind = kind;
    r.end = end;
    r.subpath = subpath;
    r.tag = tag;
    return r;
}

inline CSegmentRecord ArcRec(CPointD radii, double rotation, int32_t largeArc, int32_t sweep, CPointD end,
                             int32_t subpath = 0, int32_t tag = 0)
{
    CSegmentRecord r = Rec(kSegmentArc, end, subpath, tag);
    r.SetArc(radii, rotation, largeArc, sweep);
    return r;
}
} // namespace vectortest

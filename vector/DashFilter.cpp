#include "DashFilter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// A dash entry with less than this left is used up.
constexpr double kDashTolerance = 1e-8;
} // namespace

CDashFilter* CDashFilter::Create(VSegmentSource* input, const CStrokePen* pen, bool adopt)
{
    if (!input || !pen)
        return nullptr;
    CDashFilter* filter = new (std::nothrow) CDashFilter();
    if (!filter)
        return nullptr;
    filter->m_pen = pen;
    filter->AttachInput(input, adopt);
    input->Rewind();
    filter->Reset();
    return filter;
}

void CDashFilter::Reset()
{
    m_passThrough = !m_pen->HasUsableDash();
    m_on = true;
    m_movePending = false;
    m_dashIndex = 0;
    m_remaining = 0.0;
    ForgetInputBatch();
    m_subpathIndex = 0;
    m_lastSubpath = -1;
    m_tag = 0;
    m_startPoint = {};
    m_currentPoint = {};
}

bool CDashFilter::Rewind()
{
    const bool rewound = m_input->Rewind();
    Reset();
    return rewound;
}

void CDashFilter::DashReset()
{
    const double* d = m_pen->DashArray();
    const int32_t n = m_pen->m_dashCount;
    m_on = true;
    m_movePending = false;
    m_dashIndex = 0;
    m_remaining = d[0];
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += d[i];
    double phase = std::fmod(m_pen->m_dashOffset, sum);
    if (phase < 0.0)
        phase += sum;
    while (phase > 0.0)
    {
        if (phase > d[m_dashIndex])
        {
            phase -= d[m_dashIndex];
            m_dashIndex = (m_dashIndex + 1) % n;
            m_on = !m_on;
        }
        else
        {
            m_remaining = d[m_dashIndex] - phase;
            break;
        }
    }
}

void CDashFilter::AdvanceEntry()
{
    m_on = !m_on;
    m_movePending = m_on;
    m_dashIndex = (m_dashIndex + 1) % m_pen->m_dashCount;
    m_remaining = m_pen->DashArray()[m_dashIndex];
}

bool CDashFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    *count = 0;
    if (m_passThrough)
    {
        return m_input->Next(records, count) || EndOfStream(records, count);
    }
    for (;;)
    {
        if (m_on && m_movePending)
        {
            m_output.Clear();
            m_output.kind = kSegmentMove;
            m_output.end = m_currentPoint;
            m_output.subpath = m_subpathIndex;
            m_output.tag = m_tag;
            m_movePending = false;
            break;
        }
        const CSegmentRecord* next = PeekInput();
        if (!next)
            return EndOfStream(records, count);
        const CSegmentRecord& r = *next;
        m_subpathIndex = r.subpath;
        m_tag = r.tag;
        if (m_subpathIndex != m_lastSubpath)
        {
            DashReset();
            m_lastSubpath = m_subpathIndex;
        }
        if (r.kind == kSegmentMove)
        {
            m_currentPoint = r.end;
            m_startPoint = r.end;
            ConsumeInput();
            return HandOut(&r, records, count);
        }
        const CPointD target = r.kind == kSegmentClose ? m_startPoint : r.end;
        const double length = std::hypot(target.x - m_currentPoint.x, target.y - m_currentPoint.y);
        if (length < kDashTolerance)
        {
            // A segment without length (such as the close after a line back
            // to the start) adds nothing to the pattern; handing it out would
            // make a dash without length that the stroker caps as a dot. The
            // entry stays as it is for the next segment.
            ConsumeInput();
            m_currentPoint = target;
            m_remaining = std::max(m_remaining - length, 0.0);
            continue;
        }
        bool prepared = false;
        CPointD lineEnd;
        if (m_remaining >= length)
        {
            lineEnd = target;
            prepared = m_on;
            ConsumeInput();
            m_currentPoint = target;
            m_remaining -= length;
        }
        else
        {
            // The entry ends inside this segment: cut it there and come back
            // to the rest of the segment.
            const double t = m_remaining / length;
            m_currentPoint = {m_currentPoint.x + (target.x - m_currentPoint.x) * t,
                              m_currentPoint.y + (target.y - m_currentPoint.y) * t};
            lineEnd = m_currentPoint;
            prepared = m_on;
            m_remaining = 0.0;
        }
        if (std::fabs(m_remaining) < kDashTolerance)
            AdvanceEntry();
        if (prepared)
        {
            m_output.Clear();
            m_output.kind = kSegmentLine;
            m_output.end = lineEnd;
            m_output.subpath = m_subpathIndex;
            m_output.tag = m_tag;
            break;
        }
    }
    return HandOut(&m_output, records, count);
}

#include "FlattenFilter.h"

#include "CurveGeometry.h"
#include "DefaultFlatness.h"

#include <cmath>
#include <new>

namespace
{
constexpr double kMinArcRadiusProduct = 1e-8;

// Makes a tolerance the process default flatness for its lifetime and puts
// the previous default back on every way out.
class CDefaultFlatnessScope
{
  public:
    explicit CDefaultFlatnessScope(double flatness) : m_previous(SetDefaultFlatness(flatness)) {}
    ~CDefaultFlatnessScope() { SetDefaultFlatness(m_previous); }
    CDefaultFlatnessScope(const CDefaultFlatnessScope&) = delete;
    CDefaultFlatnessScope& operator=(const CDefaultFlatnessScope&) = delete;

  private:
    double m_previous;
};
} // namespace

CFlattenFilter* CFlattenFilter::Create(VSegmentSource* input, double flatness, const CMatrix3* matrix,
                                       bool adopt)
{
    if (!input)
        return nullptr;
    CFlattenFilter* filter = new (std::nothrow) CFlattenFilter();
    if (!filter)
        return nullptr;
    if (!filter->m_buffer.SetCapacity(kBufferCapacity))
    {
        // The input is not attached yet, so deleting leaves it alone.
        delete filter;
        return nullptr;
    }
    filter->m_flatness = flatness;
    if (matrix)
    {
        filter->m_matrixCopy = *matrix;
        filter->m_matrix = &filter->m_matrixCopy;
    }
    filter->AttachInput(input, adopt);
    input->Rewind();
    return filter;
}

bool CFlattenFilter::Rewind()
{
    const bool rewound = m_input->Rewind();
    ForgetInputBatch();
    m_currentPoint = {};
    return rewound;
}

void CFlattenFilter::FlattenRecord(const CSegmentRecord& r)
{
    const CDefaultFlatnessScope scope(m_flatness);
    m_buffer.SetSubpathIndex(r.subpath);
    switch (r.kind)
    {
    case kSegmentQuad:
        FlattenQuad(&m_buffer, m_currentPoint, r.p0, r.end, m_matrix, m_flatness, 0);
        break;
    case kSegmentCubic:
        FlattenCubic(&m_buffer, m_currentPoint, r.p0, r.p1, r.end, m_matrix, m_flatness, 0);
        break;
    case kSegmentArc:
    {
        double startAngle = 0.0;
        double sweep = 0.0;
        CMatrix3 unitToUser;
        // Degenerate radii and an arc without a chord become one line.
        if (std::fabs(r.p0.x * r.p0.y) < kMinArcRadiusProduct ||
            !ArcEndpointToCenter(&startAngle, &sweep, &unitToUser, m_currentPoint, r.end, r.p0,
                                 r.ArcRotation(), r.ArcLargeArc(), r.ArcSweep()))
            m_buffer.LineTo(r.end, nullptr);
        else
            FlattenArc(&m_buffer, startAngle, sweep, &unitToUser, m_matrix, m_flatness / 2.0, 0);
        break;
    }
    default:
        break;
    }
}

bool CFlattenFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    if (m_buffer.Next(records, count))
        return true;
    while (const CSegmentRecord* r = TakeInput())
    {
        switch (r->kind)
        {
        case kSegmentMove:
        case kSegmentLine:
            m_currentPoint = r->end;
            return HandOut(r, records, count);
        case kSegmentClose:
            return HandOut(r, records, count);
        case kSegmentQuad:
        case kSegmentCubic:
        case kSegmentArc:
            FlattenRecord(*r);
            m_currentPoint = r->end;
            if (m_buffer.Next(records, count))
                return true;
            break;
        default:
            break;
        }
    }
    return EndOfStream(records, count);
}

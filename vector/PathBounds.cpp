#include "PathBounds.h"

#include "PathSink.h"

#include <algorithm>

namespace
{
// Grows a box by every point it is given; curves reach it as lines through
// the sink's defaults.
class CBoundsSink : public VPathSink
{
  public:
    bool LineTo(const CPointD& point, const CMatrix3* matrix) override
    {
        m_currentPoint = point;
        Grow(point, matrix);
        return true;
    }

    bool MoveTo(const CPointD& point, const CMatrix3* matrix) override
    {
        m_currentPoint = point;
        m_startPoint = point;
        Grow(point, matrix);
        return true;
    }

    CRectD m_box;

  private:
    void Grow(CPointD point, const CMatrix3* matrix)
    {
        CMatrix3::MapPoint(matrix, &point);
        if (!m_hasPoint)
        {
            m_box.Set(point.x, point.y, point.x, point.y);
            m_hasPoint = true;
            return;
        }
        m_box.x0 = std::min(m_box.x0, point.x);
        m_box.y0 = std::min(m_box.y0, point.y);
        m_box.x1 = std::max(m_box.x1, point.x);
        m_box.y1 = std::max(m_box.y1, point.y);
    }

    bool m_hasPoint = false;
};
} // namespace

bool GetPathBounds(CRectD* out, VSegmentSource* source, const CMatrix3* matrix, bool closeOpenSubpaths)
{
    CBoundsSink sink;
    const bool replayed = sink.AppendSource(source, matrix, closeOpenSubpaths);
    if (out)
        *out = sink.m_box;
    return replayed && sink.m_box.CountNonEmptyAxes() == 2;
}

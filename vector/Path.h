// The path: a path sink that stores subpaths of line, quadratic, cubic and
// arc segments, read back through CPathIterator.
//
// A path keeps its points as it is given them (it ignores the matrix argument
// of the sink operations). Subpaths get their indices from a counter that only
// grows, so indices stay unique. A path is counted (count 1 when made); its
// iterators do not count it, so it must outlive them and must not change
// while one walks it.
#pragma once

#include "Geometry.h"
#include "PathSink.h"
#include "RefObject.h"

#include <cstdint>

// Segment types of a path; the matching record kind is type + 1.
enum PathSegmentType : int32_t
{
    kPathLine = 0,
    kPathQuad = 1,
    kPathCubic = 2,
    kPathArc = 3,
};

struct CPathSegment
{
    // Quadratic and cubic: the first control point; arc: the radii.
    CPointD a;
    // Cubic: the second control point.
    CPointD b;
    // Arc: x-axis rotation in degrees and the two flags, each 0 or 1.
    double rotation = 0.0;
    int32_t sweep = 0;
    int32_t largeArc = 0;
    CPointD start;
    CPointD end;
    int32_t type = kPathLine;
    CPathSegment* prev = nullptr;
    CPathSegment* next = nullptr;
};

struct CSubpath
{
    CPathSegment* first = nullptr;
    CPathSegment* last = nullptr;
    CSubpath* prev = nullptr;
    CSubpath* next = nullptr;
    int32_t index = 0;
    // Set when made and on every append; kept for the layout, read by nobody.
    bool changed = true;
    int32_t segmentCount = 0;
    bool closed = false;
};

class CPath : public CRefObject, public VPathSink
{
  public:
    // A new empty path with count 1, or null when memory is short.
    static CPath* Create();

    // A new subpath at p unless the current one is still empty (then it is
    // reused and open again); p becomes start and current point.
    bool MoveTo(const CPointD& point, const CMatrix3* matrix) override;
    bool LineTo(const CPointD& point, const CMatrix3* matrix) override;
    bool QuadTo(const CPointD& control, const CPointD& end, const CMatrix3* matrix) override;
    bool CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end,
                 const CMatrix3* matrix) override;
    bool ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
               const CPointD& end, const CMatrix3* matrix) override;
    // Marks the current subpath closed, adding a line back to its start when
    // the current point is not already there; false without a subpath.
    bool Close(const CMatrix3* matrix) override;

    // ---- Read access for the iterator ----
    const CSubpath* FirstSubpath() const { return m_firstSubpath; }
    int32_t SubpathCounter() const { return m_subpathCounter; }
    // The subpath with this index, or null.
    const CSubpath* FindSubpath(int32_t index) const;

  protected:
    CPath() = default;
    ~CPath() override;

  private:
    // Appends a new subpath with the next index; false when memory is short.
    bool BeginSubpath();
    // Appends a segment from the current point, beginning a subpath first when
    // there is none; the end becomes the current point.
    bool AppendSegment(const CPathSegment& segment);

    int32_t m_subpathCounter = 0;
    CSubpath* m_currentSubpath = nullptr;
    CSubpath* m_firstSubpath = nullptr;
    CSubpath* m_lastSubpath = nullptr;
};

// A new path holding the rectangle's outline: a move to (x0, y0), lines to
// (x1, y0), (x1, y1), (x0, y1), and a close. Null when it cannot be made.
CPath* CreateRectPath(double x0, double y0, double x1, double y1);

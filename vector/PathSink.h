// Consumers of segment streams.
//
// Every drawing operation of a sink takes its points in the caller's
// coordinates plus a nullable matrix that the sink applies (null is the
// identity). All answer false when the sink refused the segment (memory or
// capacity). The sink keeps the start point of the current subpath and the
// current point, both in the caller's coordinates; each LineTo of a sink
// updates its current point.
//
// Sinks that do not store curves rely on the defaults here: quadratics and
// cubics are flattened into LineTo calls at the sink's flatness, and arcs are
// converted into cubics.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"

#include <cstdint>

class VSegmentSource;

class VPathSink
{
  public:
    virtual ~VPathSink() = default;

    virtual bool LineTo(const CPointD& point, const CMatrix3* matrix) = 0;
    // Default: the point becomes the current point and the subpath start.
    virtual bool MoveTo(const CPointD& point, const CMatrix3* matrix);
    virtual bool Begin() { return true; }
    virtual bool End() { return true; }
    // Default: LineTo the subpath start point.
    virtual bool Close(const CMatrix3* matrix);
    // The tolerance for turning curves into lines: the process default.
    virtual double GetFlatness();
    // Default: flattened from the current point at GetFlatness, then a final
    // LineTo the end point.
    virtual bool QuadTo(const CPointD& control, const CPointD& end, const CMatrix3* matrix);
    virtual bool CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end,
                         const CMatrix3* matrix);
    // Default: the elliptical arc from the current point to the end as cubics
    // (a line when the radii are degenerate or the arc has no chord).
    // largeArc and sweep are used as flags.
    virtual bool ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
                       const CPointD& end, const CMatrix3* matrix);

    // Replays a source into this sink: every record becomes the matching sink
    // operation, closes become a LineTo the subpath start, and with
    // closeOpenSubpaths every open subpath gets a LineTo its start. Stops with
    // false at the first refusal of the source or the sink; what the sink
    // received until then stays.
    bool AppendSource(VSegmentSource* source, const CMatrix3* matrix, bool closeOpenSubpaths);

    CPointD m_startPoint;
    CPointD m_currentPoint;
};

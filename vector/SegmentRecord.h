// The unit of every segment stream of the vector graphics layer.
//
// A record does not repeat its start point: a segment starts where the record
// before it ended (the current point). A close record has no points and means
// a line back to the start of its subpath. Fields that a kind does not use are
// zero.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <cstring>

enum SegmentKind : int32_t
{
    kSegmentMove = 0,
    kSegmentLine = 1,
    kSegmentQuad = 2,
    kSegmentCubic = 3,
    kSegmentArc = 4,
    kSegmentClose = 5,
};

struct CSegmentRecord
{
    // Quadratic: the control point; cubic: the first control point; arc: the
    // radii (rx, ry).
    CPointD p0;
    // Cubic: the second control point. Arc: x holds the x-axis rotation in
    // degrees, and the eight bytes of y hold two 32-bit ints, the sweep flag
    // then the large-arc flag (read and written through the arc accessors).
    CPointD p1;
    // The segment's end point; for a move, the new current point.
    CPointD end;
    int32_t kind = kSegmentMove;
    // Index (0-based) of the subpath the record belongs to.
    int32_t subpath = 0;
    // Carried unchanged by the filters; 0 for paths.
    int32_t tag = 0;

    // ---- Arc fields ----
    double ArcRotation() const { return p1.x; }
    int32_t ArcSweep() const { return ArcInt(0); }
    int32_t ArcLargeArc() const { return ArcInt(1); }
    // Stores the arc's radii, rotation and both flags as they are given.
    void SetArc(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep)
    {
        p0 = radii;
        p1.x = rotationDegrees;
        const int32_t flags[2] = {sweep, largeArc};
        std::memcpy(&p1.y, flags, sizeof flags);
    }

    // Zero-fills every field (kind 0, subpath 0, tag 0).
    void Clear() { *this = CSegmentRecord(); }

  private:
    int32_t ArcInt(int index) const
    {
        int32_t flags[2];
        std::memcpy(flags, &p1.y, sizeof flags);
        return flags[index];
    }
};

static_assert(sizeof(double) == 2 * sizeof(int32_t), "the arc flags share the second point's y");

// The shapes that close the open ends of a stroke.
//
// A cap is built in the local frame of its end: E is the end point of the
// polyline and F its neighbour, d the unit vector from F to E (out of the
// line) and e = d turned by +90 degrees; a local point (u, v) stands for
// E + u d + v e. W is the stroke width and h = W / 2; the pen's cap record
// gives the kind and two scale factors, sx along d and sy across. Every shape
// starts at the edge point (0, -h) and ends at (0, +h), unscaled, so that it
// joins the two sides of the stroke.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"

#include <cstdint>

class CStrokePen;
class VPathSink;

enum CapKind : int32_t
{
    kCapButt = 0,
    kCapSquare = 1,
    kCapRound = 2,
    kCapTriangle = 3,
    kCapArrow = 4,
    kCapConcaveArrow = 5,
    kCapPentagonArrow = 6,
    kCapOrnateArrow = 7,
    kCapRoundedPoint = 8,
    kCapNarrowTriangle = 9,
    kCapBarbedArrow = 10,
    kCapSweptArrow = 11,
    kCapBall = 12,
    kCapSmoothSweptArrow = 13,
    kCapDiamond = 14,
    kCapKindCount = 15,
};

// Room for the points of any cap.
constexpr int kCapBufferSize = 20;

// Builds the cap of record recordIndex (0 to 3) of the pen at one end of the
// polyline: vertex 0 is its start (E = points[0], F = points[1]), vertex
// count - 1 its end (E = points[count - 1], F = points[count - 2]). The
// points go to out in device order (for arcs, the radii take the place of a
// point); *n receives the shape's count. Any other vertex, a polyline of
// fewer than two points, a record index outside 0 to 3 or a kind outside 0 to
// 14 builds nothing and leaves *n as the caller set it (0 means no cap).
void BuildCap(CPointD out[kCapBufferSize], int* n, double h, const CStrokePen* pen, int recordIndex,
              const CPointD* points, int vertex, int count);

// Writes a built cap into the sink: nothing when n is 0; otherwise the first
// point with LineTo when lineFirst is set (the end of a polyline, reached
// along its side) or MoveTo (the start of an outline), and, when n is above
// 1, the rest of the shape as lines, cubics and arcs. Every call gets the
// matrix. False as soon as the sink refuses a segment.
bool EmitCap(VPathSink* sink, const CPointD buffer[kCapBufferSize], int n, const CStrokePen* pen,
             int recordIndex, bool lineFirst, const CMatrix3* matrix);

// Turns the controls a and b of a corner q into smooth ones: on one line
// through q, parallel to the chord a - b, on opposite sides and at the same
// distance from q.
void SmoothCorner(CPointD* a, const CPointD& corner, CPointD* b);

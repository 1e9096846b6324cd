// Plain numeric operations on curves: elliptical arcs from their end points to
// a centre form and into cubic pieces, lines and quadratics raised to cubics,
// halving, flatness tests, flattening into LineTo calls on a path sink,
// sampling a cubic at equal steps, and mapping a row of pixel positions into
// fixed-point coordinates.
//
// Nothing here keeps state or allocates; every operation is re-entrant. A null
// matrix means the identity. Angles are radians from the x axis toward the y
// axis. A flatness tolerance is compared with a squared distance.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"

#include <cstdint>

class VPathSink;

// Flattening subdivides at most this deep: a curve gives 1 to 1024 lines.
constexpr int kMaxFlattenDepth = 9;

// A fixed-point position in units of 1/256.
struct CFixedPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

void MakeQuadPoints(CPointD out[3], const CPointD& p0, const CPointD& p1, const CPointD& p2);
void MakeCubicPoints(CPointD out[4], const CPointD& p0, const CPointD& p1, const CPointD& p2,
                     const CPointD& p3);

// The cubic of a straight line: start, start + d/3, start + 2d/3, end.
void LineToCubic(CPointD out[4], const CPointD& start, const CPointD& end);
// The cubic of a quadratic p0, p1, p2.
void QuadToCubic(CPointD out[4], const CPointD quad[3]);

// De Casteljau halving at t = 0.5. SplitQuad writes 5 points (halves 0..2 and
// 2..4), SplitCubic 7 (halves 0..3 and 3..6).
void SplitQuad(CPointD out[5], const CPointD quad[3]);
void SplitCubic(CPointD out[7], const CPointD cubic[4]);

// count points of the cubic at parameter steps of step, starting at t = 0, by
// forward differencing. A step below 1e-8 in magnitude becomes 1/(count - 1)
// (the whole curve).
void SampleCubic(CPointD* out, int count, const CPointD cubic[4], double step);

// The arc of the unit circle from startAngle over the signed sweep as cubic
// pieces of at most 90 degrees, 4 points per piece (out has room for 16),
// mapped through the matrix. Sweeps beyond a full turn are reduced modulo
// 2 pi; a sweep below 1e-8 gives no piece. Answers the piece count (0 to 4).
int ArcToCubics(CPointD out[16], double startAngle, double sweep, const CMatrix3* matrix);

// The centre of a circle of radius 1 through a and b, on the side that the
// two flags choose. False, centre untouched, when a and b coincide or lie
// further apart than the diameter (beyond a small slack).
bool UnitCircleCenter(CPointD* center, const CPointD& a, const CPointD& b, int32_t largeArc, int32_t sweep);

// The elliptical arc from start to end with the radii, x-axis rotation
// (degrees) and flags in centre form: the start angle and signed sweep on the
// unit circle and the matrix from the unit circle to user space. Radii too
// small for the chord are enlarged. False when the arc has no chord (start
// equals end: there is no centre) or the matrix cannot be inverted; the
// outputs are then unusable and callers treat the arc as having no pieces.
bool ArcEndpointToCenter(double* startAngle, double* sweep, CMatrix3* unitToUser, const CPointD& start,
                         const CPointD& end, const CPointD& radii, double rotationDegrees, int32_t largeArc,
                         int32_t sweepFlag);

// The control point lies closer to the chord than sqrt(tolerance) (after
// mapping all points through the matrix); with equal end points, closer to the
// end point.
bool IsQuadFlat(const CPointD points[3], const CMatrix3* matrix, double tolerance);
// Both control points pass the quadratic's test against the chord p0..p3.
bool IsCubicFlat(const CPointD points[4], const CMatrix3* matrix, double tolerance);

// Flatten into LineTo calls on the sink, each with the caller's point and the
// given matrix (the matrix serves the flatness test and is passed on to the
// sink). Callers start at depth 0. False as soon as a LineTo fails.
bool FlattenQuad(VPathSink* sink, const CPointD& start, const CPointD& control, const CPointD& end,
                 const CMatrix3* matrix, double tolerance, int depth);
bool FlattenCubic(VPathSink* sink, const CPointD& start, const CPointD& control1, const CPointD& control2,
                  const CPointD& end, const CMatrix3* matrix, double tolerance, int depth);
// The unit-circle arc from startAngle over sweep, placed in user space by
// unitToUser; the sagitta is tested in the matrix's space.
bool FlattenArc(VPathSink* sink, double startAngle, double sweep, const CMatrix3* unitToUser,
                const CMatrix3* matrix, double tolerance, int depth);

// The fixed-point positions (1/256 units) of the pixels (x + i, y), i from 0
// to count - 1, mapped through the matrix (perspective divide where it is not
// affine), each rounded half away from zero.
void MapPixelRow(CFixedPoint* out, int count, int x, int y, const CMatrix3* matrix);

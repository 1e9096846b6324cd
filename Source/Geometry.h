// Two-dimensional geometry shared by the imaging core and the vector layer:
// the rectangle and point of doubles, helpers on the integer RECT, and the
// vector functions that paths and strokes are built from.
//
// Every comparison uses one tolerance, kGeometryTolerance (1e-8): two doubles
// closer than that are equal and a length below it is zero. Fractional
// rectangles become pixel rectangles only through CRectD::ToCoveringRect,
// which forgives that much overhang on each side.
//
// Where an intersection function takes a rectangle pointer that may be null,
// the null rectangle stands for the whole plane without bounds.
#pragma once

#include "WinTypes.h"

constexpr double kGeometryTolerance = 1e-8;

// Rounds half away from zero, truncating toward zero in the conversion:
// (int)(v + 0.5) for v >= 0, (int)(v - 0.5) for v < 0. Values beyond the
// 32-bit range saturate and a value that is not a number gives 0.
LONG RoundHalfAway(double v);

// A point of doubles; also used for vectors (dx, dy) and for pairs of scale
// factors (sx, sy).
struct CPointD
{
    double x = 0.0;
    double y = 0.0;

    // True when both coordinates differ by less than the tolerance.
    bool IsEqual(const CPointD& other) const;
    static bool IsEqual(const CPointD& a, const CPointD& b) { return a.IsEqual(b); }

    // True when the path from this point (a) through b to c goes straight on
    // at b: the unit directions from b towards a and towards c cancel within
    // the tolerance, or b lies within the tolerance of a or of c.
    bool IsStraightThrough(const CPointD& b, const CPointD& c) const;
    static bool IsStraightThrough(const CPointD& a, const CPointD& b, const CPointD& c)
    {
        return a.IsStraightThrough(b, c);
    }
};

// A rectangle of doubles: left x0, top y0, right x1, bottom y1. No ordering
// is enforced; each function decides for itself when it counts as empty.
// Image operations also keep normalised sub-rectangles (0..1 per axis) in it.
struct CRectD
{
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    void Set(double left, double top, double right, double bottom);

    // The pixels the rectangle covers: floor(x0 + tol), floor(y0 + tol),
    // ceil(x1 - tol), ceil(y1 - tol). An edge within the tolerance past a pixel
    // boundary adds no pixel. A null output is ignored.
    void ToCoveringRect(RECT* out) const;

    void Scale(double factor);
    // x0 and x1 times factors->x, y0 and y1 times factors->y; null is ignored.
    void ScaleXY(const CPointD* factors);
    void Offset(double dx, double dy);
    // Grows each side outward by dx or dy; negative values shrink.
    void Inflate(double dx, double dy);

    // Number of axes (0, 1 or 2) whose extent is not below the tolerance; an
    // extent that is not a number counts as non-empty.
    int CountNonEmptyAxes() const;

    // Writes (x0, y0), (x1, y0), (x1, y1), (x0, y1) in this order; writes
    // nothing when the capacity is below 4 or a pointer is null.
    static void GetCorners(CPointD* out, int capacity, const CRectD* rect);
};

// ---- Rectangle functions ---------------------------------------------------

// out = a + b, component by component. Null pointers make it do nothing.
void AddRectsD(CRectD* out, const CRectD* a, const CRectD* b);

// Intersection of two rectangles of doubles, a null operand being the whole
// plane. Rectangles that only touch intersect (zero-width or zero-height
// result). Disjoint rectangles give an all-zero output and false. The output
// may be null or one of the operands.
bool IntersectRectsD(CRectD* out, const CRectD* a, const CRectD* b);

// IntersectRectsD of the integer rectangle a (converted to doubles) and b.
bool IntersectRectWithRectD(CRectD* out, const RECT* a, const CRectD* b);

// Intersection of two integer rectangles, a null operand being the whole
// plane. An empty intersection (touching edges are empty) gives (0, 0, 0, 0)
// and false. The output may be null or one of the operands.
bool IntersectRects(RECT* out, const RECT* a, const RECT* b);

// Each coordinate becomes RoundHalfAway(coordinate * factor).
void ScaleRect(RECT* rect, double factor);
// Each coordinate times k, in 32-bit integer arithmetic (wrapping).
void MultiplyRect(RECT* rect, int k);
// Each coordinate becomes MulDiv(coordinate, numerator, denominator).
void MulDivRect(RECT* rect, int numerator, int denominator);
// True when both rectangles have the same width and height; false when either
// is null.
bool IsSameRectSize(const RECT* a, const RECT* b);
// Maps a fractional rectangle (0..1 per axis) into the frame, rounding each
// edge half away from zero relative to the frame's top-left.
void MapFractionalRect(RECT* out, const RECT* frame, const CRectD* fraction);

// ---- Point and vector functions --------------------------------------------

// Length of a vector.
double VectorLength(const CPointD& v);

// out = v scaled to the length; false (out untouched) when v is shorter than
// the tolerance.
bool SetVectorLength(CPointD* out, double length, const CPointD& v);
// out = q - p scaled to the length; false (out untouched) when p and q lie
// closer than the tolerance.
bool SegmentVector(CPointD* out, double length, const CPointD& p, const CPointD& q);
// The segment's direction turned by a quarter turn, n = (-(q.y - p.y), q.x - p.x),
// scaled to the length. When n is shorter than the tolerance the output holds
// the unscaled n and the result is false.
bool SegmentNormal(CPointD* out, double length, const CPointD& p, const CPointD& q);
// atan2(v.y, v.x) in radians; false (out untouched) when both coordinates are
// below the tolerance in magnitude.
bool VectorAngle(double* out, const CPointD& v);

// Multiplies both coordinates of each point by the factor.
void ScalePoints(CPointD* points, int count, double factor);
// Copies count points; the arrays may overlap.
void CopyPoints(CPointD* dst, const CPointD* src, int count);
// The smallest rectangle holding all points; count 0 (or no array) gives an
// all-zero rectangle and false.
bool GetPointsBounds(CRectD* out, const CPointD* points, int count);
// Another name for GetPointsBounds, used by the transform code.
inline bool BoundsOfPoints(CRectD* out, const CPointD* points, int count)
{
    return GetPointsBounds(out, points, count);
}

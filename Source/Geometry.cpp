#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Converts an already integral double to LONG. The conversion of a double
// outside the 32-bit range is undefined in C++, so such values saturate; a
// value that is not a number gives 0.
LONG ToLongSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<LONG>(v);
}

bool IsBelowTolerance(double v)
{
    return std::fabs(v) < kGeometryTolerance;
}
} // namespace

LONG RoundHalfAway(double v)
{
    // Truncation toward zero after the half step, as the integer conversion
    // does; std::trunc keeps it defined for values outside the 32-bit range.
    return ToLongSaturated(std::trunc(v >= 0.0 ? v + 0.5 : v - 0.5));
}

// ---- CPointD -----------------------------------------------------------------

bool CPointD::IsEqual(const CPointD& other) const
{
    return IsBelowTolerance(x - other.x) && IsBelowTolerance(y - other.y);
}

bool CPointD::IsStraightThrough(const CPointD& b, const CPointD& c) const
{
    const CPointD toA{x - b.x, y - b.y};
    const CPointD toC{c.x - b.x, c.y - b.y};
    const double e = VectorLength(toA);
    const double f = VectorLength(toC);
    if (e < kGeometryTolerance || f < kGeometryTolerance)
        return true;
    // Opposite unit directions from b sum to zero.
    return IsBelowTolerance(toC.x / f + toA.x / e) && IsBelowTolerance(toC.y / f + toA.y / e);
}

// ---- CRectD ------------------------------------------------------------------

void CRectD::Set(double left, double top, double right, double bottom)
{
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
}

void CRectD::ToCoveringRect(RECT* out) const
{
    if (!out)
        return;
    out->left = ToLongSaturated(std::floor(x0 + kGeometryTolerance));
    out->top = ToLongSaturated(std::floor(y0 + kGeometryTolerance));
    out->right = ToLongSaturated(std::ceil(x1 - kGeometryTolerance));
    out->bottom = ToLongSaturated(std::ceil(y1 - kGeometryTolerance));
}

void CRectD::Scale(double factor)
{
    x0 *= factor;
    y0 *= factor;
    x1 *= factor;
    y1 *= factor;
}

void CRectD::ScaleXY(const CPointD* factors)
{
    if (!factors)
        return;
    x0 *= factors->x;
    x1 *= factors->x;
    y0 *= factors->y;
    y1 *= factors->y;
}

void CRectD::Offset(double dx, double dy)
{
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
}

void CRectD::Inflate(double dx, double dy)
{
    x0 -= dx;
    y0 -= dy;
    x1 += dx;
    y1 += dy;
}

int CRectD::CountNonEmptyAxes() const
{
    int axes = 2;
    if (IsBelowTolerance(x1 - x0))
        --axes;
    if (IsBelowTolerance(y1 - y0))
        --axes;
    return axes;
}

void CRectD::GetCorners(CPointD* out, int capacity, const CRectD* rect)
{
    if (!out || !rect || capacity < 4)
        return;
    out[0] = {rect->x0, rect->y0};
    out[1] = {rect->x1, rect->y0};
    out[2] = {rect->x1, rect->y1};
    out[3] = {rect->x0, rect->y1};
}

// ---- Rectangle functions -------------------------------------------------------

void AddRectsD(CRectD* out, const CRectD* a, const CRectD* b)
{
    if (!out || !a || !b)
        return;
    out->Set(a->x0 + b->x0, a->y0 + b->y0, a->x1 + b->x1, a->y1 + b->y1);
}

bool IntersectRectsD(CRectD* out, const CRectD* a, const CRectD* b)
{
    if (!a || !b)
    {
        // The null operand is the whole plane: the other one is the result.
        const CRectD* only = a ? a : b;
        if (only && out)
            *out = *only;
        return true;
    }
    if (b->x0 > a->x1 || a->x0 > b->x1 || b->y0 > a->y1 || a->y0 > b->y1)
    {
        if (out)
            *out = CRectD{};
        return false;
    }
    // Built before storing, since out may be a or b.
    const CRectD r{std::max(a->x0, b->x0), std::max(a->y0, b->y0), std::min(a->x1, b->x1),
                   std::min(a->y1, b->y1)};
    if (out)
        *out = r;
    return true;
}

bool IntersectRectWithRectD(CRectD* out, const RECT* a, const CRectD* b)
{
    if (!a)
        return IntersectRectsD(out, nullptr, b);
    const CRectD ad{static_cast<double>(a->left), static_cast<double>(a->top), static_cast<double>(a->right),
                    static_cast<double>(a->bottom)};
    return IntersectRectsD(out, &ad, b);
}

bool IntersectRects(RECT* out, const RECT* a, const RECT* b)
{
    if (!a || !b)
    {
        const RECT* only = a ? a : b;
        if (only && out)
            *out = *only;
        return true;
    }
    RECT r;
    const bool nonEmpty = IntersectRect(&r, a, b) != FALSE;
    if (!nonEmpty)
        SetRectEmpty(&r);
    if (out)
        *out = r;
    return nonEmpty;
}

void ScaleRect(RECT* rect, double factor)
{
    if (!rect)
        return;
    rect->left = RoundHalfAway(rect->left * factor);
    rect->top = RoundHalfAway(rect->top * factor);
    rect->right = RoundHalfAway(rect->right * factor);
    rect->bottom = RoundHalfAway(rect->bottom * factor);
}

void MultiplyRect(RECT* rect, int k)
{
    if (!rect)
        return;
    // The product is formed in 64 bits and wrapped to 32, which keeps an
    // overflowing product defined.
    auto times = [k](LONG v) { return static_cast<LONG>(static_cast<uint32_t>(int64_t{v} * k)); };
    rect->left = times(rect->left);
    rect->top = times(rect->top);
    rect->right = times(rect->right);
    rect->bottom = times(rect->bottom);
}

void MulDivRect(RECT* rect, int numerator, int denominator)
{
    if (!rect)
        return;
    rect->left = MulDiv(rect->left, numerator, denominator);
    rect->top = MulDiv(rect->top, numerator, denominator);
    rect->right = MulDiv(rect->right, numerator, denominator);
    rect->bottom = MulDiv(rect->bottom, numerator, denominator);
}

bool IsSameRectSize(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return false;
    return int64_t{a->right} - a->left == int64_t{b->right} - b->left &&
           int64_t{a->bottom} - a->top == int64_t{b->bottom} - b->top;
}

void MapFractionalRect(RECT* out, const RECT* frame, const CRectD* fraction)
{
    if (!out || !frame || !fraction)
        return;
    // Width and height are integer differences first, then doubles. The sums
    // are formed in 64 bits and wrapped to 32 so that extreme frames stay
    // defined.
    const double w = static_cast<double>(int64_t{frame->right} - frame->left);
    const double h = static_cast<double>(int64_t{frame->bottom} - frame->top);
    auto at = [](LONG origin, double offset)
    { return static_cast<LONG>(static_cast<uint32_t>(int64_t{origin} + RoundHalfAway(offset))); };
    const LONG left = frame->left;
    const LONG top = frame->top;
    out->left = at(left, w * fraction->x0);
    out->right = at(left, w * fraction->x1);
    out->top = at(top, h * fraction->y0);
    out->bottom = at(top, h * fraction->y1);
}

// ---- Point and vector functions ----------------------------------------------

double VectorLength(const CPointD& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool SetVectorLength(CPointD* out, double length, const CPointD& v)
{
    const double current = VectorLength(v);
    if (current < kGeometryTolerance || !out)
        return false;
    const double k = length / current;
    *out = {v.x * k, v.y * k};
    return true;
}

bool SegmentVector(CPointD* out, double length, const CPointD& p, const CPointD& q)
{
    return SetVectorLength(out, length, CPointD{q.x - p.x, q.y - p.y});
}

bool SegmentNormal(CPointD* out, double length, const CPointD& p, const CPointD& q)
{
    if (!out)
        return false;
    const CPointD n{-(q.y - p.y), q.x - p.x};
    if (SetVectorLength(out, length, n))
        return true;
    *out = n;
    return false;
}

bool VectorAngle(double* out, const CPointD& v)
{
    if ((IsBelowTolerance(v.x) && IsBelowTolerance(v.y)) || !out)
        return false;
    *out = std::atan2(v.y, v.x);
    return true;
}

void ScalePoints(CPointD* points, int count, double factor)
{
    if (!points)
        return;
    for (int i = 0; i < count; ++i)
    {
        points[i].x *= factor;
        points[i].y *= factor;
    }
}

void CopyPoints(CPointD* dst, const CPointD* src, int count)
{
    if (!dst || !src || count <= 0 || dst == src)
        return;
    std::memmove(static_cast<void*>(dst), src, sizeof(CPointD) * static_cast<size_t>(count));
}

bool GetPointsBounds(CRectD* out, const CPointD* points, int count)
{
    if (!out)
        return false;
    if (!points || count <= 0)
    {
        *out = CRectD{};
        return false;
    }
    CRectD r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i)
    {
        r.x0 = std::min(r.x0, points[i].x);
        r.y0 = std::min(r.y0, points[i].y);
        r.x1 = std::max(r.x1, points[i].x);
        r.y1 = std::max(r.y1, points[i].y);
    }
    *out = r;
    return true;
}

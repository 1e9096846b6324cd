#include "CurveGeometry.h"

#include "PathSink.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Sweeps and angles closer than this count as equal.
constexpr double kAngleTolerance = 1e-8;
// Largest number of cubic pieces of one arc: four quarter turns.
constexpr int kMaxArcPieces = 4;

CPointD Mid(const CPointD& a, const CPointD& b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

CPointD Lerp(const CPointD& a, const CPointD& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool ExactlyEqual(const CPointD& a, const CPointD& b)
{
    return a.x == b.x && a.y == b.y;
}

double SquaredDistance(const CPointD& a, const CPointD& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The squared distance of p from the chord's line through a and b, compared
// with the tolerance without a square root; with a and b exactly equal, the
// squared distance of p from a.
bool IsNearChord(const CPointD& a, const CPointD& b, const CPointD& p, double tolerance)
{
    if (ExactlyEqual(a, b))
        return SquaredDistance(a, p) < tolerance;
    const double dx = a.x - b.x;
    const double dy = b.y - a.y;
    const double e = dy * p.x + dx * p.y + (a.y * b.x - b.y * a.x);
    return e * e < tolerance * (dx * dx + dy * dy);
}

CPointD UnitCirclePoint(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}
} // namespace

void MakeQuadPoints(CPointD out[3], const CPointD& p0, const CPointD& p1, const CPointD& p2)
{
    out[0] = p0;
    out[1] = p1;
    out[2] = p2;
}

void MakeCubicPoints(CPointD out[4], const CPointD& p0, const CPointD& p1, const CPointD& p2,
                     const CPointD& p3)
{
    out[0] = p0;
    out[1] = p1;
    out[2] = p2;
    out[3] = p3;
}

void LineToCubic(CPointD out[4], const CPointD& start, const CPointD& end)
{
    const CPointD d{end.x - start.x, end.y - start.y};
    out[0] = start;
    out[1] = {start.x + d.x * (1.0 / 3.0), start.y + d.y * (1.0 / 3.0)};
    out[2] = {start.x + d.x * (2.0 / 3.0), start.y + d.y * (2.0 / 3.0)};
    out[3] = end;
}

void QuadToCubic(CPointD out[4], const CPointD quad[3])
{
    const CPointD p0 = quad[0];
    const CPointD p1 = quad[1];
    const CPointD p2 = quad[2];
    out[0] = p0;
    out[1] = Lerp(p0, p1, 2.0 / 3.0);
    out[2] = Lerp(p1, p2, 1.0 / 3.0);
    out[3] = p2;
}

void SplitQuad(CPointD out[5], const CPointD quad[3])
{
    const CPointD a = Mid(quad[0], quad[1]);
    const CPointD b = Mid(quad[1], quad[2]);
    const CPointD p0 = quad[0];
    const CPointD p2 = quad[2];
    out[0] = p0;
    out[1] = a;
    out[2] = Mid(a, b);
    out[3] = b;
    out[4] = p2;
}

void SplitCubic(CPointD out[7], const CPointD cubic[4])
{
    const CPointD p0 = cubic[0];
    const CPointD p3 = cubic[3];
    const CPointD a = Mid(cubic[0], cubic[1]);
    const CPointD b = Mid(cubic[1], cubic[2]);
    const CPointD c = Mid(cubic[2], cubic[3]);
    const CPointD ab = Mid(a, b);
    const CPointD bc = Mid(b, c);
    out[0] = p0;
    out[1] = a;
    out[2] = ab;
    out[3] = Mid(ab, bc);
    out[4] = bc;
    out[5] = c;
    out[6] = p3;
}

void SampleCubic(CPointD* out, int count, const CPointD cubic[4], double step)
{
    if (!out || count <= 0)
        return;
    const CPointD p0 = cubic[0];
    const CPointD p1 = cubic[1];
    const CPointD p2 = cubic[2];
    const CPointD p3 = cubic[3];
    if (count == 1)
    {
        out[0] = p0;
        return;
    }
    const double s = std::fabs(step) < kGeometryTolerance ? 1.0 / (count - 1) : step;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const CPointD a{p0.x - 2.0 * p1.x + p2.x, p0.y - 2.0 * p1.y + p2.y};
    const CPointD b{3.0 * (p1.x - p2.x) - p0.x + p3.x, 3.0 * (p1.y - p2.y) - p0.y + p3.y};
    CPointD d1{3.0 * s * (p1.x - p0.x) + 3.0 * s2 * a.x + s3 * b.x,
               3.0 * s * (p1.y - p0.y) + 3.0 * s2 * a.y + s3 * b.y};
    CPointD d2{6.0 * s2 * a.x + 6.0 * s3 * b.x, 6.0 * s2 * a.y + 6.0 * s3 * b.y};
    const CPointD d3{6.0 * s3 * b.x, 6.0 * s3 * b.y};
    CPointD p = p0;
    for (int i = 0; i < count; ++i)
    {
        out[i] = p;
        p.x += d1.x;
        p.y += d1.y;
        d1.x += d2.x;
        d1.y += d2.y;
        d2.x += d3.x;
        d2.y += d3.y;
    }
}

int ArcToCubics(CPointD out[16], double startAngle, double sweep, const CMatrix3* matrix)
{
    const double sign = sweep < 0.0 ? -1.0 : 1.0;
    double b = std::fabs(sweep);
    if (b > kTwoPi + kAngleTolerance)
        b = std::fmod(b, kTwoPi);
    if (std::fabs(b) < kAngleTolerance)
        return 0;
    double angle = startAngle;
    int pieces = 0;
    // A sweep a rounding error above a full turn leaves a sliver after four
    // quarters; it is dropped so that the output never exceeds 16 points.
    while (b > kAngleTolerance && pieces < kMaxArcPieces)
    {
        const double t = std::min(b, kPi / 2.0);
        const double h = t / 2.0;
        const double sh = std::sin(h);
        const double ch = std::cos(h);
        const double k = 4.0 / 3.0 * (1.0 - ch) / sh;
        // The piece symmetric about the y axis, running toward increasing
        // angle; mirrored in x for a negative sweep.
        CPointD piece[4] = {{sh, ch}, {sh - k * ch, ch + k * sh}, {k * ch - sh, ch + k * sh}, {-sh, ch}};
        if (sign < 0.0)
            for (CPointD& p : piece)
                p.x = -p.x;
        const double rotation = sign * t / 2.0 + angle - kPi / 2.0;
        const double rc = std::cos(rotation);
        const double rs = std::sin(rotation);
        for (int i = 0; i < 4; ++i)
            out[pieces * 4 + i] = {piece[i].x * rc - piece[i].y * rs, piece[i].x * rs + piece[i].y * rc};
        b -= t;
        angle += sign * t;
        ++pieces;
    }
    if (matrix)
        CMatrix3::MapPointsInPlace(matrix, out, pieces * 4);
    return pieces;
}

bool UnitCircleCenter(CPointD* center, const CPointD& a, const CPointD& b, int32_t largeArc, int32_t sweep)
{
    const CPointD h{(b.x - a.x) / 2.0, (b.y - a.y) / 2.0};
    double l = VectorLength(h);
    if (l == 0.0 || l > 1.000001)
        return false;
    if (l > 1.0)
        l = 1.0;
    const double sign = (largeArc != 0) == (sweep != 0) ? -1.0 : 1.0;
    const double m = sign * std::sqrt(1.0 - l * l) / l;
    const CPointD mid = Mid(a, b);
    if (center)
        *center = {mid.x - m * h.y, mid.y + m * h.x};
    return true;
}

bool ArcEndpointToCenter(double* startAngle, double* sweep, CMatrix3* unitToUser, const CPointD& start,
                         const CPointD& end, const CPointD& radii, double rotationDegrees, int32_t largeArc,
                         int32_t sweepFlag)
{
    CPointD r{std::fabs(radii.x), std::fabs(radii.y)};
    const double theta = -rotationDegrees * kPi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const CPointD d{end.x - start.x, end.y - start.y};

    // The chord in unit-circle space.
    double u = (c * d.x - s * d.y) / r.x;
    double v = (c * d.y + s * d.x) / r.y;
    const double length = std::sqrt(u * u + v * v);
    if (length > 2.0)
    {
        // Radii too small for the chord: enlarge them to a half ellipse.
        u *= 2.0 / length;
        v *= 2.0 / length;
        r.x *= length / 2.0;
        r.y *= length / 2.0;
    }

    // Without a chord there is no centre: the arc has no pieces.
    CPointD k;
    if (!UnitCircleCenter(&k, CPointD{0.0, 0.0}, CPointD{u, v}, largeArc, sweepFlag))
        return false;

    const double a = std::atan2(-k.y, -k.x);
    double w = std::atan2(v - k.y, u - k.x) - a;
    if (largeArc == 0)
    {
        if (w < -kPi)
            w += kTwoPi;
        else if (w > kPi)
            w -= kTwoPi;
    }
    else
    {
        if (w > -kPi && w < 0.0)
            w += kTwoPi;
        else if (w > 0.0 && w < kPi)
            w -= kTwoPi;
    }
    if (std::fabs(std::fabs(w) - kPi) < kAngleTolerance)
        w = sweepFlag != 0 ? kPi : -kPi;

    // User space to the unit circle, then its inverse.
    CMatrix3 toUnit;
    CMatrix3::Translate(&toUnit, -start.x, -start.y);
    CMatrix3::Rotate(&toUnit, theta);
    CMatrix3::Scale(&toUnit, 1.0 / r.x, 1.0 / r.y);
    CMatrix3::Translate(&toUnit, -k.x, -k.y);
    if (startAngle)
        *startAngle = a;
    if (sweep)
        *sweep = w;
    return CMatrix3::Invert(&toUnit, unitToUser);
}

bool IsQuadFlat(const CPointD points[3], const CMatrix3* matrix, double tolerance)
{
    CPointD p[3];
    CMatrix3::MapPoints(matrix, p, points, 3);
    return IsNearChord(p[0], p[2], p[1], tolerance);
}

bool IsCubicFlat(const CPointD points[4], const CMatrix3* matrix, double tolerance)
{
    CPointD p[4];
    CMatrix3::MapPoints(matrix, p, points, 4);
    return IsNearChord(p[0], p[3], p[1], tolerance) && IsNearChord(p[0], p[3], p[2], tolerance);
}

bool FlattenQuad(VPathSink* sink, const CPointD& start, const CPointD& control, const CPointD& end,
                 const CMatrix3* matrix, double tolerance, int depth)
{
    const CPointD quad[3] = {start, control, end};
    if (depth > kMaxFlattenDepth || IsQuadFlat(quad, matrix, tolerance))
        return sink->LineTo(end, matrix);
    CPointD half[5];
    SplitQuad(half, quad);
    return FlattenQuad(sink, half[0], half[1], half[2], matrix, tolerance, depth + 1) &&
           FlattenQuad(sink, half[2], half[3], half[4], matrix, tolerance, depth + 1);
}

bool FlattenCubic(VPathSink* sink, const CPointD& start, const CPointD& control1, const CPointD& control2,
                  const CPointD& end, const CMatrix3* matrix, double tolerance, int depth)
{
    const CPointD cubic[4] = {start, control1, control2, end};
    if (depth > kMaxFlattenDepth || IsCubicFlat(cubic, matrix, tolerance))
        return sink->LineTo(end, matrix);
    CPointD half[7];
    SplitCubic(half, cubic);
    return FlattenCubic(sink, half[0], half[1], half[2], half[3], matrix, tolerance, depth + 1) &&
           FlattenCubic(sink, half[3], half[4], half[5], half[6], matrix, tolerance, depth + 1);
}

bool FlattenArc(VPathSink* sink, double startAngle, double sweep, const CMatrix3* unitToUser,
                const CMatrix3* matrix, double tolerance, int depth)
{
    CPointD user[3] = {UnitCirclePoint(startAngle), UnitCirclePoint(startAngle + sweep / 2.0),
                       UnitCirclePoint(startAngle + sweep)};
    CMatrix3::MapPointsInPlace(unitToUser, user, 3);
    // The middle point is the arc's midpoint: its distance from the chord is
    // the sagitta.
    if (depth > kMaxFlattenDepth || IsQuadFlat(user, matrix, tolerance))
        return sink->LineTo(user[2], matrix);
    return FlattenArc(sink, startAngle, sweep / 2.0, unitToUser, matrix, tolerance, depth + 1) &&
           FlattenArc(sink, startAngle + sweep / 2.0, sweep / 2.0, unitToUser, matrix, tolerance, depth + 1);
}

void MapPixelRow(CFixedPoint* out, int count, int x, int y, const CMatrix3* matrix)
{
    if (!out || count <= 0)
        return;
    if (CMatrix3::IsIdentity(matrix))
    {
        // Wrapping 32-bit arithmetic as the fixed-point format itself wraps.
        for (int i = 0; i < count; ++i)
            out[i] = {static_cast<int32_t>((static_cast<int64_t>(x) + i) * 256),
                      static_cast<int32_t>(static_cast<int64_t>(y) * 256)};
        return;
    }
    const double* m = matrix->m;
    double fx = (m[0] * x + m[1] * y + m[2]) * 256.0;
    double fy = (m[3] * x + m[4] * y + m[5]) * 256.0;
    double fw = m[6] * x + m[7] * y + m[8];
    const double stepX = m[0] * 256.0;
    const double stepY = m[3] * 256.0;
    const double stepW = m[6];
    const bool affine = CMatrix3::IsAffine(matrix);
    for (int i = 0; i < count; ++i)
    {
        if (affine)
            out[i] = {RoundHalfAway(fx), RoundHalfAway(fy)};
        else
            out[i] = {RoundHalfAway(fx / fw), RoundHalfAway(fy / fw)};
        fx += stepX;
        fy += stepY;
        fw += stepW;
    }
}

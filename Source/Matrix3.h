// 3x3 projective matrices of doubles.
//
// The nine elements m[0] to m[8] are row-major. A point (x, y) maps to
//   x' = (m0 x + m1 y + m2) / w,  y' = (m3 x + m4 y + m5) / w,
//   w  =  m6 x + m7 y + m8,
// so m2 and m5 are the translation and m6, m7, m8 the perspective row. Points
// are column vectors: the product A x B maps a point first by B, then by A.
//
// The matrix is handled by static functions on pointers; wherever a function
// says so, a null matrix stands for the identity. Elements are compared with
// the geometry tolerance (1e-8).
#pragma once

#include "Geometry.h"

#include <cstdint>

// Kind bits from CMatrix3::Classify: one bit per element that differs from the
// identity's element.
enum MatrixKindBits : uint32_t
{
    kMatrixTranslateX = 0x1,    // m2
    kMatrixTranslateY = 0x2,    // m5
    kMatrixScaleX = 0x4,        // m0 differs from 1
    kMatrixScaleY = 0x8,        // m4 differs from 1
    kMatrixShearX = 0x10,       // m1: shear or rotation
    kMatrixShearY = 0x20,       // m3: shear or rotation
    kMatrixPerspectiveX = 0x40, // m6
    kMatrixPerspectiveY = 0x80, // m7
    kMatrixWeight = 0x100,      // m8 differs from 1

    kMatrixTranslation = kMatrixTranslateX | kMatrixTranslateY,
};

// True when a and b share a bit.
inline bool HasAnyBits(uint32_t a, uint32_t b)
{
    return (a & b) != 0;
}

// True when a and b share a bit and a has no bit outside b.
inline bool HasOnlyBits(uint32_t a, uint32_t b)
{
    return (a & b) != 0 && (a & ~b) == 0;
}

struct CMatrix3
{
    double m[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    // The step matrices: the identity with m0 = sx and m4 = sy; with m2 = tx
    // and m5 = ty; with rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1).
    static CMatrix3 Scaling(double sx, double sy);
    static CMatrix3 Translation(double tx, double ty);
    static CMatrix3 Rotation(double angle);

    // m = identity; null: nothing.
    static void SetIdentity(CMatrix3* m);
    // dst = src, or the identity for a null source; null dst: nothing.
    static void Copy(CMatrix3* dst, const CMatrix3* src);

    // The MatrixKindBits of the elements that differ from the identity; 0 for
    // null and for the identity.
    static uint32_t Classify(const CMatrix3* m);

    // All nine elements equal within the tolerance; a null matrix is the
    // identity.
    static bool IsEqual(const CMatrix3* a, const CMatrix3* b);
    static bool IsIdentity(const CMatrix3* m);
    // Null when m is null or the identity, else m.
    static const CMatrix3* NullIfIdentity(const CMatrix3* m);
    static CMatrix3* NullIfIdentity(CMatrix3* m) { return IsIdentity(m) ? nullptr : m; }
    // True for null, or when every element but the translation (m2, m5)
    // matches the identity.
    static bool IsTranslationOnly(const CMatrix3* m);
    static bool CheckIdentity(const CMatrix3* m) { return IsTranslationOnly(m); }
    // True when the perspective row is (0, 0, 1); null is the identity.
    static bool IsAffine(const CMatrix3* m);

    // dst = a x b; a null factor makes dst a copy of the other (both null: the
    // identity). dst may be one of the factors. Null dst: nothing.
    static void Multiply(CMatrix3* dst, const CMatrix3* a, const CMatrix3* b);
    // m = m x other; either null: nothing.
    static void MultiplyBy(CMatrix3* m, const CMatrix3* other);

    // These apply the new step after m (they multiply from the left):
    // m = S x m, m = R x m (angle in radians), m = T x m. Null m: nothing.
    static void Scale(CMatrix3* m, double sx, double sy);
    static void Rotate(CMatrix3* m, double angle);
    static void Translate(CMatrix3* m, double tx, double ty);

    // dst = the inverse of src (the identity for a null source); true. False,
    // dst untouched, when |determinant| is below 1e-32 or dst is null. src and
    // dst may be the same matrix.
    static bool Invert(const CMatrix3* src, CMatrix3* dst);

    // Maps one point in place with the perspective divide; null: nothing. A
    // zero w yields infinities.
    static void MapPoint(const CMatrix3* m, CPointD* point);
    // Maps each point in place; affine matrices skip the divide. Null: nothing.
    static void MapPointsInPlace(const CMatrix3* m, CPointD* points, int count);
    // Maps count points from src into dst (which may be src); a null matrix
    // copies them unchanged.
    static void MapPoints(const CMatrix3* m, CPointD* dst, const CPointD* src, int count);
    // out = the bounding box of the four mapped corners of in; a null matrix
    // copies in. out may be in.
    static void MapRect(const CMatrix3* m, CRectD* out, const CRectD* in);
    static void MapRectInPlace(const CMatrix3* m, CRectD* rect);
};

#include "Matrix3.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr double kIdentity[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

// Below this magnitude the determinant counts as zero.
constexpr double kDeterminantTolerance = 1e-32;

// Equal within the tolerance. Written as "difference below the tolerance" so
// that an element that is not a number never counts as equal; Classify and
// IsIdentity therefore agree on every matrix.
bool Near(double a, double b)
{
    return std::fabs(a - b) < kGeometryTolerance;
}

bool NearIdentityAt(const CMatrix3& m, int i)
{
    return Near(m.m[i], kIdentity[i]);
}

// The bit of each element, in element order m0 to m8.
constexpr uint32_t kElementBits[9] = {kMatrixScaleX,       kMatrixShearX,       kMatrixTranslateX,
                                      kMatrixShearY,       kMatrixScaleY,       kMatrixTranslateY,
                                      kMatrixPerspectiveX, kMatrixPerspectiveY, kMatrixWeight};
} // namespace

void CMatrix3::SetIdentity(CMatrix3* m)
{
    if (m)
        *m = CMatrix3{};
}

void CMatrix3::Copy(CMatrix3* dst, const CMatrix3* src)
{
    if (!dst)
        return;
    *dst = src ? *src : CMatrix3{};
}

uint32_t CMatrix3::Classify(const CMatrix3* m)
{
    if (!m)
        return 0;
    uint32_t kind = 0;
    for (int i = 0; i < 9; ++i)
        if (!NearIdentityAt(*m, i))
            kind |= kElementBits[i];
    return kind;
}

bool CMatrix3::IsEqual(const CMatrix3* a, const CMatrix3* b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return IsIdentity(a ? a : b);
    for (int i = 0; i < 9; ++i)
        if (!Near(a->m[i], b->m[i]))
            return false;
    return true;
}

bool CMatrix3::IsIdentity(const CMatrix3* m)
{
    if (!m)
        return true;
    for (int i = 0; i < 9; ++i)
        if (!NearIdentityAt(*m, i))
            return false;
    return true;
}

const CMatrix3* CMatrix3::NullIfIdentity(const CMatrix3* m)
{
    return IsIdentity(m) ? nullptr : m;
}

bool CMatrix3::IsTranslationOnly(const CMatrix3* m)
{
    if (!m)
        return true;
    for (int i : {0, 1, 3, 4, 6, 7, 8})
        if (!NearIdentityAt(*m, i))
            return false;
    return true;
}

bool CMatrix3::IsAffine(const CMatrix3* m)
{
    if (!m)
        return true;
    return NearIdentityAt(*m, 6) && NearIdentityAt(*m, 7) && NearIdentityAt(*m, 8);
}

void CMatrix3::Multiply(CMatrix3* dst, const CMatrix3* a, const CMatrix3* b)
{
    if (!dst)
        return;
    if (!a || !b)
    {
        Copy(dst, a ? a : b);
        return;
    }
    // Built in a temporary, since dst may be a or b.
    CMatrix3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row * 3 + col] = a->m[row * 3] * b->m[col] + a->m[row * 3 + 1] * b->m[3 + col] +
                                 a->m[row * 3 + 2] * b->m[6 + col];
    *dst = r;
}

void CMatrix3::MultiplyBy(CMatrix3* m, const CMatrix3* other)
{
    if (!m || !other)
        return;
    Multiply(m, m, other);
}

CMatrix3 CMatrix3::Scaling(double sx, double sy)
{
    CMatrix3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    return s;
}

CMatrix3 CMatrix3::Translation(double tx, double ty)
{
    CMatrix3 t;
    t.m[2] = tx;
    t.m[5] = ty;
    return t;
}

CMatrix3 CMatrix3::Rotation(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    CMatrix3 r;
    r.m[0] = c;
    r.m[1] = -s;
    r.m[3] = s;
    r.m[4] = c;
    return r;
}

void CMatrix3::Scale(CMatrix3* m, double sx, double sy)
{
    const CMatrix3 step = Scaling(sx, sy);
    if (m)
        Multiply(m, &step, m);
}

void CMatrix3::Rotate(CMatrix3* m, double angle)
{
    const CMatrix3 step = Rotation(angle);
    if (m)
        Multiply(m, &step, m);
}

void CMatrix3::Translate(CMatrix3* m, double tx, double ty)
{
    const CMatrix3 step = Translation(tx, ty);
    if (m)
        Multiply(m, &step, m);
}

bool CMatrix3::Invert(const CMatrix3* src, CMatrix3* dst)
{
    if (!dst)
        return false;
    if (!src)
    {
        SetIdentity(dst);
        return true;
    }
    const double* s = src->m;
    const double det = s[0] * (s[4] * s[8] - s[5] * s[7]) - s[3] * (s[1] * s[8] - s[2] * s[7]) +
                       s[6] * (s[1] * s[5] - s[2] * s[4]);
    if (std::fabs(det) < kDeterminantTolerance)
        return false;
    const double inv = 1.0 / det;
    // Adjugate over the determinant: element (i, j) is the signed minor (j, i).
    CMatrix3 r;
    r.m[0] = (s[4] * s[8] - s[5] * s[7]) * inv;
    r.m[1] = -(s[1] * s[8] - s[2] * s[7]) * inv;
    r.m[2] = (s[1] * s[5] - s[2] * s[4]) * inv;
    r.m[3] = -(s[3] * s[8] - s[5] * s[6]) * inv;
    r.m[4] = (s[0] * s[8] - s[2] * s[6]) * inv;
    r.m[5] = -(s[0] * s[5] - s[2] * s[3]) * inv;
    r.m[6] = (s[3] * s[7] - s[4] * s[6]) * inv;
    r.m[7] = -(s[0] * s[7] - s[1] * s[6]) * inv;
    r.m[8] = (s[0] * s[4] - s[1] * s[3]) * inv;
    *dst = r;
    return true;
}

namespace
{
CPointD MapAffine(const double* m, const CPointD& p)
{
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

// One reciprocal of w, then two products.
CPointD MapProjective(const double* m, const CPointD& p)
{
    const double r = 1.0 / (m[6] * p.x + m[7] * p.y + m[8]);
    return {(m[0] * p.x + m[1] * p.y + m[2]) * r, (m[3] * p.x + m[4] * p.y + m[5]) * r};
}
} // namespace

void CMatrix3::MapPoint(const CMatrix3* m, CPointD* point)
{
    if (!m || !point)
        return;
    *point = MapProjective(m->m, *point);
}

void CMatrix3::MapPointsInPlace(const CMatrix3* m, CPointD* points, int count)
{
    MapPoints(m, points, points, count);
}

void CMatrix3::MapPoints(const CMatrix3* m, CPointD* dst, const CPointD* src, int count)
{
    if (!m)
    {
        CopyPoints(dst, src, count);
        return;
    }
    if (!dst || !src)
        return;
    const bool affine = IsAffine(m);
    for (int i = 0; i < count; ++i)
        dst[i] = affine ? MapAffine(m->m, src[i]) : MapProjective(m->m, src[i]);
}

void CMatrix3::MapRect(const CMatrix3* m, CRectD* out, const CRectD* in)
{
    if (!out || !in)
        return;
    if (!m)
    {
        *out = *in;
        return;
    }
    CPointD corners[4] = {{in->x0, in->y0}, {in->x1, in->y0}, {in->x0, in->y1}, {in->x1, in->y1}};
    MapPointsInPlace(m, corners, 4);
    GetPointsBounds(out, corners, 4);
}

void CMatrix3::MapRectInPlace(const CMatrix3* m, CRectD* rect)
{
    if (!rect)
        return;
    const CRectD copy = *rect;
    MapRect(m, rect, &copy);
}

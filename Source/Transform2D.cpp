#include "Transform2D.h"

uint32_t CTransform2D::GetKind() const
{
    if (m_kind == kUnclassified)
        m_kind = CMatrix3::Classify(&m_matrix);
    return m_kind;
}

void CTransform2D::Assign(const CTransform2D& other)
{
    if (this == &other)
        return;
    m_matrix = other.m_matrix;
    m_kind = other.GetKind();
}

void CTransform2D::Concat(const CTransform2D& other)
{
    if (m_kind == 0)
    {
        Assign(other);
        return;
    }
    const uint32_t otherKind = other.GetKind();
    if (otherKind == 0)
        return;
    const uint32_t kind = GetKind();
    if (HasOnlyBits(kind, kMatrixTranslation) && HasOnlyBits(otherKind, kMatrixTranslation))
    {
        // Translation after translation: add the offsets; the kind stays.
        m_matrix.m[2] += other.m_matrix.m[2];
        m_matrix.m[5] += other.m_matrix.m[5];
        return;
    }
    // Read the other's matrix before writing ours, which may be the same one.
    const CMatrix3 rhs = other.m_matrix;
    CMatrix3::Multiply(&m_matrix, &m_matrix, &rhs);
    m_kind = CMatrix3::Classify(&m_matrix);
}

void CTransform2D::Translate(double tx, double ty)
{
    Concat(CTransform2D(CMatrix3::Translation(tx, ty)));
}

void CTransform2D::Scale(double sx, double sy)
{
    Concat(CTransform2D(CMatrix3::Scaling(sx, sy)));
}

void CTransform2D::MapPoints(CPointD* points, int count) const
{
    if (!points || count <= 0 || m_kind == 0)
        return;
    const uint32_t kind = GetKind();
    if (kind == 0)
        return;
    const double* m = m_matrix.m;
    if ((kind & ~kMatrixTranslation) == 0)
    {
        for (int i = 0; i < count; ++i)
        {
            points[i].x += m[2];
            points[i].y += m[5];
        }
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const double x = points[i].x;
        const double y = points[i].y;
        const float w = static_cast<float>(m[6] * x + m[7] * y + m[8]);
        points[i].x = static_cast<float>((m[0] * x + m[1] * y + m[2]) / w);
        points[i].y = static_cast<float>((m[3] * x + m[4] * y + m[5]) / w);
    }
}

void CTransform2D::MapRect(CRectD* rect) const
{
    if (!rect || GetKind() == 0)
        return;
    CPointD corners[4];
    CRectD::GetCorners(corners, 4, rect);
    MapPoints(corners, 4);
    BoundsOfPoints(rect, corners, 4);
}

#include "StrokePen.h"

#include "Matrix3.h"
#include "RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <new>

CStrokePen::CStrokePen(const CStrokePen& other)
{
    *this = other;
}

CStrokePen& CStrokePen::operator=(const CStrokePen& other)
{
    if (this == &other)
        return *this;
    m_lineJoin = other.m_lineJoin;
    std::copy(std::begin(other.m_caps), std::end(other.m_caps), std::begin(m_caps));
    m_width = other.m_width;
    m_deviceSpace = other.m_deviceSpace;
    m_miterLimit = other.m_miterLimit;
    // A count of 0 or less copies no array. A copy whose array cannot be
    // allocated is left undashed rather than pointing at the other's array.
    CopyDashArray(other.m_dashArray.get(), other.m_dashArray ? other.m_dashCount : 0);
    m_dashOffset = other.m_dashOffset;
    return *this;
}

bool CStrokePen::CopyDashArray(const double* dashes, int32_t count)
{
    m_dashArray.reset();
    m_dashCount = 0;
    if (!dashes || count <= 0)
        return true;
    m_dashArray.reset(new (std::nothrow) double[static_cast<size_t>(count)]);
    if (!m_dashArray)
        return false;
    std::copy(dashes, dashes + count, m_dashArray.get());
    m_dashCount = count;
    return true;
}

bool CStrokePen::SetDash(const double* dashes, int32_t count, double offset)
{
    if (!CopyDashArray(dashes, count))
        return false;
    m_dashOffset = offset;
    return true;
}

bool CStrokePen::HasUsableDash() const
{
    if (!m_dashArray || m_dashCount <= 0)
        return false;
    double sum = 0.0;
    for (int32_t i = 0; i < m_dashCount; ++i)
    {
        const double d = m_dashArray[i];
        if (!std::isfinite(d) || d < 0.0)
            return false;
        sum += d;
    }
    return sum >= kMinDashPatternSum;
}

bool CStrokePen::IsHairline(const CRenderSettings* settings, const CMatrix3* matrix) const
{
    if (!settings || !settings->m_hairline || settings->m_subsampleLevel != 1)
        return false;
    if (m_dashArray || m_dashCount > 0 || m_width > 1.0)
        return false;
    if (!m_deviceSpace && !CMatrix3::CheckIdentity(matrix))
        return false;
    for (const CStrokeCap& cap : m_caps)
        if (cap.kind < 0 || cap.kind > 2)
            return false;
    return true;
}

// Text paths for the tests: a straight line and a circle, measured exactly.
#pragma once

#include "TextPath.h"

#include <cmath>

namespace vectortest
{
// The line through origin in the direction angle: the point at distance d is
// origin + d (cos a, sin a), the normal that direction turned by +90 degrees.
class CStraightTextPath : public VTextPath
{
  public:
    explicit CStraightTextPath(CPointD origin = {}, double angle = 0.0) : m_origin(origin), m_angle(angle) {}

    void SeekDistance(double distance) override
    {
        m_distance = distance;
        ++m_seeks;
    }
    CPointD* GetPoint(CPointD* point) override
    {
        *point = {m_origin.x + m_distance * std::cos(m_angle), m_origin.y + m_distance * std::sin(m_angle)};
        return point;
    }
    CPointD* GetNormal(CPointD* normal) override
    {
        *normal = {-std::sin(m_angle), std::cos(m_angle)};
        return normal;
    }

    CPointD m_origin;
    double m_angle;
    double m_distance = 0.0;
    int m_seeks = 0;
};

// The circle of the radius about the centre, walked from angle 0 toward
// positive angles; the normal points away from the centre.
class CCircleTextPath : public VTextPath
{
  public:
    CCircleTextPath(CPointD centre, double radius) : m_centre(centre), m_radius(radius) {}

    void SeekDistance(double distance) override { m_angle = distance / m_radius; }
    CPointD* GetPoint(CPointD* point) override
    {
        *point = {m_centre.x + m_radius * std::cos(m_angle), m_centre.y + m_radius * std::sin(m_angle)};
        return point;
    }
    CPointD* GetNormal(CPointD* normal) override
    {
        *normal = {std::cos(m_angle), std::sin(m_angle)};
        return normal;
    }

    CPointD m_centre;
    double m_radius;
    double m_angle = 0.0;
};
} // namespace vectortest

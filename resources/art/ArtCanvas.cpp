#include "ArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace art
{
CCanvas::CCanvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0})
{
}

void CCanvas::Over(int x, int y, const Rgba& colour, float coverage)
{
    Rgba& d = m_pixels[static_cast<size_t>(y) * m_width + x];
    const float sa = colour.a / 255.0f * coverage;
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0)
        return;
    auto channel = [&](float s, float t) { return (s * sa + t * da * (1 - sa)) / oa; };
    d = {channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), oa * 255.0f};
}

void CCanvas::Draw(const Shape& shape, const Paint& paint, float opacity)
{
    const int n = 4;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            int inside = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    if (shape(x + (i + 0.5) / n, y + (j + 0.5) / n))
                        ++inside;
            if (inside)
                Over(x, y, paint(x + 0.5, y + 0.5), opacity * inside / float(n * n));
        }
}

void CCanvas::Draw(const Shape& shape, const Rgba& colour, float opacity)
{
    Draw(
        shape, [colour](double, double) { return colour; }, opacity);
}

std::vector<uint8_t> CCanvas::Rgba8() const
{
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (const Rgba& p : m_pixels)
    {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
        out.push_back(byte(p.a));
    }
    return out;
}

Shape RoundRect(double left, double top, double right, double bottom, double radius)
{
    return [=](double x, double y)
    {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Circle(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape Polygon(std::vector<std::pair<double, double>> points)
{
    return [points](double x, double y)
    {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const auto& a = points[i];
            const auto& b = points[j];
            if ((a.second > y) != (b.second > y) &&
                x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                inside = !inside;
        }
        return inside;
    };
}

Shape Stroke(std::vector<std::pair<double, double>> points, double width)
{
    const double half = width / 2;
    return [points, half](double x, double y)
    {
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const double ax = points[i].first, ay = points[i].second;
            const double bx = points[i + 1].first, by = points[i + 1].second;
            const double dx = bx - ax, dy = by - ay;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double px = ax + t * dx - x, py = ay + t * dy - y;
            if (px * px + py * py <= half * half)
                return true;
        }
        return false;
    };
}

Shape Minus(Shape a, Shape c)
{
    return [a, c](double x, double y) { return a(x, y) && !c(x, y); };
}

Shape Translate(Shape s, double dx, double dy)
{
    return [s, dx, dy](double x, double y) { return s(x - dx, y - dy); };
}

Paint VerticalGradient(Rgba top, Rgba bottom, double y0, double y1)
{
    return [=](double, double y)
    {
        const double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        return Mix(top, bottom, static_cast<float>(t));
    };
}
} // namespace art

// A small anti-aliased painter for the resource library's images: shapes are
// given as inside tests on continuous coordinates (pixel (x, y) covers
// [x, x + 1) x [y, y + 1)), sampled 4 x 4 times per pixel, and painted with
// source-over onto straight-alpha RGBA pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art
{
struct Rgba
{
    float r, g, b, a; // 0..255 each, straight alpha
};

inline Rgba Mix(const Rgba& p, const Rgba& q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Inside test of a shape at a point.
typedef std::function<bool(double x, double y)> Shape;
// The colour of a shape at a point (gradients and the like).
typedef std::function<Rgba(double x, double y)> Paint;

class CCanvas
{
  public:
    CCanvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Paints the shape, each pixel weighted by the share of its samples
    // inside, times opacity.
    void Draw(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void Draw(const Shape& shape, const Rgba& colour, float opacity = 1.0f);

    // The pixels as bytes red, green, blue, alpha, rows top first.
    std::vector<uint8_t> Rgba8() const;

  private:
    void Over(int x, int y, const Rgba& colour, float coverage);

    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

// Shapes.
Shape RoundRect(double left, double top, double right, double bottom, double radius);
Shape Circle(double cx, double cy, double radius);
Shape Polygon(std::vector<std::pair<double, double>> points);
// A stroked polyline of the width given, with round joins and ends.
Shape Stroke(std::vector<std::pair<double, double>> points, double width);
// Points of a inside b but not of c.
Shape Minus(Shape a, Shape c);
Shape Translate(Shape s, double dx, double dy);

// A vertical gradient from top colour (at y0) to bottom colour (at y1).
Paint VerticalGradient(Rgba top, Rgba bottom, double y0, double y1);
} // namespace art

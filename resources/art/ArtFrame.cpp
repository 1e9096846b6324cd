#include "ArtFrame.h"

#include "ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace art
{
namespace
{
const Rgba kInk{40, 40, 40, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kGlass{190, 222, 250, 255};
const Rgba kBlue{36, 104, 184, 255};
const Rgba kBrushTip{196, 64, 48, 255};
const Rgba kWood{176, 128, 72, 255};

void Put16(std::string& out, unsigned v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A device-independent bitmap of a 32-bit icon or cursor image: the info
// header with twice the height (colour rows, then the mask rows), the
// blue-green-red-alpha rows bottom first, then the mask (a bit set where
// the pixel is fully transparent), rows padded to 32 bits.
std::string IconDib(const CIconImage& image)
{
    const int w = image.width, h = image.height;
    const int maskStride = ((w + 31) / 32) * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(2 * h));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, uint32_t(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &image.rgba[(size_t(y) * w + x) * 4];
            out.push_back(char(p[2]));
            out.push_back(char(p[1]));
            out.push_back(char(p[0]));
            out.push_back(char(p[3]));
        }
    for (int y = h - 1; y >= 0; --y)
    {
        std::string row(size_t(maskStride), '\0');
        for (int x = 0; x < w; ++x)
            if (image.rgba[(size_t(y) * w + x) * 4 + 3] == 0)
                row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// The file of icon or cursor images: header, directory, images.
std::string GroupFile(unsigned kind, const std::vector<CIconImage>& images, int hotX, int hotY)
{
    std::string out;
    Put16(out, 0);
    Put16(out, kind);
    Put16(out, unsigned(images.size()));
    std::vector<std::string> dibs;
    for (const CIconImage& image : images)
        dibs.push_back(IconDib(image));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        out.push_back(char(images[i].width & 0xFF));
        out.push_back(char(images[i].height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, kind == 2 ? unsigned(hotX) : 1u);
        Put16(out, kind == 2 ? unsigned(hotY) : 32u);
        Put32(out, uint32_t(dibs[i].size()));
        Put32(out, offset);
        offset += uint32_t(dibs[i].size());
    }
    for (const std::string& dib : dibs)
        out += dib;
    return out;
}

CIconImage Draw(int width, int height, const std::function<void(CCanvas&)>& draw)
{
    CCanvas canvas(width, height);
    draw(canvas);
    return {width, height, canvas.Rgba8()};
}

// A magnifying glass whose lens is centred at (cx, cy) with radius r, the
// handle running down to the right; sign 1 adds a plus, -1 a minus.
void Magnifier(CCanvas& c, double cx, double cy, double r, double line, const Rgba& frame, int sign,
               bool outline)
{
    const double handle = r * 1.25;
    const double hx = cx + r * 0.72, hy = cy + r * 0.72;
    if (outline)
    {
        // A light halo so the cursor reads on dark pictures too.
        c.Draw(Circle(cx, cy, r + line), kWhite);
        c.Draw(Stroke({{hx, hy}, {hx + handle, hy + handle}}, line * 2.2 + 2), kWhite);
    }
    c.Draw(Circle(cx, cy, r - line / 2), kGlass, 0.8f);
    c.Draw(Minus(Circle(cx, cy, r + line / 2), Circle(cx, cy, r - line / 2)), frame);
    c.Draw(Stroke({{hx, hy}, {hx + handle, hy + handle}}, line * 2.2), frame);
    const double arm = r * 0.5;
    if (sign != 0)
        c.Draw(Stroke({{cx - arm, cy}, {cx + arm, cy}}, line), kInk);
    if (sign > 0)
        c.Draw(Stroke({{cx, cy - arm}, {cx, cy + arm}}, line), kInk);
}

// An open hand, palm down, in a box of the given size at (x0, y0): four
// fingers, a thumb to the left and the palm.
void Hand(CCanvas& c, double x0, double y0, double s, const Rgba& fill, const Rgba& edge)
{
    auto at = [&](double x, double y) { return std::pair<double, double>{x0 + x * s, y0 + y * s}; };
    const double fw = 0.15 * s;
    struct Finger
    {
        double x, top;
    };
    const Finger fingers[] = {{0.32, 0.14}, {0.48, 0.06}, {0.64, 0.10}, {0.80, 0.22}};
    auto shape = [&](double grow)
    {
        std::vector<Shape> parts;
        for (const Finger& f : fingers)
            parts.push_back(Stroke({at(f.x, f.top), at(f.x, 0.6)}, fw + grow));
        parts.push_back(Stroke({at(0.1, 0.5), at(0.3, 0.72)}, fw + grow));
        const auto a = at(0.25, 0.45), b = at(0.88, 0.98);
        parts.push_back(RoundRect(a.first - grow / 2, a.second - grow / 2, b.first + grow / 2,
                                  b.second + grow / 2, 0.18 * s + grow / 2));
        return Shape(
            [parts](double x, double y)
            {
                for (const Shape& p : parts)
                    if (p(x, y))
                        return true;
                return false;
            });
    };
    c.Draw(shape(std::max(1.4, s / 14)), edge);
    c.Draw(shape(0), fill);
}

// A round brush: a wooden handle from the upper right and a red tip below
// the ferrule.
void Brush(CCanvas& c, double s)
{
    c.Draw(Stroke({{0.86 * s, 0.1 * s}, {0.5 * s, 0.5 * s}}, 0.16 * s), kWood);
    c.Draw(Stroke({{0.5 * s, 0.5 * s}, {0.4 * s, 0.6 * s}}, 0.2 * s), {150, 150, 160, 255});
    c.Draw(Polygon({{0.28 * s, 0.56 * s},
                    {0.44 * s, 0.72 * s},
                    {0.24 * s, 0.9 * s},
                    {0.08 * s, 0.94 * s},
                    {0.12 * s, 0.78 * s}}),
           kBrushTip);
}

// The plug-in's icon: a blue tile with a sharp white peak over a soft hill,
// the filter's before and after.
void PluginIcon(CCanvas& c)
{
    const double s = c.Width();
    c.Draw(RoundRect(0, 0, s, s, s * 0.18), {20, 70, 140, 255});
    c.Draw(RoundRect(s * 0.06, s * 0.06, s * 0.94, s * 0.94, s * 0.14),
           VerticalGradient({70, 150, 230, 255}, {30, 90, 170, 255}, 0, s));
    c.Draw(Polygon({{s * 0.14, s * 0.8}, {s * 0.5, s * 0.16}, {s * 0.86, s * 0.8}}), kWhite);
    c.Draw(Polygon({{s * 0.32, s * 0.8}, {s * 0.5, s * 0.48}, {s * 0.68, s * 0.8}}), {30, 90, 170, 255},
           0.6f);
}

// The toolbar's strip: one 16 x 15 image per button, in the toolbar's
// order (zoom tool, hand tool, mask brush, zoom in, zoom out).
constexpr int kButtonWidth = 16, kButtonHeight = 15;

CIconImage ToolbarStrip()
{
    const std::function<void(CCanvas&)> cells[] = {
        [](CCanvas& o) { Magnifier(o, 6.5, 6.0, 4.2, 1.4, kInk, 0, false); },
        [](CCanvas& o) { Hand(o, 0.5, 0.8, 14.0, kWhite, kInk); },
        [](CCanvas& o) { Brush(o, 15.0); },
        [](CCanvas& o) { Magnifier(o, 6.5, 6.0, 4.4, 1.3, kBlue, 1, false); },
        [](CCanvas& o) { Magnifier(o, 6.5, 6.0, 4.4, 1.3, kBlue, -1, false); },
    };
    const int count = int(std::size(cells));
    CIconImage strip{count * kButtonWidth, kButtonHeight, {}};
    strip.rgba.assign(size_t(strip.width) * strip.height * 4, 0);
    for (int i = 0; i < count; ++i)
    {
        const CIconImage one = Draw(kButtonWidth, kButtonHeight, cells[i]);
        for (int y = 0; y < kButtonHeight; ++y)
            std::copy_n(&one.rgba[size_t(y) * kButtonWidth * 4], kButtonWidth * 4,
                        &strip.rgba[(size_t(y) * strip.width + size_t(i) * kButtonWidth) * 4]);
    }
    return strip;
}

std::vector<CFileEntry> Build()
{
    std::vector<CFileEntry> files;
    files.push_back({"plugin.ico", "icon 128 \"plugin.ico\"", [] {
                         return IconFile({Draw(16, 16, PluginIcon), Draw(32, 32, PluginIcon)});
                     }});
    // The zoom cursor's hot spot is the lens centre, the hand's its palm.
    files.push_back(
        {"zoom.cur", "cursor 3009 \"zoom.cur\"",
         []
         {
             return CursorFile(
                 Draw(32, 32, [](CCanvas& c) { Magnifier(c, 11.5, 11.5, 7.5, 2.0, kInk, 0, true); }), 11, 11);
         }});
    files.push_back({"hand.cur", "cursor 3011 \"hand.cur\"", [] {
                         return CursorFile(Draw(32, 32, [](CCanvas& c) { Hand(c, 4, 3, 24, kWhite, kInk); }),
                                           15, 15);
                     }});
    files.push_back({"toolbar.bmp",
                     "toolbar 128 \"toolbar.bmp\" size 16 15 { 32776 32777 32778 separator 32773 32775 }",
                     [] { return BitmapFile(ToolbarStrip(), 0xC0, 0xC0, 0xC0); }});
    return files;
}
} // namespace

std::string IconFile(const std::vector<CIconImage>& images)
{
    return GroupFile(1, images, 0, 0);
}

std::string CursorFile(const CIconImage& image, int hotX, int hotY)
{
    return GroupFile(2, {image}, hotX, hotY);
}

std::string BitmapFile(const CIconImage& image, uint8_t r, uint8_t g, uint8_t b)
{
    const int w = image.width, h = image.height;
    const int stride = (w * 3 + 3) & ~3;
    std::string out = "BM";
    Put32(out, uint32_t(14 + 40 + stride * h));
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, uint32_t(stride * h));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
    {
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &image.rgba[(size_t(y) * w + x) * 4];
            auto over = [&](uint8_t top, uint8_t under)
            { return char((top * p[3] + under * (255 - p[3]) + 127) / 255); };
            row[size_t(x) * 3] = over(p[2], b);
            row[size_t(x) * 3 + 1] = over(p[1], g);
            row[size_t(x) * 3 + 2] = over(p[0], r);
        }
        out += row;
    }
    return out;
}

const std::vector<CFileEntry>& FrameFiles()
{
    static const std::vector<CFileEntry> files = Build();
    return files;
}
} // namespace art

// The drawing primitives of the stand-in GDI: lines, rectangles, pixels,
// fills, pattern and bit-block transfers, and the plain surface helpers of
// the window system.

#include "GdiDraw.h"
#include "GdiObjects.h"
#include "WinGdi.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gdi;

namespace gdi
{
void FillDevice(CDeviceContext& dc, const CSurface& surface, const RECT& device, COLORREF color, int mode)
{
    for (const RECT& r : ClipParts(dc, device))
    {
        for (LONG y = r.top; y < r.bottom; ++y)
        {
            BYTE* p = DevicePixel(dc, surface, r.left, y);
            for (LONG x = r.left; x < r.right; ++x, p += 4)
                if (mode == R2_COPYPEN)
                    StoreColor(p, color);
                else
                    Rop2Pixel(p, color, mode);
        }
        dc.Touch(r);
    }
}

void FillSurfaceRect(const CSurface& surface, const RECT& rect, COLORREF color)
{
    const RECT r = Intersect(rect, surface.Bounds());
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            StoreColor(surface.Pixel(x, y), color);
}

void CopySurfaceRect(const CSurface& target, POINT to, const CSurface& source, const RECT& from)
{
    // The source rectangle inside the source, then its image inside the target.
    RECT s = Intersect(from, source.Bounds());
    if (IsEmpty(s))
        return;
    const LONG dx = to.x - from.left, dy = to.y - from.top;
    const RECT t = Intersect(RECT{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy}, target.Bounds());
    if (IsEmpty(t))
        return;
    const size_t bytes = size_t(t.right - t.left) * 4;
    const int rows = t.bottom - t.top;
    // Rows in the order that never reads a row already overwritten.
    const bool upward = target.first == source.first && dy > 0;
    for (int i = 0; i < rows; ++i)
    {
        const LONG y = upward ? t.bottom - 1 - i : t.top + i;
        std::memmove(target.Pixel(t.left, y), source.Pixel(t.left - dx, y - dy), bytes);
    }
}
// What a pattern or source operation does to one destination pixel, given
// the brush colour and (for source operations) the source colour.
bool ApplyRop(DWORD rop, BYTE* d, COLORREF brush, const BYTE* s)
{
    BYTE b[4] = {0, 0, 0, 0};
    StoreColor(b, brush);
    // Source operations take all four bytes; pattern operations the colour.
    const bool source = s != nullptr;
    for (int k = 0; k < (source ? 4 : 3); ++k)
    {
        switch (rop)
        {
        case PATCOPY:
            d[k] = b[k];
            break;
        case PATINVERT:
            d[k] ^= b[k];
            break;
        case DSTINVERT:
            d[k] = BYTE(~d[k]);
            break;
        case BLACKNESS:
            d[k] = 0;
            break;
        case WHITENESS:
            d[k] = 255;
            break;
        case SRCCOPY:
            d[k] = s[k];
            break;
        case SRCPAINT:
            d[k] |= s[k];
            break;
        case SRCAND:
            d[k] &= s[k];
            break;
        case SRCINVERT:
            d[k] ^= s[k];
            break;
        case NOTSRCCOPY:
            d[k] = BYTE(~s[k]);
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace gdi

namespace
{
// A context ready to draw into: its object and its surface.
struct CTarget
{
    CDeviceContext* dc = nullptr;
    CSurface surface;

    explicit CTarget(HDC handle)
    {
        dc = LookupDC(handle);
        if (dc != nullptr && !dc->GetSurface(&surface))
            dc = nullptr;
    }
    explicit operator bool() const { return dc != nullptr; }
};

// Plots a device pixel of the pen under the drawing mode; false outside the
// clip.
bool PlotPen(CDeviceContext& dc, const CSurface& surface, LONG x, LONG y, COLORREF color)
{
    if (!InClip(dc, x, y))
        return false;
    Rop2Pixel(DevicePixel(dc, surface, x, y), color, dc.rop2);
    return true;
}

// The smallest rectangle around the clip; false when the clip is empty.
bool ClipBox(const CDeviceContext& dc, RECT* box)
{
    if (dc.clip.empty())
        return false;
    *box = dc.clip.front();
    for (const RECT& c : dc.clip)
        *box = RECT{std::min(box->left, c.left), std::min(box->top, c.top), std::max(box->right, c.right),
                    std::max(box->bottom, c.bottom)};
    return true;
}

// A rectangle's edges pulled in to at most `margin` pixels outside the
// clip box: what lies beyond stays out of sight, and the arithmetic on the
// edges stays small.
RECT Confine(const RECT& r, const RECT& box, int margin)
{
    const auto pull = [margin](LONG v, LONG lo, LONG hi)
    { return LONG(std::clamp<int64_t>(v, int64_t(lo) - margin, int64_t(hi) + margin)); };
    return RECT{pull(r.left, box.left, box.right), pull(r.top, box.top, box.bottom),
                pull(r.right, box.left, box.right), pull(r.bottom, box.top, box.bottom)};
}

// A line between device points, the end point excluded, with the context's
// pen (a square of the pen's width around each point of a wide pen). Step
// k of the n steps along the major axis is at k * (minor / n) across,
// rounded half up; only the steps that can reach the clip are walked, so a
// line of any length costs no more than the clip's size.
void DeviceLine(CDeviceContext& dc, const CSurface& surface, POINT a, POINT b)
{
    const CGdiPen& pen = *dc.pen;
    RECT box;
    if (pen.style == PS_NULL || (a.x == b.x && a.y == b.y) || !ClipBox(dc, &box))
        return;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy), m = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1, minorSign = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const int half = (pen.width - 1) / 2;
    // The steps whose pixels (with the pen's width) can fall in the clip box.
    const int64_t start = xMajor ? a.x : a.y;
    const int64_t lo = (xMajor ? box.left : box.top) - pen.width,
                  hi = (xMajor ? box.right : box.bottom) + pen.width;
    int64_t k0 = majorSign > 0 ? lo - start : start - hi, k1 = majorSign > 0 ? hi - start : start - lo;
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, n - 1);
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int64_t k = k0; k <= k1; ++k)
    {
        const int64_t across = int64_t((2 * static_cast<unsigned __int128>(k) * uint64_t(m) + uint64_t(n)) /
                                       (2 * static_cast<unsigned __int128>(n)));
        const int64_t x = xMajor ? a.x + majorSign * k : a.x + minorSign * across;
        const int64_t y = xMajor ? a.y + minorSign * across : a.y + majorSign * k;
        // The pen's square, as far as it lies in the clip box.
        const int64_t x0 = std::max<int64_t>(x - half, box.left),
                      x1 = std::min<int64_t>(x - half + pen.width, box.right);
        const int64_t y0 = std::max<int64_t>(y - half, box.top),
                      y1 = std::min<int64_t>(y - half + pen.width, box.bottom);
        for (int64_t py = y0; py < y1; ++py)
            for (int64_t px = x0; px < x1; ++px)
                PlotPen(dc, surface, LONG(px), LONG(py), pen.color);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (minX <= maxX)
        dc.Touch(ClampRect(minX - half, minY - half, maxX - half + pen.width, maxY - half + pen.width));
}

bool IsPatternRop(DWORD rop)
{
    return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

bool IsSourceRop(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

// A pattern operation over a device rectangle; a null brush paints nothing
// where the operation takes the brush.
void PatternDevice(CDeviceContext& dc, const CSurface& surface, const RECT& device, DWORD rop)
{
    const CGdiBrush& brush = *dc.brush;
    if ((rop == PATCOPY || rop == PATINVERT) && brush.style == BS_NULL)
        return;
    const COLORREF color = brush.Color();
    for (const RECT& r : ClipParts(dc, device))
    {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                ApplyRop(rop, DevicePixel(dc, surface, x, y), color, nullptr);
        dc.Touch(r);
    }
}

// The colour of a pixel of any bitmap as a context sees it (monochrome
// pixels as the destination's text colour for 0, background colour for 1).
struct CPixelReader
{
    const CGdiBitmap* bitmap = nullptr; // null: a surface that is not a bitmap
    CSurface surface;
    std::vector<RGBQUAD> table;

    void Read(LONG x, LONG y, BYTE* out) const
    {
        if (bitmap == nullptr || bitmap->bitCount == 32)
        {
            std::memcpy(out, surface.Pixel(x, y), 4);
            return;
        }
        const BYTE* row = bitmap->Row(y);
        RGBQUAD c{0, 0, 0, 0};
        switch (bitmap->bitCount)
        {
        case 1:
            c = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            c = table[std::min<size_t>((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, table.size() - 1)];
            break;
        case 8:
            c = table[std::min<size_t>(row[x], table.size() - 1)];
            break;
        case 16:
        {
            const int v = row[2 * x] | row[2 * x + 1] << 8;
            const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            c = RGBQUAD{BYTE(b << 3 | b >> 2), BYTE(g << 2 | g >> 4), BYTE(r << 3 | r >> 2), 0};
            break;
        }
        case 24:
            c = RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            break;
        }
        std::memcpy(out, &c, 4);
    }
};

bool MakeReader(const CDeviceContext& source, const CDeviceContext& dest, CPixelReader* reader)
{
    if (source.kind != CDeviceContext::Kind::Memory)
        return source.GetSurface(&reader->surface);
    reader->bitmap = source.bitmap;
    if (source.bitmap->bitCount == 32)
        return source.bitmap->GetSurface(&reader->surface);
    reader->surface.width = source.bitmap->width;
    reader->surface.height = source.bitmap->height;
    const auto quad = [](COLORREF c) { return RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0}; };
    if (source.bitmap->bitCount == 1)
        reader->table = {quad(dest.textColor), quad(dest.bkColor)};
    else if (!source.bitmap->table.empty())
        reader->table = source.bitmap->table;
    else
        for (const PALETTEENTRY& e : source.palette->entries)
            reader->table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    if (reader->table.empty())
        reader->table.push_back(RGBQUAD{0, 0, 0, 0});
    return true;
}
} // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = context->position;
    context->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    CTarget t(dc);
    if (!t)
        return FALSE;
    DeviceLine(*t.dc, t.surface, t.dc->ToDevice(t.dc->position.x, t.dc->position.y), t.dc->ToDevice(x, y));
    t.dc->position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    CTarget t(dc);
    if (!t || points == nullptr || count < 2)
        return FALSE;
    for (int i = 1; i < count; ++i)
        DeviceLine(*t.dc, t.surface, t.dc->ToDevice(points[i - 1].x, points[i - 1].y),
                   t.dc->ToDevice(points[i].x, points[i].y));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    CTarget t(dc);
    if (!t)
        return FALSE;
    CDeviceContext& c = *t.dc;
    RECT box;
    if (!ClipBox(c, &box))
        return TRUE;
    const CGdiPen& pen = *c.pen;
    const RECT r = Confine(c.ToDevice(RECT{std::min(left, right), std::min(top, bottom),
                                           std::max(left, right), std::max(top, bottom)}),
                           box, pen.width + 2);
    const CGdiBrush& brush = *c.brush;
    if (pen.style == PS_NULL)
    {
        // Without a frame the figure is one pixel smaller each way.
        if (brush.style != BS_NULL)
            FillDevice(c, t.surface, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush.Color(), c.rop2);
        return TRUE;
    }
    const int w = std::min<int>({pen.width, int(r.right - r.left + 1) / 2, int(r.bottom - r.top + 1) / 2});
    if (brush.style != BS_NULL)
        FillDevice(c, t.surface, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush.Color(),
                   c.rop2);
    // The frame as four bands that never cover a pixel twice (so R2_NOT
    // frames erase themselves when drawn again).
    const RECT bands[4] = {
        {r.left, r.top, r.right, r.top + w},
        {r.left, r.bottom - w, r.right, r.bottom},
        {r.left, r.top + w, r.left + w, r.bottom - w},
        {r.right - w, r.top + w, r.right, r.bottom - w},
    };
    const bool tall = r.bottom - w >= r.top + w, wide = r.right - w >= r.left + w;
    for (int i = 0; i < 4; ++i)
        if (!IsEmpty(bands[i]) && (i != 1 || tall) && (i != 3 || wide))
            FillDevice(c, t.surface, bands[i], pen.color, c.rop2);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    CTarget t(dc);
    if (!t)
        return CLR_INVALID;
    const POINT d = t.dc->ToDevice(x, y);
    if (!InClip(*t.dc, d.x, d.y))
        return CLR_INVALID;
    StoreColor(DevicePixel(*t.dc, t.surface, d.x, d.y), color & 0xFFFFFF);
    t.dc->Touch(RECT{d.x, d.y, d.x + 1, d.y + 1});
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    CTarget t(dc);
    if (!t)
        return CLR_INVALID;
    const POINT d = t.dc->ToDevice(x, y);
    if (!InClip(*t.dc, d.x, d.y))
        return CLR_INVALID;
    return LoadColor(DevicePixel(*t.dc, t.surface, d.x, d.y));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    CTarget t(dc);
    const CGdiBrush* b = LookupFillBrush(brush);
    if (!t || rect == nullptr || b == nullptr)
        return 0;
    if (b->style != BS_NULL)
        FillDevice(*t.dc, t.surface, t.dc->ToDevice(*rect), b->Color(), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    CTarget t(dc);
    const CGdiBrush* b = LookupFillBrush(brush);
    if (!t || rect == nullptr || b == nullptr)
        return 0;
    RECT box;
    if (!ClipBox(*t.dc, &box))
        return 1;
    const RECT r = Confine(t.dc->ToDevice(*rect), box, 2);
    if (IsEmpty(r) || b->style == BS_NULL)
        return 1;
    const COLORREF color = b->Color();
    FillDevice(*t.dc, t.surface, RECT{r.left, r.top, r.right, r.top + 1}, color, R2_COPYPEN);
    if (r.bottom - 1 > r.top)
        FillDevice(*t.dc, t.surface, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color, R2_COPYPEN);
    FillDevice(*t.dc, t.surface, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, color, R2_COPYPEN);
    if (r.right - 1 > r.left)
        FillDevice(*t.dc, t.surface, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, color, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    CTarget t(dc);
    if (!t || rect == nullptr)
        return FALSE;
    FillDevice(*t.dc, t.surface, t.dc->ToDevice(*rect), 0, R2_NOT);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    CTarget t(dc);
    if (!t || rect == nullptr)
        return FALSE;
    CDeviceContext& c = *t.dc;
    RECT box;
    if (!ClipBox(c, &box))
        return TRUE;
    const RECT r = Confine(c.ToDevice(*rect), box, 2);
    if (IsEmpty(r))
        return TRUE;
    // Every second pixel of the edge, counted in device coordinates so that
    // neighbouring focus rectangles keep one pattern; each pixel once.
    const auto dot = [&](LONG x, LONG y)
    {
        if (((x + y) & 1) == 0 && InClip(c, x, y))
            Rop2Pixel(DevicePixel(c, t.surface, x, y), 0, R2_NOT);
    };
    // Only the part of the edge that can meet the clip is walked.
    const LONG x0 = std::max(r.left, box.left), x1 = std::min(r.right, box.right);
    const LONG y0 = std::max(r.top + 1, box.top), y1 = std::min(r.bottom - 1, box.bottom);
    for (LONG x = x0; x < x1; ++x)
    {
        dot(x, r.top);
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    for (LONG y = y0; y < y1; ++y)
    {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    c.Touch(r);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    CTarget t(dc);
    if (!t || !IsPatternRop(rop))
        return FALSE;
    const POINT d = t.dc->ToDevice(x, y);
    // Negative sizes extend to the left or upwards.
    const int64_t x0 = d.x, y0 = d.y, x1 = x0 + width, y1 = y0 + height;
    PatternDevice(*t.dc, t.surface,
                  ClampRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)), rop);
    return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    CTarget t(dc);
    if (!t || width < 0 || height < 0)
        return FALSE;
    if (IsPatternRop(rop))
        return PatBlt(dc, x, y, width, height, rop);
    const CDeviceContext* src = LookupDC(source);
    CPixelReader reader;
    if (!IsSourceRop(rop) || src == nullptr || !MakeReader(*src, *t.dc, &reader))
        return FALSE;
    CDeviceContext& c = *t.dc;
    const POINT d = c.ToDevice(x, y);
    const POINT s = src->ToDevice(xSrc, ySrc);
    // Source pixels are device pixels of the source context, inside what
    // it draws into.
    const RECT srcBounds = src->Bounds();
    const RECT dest = ClampRect(d.x, d.y, int64_t(d.x) + width, int64_t(d.y) + height);
    const int64_t shiftX = int64_t(s.x) - d.x, shiftY = int64_t(s.y) - d.y;
    // The destination pixels whose source pixels exist.
    const RECT sourced = ClampRect(srcBounds.left - shiftX, srcBounds.top - shiftY, srcBounds.right - shiftX,
                                   srcBounds.bottom - shiftY);
    for (const RECT& part : ClipParts(c, dest))
    {
        const RECT r = Intersect(part, sourced);
        if (IsEmpty(r))
            continue;
        // Read the source first: it may be the destination itself.
        const int w = r.right - r.left, h = r.bottom - r.top;
        std::vector<BYTE> copy(size_t(w) * size_t(h) * 4);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const LONG sx = LONG(r.left + i + shiftX + src->origin.x),
                           sy = LONG(r.top + j + shiftY + src->origin.y);
                reader.Read(sx, sy, &copy[(size_t(j) * w + i) * 4]);
            }
        const COLORREF brush = c.brush->Color();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                ApplyRop(rop, DevicePixel(c, t.surface, r.left + i, r.top + j), brush,
                         &copy[(size_t(j) * w + i) * 4]);
        c.Touch(r);
    }
    return TRUE;
}

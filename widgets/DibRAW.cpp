#include "DibRAW.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace
{
// Truncation toward zero of a finite coordinate, kept within a range far
// outside any surface so that the conversion is always defined.
int TruncCoord(double v)
{
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return static_cast<int>(v);
}

int Weight(double w)
{
    if (!(w > 0.0))
        return 0;
    if (w >= 255.0)
        return 255;
    return static_cast<int>(w);
}
} // namespace

CDibRAW::CDibRAW()
{
    SetHeader(0, 0);
}

CDibRAW::CDibRAW(DWORD* pixels, int width, int height, POINT origin, BOOL owns)
{
    Init(pixels, width, height, origin, owns);
}

CDibRAW::~CDibRAW()
{
    CDibRAW::Free();
}

void CDibRAW::SetHeader(int width, int height)
{
    std::memset(&m_header, 0, sizeof m_header);
    BITMAPINFOHEADER& h = m_header.bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    h.biXPelsPerMeter = 72;
    h.biYPelsPerMeter = 72;
}

void CDibRAW::Init(DWORD* pixels, int width, int height, POINT origin, BOOL owns)
{
    m_pixels = pixels;
    m_origin = origin;
    m_owns = owns;
    SetHeader(pixels ? std::max(width, 0) : 0, pixels ? std::max(height, 0) : 0);
}

void CDibRAW::Allocate(int width, int height, POINT origin)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!m_owns || !m_pixels || Width() != width || Height() != height)
    {
        Free();
        DWORD* pixels = width && height ? new DWORD[static_cast<size_t>(width) * height]() : nullptr;
        Init(pixels, width, height, origin, pixels != nullptr);
    }
    m_origin = origin;
}

void CDibRAW::Free()
{
    if (m_owns)
    {
        delete[] m_pixels;
        m_pixels = nullptr;
        m_owns = FALSE;
        SetHeader(0, 0);
    }
}

void CDibRAW::Draw(HDC dc)
{
    if (!m_pixels || !dc)
        return;
    RECT clip;
    GetClipBox(dc, &clip);
    const RECT own = {m_origin.x, m_origin.y, m_origin.x + Width(), m_origin.y + Height()};
    RECT part;
    if (!IntersectRect(&part, &own, &clip))
        return;
    // The rows are stored top first: the blit takes them as a top-down
    // bitmap, whose header carries a negative height for the call.
    m_header.bmiHeader.biHeight = -Height();
    SetDIBitsToDevice(dc, part.left, part.top, static_cast<DWORD>(part.right - part.left),
                      static_cast<DWORD>(part.bottom - part.top), part.left - m_origin.x,
                      part.top - m_origin.y, 0, static_cast<UINT>(-m_header.bmiHeader.biHeight), m_pixels,
                      &m_header, DIB_RGB_COLORS);
    m_header.bmiHeader.biHeight = -m_header.bmiHeader.biHeight;
}

void CDibRAW::BlendPixel(DWORD* destination, DWORD source)
{
    const DWORD a = source >> 24;
    const DWORD c = 256 * a / 255;
    const DWORD d = *destination;
    DWORD result = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const DWORD s = (source >> shift) & 0xFF;
        const DWORD t = (d >> shift) & 0xFF;
        result |= ((s * c + t * (256 - c)) / 256) << shift;
    }
    *destination = result;
}

void CDibRAW::DrawPoint(double x, double y, DWORD color, float opacity)
{
    // A coordinate that is no finite number (a zero-length line or a zero
    // range gives one) draws nothing: its truncation would be undefined.
    if (!std::isfinite(x) || !std::isfinite(y) || !m_pixels)
        return;
    if (x < 0 || y < 0 || x > Width() - 1 || y > Height() - 1)
        return;
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const double o = opacity;
    const int weights[4] = {Weight((1 - fy) * (1 - fx) * 255 * o), Weight((1 - fy) * 255 * fx * o),
                            Weight(fx * 255 * fy * o), Weight((1 - fx) * 255 * fy * o)};
    const int xs[4] = {x0, x0 + 1, x0 + 1, x0};
    const int ys[4] = {y0, y0, y0 + 1, y0 + 1};
    for (int k = 0; k < 4; ++k)
    {
        if (weights[k] == 0 || xs[k] >= Width() || ys[k] >= Height())
            continue;
        BlendPixel(&m_pixels[static_cast<size_t>(ys[k]) * Width() + xs[k]],
                   (color & 0x00FFFFFFu) | (static_cast<DWORD>(weights[k]) << 24));
    }
}

void CDibRAW::DrawLine(double x0, double y0, double x1, double y1, DWORD color, BOOL dashed, float opacity)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    auto skip = [dashed](int i) { return dashed && (i / 2) % 2 != 0; };
    if (std::fabs(x1 - x0) > std::fabs(y1 - y0))
    {
        if (x0 > x1)
        {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int first = TruncCoord(x0);
        const int last = TruncCoord(x1);
        DrawPoint(first, y0, color, static_cast<float>(opacity * (first + 1 - x0)));
        // Columns outside the surface draw nothing; the loop skips them.
        const int from = std::max(first + 1, -1);
        const int to = std::min(last, Width());
        for (int i = from; i <= to; ++i)
            if (!skip(i))
                DrawPoint(i, y0 + (i - x0) * (y1 - y0) / (x1 - x0), color, opacity);
        DrawPoint(last + 1, y1, color, static_cast<float>(opacity * (x1 - last)));
    }
    else
    {
        if (y0 > y1)
        {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int first = TruncCoord(y0);
        const int last = TruncCoord(y1);
        DrawPoint(x0, first, color, static_cast<float>(opacity * (first + 1 - y0)));
        const int from = std::max(first, -1);
        const int to = std::min(last, Height());
        for (int i = from; i <= to; ++i)
            if (!skip(i))
                DrawPoint(x0 + (i - y0) * (x1 - x0) / (y1 - y0), i, color, opacity);
        DrawPoint(x1, last + 1, color, static_cast<float>(opacity * (y1 - last)));
    }
}

void CDibRAW::Composite(RECT r, DWORD background, float opacity, BOOL useDestination, ...)
{
    const CDibRAW* sources[kMaxSources];
    int count = 0;
    va_list args;
    va_start(args, useDestination);
    // At most ten sources are taken; further ones are ignored.
    while (count < kMaxSources)
    {
        const CDibRAW* s = va_arg(args, const CDibRAW*);
        if (!s)
            break;
        sources[count++] = s;
    }
    va_end(args);
    if (count == 0 || !m_pixels)
        return;
    const RECT own = {m_origin.x, m_origin.y, m_origin.x + Width(), m_origin.y + Height()};
    RECT area;
    if (!IntersectRect(&area, &r, &own))
        return;
    const int o = static_cast<int>(opacity * 255);
    for (int y = area.top; y < area.bottom; ++y)
    {
        DWORD* row = m_pixels + static_cast<size_t>(y - m_origin.y) * Width();
        for (int x = area.left; x < area.right; ++x)
        {
            DWORD& out = row[x - m_origin.x];
            DWORD colour = useDestination ? out : background;
            const DWORD startAlpha = colour & 0xFF000000u;
            for (int k = count - 1; k >= 0; --k)
            {
                const CDibRAW& s = *sources[k];
                const int sx = x - s.m_origin.x;
                const int sy = y - s.m_origin.y;
                if (!s.m_pixels || sx < 0 || sy < 0 || sx >= s.Width() || sy >= s.Height())
                    continue; // fully transparent outside the source
                DWORD sample = s.Pixel(sx, sy);
                if (o < 255)
                {
                    const DWORD alpha = ((sample >> 24) * static_cast<DWORD>(std::max(o, 0))) / 256;
                    sample = (sample & 0x00FFFFFFu) | (alpha << 24);
                }
                BlendPixel(&colour, sample);
            }
            out = (colour & 0x00FFFFFFu) | startAlpha;
        }
    }
}

void CDibRAW::CopyRect(const CDibRAW& source, RECT r, int mode)
{
    if (IsRectEmpty(&r) || !m_pixels || !source.m_pixels || source.Width() <= 0 || source.Height() <= 0)
        return;
    const RECT own = {0, 0, Width(), Height()};
    if (!IntersectRect(&r, &r, &own))
        return;
    const int rw = r.right - r.left;
    const int rh = r.bottom - r.top;
    const int sw = source.Width();
    const int sh = source.Height();
    if (mode == 0)
    {
        const int w = std::min(sw, rw);
        const int h = std::min(sh, rh);
        for (int j = 0; j < h; ++j)
            std::memcpy(m_pixels + static_cast<size_t>(r.top + j) * Width() + r.left,
                        source.m_pixels + static_cast<size_t>(j) * sw, static_cast<size_t>(w) * 4);
    }
    else if (mode == 1)
    {
        for (int j = 0; j < rh; ++j)
        {
            DWORD* out = m_pixels + static_cast<size_t>(r.top + j) * Width() + r.left;
            const DWORD* in = source.m_pixels + static_cast<size_t>(j % sh) * sw;
            for (int x = 0; x + sw <= rw; x += sw)
                std::memcpy(out + x, in, static_cast<size_t>(sw) * 4);
            std::memcpy(out + rw / sw * sw, in, static_cast<size_t>(rw % sw) * 4);
        }
    }
    else if (mode == 2)
    {
        for (int y = r.top; y < r.bottom; ++y)
        {
            const int sy = static_cast<int>(static_cast<long long>(y - r.top) * sh / rh);
            for (int x = r.left; x < r.right; ++x)
            {
                const int sx = static_cast<int>(static_cast<long long>(x - r.left) * sw / rw);
                m_pixels[static_cast<size_t>(y) * Width() + x] = source.Pixel(sx, sy);
            }
        }
    }
}

void CDibRAW::Fill(DWORD color)
{
    const size_t n = static_cast<size_t>(Width()) * Height();
    for (size_t i = 0; i < n; ++i)
        m_pixels[i] = color | 0xFF000000u;
}

void CDibRAW::SwapRedBlue()
{
    const size_t n = static_cast<size_t>(Width()) * Height();
    for (size_t i = 0; i < n; ++i)
        m_pixels[i] = SwapRB(m_pixels[i]);
}

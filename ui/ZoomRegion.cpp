#include "ZoomRegion.h"

#include "BandedImage.h"
#include "ImagingLibrary.h"

#include <algorithm>
#include <cmath>
#include <vector>

const double ZoomSteps[kZoomStepCount] = {1.0 / 10, 1.0 / 9, 1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5, 1.0 / 4,
                                          1.0 / 3,  1.0 / 2, 2.0 / 3, 1.0,     1.5,     2.0,     3.0,
                                          4.0,      5.0,     6.0,     7.0,     8.0,     9.0,     10.0};

double NextZoomStep(double zoom, int direction)
{
    if (direction == 0)
    {
        for (double step : ZoomSteps)
            if (step > zoom)
                return step;
        return zoom;
    }
    for (int k = kZoomStepCount - 1; k >= 0; --k)
        if (ZoomSteps[k] < zoom)
            return ZoomSteps[k];
    return zoom;
}

double FitZoomFor(int clientWidth, int clientHeight, int imageWidth, int imageHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return 1.0;
    const double W = clientWidth, H = clientHeight, w = imageWidth, h = imageHeight;
    return W / H > w / h ? H / h : W / w;
}

POINT CentredOrigin(int clientWidth, int clientHeight, int imageWidth, int imageHeight, double zoom)
{
    const double zw = std::ceil(imageWidth * zoom), zh = std::ceil(imageHeight * zoom);
    POINT origin{0, 0};
    if (zw < clientWidth)
        origin.x = int((clientWidth - zw) / 2);
    if (zh < clientHeight)
        origin.y = int((clientHeight - zh) / 2);
    return origin;
}

int ZoomFixedPoint(double zoom)
{
    const double q = zoom * 10000;
    if (!(q >= 1))
        return 1;
    return q > 2e9 ? 2000000000 : int(q);
}

namespace
{
int ClampToInt(double v)
{
    if (!(v > -2e9))
        return -2000000000;
    return v > 2e9 ? 2000000000 : int(v);
}

bool IntersectRects(RECT* out, const RECT& a, const RECT& b)
{
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    if (out->left >= out->right || out->top >= out->bottom)
    {
        *out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

// The source pixel that zoomed coordinate v shows, limited to the last one.
int SourceIndex(long long v, int q, int last)
{
    const long long s = v * 10000 / q;
    return int(std::clamp<long long>(s, 0, last));
}

// A share of an image's storage that presents its rows in the format; the
// image itself (the host's, shown by other code too) keeps its own view.
bool ReadAs(CBandedImage* image, PixelFormat format, CBandedImage* reader)
{
    if (!image || !image->HasStorage())
        return false;
    if (reader->ShareStorage(*image).Failed())
        return false;
    if (reader->GetFormat().value != format.value && reader->SetViewFormat(format, VIEW_ACCESS_READ).Failed())
        return false;
    return true;
}

// The zoomed rectangle to fill and the source rows and columns under it.
struct CSampling
{
    RECT z{0, 0, 0, 0};
    std::vector<int> columns; // source column of each output column
    int firstColumn = 0, lastColumn = 0;
    int q = 1;

    bool Prepare(const RECT& r, const RECT& d, double zoom, int width, int height)
    {
        if (width <= 0 || height <= 0 || !IntersectRects(&z, ZoomedRect(r, zoom), d))
            return false;
        q = ZoomFixedPoint(zoom);
        columns.resize(size_t(z.right - z.left));
        for (int x = z.left; x < z.right; ++x)
            columns[size_t(x - z.left)] = SourceIndex(x, q, width - 1);
        firstColumn = *std::min_element(columns.begin(), columns.end());
        lastColumn = *std::max_element(columns.begin(), columns.end());
        return true;
    }
    int Row(int y, int height) const { return SourceIndex(y, q, height - 1); }
};

// Moves p toward c by t/255 with the view's two-sided rule.
inline BYTE Toward(const BYTE* T, int p, int c, int t)
{
    return c > p ? BYTE(p + T[(c - p) * t]) : BYTE(c + T[(p - c) * (255 - t)]);
}

inline int Div255(int x)
{
    return (x + (x >> 8) + 128) >> 8;
}

// Bytes per pixel of an overlay image that the tint reads, 0 for none.
int OverlayStride(PixelFormat format)
{
    switch (format.value)
    {
    case PixelFormat::Gray8:
        return 1;
    case PixelFormat::GrayAlpha8:
        return 2;
    case PixelFormat::Rgb8:
        return 3;
    case PixelFormat::Rgba8:
        return 4;
    default:
        return 0;
    }
}

// A whole-table stand-in while the imaging library is not started.
const BYTE* Div255Lookup()
{
    if (const BYTE* table = GetDiv255Table())
        return table;
    static std::vector<BYTE> own = []
    {
        std::vector<BYTE> t(kDiv255TableSize);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = BYTE((i + 128) / 255);
        return t;
    }();
    return own.data();
}
} // namespace

RECT ZoomedRect(const RECT& r, double zoom)
{
    return RECT{ClampToInt(std::floor(r.left * zoom)), ClampToInt(std::floor(r.top * zoom)),
                ClampToInt(std::ceil(r.right * zoom)), ClampToInt(std::ceil(r.bottom * zoom))};
}

bool ZoomRegionNearest(CBandedImage* source, const RECT& r, const RECT& d, double zoom, CBandedImage* output,
                       POINT* offset)
{
    if (!source || !source->HasStorage() || !output || !(zoom > 0))
        return false;
    const int w = source->GetWidth(), h = source->GetHeight();
    CSampling sampling;
    if (!sampling.Prepare(r, d, zoom, w, h))
        return false;
    const PixelFormat stored = source->GetFormat();
    const bool gray = stored.value == PixelFormat::Index1 || stored.value == PixelFormat::Gray8;
    const PixelFormat working = gray ? PixelFormat::Gray8 : PixelFormat::Rgb8;
    const int bytes = gray ? 1 : 3;
    CBandedImage reader;
    if (!ReadAs(source, working, &reader))
        return false;
    const RECT& z = sampling.z;
    const int ow = z.right - z.left, oh = z.bottom - z.top;
    if (output->Create(ow, oh, working).Failed())
        return false;
    const int span = sampling.lastColumn - sampling.firstColumn + 1;
    int previousRow = -1;
    for (int y = z.top; y < z.bottom; ++y)
    {
        BYTE* out = output->GetRowPointer(y - z.top, 0, -1);
        const int sy = sampling.Row(y, h);
        if (sy == previousRow)
        {
            const BYTE* above = output->GetRowPointer(y - z.top - 1, 0, -1);
            std::copy(above, above + size_t(ow) * bytes, out);
            continue;
        }
        BYTE* row = nullptr;
        if (reader.LockRowSpan(&row, sy, sampling.firstColumn, span).Failed())
            return false;
        for (int i = 0; i < ow; ++i)
        {
            const BYTE* p = row + size_t(sampling.columns[size_t(i)] - sampling.firstColumn) * bytes;
            std::copy(p, p + bytes, out + size_t(i) * bytes);
        }
        reader.ReleaseRow(sy);
        previousRow = sy;
    }
    *offset = POINT{z.left, z.top};
    return true;
}

bool ZoomRegionComposite(CBandedImage* source, const RECT& r, const RECT& d, double zoom,
                         CBandedImage* output, POINT* offset, const CZoomComposite& layers)
{
    if (!source || !source->HasStorage() || !output || !(zoom > 0))
        return false;
    const int w = source->GetWidth(), h = source->GetHeight();
    CSampling sampling;
    if (!sampling.Prepare(r, d, zoom, w, h))
        return false;
    CBandedImage reader, maskReader;
    if (!ReadAs(source, PixelFormat::Rgba8, &reader))
        return false;
    const bool masked = layers.mask && layers.mask->HasStorage() && layers.mask->GetWidth() >= w &&
                        layers.mask->GetHeight() >= h && ReadAs(layers.mask, PixelFormat::Gray8, &maskReader);
    CBandedImage* overlay = layers.overlay;
    const int overlayStride =
        overlay && overlay->HasStorage() && overlay->GetWidth() >= w && overlay->GetHeight() >= h
            ? OverlayStride(overlay->GetViewFormat())
            : 0;
    const RECT& z = sampling.z;
    const int ow = z.right - z.left, oh = z.bottom - z.top;
    if (output->CreateRgb8(ow, oh).Failed())
        return false;

    const BYTE* T = Div255Lookup();
    const int n = std::max(1, layers.cellSize);
    auto bgr = [](COLORREF c) {
        return std::vector<int>{int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
    };
    const std::vector<int> c1 = bgr(layers.checker1), c2 = bgr(layers.checker2);
    const std::vector<int> matte = bgr(layers.selectionMatte), tint = bgr(layers.overlayColor);
    const int matteAlpha = int(layers.selectionMatte >> 24), tintAlpha = int(layers.overlayColor >> 24);
    const int span = sampling.lastColumn - sampling.firstColumn + 1;

    int previousRow = -1, previousPhase = -1;
    for (int y = z.top; y < z.bottom; ++y)
    {
        BYTE* out = output->GetRowPointer(y - z.top, 0, -1);
        const int sy = sampling.Row(y, h);
        const int phase = y / n;
        if (sy == previousRow && phase == previousPhase)
        {
            const BYTE* above = output->GetRowPointer(y - z.top - 1, 0, -1);
            std::copy(above, above + size_t(ow) * 3, out);
            continue;
        }
        BYTE *row = nullptr, *maskRow = nullptr, *overlayRow = nullptr;
        if (reader.LockRowSpan(&row, sy, sampling.firstColumn, span).Failed())
            return false;
        if (masked && maskReader.LockRowSpan(&maskRow, sy, sampling.firstColumn, span).Failed())
            maskRow = nullptr;
        if (overlayStride && overlay->LockRowSpan(&overlayRow, sy, sampling.firstColumn, span).Failed())
            overlayRow = nullptr;
        for (int i = 0; i < ow; ++i)
        {
            const int column = sampling.columns[size_t(i)] - sampling.firstColumn;
            const BYTE* s = row + size_t(column) * 4;
            const int x = z.left + i;
            const std::vector<int>& k = ((x / n + phase) % 2 == 0) ? c2 : c1;
            BYTE* p = out + size_t(i) * 3;
            const int a = s[3];
            for (int ch = 0; ch < 3; ++ch)
            {
                if (a == 255)
                    p[ch] = s[ch];
                else if (a == 0)
                    p[ch] = BYTE(k[size_t(ch)]);
                else
                    p[ch] = Toward(T, k[size_t(ch)], s[ch], a);
            }
            if (overlayRow)
            {
                const BYTE* v = overlayRow + size_t(column) * overlayStride;
                int t = tintAlpha;
                if (overlayStride == 1)
                    t = Div255(v[0] * tintAlpha);
                else if (overlayStride == 2 || overlayStride == 4)
                    t = Div255(v[overlayStride - 1] * tintAlpha);
                if (t > 0)
                    for (int ch = 0; ch < 3; ++ch)
                        p[ch] = Toward(T, p[ch], tint[size_t(ch)], t);
            }
            if (maskRow)
            {
                const int u = 255 - maskRow[column];
                if (u > 0)
                {
                    const int t = Div255(u * matteAlpha);
                    for (int ch = 0; ch < 3; ++ch)
                        p[ch] = Toward(T, p[ch], matte[size_t(ch)], t);
                }
            }
        }
        if (overlayRow)
            overlay->ReleaseRow(sy);
        if (maskRow)
            maskReader.ReleaseRow(sy);
        reader.ReleaseRow(sy);
        previousRow = sy;
        previousPhase = phase;
    }
    *offset = POINT{z.left, z.top};
    return true;
}

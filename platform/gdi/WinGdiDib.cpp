// Transfers of device-independent pixels: reading bitmaps into packed
// pixel rows (GetDIBits) and drawing such rows into device contexts
// (SetDIBitsToDevice, StretchDIBits).

#include "GdiDraw.h"
#include "GdiObjects.h"
#include "WinGdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace gdi;

namespace
{
// The shape of a device-independent bitmap as its header describes it.
struct DibLayout
{
    int width = 0;
    int height = 0; // rows, positive
    bool bottomUp = false;
    int bitCount = 0;
    int64_t rowBytes = 0;
    const RGBQUAD* table = nullptr;
    int tableCount = 0;
};

int64_t DibRowBytes(int64_t width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// Reads the header; false for what is not offered or makes no sense.
bool ReadLayout(const BITMAPINFO* info, UINT usage, DibLayout* layout)
{
    if (info == nullptr || usage != DIB_RGB_COLORS)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bits = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    layout->width = h.biWidth;
    layout->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    layout->bottomUp = h.biHeight > 0;
    layout->bitCount = bits;
    layout->rowBytes = DibRowBytes(h.biWidth, bits);
    if (bits <= 8)
    {
        const int full = 1 << bits;
        layout->tableCount = h.biClrUsed != 0 ? int(std::min<DWORD>(h.biClrUsed, DWORD(full))) : full;
        layout->table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    }
    return true;
}

int ReadIndex(const BYTE* row, int x, int bitCount)
{
    switch (bitCount)
    {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
        return row[x];
    }
}

void WriteIndex(BYTE* row, int x, int bitCount, int index)
{
    switch (bitCount)
    {
    case 1:
    {
        const int shift = 7 - (x & 7);
        row[x >> 3] = BYTE((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
        break;
    }
    case 4:
    {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = BYTE((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
        break;
    }
    default:
        row[x] = BYTE(index);
        break;
    }
}

BYTE Expand5(int v)
{
    return BYTE((v << 3) | (v >> 2));
}

BYTE Expand6(int v)
{
    return BYTE((v << 2) | (v >> 4));
}

RGBQUAD FromTable(const RGBQUAD* table, int count, int index)
{
    if (index >= count)
        return RGBQUAD{0, 0, 0, 0};
    const RGBQUAD e = table[index];
    return RGBQUAD{e.rgbBlue, e.rgbGreen, e.rgbRed, 0};
}

// The colour of pixel x of a row of true-colour pixels; 16 bits as 5-5-5
// (device-independent) or 5-6-5 (device-dependent). The fourth byte is the
// pixel's own only for 32 bits.
RGBQUAD ReadDirect(const BYTE* row, int x, int bitCount, bool sixBitGreen)
{
    switch (bitCount)
    {
    case 16:
    {
        const int v = row[2 * x] | row[2 * x + 1] << 8;
        if (sixBitGreen)
            return RGBQUAD{Expand5(v & 31), Expand6((v >> 5) & 63), Expand5((v >> 11) & 31), 0};
        return RGBQUAD{Expand5(v & 31), Expand5((v >> 5) & 31), Expand5((v >> 10) & 31), 0};
    }
    case 24:
        return RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    default:
        return RGBQUAD{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
}

RGBQUAD ReadDibPixel(const DibLayout& layout, const BYTE* row, int x)
{
    if (layout.bitCount <= 8)
        return FromTable(layout.table, layout.tableCount, ReadIndex(row, x, layout.bitCount));
    return ReadDirect(row, x, layout.bitCount, false);
}

RGBQUAD ToQuad(const PALETTEENTRY& e)
{
    return RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
}

// How a context sees a bitmap's pixels: indexed bitmaps through their own
// table (sections, monochrome) or the context's palette.
struct BitmapReader
{
    const CGdiBitmap& bitmap;
    std::vector<RGBQUAD> table;

    BitmapReader(const CGdiBitmap& b, const CDeviceContext& dc) : bitmap(b)
    {
        if (b.bitCount > 8)
            return;
        if (!b.table.empty())
            table = b.table;
        else
            for (const PALETTEENTRY& e : dc.palette->entries)
                table.push_back(ToQuad(e));
    }
    RGBQUAD Pixel(const BYTE* row, int x) const
    {
        if (bitmap.bitCount <= 8)
            return FromTable(table.data(), int(table.size()), ReadIndex(row, x, bitmap.bitCount));
        return ReadDirect(row, x, bitmap.bitCount, !bitmap.section);
    }
};

int NearestEntry(const std::vector<RGBQUAD>& table, RGBQUAD c)
{
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const int db = table[i].rgbBlue - c.rgbBlue, dg = table[i].rgbGreen - c.rgbGreen,
                  dr = table[i].rgbRed - c.rgbRed;
        const int64_t d = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
        if (d < bestDistance)
        {
            best = int(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

void WritePixel(BYTE* row, int x, int bitCount, RGBQUAD c)
{
    if (bitCount == 24)
    {
        row[3 * x] = c.rgbBlue;
        row[3 * x + 1] = c.rgbGreen;
        row[3 * x + 2] = c.rgbRed;
    }
    else
        std::memcpy(row + 4 * x, &c, 4);
}

// The destination's bytes of one pixel under a source-copy raster
// operation; false for other operations.
bool Combine(DWORD rop, BYTE* d, RGBQUAD c)
{
    const BYTE s[4] = {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved};
    return ApplyRop(rop, d, 0, s);
}

bool IsSourceCopy(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

void Log(CDeviceContext& dc, int call, RECT dest, RECT source, const DibLayout& layout, DWORD rop)
{
    if (dc.logging)
        dc.log.push_back(GdiDrawRecord{call, dest, source, layout.width,
                                       layout.bottomUp ? layout.height : -layout.height,
                                       WORD(layout.bitCount), rop});
}

// Draws the destination pixels of a device rectangle that lie inside the
// clip, each taking the DIB pixel that `map` names: map(dx, dy, &column,
// &scanLine), given offsets from the rectangle's top-left corner, answers
// false for pixels that have no source. Scan lines are the DIB's storage
// rows, found in `bits` from scan line `firstScan`.
template <typename Map>
void DrawDib(const CDeviceContext& dc, const CSurface& surface, const RECT& dest, const DibLayout& layout,
             const BYTE* bits, int64_t firstScan, DWORD rop, Map map)
{
    for (const RECT& area : ClipParts(dc, dest))
    {
        for (LONG dy = area.top; dy < area.bottom; ++dy)
            for (LONG dx = area.left; dx < area.right; ++dx)
            {
                int64_t column, scan;
                if (!map(int64_t(dx) - dest.left, int64_t(dy) - dest.top, &column, &scan))
                    continue;
                const BYTE* row = bits + (scan - firstScan) * layout.rowBytes;
                Combine(rop, DevicePixel(dc, surface, dx, dy), ReadDibPixel(layout, row, int(column)));
            }
        dc.Touch(area);
    }
}

// The scan line of row v (0 at the source rectangle's top) of a source
// rectangle of `height` rows whose bitmap coordinate is y.
int64_t ScanOfRow(const DibLayout& layout, int64_t y, int64_t height, int64_t v)
{
    return layout.bottomUp ? y + height - 1 - v : y + v;
}
} // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT count, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    CDeviceContext* context = LookupDC(dc);
    const CGdiBitmap* source = LookupBitmap(bitmap);
    if (context == nullptr || source == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (bits == nullptr && header.biBitCount == 0)
    {
        header.biWidth = source->width;
        header.biHeight = source->height;
        header.biPlanes = 1;
        header.biBitCount = WORD(source->bitCount);
        header.biCompression = BI_RGB;
        header.biSizeImage = DWORD(DibRowBytes(source->width, source->bitCount) * source->height);
        return source->height;
    }
    const int n = header.biBitCount;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if ((n != 1 && n != 4 && n != 8 && n != 24 && n != 32) || header.biCompression != BI_RGB ||
        header.biWidth != source->width || header.biHeight == INT32_MIN || height != source->height)
        return 0;
    const int64_t rowBytes = DibRowBytes(source->width, n);
    header.biSizeImage = DWORD(rowBytes * height);

    // The colour table of the indexed depths.
    const BitmapReader reader(*source, *context);
    std::vector<RGBQUAD> table;
    const bool copyIndices = n <= 8 && source->bitCount == n;
    if (n <= 8)
    {
        if (copyIndices)
            table = reader.table;
        else if (n == 1)
            table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        else
            for (const PALETTEENTRY& e : context->palette->entries)
                table.push_back(ToQuad(e));
        table.resize(size_t(1) << n, RGBQUAD{0, 0, 0, 0});
        std::memcpy(reinterpret_cast<BYTE*>(info) + header.biSize, table.data(),
                    table.size() * sizeof(RGBQUAD));
    }
    if (bits == nullptr)
        return source->height;

    const bool bottomUp = header.biHeight > 0;
    const int64_t end = std::min<int64_t>(int64_t(start) + count, height);
    int lines = 0;
    for (int64_t scan = start; scan < end; ++scan, ++lines)
    {
        const int y = int(bottomUp ? height - 1 - scan : scan);
        const BYTE* in = source->Row(y);
        BYTE* out = static_cast<BYTE*>(bits) + (scan - start) * rowBytes;
        std::memset(out, 0, size_t(rowBytes));
        for (int x = 0; x < source->width; ++x)
        {
            if (copyIndices)
                WriteIndex(out, x, n, ReadIndex(in, x, n));
            else if (n <= 8)
                WriteIndex(out, x, n, NearestEntry(table, reader.Pixel(in, x)));
            else
            {
                RGBQUAD c = reader.Pixel(in, x);
                if (!(n == 32 && source->bitCount == 32))
                    c.rgbReserved = 0;
                WritePixel(out, x, n, c);
            }
        }
    }
    return lines;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    CDeviceContext* context = LookupDC(dc);
    DibLayout layout;
    CSurface surface;
    if (context == nullptr || bits == nullptr || !ReadLayout(info, usage, &layout) ||
        !context->GetSurface(&surface))
        return 0;
    Log(*context, 1, RECT{xDest, yDest, LONG(xDest + int64_t(width)), LONG(yDest + int64_t(height))},
        RECT{xSrc, ySrc, LONG(xSrc + int64_t(width)), LONG(ySrc + int64_t(height))}, layout, SRCCOPY);
    const int64_t scanEnd = std::min<int64_t>(int64_t(startScan) + lines, layout.height);
    const POINT d = context->ToDevice(xDest, yDest);
    const RECT dest = ClampRect(d.x, d.y, int64_t(d.x) + width, int64_t(d.y) + height);
    DrawDib(*context, surface, dest, layout, static_cast<const BYTE*>(bits), startScan, SRCCOPY,
            [&](int64_t u, int64_t v, int64_t* column, int64_t* scan)
            {
                *column = xSrc + u;
                *scan = ScanOfRow(layout, ySrc, height, v);
                return *column >= 0 && *column < layout.width && *scan >= int64_t(startScan) &&
                       *scan < scanEnd;
            });
    return int(lines);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop)
{
    CDeviceContext* context = LookupDC(dc);
    DibLayout layout;
    CSurface surface;
    if (context == nullptr || bits == nullptr || destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 ||
        srcHeight <= 0 || !IsSourceCopy(rop) || !ReadLayout(info, usage, &layout) ||
        !context->GetSurface(&surface))
        return 0;
    Log(*context, 2, RECT{xDest, yDest, LONG(xDest + int64_t(destWidth)), LONG(yDest + int64_t(destHeight))},
        RECT{xSrc, ySrc, LONG(xSrc + int64_t(srcWidth)), LONG(ySrc + int64_t(srcHeight))}, layout, rop);
    const POINT d = context->ToDevice(xDest, yDest);
    const RECT dest = ClampRect(d.x, d.y, int64_t(d.x) + destWidth, int64_t(d.y) + destHeight);
    DrawDib(*context, surface, dest, layout, static_cast<const BYTE*>(bits), 0, rop,
            [&](int64_t du, int64_t dv, int64_t* column, int64_t* scan)
            {
                // The source pixel under the destination pixel's centre.
                const int64_t u = (2 * du + 1) * srcWidth / (2 * int64_t(destWidth));
                const int64_t v = (2 * dv + 1) * srcHeight / (2 * int64_t(destHeight));
                *column = xSrc + u;
                *scan = ScanOfRow(layout, ySrc, srcHeight, v);
                return *column >= 0 && *column < layout.width && *scan >= 0 && *scan < layout.height;
            });
    return srcHeight;
}

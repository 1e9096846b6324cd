// Drawing images into device contexts: each band of the source rectangle is
// handed to StretchDIBits where it lies, as a bottom-up device-independent
// bitmap whose rows are the band's padded storage rows, so nothing is
// copied.

#include "BandedImage.h"

#include "Geometry.h"
#include "Transform2D.h"
#include "WinGdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// A BITMAPINFO with room for 256 colour entries (1,064 bytes).
struct DrawingHeader
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

bool IsDrawableFormat(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Index1:
    case PixelFormat::Index4:
    case PixelFormat::Index8:
    case PixelFormat::Gray8:
    case PixelFormat::Rgb8:
    case PixelFormat::Rgba8:
        return true;
    default:
        return false;
    }
}

bool HasArea(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

// Raises a failed result: the band calls of the drawing loop are not handed
// back, they end the loop by exception.
void RaiseOnFailure(const CCoreResult& result)
{
    const int32_t code = result.GetCode();
    if (code != CORE_OK)
        CCoreError(code).Raise();
}
} // namespace

CCoreResult CBandedImage::Draw(HDC dc, const RECT& destination, const RECT& source, DWORD rop)
{
    if (!HasStorage())
        return CCoreResult::Make(CORE_NOT_CREATED);
    if (!HasArea(destination) || !HasArea(source))
        return CCoreResult::Make(CORE_INVALID);
    if (!IsDrawableFormat(m_format))
        return CCoreResult::Make(CORE_NOT_CREATED);

    DrawingHeader info{};
    BITMAPINFOHEADER& h = info.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = source.right - source.left;
    h.biPlanes = 1;
    h.biBitCount = WORD(m_bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3600;
    const int colors = std::clamp(GetPaletteCount(), 0, 256);
    h.biClrUsed = h.biClrImportant = DWORD(colors);
    if (colors > 0 && GetPalette() != nullptr)
        std::memcpy(info.colors, GetPalette(), sizeof(RGBQUAD) * size_t(colors));

    // Image points map to the destination's top-left plus the scale times
    // their distance from the source's top-left.
    CTransform2D toDevice;
    toDevice.Translate(destination.left, destination.top);
    toDevice.Scale(double(destination.right - destination.left) / double(source.right - source.left),
                   double(destination.bottom - destination.top) / double(source.bottom - source.top));
    toDevice.Translate(-source.left, -source.top);

    // Only the part of the source rectangle inside the image is drawn; the
    // transform still places it where the whole rectangle would go.
    const RECT whole{0, 0, GetWidth(), GetHeight()};
    RECT inside;
    if (!IntersectRects(&inside, &source, &whole))
        return CCoreResult();

    RECT keys;
    RaiseOnFailure(GetBandRange(inside, &keys));
    for (LONG row = keys.top; row < keys.bottom; ++row)
        for (LONG column = keys.left; column < keys.right; ++column)
        {
            const BandKey key{column, row};
            RECT band;
            RaiseOnFailure(GetBandRect(key, &band));
            RECT r;
            if (!IntersectRects(&r, &band, &inside))
                continue;
            CRectD mapped;
            mapped.Set(r.left, r.top, r.right, r.bottom);
            toDevice.MapRect(&mapped);
            RECT device;
            mapped.ToCoveringRect(&device);

            CPixelBlock block;
            RaiseOnFailure(LockBand(key, &block));
            // Storage rows run bottom-up: the bitmap starts at the band's
            // lowest row in memory and source rows count from its bottom.
            const bool bottomUp = block.stride < 0;
            h.biWidth = std::abs(block.stride) * 8 / m_bitsPerPixel;
            h.biHeight = bottomUp ? block.height : -block.height;
            const BYTE* bits = bottomUp ? block.data + int64_t(block.height - 1) * block.stride : block.data;
            const LONG sourceY = bottomUp ? block.height - (r.bottom - band.top) : r.top - band.top;
            StretchDIBits(dc, device.left, device.top, device.right - device.left, device.bottom - device.top,
                          r.left, sourceY, r.right - r.left, r.bottom - r.top, bits,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, rop);
            RaiseOnFailure(UnlockBand(key));
        }
    return CCoreResult();
}

CCoreResult CBandedImage::DrawAt(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                                 int sourceWidth, int sourceHeight)
{
    if (width == 0)
        width = GetWidth();
    if (height == 0)
        height = GetHeight();
    if (sourceWidth == 0)
        sourceWidth = GetWidth();
    if (sourceHeight == 0)
        sourceHeight = GetHeight();
    return Draw(dc, RECT{x, y, x + width, y + height},
                RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, SRCCOPY);
}

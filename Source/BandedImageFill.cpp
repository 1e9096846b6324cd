// Filling an image with one colour, through its view.

#include "BandedImage.h"

#include "RowFunctions.h"

#include <cstring>

namespace
{
// One row's worth of the fill: the pixel pattern, or for 1- and 4-bit rows
// the byte that repeats and the mask of the last byte's pixels.
struct FillPattern
{
    BYTE pixel[8] = {};
    int pixelBytes = 0; // 0: a sub-byte format, `pixel[0]` is the repeated byte
    BYTE lastMask = 0xFF;
};

void Put16(BYTE* p, int value)
{
    const WORD w = WORD(value);
    std::memcpy(p, &w, 2);
}

// Fills the pattern for the view format from the colour; 101 when the colour
// cannot be expressed. A format without a fill leaves pixelBytes 0 and mask 0.
CCoreResult MakePattern(const CBandedImage& image, const CColorValue& color, int width, FillPattern* out)
{
    const PixelFormat format = image.GetViewFormat();
    const int count = image.GetPaletteCount();
    const RGBQUAD* palette = image.GetPalette();
    FillPattern& f = *out;
    CCoreResult result;
    int r = 0, g = 0, b = 0, a = 0;
    switch (format)
    {
    case PixelFormat::Index1:
    case PixelFormat::Index4:
    {
        int index = 0;
        result = color.GetIndex(&index, count, palette);
        if (format == PixelFormat::Index1)
        {
            f.pixel[0] = index != 0 ? 0xFF : 0x00;
            const int used = width % 8;
            f.lastMask = used == 0 ? 0xFF : BYTE(0xFF << (8 - used));
        }
        else
        {
            f.pixel[0] = BYTE((index & 0x0F) * 0x11);
            f.lastMask = width % 2 == 0 ? 0xFF : 0xF0;
        }
        break;
    }
    case PixelFormat::Index8:
        result = color.GetIndex8(f.pixel, count, palette);
        f.pixelBytes = 1;
        break;
    case PixelFormat::IndexAlpha8:
        result = color.GetIndexAlpha8(&f.pixel[0], &f.pixel[1], count, palette);
        f.pixelBytes = 2;
        break;
    case PixelFormat::Gray8:
        result = color.GetGray8(f.pixel);
        f.pixelBytes = 1;
        break;
    case PixelFormat::GrayAlpha8:
        result = color.GetGrayAlpha8Pixel(f.pixel);
        f.pixelBytes = 2;
        break;
    case PixelFormat::Rgb8:
        result = color.GetRgb8Pixel(f.pixel);
        f.pixelBytes = 3;
        break;
    case PixelFormat::Rgba8:
    case PixelFormat::PRgba8:
        result = color.GetRgba8Pixel(f.pixel);
        f.pixelBytes = 4;
        if (format == PixelFormat::PRgba8)
        {
            const uint32_t packed =
                PremultiplyColor(PackColor(f.pixel[2], f.pixel[1], f.pixel[0], f.pixel[3]));
            f.pixel[0] = PackedBlue(packed);
            f.pixel[1] = PackedGreen(packed);
            f.pixel[2] = PackedRed(packed);
            f.pixel[3] = PackedAlpha(packed);
        }
        break;
    case PixelFormat::Gray16:
    case PixelFormat::GrayAlpha16:
    {
        int gray = 0;
        color.GetGray16(&gray);
        color.GetRgba16(&r, &g, &b, &a);
        Put16(f.pixel, gray);
        Put16(f.pixel + 2, a);
        f.pixelBytes = format == PixelFormat::Gray16 ? 2 : 4;
        break;
    }
    case PixelFormat::Rgb16:
    case PixelFormat::Rgba16:
    case PixelFormat::PRgba16:
        color.GetRgba16(&r, &g, &b, &a);
        if (format == PixelFormat::PRgba16 && a != 65535)
        {
            // Premultiplied at 16 bits, as the RGBA16 to premultiplied
            // conversion does, so a fill equals a converted RGBA16 fill.
            r = a == 0 ? 0 : PremultiplySample16(uint32_t(r), uint32_t(a));
            g = a == 0 ? 0 : PremultiplySample16(uint32_t(g), uint32_t(a));
            b = a == 0 ? 0 : PremultiplySample16(uint32_t(b), uint32_t(a));
        }
        Put16(f.pixel, b);
        Put16(f.pixel + 2, g);
        Put16(f.pixel + 4, r);
        Put16(f.pixel + 6, a);
        f.pixelBytes = format == PixelFormat::Rgb16 ? 6 : 8;
        break;
    default:
        f.lastMask = 0;
        break;
    }
    // The 16-bit samples are read without a check; a colour without an RGB
    // value cannot be expressed there either.
    if (PixelFormat::Is16Bit(format) && !color.IsValid())
        result.Set(CORE_INVALID);
    const int32_t code = result.GetCode();
    return CCoreResult::Make(code);
}

// Copies a filled row, writing the last byte only in the bits of the row's
// pixels.
void CopyMasked(BYTE* destination, const BYTE* source, size_t bytes, BYTE lastMask)
{
    std::memcpy(destination, source, bytes - 1);
    destination[bytes - 1] = BYTE((destination[bytes - 1] & ~lastMask) | (source[bytes - 1] & lastMask));
}
} // namespace

CCoreResult CBandedImage::Fill(const CColorValue& color)
{
    const int width = GetWidth();
    const int height = GetHeight();
    if (width <= 0 || height <= 0)
        return {};
    FillPattern pattern;
    const int32_t code = MakePattern(*this, color, width, &pattern).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    if (pattern.pixelBytes == 0 && pattern.lastMask == 0)
        return {}; // the float formats have no fill

    const size_t rowBytes = (size_t(width) * PixelFormat::BitsPerPixel(m_viewFormat) + 7) / 8;
    // Row and lock failures are left unread, so they are raised.
    BYTE* first = nullptr;
    LockImageRowSpan(this, nullptr, &first, 0, 0, -1);
    if (pattern.pixelBytes == 0)
    {
        const BYTE last = first[rowBytes - 1];
        std::memset(first, pattern.pixel[0], rowBytes);
        first[rowBytes - 1] = BYTE((last & ~pattern.lastMask) | (pattern.pixel[0] & pattern.lastMask));
    }
    else
    {
        for (int x = 0; x < width; ++x)
            std::memcpy(first + size_t(x) * pattern.pixelBytes, pattern.pixel, pattern.pixelBytes);
    }
    for (int y = 1; y < height; ++y)
    {
        BYTE* row = nullptr;
        LockImageRowSpan(this, nullptr, &row, y, 0, -1);
        CopyMasked(row, first, rowBytes, pattern.lastMask);
        ReleaseRow(y);
    }
    ReleaseRow(0);
    return {};
}

#include "PixelFormat.h"

#include <cstring>

namespace
{
constexpr ImageChannel kBgr[] = {CHANNEL_BLUE, CHANNEL_GREEN, CHANNEL_RED};
constexpr ImageChannel kBgra[] = {CHANNEL_BLUE, CHANNEL_GREEN, CHANNEL_RED, CHANNEL_ALPHA};
constexpr ImageChannel kGray[] = {CHANNEL_GRAY};
constexpr ImageChannel kGrayAlpha[] = {CHANNEL_GRAY, CHANNEL_ALPHA};

// The fixed properties of one format code.
struct FormatInfo
{
    const char* name;
    uint8_t bitsPerPixel;
    uint8_t bitsPerChannel;
    uint8_t channelCount;
    const ImageChannel* channels;
    bool alpha;
    bool premultiplied;
    bool indexed;
    bool gray;
};

// Indexed by code + 1 (codes -1..19). Formats 1..4 list the colour that the
// index stands for (the palette entry), so their channels are blue, green,
// red (and alpha for format 4); the index itself is CHANNEL_INDEX.
constexpr FormatInfo kFormats[] = {
    {"invalid", 0, 0, 0, nullptr, false, false, false, false},
    {"none", 0, 0, 0, nullptr, false, false, false, false},
    {"indexed 1-bit", 1, 1, 3, kBgr, false, false, true, false},
    {"indexed 4-bit", 4, 4, 3, kBgr, false, false, true, false},
    {"indexed 8-bit", 8, 8, 3, kBgr, false, false, true, false},
    {"indexed 8-bit + alpha", 16, 8, 4, kBgra, true, false, true, false},
    {"gray8", 8, 8, 1, kGray, false, false, false, true},
    {"gray8 + alpha", 16, 8, 2, kGrayAlpha, true, false, false, true},
    {"RGB8", 24, 8, 3, kBgr, false, false, false, false},
    {"RGBA8", 32, 8, 4, kBgra, true, false, false, false},
    {"premultiplied RGBA8", 32, 8, 4, kBgra, true, true, false, false},
    {"gray16", 16, 16, 1, kGray, false, false, false, true},
    {"gray16 + alpha", 32, 16, 2, kGrayAlpha, true, false, false, true},
    {"RGB16", 48, 16, 3, kBgr, false, false, false, false},
    {"RGBA16", 64, 16, 4, kBgra, true, false, false, false},
    {"premultiplied RGBA16", 64, 16, 4, kBgra, true, true, false, false},
    {"float gray", 32, 32, 1, kGray, false, false, false, true},
    {"float gray + alpha", 64, 32, 2, kGrayAlpha, true, false, false, true},
    {"float RGB", 96, 32, 3, kBgr, false, false, false, false},
    {"float RGBA", 128, 32, 4, kBgra, true, false, false, false},
    {"float premultiplied RGBA", 128, 32, 4, kBgra, true, true, false, false},
};
constexpr FormatInfo kUnknown = {"unknown", 0, 0, 0, nullptr, false, false, false, false};

constexpr const FormatInfo& Info(int32_t code)
{
    if (code < -1 || code > PixelFormat::PRgbaFloat)
        return kUnknown;
    // -1 keeps its own name but every other property of code 0.
    return kFormats[code + 1];
}
} // namespace

int PixelFormat::BitsPerPixel(PixelFormat format)
{
    return Info(format).bitsPerPixel;
}

int PixelFormat::BitsPerChannel(PixelFormat format)
{
    return Info(format).bitsPerChannel;
}

void PixelFormat::GetChannels(PixelFormat format, int* count, const ImageChannel** channels)
{
    const FormatInfo& info = Info(format);
    if (count)
        *count = info.channelCount;
    if (channels)
        *channels = info.channels;
}

int PixelFormat::ChannelCount(PixelFormat format)
{
    return Info(format).channelCount;
}

int PixelFormat::ChannelPosition(PixelFormat format, ImageChannel channel)
{
    switch (format)
    {
    case IndexAlpha8:
    case GrayAlpha8:
    case GrayAlpha16:
    case GrayAlphaFloat:
        return channel == CHANNEL_ALPHA ? 1 : 0;
    case Rgb8:
    case Rgb16:
    case RgbFloat:
        return channel == CHANNEL_GREEN || channel == CHANNEL_RED ? channel : 0;
    case Rgba8:
    case PRgba8:
    case Rgba16:
    case PRgba16:
    case RgbaFloat:
    case PRgbaFloat:
        return channel >= CHANNEL_GREEN && channel <= CHANNEL_ALPHA ? channel : 0;
    default:
        return 0;
    }
}

bool PixelFormat::HasAlpha(PixelFormat format)
{
    return Info(format).alpha;
}

bool PixelFormat::IsPremultiplied(PixelFormat format)
{
    return Info(format).premultiplied;
}

bool PixelFormat::IsIndexed(PixelFormat format)
{
    return Info(format).indexed;
}

bool PixelFormat::IsGray(PixelFormat format)
{
    return Info(format).gray;
}

bool PixelFormat::Is8Bit(PixelFormat format)
{
    return format >= Index8 && format <= PRgba8;
}

bool PixelFormat::Is16Bit(PixelFormat format)
{
    return format >= Gray16 && format <= PRgba16;
}

PixelFormat PixelFormat::WithAlpha(PixelFormat format)
{
    switch (format)
    {
    case Index1:
    case Index4:
    case Index8:
    case IndexAlpha8:
        return IndexAlpha8;
    case Gray8:
    case GrayAlpha8:
        return GrayAlpha8;
    case Rgb8:
    case Rgba8:
        return Rgba8;
    case Gray16:
    case GrayAlpha16:
        return GrayAlpha16;
    case Rgb16:
    case Rgba16:
        return Rgba16;
    case GrayFloat:
    case GrayAlphaFloat:
        return GrayAlphaFloat;
    case RgbFloat:
    case RgbaFloat:
        return RgbaFloat;
    default:
        return format;
    }
}

PixelFormat PixelFormat::Premultiplied(PixelFormat format)
{
    switch (format)
    {
    case Rgba8:
        return PRgba8;
    case Rgba16:
        return PRgba16;
    case RgbaFloat:
        return PRgbaFloat;
    default:
        return format;
    }
}

PixelFormat PixelFormat::To8Bit(PixelFormat format)
{
    switch (format)
    {
    case Index1:
    case Index4:
        return Index8;
    case Index8:
    case IndexAlpha8:
    case Gray8:
    case GrayAlpha8:
    case Rgb8:
    case Rgba8:
    case PRgba8:
        return format;
    case Gray16:
    case GrayFloat:
        return Gray8;
    case GrayAlpha16:
    case GrayAlphaFloat:
        return GrayAlpha8;
    case Rgb16:
    case RgbFloat:
        return Rgb8;
    case Rgba16:
    case RgbaFloat:
        return Rgba8;
    case PRgba16:
    case PRgbaFloat:
        return PRgba8;
    default:
        return None;
    }
}

const char* PixelFormat::Name(PixelFormat format)
{
    return Info(format).name;
}

namespace
{
// Writes the colour as one pixel of an 8-bit-per-channel format (3..9);
// returns false for any other format.
bool StoreColor8(int32_t format, BYTE* p, uint32_t c)
{
    const BYTE r = PackedRed(c), g = PackedGreen(c), b = PackedBlue(c), a = PackedAlpha(c);
    switch (format)
    {
    case PixelFormat::Index8:
        p[0] = r; // the red byte names the palette index
        return true;
    case PixelFormat::IndexAlpha8:
        p[0] = r;
        p[1] = a;
        return true;
    case PixelFormat::Gray8:
        p[0] = GrayFromRgb8(r, g, b);
        return true;
    case PixelFormat::GrayAlpha8:
        p[0] = GrayFromRgb8(r, g, b);
        p[1] = a;
        return true;
    case PixelFormat::Rgb8:
        p[0] = b;
        p[1] = g;
        p[2] = r;
        return true;
    case PixelFormat::Rgba8:
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
        return true;
    case PixelFormat::PRgba8:
        p[0] = RoundedProduct8(b, a);
        p[1] = RoundedProduct8(g, a);
        p[2] = RoundedProduct8(r, a);
        p[3] = a;
        return true;
    default:
        return false;
    }
}
} // namespace

void PixelFormat::StoreColor(PixelFormat format, void* destination, uint32_t color)
{
    BYTE* out = static_cast<BYTE*>(destination);
    if (StoreColor8(format, out, color))
        return;
    if (format < Gray16 || format > PRgbaFloat)
        return; // 1- and 4-bit indices cannot be named by a packed colour

    // Wider formats: build the pixel in the 8-bit equivalent, then widen
    // each channel (16-bit: x 257 so that 255 becomes 65535; float: / 255).
    BYTE scratch[4] = {};
    StoreColor8(To8Bit(format), scratch, color);
    const int count = ChannelCount(format);
    for (int i = 0; i < count; ++i)
    {
        if (Is16Bit(format))
        {
            const uint16_t sample = uint16_t(scratch[i] * 257);
            std::memcpy(out + 2 * i, &sample, sizeof sample);
        }
        else
        {
            const float sample = float(scratch[i] / 255.0);
            std::memcpy(out + 4 * i, &sample, sizeof sample);
        }
    }
}

ImageChannel ChannelFromCode(int code)
{
    if (code >= CHANNEL_BLUE && code <= CHANNEL_GRAY)
        return code;
    if (code == 7)
        return CHANNEL_INDEX;
    return CHANNEL_INVALID;
}

uint32_t SwapRedBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | (color & 0xFFu) << 16 | (color >> 16 & 0xFFu);
}

uint32_t PremultiplyColor(uint32_t color)
{
    const BYTE a = PackedAlpha(color);
    if (a == 255)
        return color;
    if (a == 0)
        return 0;
    return PackColor(RoundedProduct8(PackedRed(color), a), RoundedProduct8(PackedGreen(color), a),
                     RoundedProduct8(PackedBlue(color), a), a);
}

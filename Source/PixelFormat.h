// Pixel formats, image channels and packed colours.
//
// Every pixel buffer of the library (images, row buffers, pixel blocks,
// kernel arguments) is described by one PixelFormat code. The descriptors
// here are pure functions of the code: constant-time table lookups that any
// thread may call at any time. Codes outside -1..19 behave like 0 (no bits,
// no channels, every predicate false).
//
// Memory layout of one pixel: samples lie in the order blue, green, red,
// alpha for the colour formats; gray, then alpha; palette index, then alpha
// (format 4). There is no red-first format. 16-bit samples are unsigned
// little-endian words, float samples 32-bit floats with 0.0..1.0 for the
// 8-bit range. 1- and 4-bit rows are packed from the most significant bit.
#pragma once

#include "WinTypes.h"

#include <cstdint>

// Channel selector inside a pixel.
using ImageChannel = int32_t;
enum : int32_t
{
    CHANNEL_BLUE = 0,
    CHANNEL_GREEN = 1,
    CHANNEL_RED = 2,
    CHANNEL_ALPHA = 3,
    CHANNEL_GRAY = 4,
    CHANNEL_INDEX = 5,    // the palette index of an indexed pixel
    CHANNEL_INVALID = -1, // no such channel (ChannelFromCode of an unknown code)
    CHANNEL_NONE = -2,    // the whole pixel
    CHANNEL_RGB = -3,     // the colour channels of an RGBA8 pixel without its alpha
};

// The pixel-format code: a signed 32-bit integer that converts to and from
// int32_t freely, with its descriptors as static members.
struct PixelFormat
{
    enum : int32_t
    {
        Invalid = -1,
        None = 0,
        Index1 = 1,
        Index4 = 2,
        Index8 = 3,
        IndexAlpha8 = 4,
        Gray8 = 5,
        GrayAlpha8 = 6,
        Rgb8 = 7,
        Rgba8 = 8,
        PRgba8 = 9,
        Gray16 = 10,
        GrayAlpha16 = 11,
        Rgb16 = 12,
        Rgba16 = 13,
        PRgba16 = 14,
        GrayFloat = 15,
        GrayAlphaFloat = 16,
        RgbFloat = 17,
        RgbaFloat = 18,
        PRgbaFloat = 19,
    };

    int32_t value = None;

    constexpr PixelFormat() = default;
    constexpr PixelFormat(int32_t code) : value(code) {}
    constexpr operator int32_t() const { return value; }

    static int BitsPerPixel(PixelFormat format);
    static int BitsPerChannel(PixelFormat format);
    // The channel count and the channel ids in sample order (count 0 and a
    // null list for codes without channels).
    static void GetChannels(PixelFormat format, int* count, const ImageChannel** channels);
    static int ChannelCount(PixelFormat format);
    // The sample index of a channel inside one pixel (0 where the format has
    // no such channel or it is the first sample).
    static int ChannelPosition(PixelFormat format, ImageChannel channel);

    static bool HasAlpha(PixelFormat format);
    static bool IsPremultiplied(PixelFormat format);
    static bool IsIndexed(PixelFormat format);
    static bool IsGray(PixelFormat format);
    static bool Is8Bit(PixelFormat format);
    static bool Is16Bit(PixelFormat format);

    // The format with alpha added (formats that already have alpha, and the
    // premultiplied ones, come back unchanged).
    static PixelFormat WithAlpha(PixelFormat format);
    // The premultiplied form of a non-premultiplied RGBA format.
    static PixelFormat Premultiplied(PixelFormat format);
    // The 8-bit-per-channel equivalent; 0 for codes without one.
    static PixelFormat To8Bit(PixelFormat format);

    // A short display name, for diagnostics.
    static const char* Name(PixelFormat format);

    // Writes the packed colour 0xAABBGGRR as one pixel of the format at the
    // destination, which must have room for one pixel. Sub-byte indexed
    // formats (1, 2) and codes outside 1..19 write nothing.
    static void StoreColor(PixelFormat format, void* destination, uint32_t color);
};
static_assert(sizeof(PixelFormat) == 4);

// Packed colours 0xAABBGGRR: red in the low byte, alpha in the high byte.
constexpr BYTE PackedRed(uint32_t c)
{
    return BYTE(c);
}
constexpr BYTE PackedGreen(uint32_t c)
{
    return BYTE(c >> 8);
}
constexpr BYTE PackedBlue(uint32_t c)
{
    return BYTE(c >> 16);
}
constexpr BYTE PackedAlpha(uint32_t c)
{
    return BYTE(c >> 24);
}
constexpr uint32_t PackColor(BYTE r, BYTE g, BYTE b, BYTE a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The gray value of 8-bit red, green and blue: BT.601 luma weights in 8-bit
// fixed point; the weights sum to 256, so white stays 255.
constexpr BYTE GrayFromRgb8(int r, int g, int b)
{
    return BYTE((77 * r + 151 * g + 28 * b) >> 8);
}

// x * a / 255 for two bytes, rounded to nearest by the shift approximation
// (t + (t >> 8) + 128) >> 8 with t = x * a.
constexpr BYTE RoundedProduct8(int x, int a)
{
    const int t = x * a;
    return BYTE((t + (t >> 8) + 128) >> 8);
}

// Maps a channel code to an ImageChannel: 0..4 unchanged, 7 the palette
// index, anything else CHANNEL_INVALID.
ImageChannel ChannelFromCode(int code);

// The packed colour with its red and blue bytes exchanged.
uint32_t SwapRedBlue(uint32_t color);

// The packed colour premultiplied by its alpha (alpha 255 unchanged, alpha 0
// gives 0 in all four bytes).
uint32_t PremultiplyColor(uint32_t color);

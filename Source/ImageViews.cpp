// Image views: a banded image presenting its pixels in another format, or
// one channel of them, through a pair of row converters.
//
// Every converter takes (image, destination, source, count). Read
// converters turn storage pixels into the view format, write converters put
// view pixels back into storage. Converters whose output pixels are wider
// than their input pixels work from the last pixel to the first, so that a
// row can be expanded in place inside its own output buffer.

#include "ImageViews.h"

#include "BandedImage.h"

#include <cstring>

namespace
{
// ---------------------------------------------------------------------------
// Constant tables

// A nibble as four bytes of 0 or 1, most significant bit first.
struct NibbleBits
{
    BYTE bits[16][4];
    constexpr NibbleBits() : bits()
    {
        for (int n = 0; n < 16; ++n)
            for (int i = 0; i < 4; ++i)
                bits[n][i] = BYTE((n >> (3 - i)) & 1);
    }
};
constexpr NibbleBits kNibbleBits;

// A byte as its two nibbles, high nibble first.
struct ByteNibbles
{
    BYTE nibbles[256][2];
    constexpr ByteNibbles() : nibbles()
    {
        for (int b = 0; b < 256; ++b)
        {
            nibbles[b][0] = BYTE(b >> 4);
            nibbles[b][1] = BYTE(b & 0x0F);
        }
    }
};
constexpr ByteNibbles kByteNibbles;

const RGBQUAD& Entry(const CBandedImage* image, int index)
{
    return image->GetStoragePalette()[index];
}

// ---------------------------------------------------------------------------
// Packed indices

// 1-bit storage to one index byte per pixel.
void Unpack1(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    const int full = count / 8;
    // The last partial byte first, then whole bytes, last to first.
    for (int i = count - 1; i >= full * 8; --i)
        d[i] = BYTE((s[full] >> (7 - (i & 7))) & 1);
    for (int b = full - 1; b >= 0; --b)
    {
        std::memcpy(d + 8 * b + 4, kNibbleBits.bits[s[b] & 0x0F], 4);
        std::memcpy(d + 8 * b, kNibbleBits.bits[s[b] >> 4], 4);
    }
}

// Index bytes to 1-bit storage; a final partial byte keeps the bits after
// the span.
void Pack1(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    const int full = count / 8;
    for (int b = 0; b < full; ++b)
    {
        BYTE v = 0;
        for (int i = 0; i < 8; ++i)
            v = BYTE((v << 1) | (s[8 * b + i] != 0));
        d[b] = v;
    }
    const int rest = count - full * 8;
    if (rest > 0)
    {
        BYTE v = d[full];
        for (int i = 0; i < rest; ++i)
        {
            const BYTE bit = BYTE(0x80 >> i);
            v = BYTE(s[8 * full + i] != 0 ? (v | bit) : (v & ~bit));
        }
        d[full] = v;
    }
}

// 4-bit storage to index bytes.
void Unpack4(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    const int full = count / 2;
    if (count & 1)
        d[count - 1] = BYTE(s[full] >> 4);
    for (int b = full - 1; b >= 0; --b)
        std::memcpy(d + 2 * b, kByteNibbles.nibbles[s[b]], 2);
}

// Index bytes to 4-bit storage; a trailing odd pixel replaces only its
// nibble.
void Pack4(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    const int full = count / 2;
    for (int b = 0; b < full; ++b)
        d[b] = BYTE(((s[2 * b] & 0x0F) << 4) | (s[2 * b + 1] & 0x0F));
    if (count & 1)
        d[full] = BYTE(((s[count - 1] & 0x0F) << 4) | (d[full] & 0x0F));
}

// ---------------------------------------------------------------------------
// Palette colours (read only)

void PutColor(BYTE* d, const RGBQUAD& e)
{
    d[0] = e.rgbBlue;
    d[1] = e.rgbGreen;
    d[2] = e.rgbRed;
}

void PutColorAlpha(BYTE* d, const RGBQUAD& e, BYTE alpha)
{
    PutColor(d, e);
    d[3] = alpha;
}

void Index8ToRgb8(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PutColor(d + 3 * i, Entry(image, s[i]));
}

void Index8ToRgba8(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PutColorAlpha(d + 4 * i, Entry(image, s[i]), 255);
}

void IndexAlpha8ToRgba8(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PutColorAlpha(d + 4 * i, Entry(image, s[2 * i]), s[2 * i + 1]);
}

// Packed indices are unpacked into the head of the output buffer, then
// expanded in place from the last pixel to the first.
template <void (*Unpack)(const CBandedImage*, BYTE*, const BYTE*, int),
          void (*Expand)(const CBandedImage*, BYTE*, const BYTE*, int)>
void UnpackedToColor(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    Unpack(image, d, s, count);
    Expand(image, d, d, count);
}

// ---------------------------------------------------------------------------
// Alpha bytes added and dropped

// One byte to two: the byte, then alpha 255.
void AddOpaque2(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        d[2 * i + 1] = 255;
        d[2 * i] = s[i];
    }
}

// Two bytes to one: the first.
void DropSecond(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
        d[i] = s[2 * i];
}

// B, G, R to B, G, R, 255. 32-bit moves read one byte into the next pixel,
// so the last pixel goes byte by byte (first, since the loop runs last to
// first) and no read passes the row.
void Rgb8ToRgba8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    if (count <= 0)
        return;
    const int last = count - 1;
    d[4 * last + 3] = 255;
    d[4 * last + 2] = s[3 * last + 2];
    d[4 * last + 1] = s[3 * last + 1];
    d[4 * last] = s[3 * last];
    for (int i = last - 1; i >= 0; --i)
    {
        uint32_t v;
        std::memcpy(&v, s + 3 * i, 4);
        v |= 0xFF000000u;
        std::memcpy(d + 4 * i, &v, 4);
    }
}

// B, G, R, A to B, G, R. A 32-bit store writes one byte into the next
// pixel's place, which the next step overwrites; the last pixel goes byte by
// byte so that no write passes the row.
void Rgba8ToRgb8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    if (count <= 0)
        return;
    const int last = count - 1;
    for (int i = 0; i < last; ++i)
    {
        uint32_t v;
        std::memcpy(&v, s + 4 * i, 4);
        std::memcpy(d + 3 * i, &v, 4);
    }
    d[3 * last] = s[4 * last];
    d[3 * last + 1] = s[4 * last + 1];
    d[3 * last + 2] = s[4 * last + 2];
}

// B, G, R into B, G, R, A, the stored alpha unchanged.
void Rgb8IntoRgba8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        d[4 * i] = s[3 * i];
        d[4 * i + 1] = s[3 * i + 1];
        d[4 * i + 2] = s[3 * i + 2];
    }
}

// ---------------------------------------------------------------------------
// Gray

BYTE GrayOf(const BYTE* bgr)
{
    return GrayFromRgb8(bgr[2], bgr[1], bgr[0]);
}

// Gray of B, G, R of pixels of `Bytes` bytes (alpha dropped).
template <int Bytes> void RgbToGray(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
        d[i] = GrayOf(s + Bytes * i);
}

void Rgb8ToGrayAlpha8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        d[2 * i] = GrayOf(s + 3 * i);
        d[2 * i + 1] = 255;
    }
}

void Rgba8ToGrayAlpha8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        d[2 * i] = GrayOf(s + 4 * i);
        d[2 * i + 1] = s[4 * i + 3];
    }
}

// Gray replicated to B, G, R from pixels of `Bytes` bytes whose first byte
// is the gray (a second byte, the alpha, is dropped).
template <int Bytes> void GrayToRgb8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
        d[3 * i] = d[3 * i + 1] = d[3 * i + 2] = s[Bytes * i];
}

void Gray8ToRgba8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        const BYTE g = s[i];
        d[4 * i + 3] = 255;
        d[4 * i] = d[4 * i + 1] = d[4 * i + 2] = g;
    }
}

void GrayAlpha8ToRgba8(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        const BYTE g = s[2 * i];
        d[4 * i + 3] = s[2 * i + 1];
        d[4 * i] = d[4 * i + 1] = d[4 * i + 2] = g;
    }
}

// ---------------------------------------------------------------------------
// Premultiplied alpha

void Premultiply(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const BYTE* p = s + 4 * i;
        BYTE* q = d + 4 * i;
        const BYTE a = p[3];
        if (a == 255)
            std::memmove(q, p, 4);
        else if (a == 0)
            q[0] = q[1] = q[2] = q[3] = 0;
        else
        {
            q[0] = RoundedProduct8(p[0], a);
            q[1] = RoundedProduct8(p[1], a);
            q[2] = RoundedProduct8(p[2], a);
            q[3] = a;
        }
    }
}

void Unpremultiply(const CBandedImage*, BYTE* d, const BYTE* s, int count)
{
    const BYTE* table = RoundedUnpremultiplyTable();
    for (int i = 0; i < count; ++i)
    {
        const BYTE a = s[4 * i + 3];
        const BYTE* row = table + 256 * a;
        d[4 * i] = row[s[4 * i]];
        d[4 * i + 1] = row[s[4 * i + 1]];
        d[4 * i + 2] = row[s[4 * i + 2]];
        d[4 * i + 3] = a;
    }
}

// ---------------------------------------------------------------------------
// Channel bytes: view byte i is storage byte Bytes x i + offset.

template <int Bytes> void ChannelGet(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    s += image->GetChannelOffset();
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        d[i] = s[Bytes * i];
        d[i + 1] = s[Bytes * (i + 1)];
        d[i + 2] = s[Bytes * (i + 2)];
        d[i + 3] = s[Bytes * (i + 3)];
    }
    for (; i < count; ++i)
        d[i] = s[Bytes * i];
}

template <int Bytes> void ChannelSet(const CBandedImage* image, BYTE* d, const BYTE* s, int count)
{
    d += image->GetChannelOffset();
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        d[Bytes * i] = s[i];
        d[Bytes * (i + 1)] = s[i + 1];
        d[Bytes * (i + 2)] = s[i + 2];
        d[Bytes * (i + 3)] = s[i + 3];
    }
    for (; i < count; ++i)
        d[Bytes * i] = s[i];
}

// ---------------------------------------------------------------------------
// The views

struct FormatView
{
    PixelFormat storage;
    PixelFormat view;
    RowConverter read;
    RowConverter write; // null: the view is read-only
};

constexpr FormatView kFormatViews[] = {
    {PixelFormat::Index1, PixelFormat::Index8, Unpack1, Pack1},
    {PixelFormat::Index1, PixelFormat::Rgb8, UnpackedToColor<Unpack1, Index8ToRgb8>, nullptr},
    {PixelFormat::Index1, PixelFormat::Rgba8, UnpackedToColor<Unpack1, Index8ToRgba8>, nullptr},
    {PixelFormat::Index4, PixelFormat::Index8, Unpack4, Pack4},
    {PixelFormat::Index4, PixelFormat::Rgb8, UnpackedToColor<Unpack4, Index8ToRgb8>, nullptr},
    {PixelFormat::Index4, PixelFormat::Rgba8, UnpackedToColor<Unpack4, Index8ToRgba8>, nullptr},
    {PixelFormat::Index8, PixelFormat::IndexAlpha8, AddOpaque2, DropSecond},
    {PixelFormat::Index8, PixelFormat::Rgb8, Index8ToRgb8, nullptr},
    {PixelFormat::Index8, PixelFormat::Rgba8, Index8ToRgba8, nullptr},
    {PixelFormat::IndexAlpha8, PixelFormat::Index8, DropSecond, AddOpaque2},
    {PixelFormat::IndexAlpha8, PixelFormat::Rgba8, IndexAlpha8ToRgba8, nullptr},
    {PixelFormat::Gray8, PixelFormat::GrayAlpha8, AddOpaque2, DropSecond},
    {PixelFormat::Gray8, PixelFormat::Rgb8, GrayToRgb8<1>, RgbToGray<3>},
    {PixelFormat::Gray8, PixelFormat::Rgba8, Gray8ToRgba8, RgbToGray<4>},
    {PixelFormat::GrayAlpha8, PixelFormat::Rgba8, GrayAlpha8ToRgba8, Rgba8ToGrayAlpha8},
    {PixelFormat::Rgb8, PixelFormat::Gray8, RgbToGray<3>, GrayToRgb8<1>},
    {PixelFormat::Rgb8, PixelFormat::GrayAlpha8, Rgb8ToGrayAlpha8, GrayToRgb8<2>},
    {PixelFormat::Rgb8, PixelFormat::Rgba8, Rgb8ToRgba8, Rgba8ToRgb8},
    {PixelFormat::Rgba8, PixelFormat::GrayAlpha8, Rgba8ToGrayAlpha8, GrayAlpha8ToRgba8},
    {PixelFormat::Rgba8, PixelFormat::Rgb8, Rgba8ToRgb8, Rgb8ToRgba8},
    {PixelFormat::Rgba8, PixelFormat::PRgba8, Premultiply, Unpremultiply},
    {PixelFormat::PRgba8, PixelFormat::Rgba8, Unpremultiply, Premultiply},
};

struct ChannelView
{
    PixelFormat storage;
    ImageChannel channel;
    PixelFormat view;
    int offset;
    RowConverter read;
    RowConverter write;
};

constexpr ChannelView kChannelViews[] = {
    {PixelFormat::IndexAlpha8, CHANNEL_ALPHA, PixelFormat::Gray8, 1, ChannelGet<2>, ChannelSet<2>},
    {PixelFormat::IndexAlpha8, CHANNEL_INDEX, PixelFormat::Index8, 0, ChannelGet<2>, ChannelSet<2>},
    {PixelFormat::GrayAlpha8, CHANNEL_ALPHA, PixelFormat::Gray8, 1, ChannelGet<2>, ChannelSet<2>},
    {PixelFormat::GrayAlpha8, CHANNEL_GRAY, PixelFormat::Gray8, 0, ChannelGet<2>, ChannelSet<2>},
    {PixelFormat::Rgb8, CHANNEL_BLUE, PixelFormat::Gray8, 0, ChannelGet<3>, ChannelSet<3>},
    {PixelFormat::Rgb8, CHANNEL_GREEN, PixelFormat::Gray8, 1, ChannelGet<3>, ChannelSet<3>},
    {PixelFormat::Rgb8, CHANNEL_RED, PixelFormat::Gray8, 2, ChannelGet<3>, ChannelSet<3>},
    {PixelFormat::Rgba8, CHANNEL_BLUE, PixelFormat::Gray8, 0, ChannelGet<4>, ChannelSet<4>},
    {PixelFormat::Rgba8, CHANNEL_GREEN, PixelFormat::Gray8, 1, ChannelGet<4>, ChannelSet<4>},
    {PixelFormat::Rgba8, CHANNEL_RED, PixelFormat::Gray8, 2, ChannelGet<4>, ChannelSet<4>},
    {PixelFormat::Rgba8, CHANNEL_ALPHA, PixelFormat::Gray8, 3, ChannelGet<4>, ChannelSet<4>},
    {PixelFormat::Rgba8, CHANNEL_RGB, PixelFormat::Rgb8, 0, Rgba8ToRgb8, Rgb8IntoRgba8},
};

const FormatView* FindFormatView(PixelFormat storage, PixelFormat view)
{
    for (const FormatView& v : kFormatViews)
        if (v.storage == storage && v.view == view)
            return &v;
    return nullptr;
}

const ChannelView* FindChannelView(PixelFormat storage, ImageChannel channel)
{
    for (const ChannelView& v : kChannelViews)
        if (v.storage == storage && v.channel == channel)
            return &v;
    return nullptr;
}

// A channel that is the whole pixel already.
bool IsWholePixel(PixelFormat storage, ImageChannel channel)
{
    return (storage == PixelFormat::Gray8 && channel == CHANNEL_GRAY) ||
           (storage == PixelFormat::Rgb8 && channel == CHANNEL_RGB) ||
           (storage == PixelFormat::Index8 && channel == CHANNEL_INDEX);
}
} // namespace

const BYTE* RoundedUnpremultiplyTable()
{
    struct Table
    {
        BYTE entries[256 * 256];
        Table() : entries()
        {
            for (int c = 0; c < 256; ++c)
                entries[255 * 256 + c] = BYTE(c);
            for (int a = 1; a < 255; ++a)
                for (int c = 0; c < 256; ++c)
                {
                    const int v = (c * 255 + a / 2) / a;
                    entries[a * 256 + c] = BYTE(v > 255 ? 255 : v);
                }
        }
    };
    static const Table table;
    return table.entries;
}

CCoreResult CBandedImage::SetViewFormat(PixelFormat viewFormat, ImageViewAccess access)
{
    if (viewFormat == PixelFormat::None || viewFormat == m_format)
    {
        // Removing a format view leaves a channel view alone.
        if (m_channelView != CHANNEL_NONE)
            return {};
        const int32_t code = SetRowConverters(nullptr, nullptr, access).GetCode();
        if (code != CORE_OK)
            return CCoreResult::Make(code);
        m_viewFormat = m_format;
        return {};
    }
    if (m_channelView != CHANNEL_NONE)
        return CCoreResult::Make(CORE_INVALID);
    const FormatView* view = FindFormatView(m_format, viewFormat);
    if (view == nullptr || (view->write == nullptr && access != VIEW_ACCESS_READ))
        return CCoreResult::Make(CORE_INVALID);
    const int32_t code = SetRowConverters(view->read, view->write, access).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    m_viewFormat = viewFormat;
    return {};
}

CCoreResult CBandedImage::SetChannelView(ImageChannel channel, ImageViewAccess access)
{
    if (IsWholePixel(m_format, channel))
        channel = CHANNEL_NONE;
    const bool formatView = m_channelView == CHANNEL_NONE && m_viewFormat != m_format;
    if (channel == CHANNEL_NONE)
    {
        // Removing a channel view leaves a format view alone.
        if (formatView)
            return {};
        const int32_t code = SetRowConverters(nullptr, nullptr, access).GetCode();
        if (code != CORE_OK)
            return CCoreResult::Make(code);
        m_channelOffset = 0;
        m_viewFormat = m_format;
        m_channelView = CHANNEL_NONE;
        return {};
    }
    if (formatView)
        return CCoreResult::Make(CORE_INVALID);
    const ChannelView* view = FindChannelView(m_format, channel);
    if (view == nullptr)
        return CCoreResult::Make(CORE_INVALID);
    // Rows outstanding under a previous channel view are written back with
    // its offset, before the new offset is installed.
    const int32_t code = SetRowConverters(view->read, view->write, access).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    m_channelOffset = view->offset;
    m_viewFormat = view->view;
    m_channelView = channel;
    return {};
}

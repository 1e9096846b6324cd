#include "FilterFormat.h"

namespace
{
constexpr FilterChannelEntry Absent(int32_t channel)
{
    return {channel, FILTER_REP_ABSENT, -1};
}

// A channel layout, built from the channels a format names; every other
// channel is absent.
struct Layout
{
    FilterChannelEntry channels[FILTER_CHANNEL_COUNT];

    constexpr Layout() : channels()
    {
        for (int32_t c = 0; c < FILTER_CHANNEL_COUNT; ++c)
            channels[c] = Absent(c);
    }
    constexpr Layout& Set(int32_t channel, int32_t representation, int32_t offset)
    {
        channels[channel] = {channel, representation, offset};
        return *this;
    }
    // The three colour channels stored at the given offsets, with luma and
    // colour differences derived from them.
    constexpr Layout& Colour(int32_t c0, int32_t c1, int32_t c2)
    {
        Set(0, FILTER_REP_SAMPLE, c0).Set(1, FILTER_REP_SAMPLE, c1).Set(2, FILTER_REP_SAMPLE, c2);
        return Set(5, FILTER_REP_DERIVED, -1).Set(6, FILTER_REP_DERIVED, -1).Set(7, FILTER_REP_DERIVED, -1);
    }
};

constexpr Layout Palette()
{
    return Layout()
        .Set(0, FILTER_REP_PALETTE, 0)
        .Set(1, FILTER_REP_PALETTE, 1)
        .Set(2, FILTER_REP_PALETTE, 2)
        .Set(5, FILTER_REP_PALETTE_DERIVED, -1)
        .Set(6, FILTER_REP_PALETTE_DERIVED, -1)
        .Set(7, FILTER_REP_PALETTE_DERIVED, -1);
}

// 16-bit pixels with packed components (5-5-5 for format 3, 5-6-5 for 4).
constexpr Layout Packed()
{
    return Layout()
        .Set(0, FILTER_REP_PACKED, -1)
        .Set(1, FILTER_REP_PACKED, -1)
        .Set(2, FILTER_REP_PACKED, -1)
        .Set(5, FILTER_REP_PACKED_DERIVED, -1)
        .Set(6, FILTER_REP_PACKED_DERIVED, -1)
        .Set(7, FILTER_REP_PACKED_DERIVED, -1);
}

constexpr Layout Rgb(int32_t c0, int32_t c1, int32_t c2)
{
    return Layout().Colour(c0, c1, c2);
}

constexpr Layout Rgba(int32_t c0, int32_t c1, int32_t c2, int32_t a)
{
    return Layout().Colour(c0, c1, c2).Set(FILTER_CHANNEL_ALPHA, FILTER_REP_SAMPLE, a);
}

constexpr Layout Gray(int32_t g)
{
    return Layout().Set(FILTER_CHANNEL_GRAY, FILTER_REP_SAMPLE, g);
}

constexpr Layout GrayAlpha(int32_t g, int32_t a)
{
    return Gray(g).Set(FILTER_CHANNEL_ALPHA, FILTER_REP_SAMPLE, a);
}

enum Flags : int32_t
{
    NONE = 0,
    INDEXED = 1,
    GRAY = 2,
    SIXTEEN = 4,
    ALPHA = 8,
};

constexpr FilterFormatEntry Entry(int32_t id, int32_t bits, int32_t flags, Layout layout)
{
    FilterFormatEntry e{id,
                        bits,
                        (flags & INDEXED) ? 1 : 0,
                        (flags & GRAY) ? 1 : 0,
                        (flags & SIXTEEN) ? 1 : 0,
                        (flags & ALPHA) ? 1 : 0,
                        {}};
    for (int32_t c = 0; c < FILTER_CHANNEL_COUNT; ++c)
        e.channels[c] = layout.channels[c];
    return e;
}

// One-entry caches of the last format and channel found; process-wide and
// unguarded, like the rest of the library (one run at a time).
int32_t g_cachedFormat = -1;
int32_t g_cachedFormatIndex = 0;
int32_t g_cachedChannel = -1;
int32_t g_cachedChannelIndex = 0;

const FilterFormatEntry* FindFormat(FilterFormat format)
{
    // A hit must name the entry it found: before the first lookup the cache
    // holds no format, and an id outside the table never hits it.
    if (format == g_cachedFormat && FilterFormatTable[g_cachedFormatIndex].id == format)
        return &FilterFormatTable[g_cachedFormatIndex];
    for (int32_t i = 0; i < FILTER_FORMAT_COUNT; ++i)
    {
        if (FilterFormatTable[i].id == format)
        {
            g_cachedFormat = format;
            g_cachedFormatIndex = i;
            return &FilterFormatTable[i];
        }
    }
    return nullptr;
}

const FilterChannelEntry* FindChannel(const FilterFormatEntry* entry, FilterChannel channel)
{
    if (!entry)
        return nullptr;
    if (channel == g_cachedChannel && entry->channels[g_cachedChannelIndex].channel == channel)
        return &entry->channels[g_cachedChannelIndex];
    for (int32_t i = 0; i < FILTER_CHANNEL_COUNT; ++i)
    {
        if (entry->channels[i].channel == channel)
        {
            g_cachedChannel = channel;
            g_cachedChannelIndex = i;
            return &entry->channels[i];
        }
    }
    return nullptr;
}
} // namespace

const FilterFormatEntry FilterFormatTable[FILTER_FORMAT_COUNT] = {
    Entry(0, 1, INDEXED, Palette()),
    Entry(1, 4, INDEXED, Palette()),
    Entry(2, 8, INDEXED, Palette()),
    Entry(3, 16, NONE, Packed()),
    Entry(4, 16, NONE, Packed()),
    Entry(5, 24, NONE, Rgb(0, 1, 2)),
    Entry(6, 24, NONE, Rgb(2, 1, 0)),
    Entry(7, 32, ALPHA, Rgba(0, 1, 2, 3)),
    Entry(8, 32, ALPHA, Rgba(2, 1, 0, 3)),
    Entry(9, 32, ALPHA, Rgba(1, 2, 3, 0)),
    Entry(10, 32, ALPHA, Rgba(3, 2, 1, 0)),
    Entry(11, 8, GRAY, Gray(0)),
    Entry(12, 16, GRAY | ALPHA, GrayAlpha(0, 1)),
    Entry(13, 16, GRAY | ALPHA, GrayAlpha(1, 0)),
    Entry(14, 48, SIXTEEN, Rgb(0, 1, 2)),
    Entry(15, 48, SIXTEEN, Rgb(2, 1, 0)),
    Entry(16, 64, SIXTEEN | ALPHA, Rgba(0, 1, 2, 3)),
    Entry(17, 64, SIXTEEN | ALPHA, Rgba(2, 1, 0, 3)),
    Entry(18, 64, SIXTEEN | ALPHA, Rgba(1, 2, 3, 0)),
    Entry(19, 64, SIXTEEN | ALPHA, Rgba(3, 2, 1, 0)),
    Entry(20, 16, SIXTEEN | GRAY, Gray(0)),
    Entry(21, 32, SIXTEEN | GRAY | ALPHA, GrayAlpha(0, 1)),
    Entry(22, 32, SIXTEEN | GRAY | ALPHA, GrayAlpha(1, 0)),
    Entry(23, 8, NONE, Layout()),
    Entry(24, 16, SIXTEEN, Layout()),
    Entry(25, 16, SIXTEEN, Layout()),
    Entry(26, 16, SIXTEEN, Layout()),
    Entry(27, 8, NONE, Layout()),
    Entry(28, 16, SIXTEEN, Layout()),
    Entry(29, 16, SIXTEEN, Layout()),
    Entry(30, 16, SIXTEEN, Layout()),
};

FilterFormat FilterFormatFromBits(int32_t bits)
{
    switch (bits)
    {
    case 1:
        return 0;
    case 4:
        return 1;
    case 8:
        return 11;
    case 16:
        return 12;
    case 24:
        return 5;
    case 32:
        return 7;
    case 48:
        return 14;
    case 64:
        return 16;
    default:
        return FILTER_FORMAT_NONE;
    }
}

namespace
{
// One field of the format's entry; 0 for a format not in the table.
int32_t FormatField(FilterFormat format, int32_t FilterFormatEntry::*field)
{
    const FilterFormatEntry* e = FindFormat(format);
    return e ? e->*field : 0;
}
} // namespace

int32_t FilterFormatBits(FilterFormat format)
{
    return FormatField(format, &FilterFormatEntry::bits);
}

int32_t FilterFormatIsIndexed(FilterFormat format)
{
    return FormatField(format, &FilterFormatEntry::indexed);
}

int32_t FilterFormatIsGray(FilterFormat format)
{
    return FormatField(format, &FilterFormatEntry::gray);
}

int32_t FilterFormatIs16Bit(FilterFormat format)
{
    return FormatField(format, &FilterFormatEntry::sixteenBit);
}

int32_t FilterFormatHasAlpha(FilterFormat format)
{
    return FormatField(format, &FilterFormatEntry::alpha);
}

int32_t FilterChannelRepresentation(FilterFormat format, FilterChannel channel)
{
    const FilterChannelEntry* c = FindChannel(FindFormat(format), channel);
    return c ? c->representation : FILTER_REP_ABSENT;
}

int32_t FilterChannelOffset(FilterFormat format, FilterChannel channel)
{
    const FilterChannelEntry* c = FindChannel(FindFormat(format), channel);
    return c ? c->offset : -1;
}

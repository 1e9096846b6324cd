// Pixel formats of the scan-line filter library.
//
// The filter library describes its pixel buffers with a format code of its
// own, independent of the imaging core's PixelFormat: how many bits a pixel
// has, whether it is indexed, gray, of 16-bit samples or with alpha, and
// where each channel lies inside the pixel. All of it is one constant table.
#pragma once

#include <cstdint>

// A format id 0 to 30; -1 means no format.
typedef int32_t FilterFormat;
// A channel code: 0, 1, 2 the colour samples in the caller's order, 3 gray,
// 4 alpha, 5 to 7 luma and two colour differences, 8 to 11 in no format.
typedef int32_t FilterChannel;

enum : int32_t
{
    FILTER_FORMAT_NONE = -1,
    FILTER_CHANNEL_GRAY = 3,
    FILTER_CHANNEL_ALPHA = 4,
    FILTER_CHANNEL_COUNT = 12,
    FILTER_FORMAT_COUNT = 31,
};

// How a channel is represented in a format.
enum : int32_t
{
    FILTER_REP_SAMPLE = 0,          // stored as a sample
    FILTER_REP_DERIVED = 2,         // derived from the stored colour samples
    FILTER_REP_PALETTE = 3,         // a component of the palette entry
    FILTER_REP_PACKED = 4,          // a component packed into the 16-bit pixel
    FILTER_REP_PALETTE_DERIVED = 5, // derived through the palette
    FILTER_REP_PACKED_DERIVED = 6,  // derived from packed components
    FILTER_REP_ABSENT = 7,
};

struct FilterChannelEntry
{
    int32_t channel;
    int32_t representation;
    int32_t offset; // in samples inside the pixel; -1 when not a sample
};

struct FilterFormatEntry
{
    int32_t id;
    int32_t bits;
    int32_t indexed;
    int32_t gray;
    int32_t sixteenBit;
    int32_t alpha;
    FilterChannelEntry channels[FILTER_CHANNEL_COUNT];
};

// The 31 formats in id order.
extern const FilterFormatEntry FilterFormatTable[FILTER_FORMAT_COUNT];

// 1 -> 0, 4 -> 1, 8 -> 11, 16 -> 12, 24 -> 5, 32 -> 7, 48 -> 14, 64 -> 16;
// anything else -> -1.
FilterFormat FilterFormatFromBits(int32_t bits);

// Properties of a format; 0 for a format that is not in the table.
int32_t FilterFormatBits(FilterFormat format);
int32_t FilterFormatIsIndexed(FilterFormat format);
int32_t FilterFormatIsGray(FilterFormat format);
int32_t FilterFormatIs16Bit(FilterFormat format);
int32_t FilterFormatHasAlpha(FilterFormat format);

// The channel's representation; FILTER_REP_ABSENT for an unknown format or
// channel.
int32_t FilterChannelRepresentation(FilterFormat format, FilterChannel channel);
// The channel's sample offset; -1 for an unknown format or channel or a
// channel that is not stored as a sample.
int32_t FilterChannelOffset(FilterFormat format, FilterChannel channel);

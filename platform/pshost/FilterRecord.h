// The host's filter record: the one structure through which the host and a
// filter plug-in exchange the document's description, the requested areas
// and planes, and the pixel buffers of a filter call.
//
// The host's interface is 64-bit with structures packed to 4 bytes: a
// pointer that follows a 32-bit field is not moved to an 8-byte boundary.
// Coordinates are 16-bit: a Rect is top, left, bottom, right (bottom and
// right exclusive), a Point is v (vertical), h (horizontal).
//
// Pixel buffers are interleaved: every pixel holds the samples of planes
// lo..hi of its request, one byte per sample in the 8-bit modes, one
// unsigned 16-bit word (0 to 32768) in the 16-bit modes. A buffer pointer
// addresses the top-left pixel of its rectangle; consecutive rows lie the
// record's row stride apart.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

struct Point
{
    int16_t v; // rows
    int16_t h; // columns
};

struct Rect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The host's suites, described with the selectors and procedures that use
// them.
struct HostHandleProcs;
struct HostDescriptorParameters;

// Document modes (the record's imageMode) that the plug-in works on.
enum : int16_t
{
    HOST_MODE_GRAYSCALE = 1,
    HOST_MODE_RGB = 3,
    HOST_MODE_GRAY16 = 10,
    HOST_MODE_RGB48 = 11,
};

// The host's other document modes, which the plug-in refuses.
enum : int16_t
{
    HOST_MODE_BITMAP = 0,
    HOST_MODE_INDEXED = 2,
    HOST_MODE_CMYK = 4,
    HOST_MODE_HSL = 5,
    HOST_MODE_HSB = 6,
    HOST_MODE_MULTICHANNEL = 7,
    HOST_MODE_DUOTONE = 8,
    HOST_MODE_LAB = 9,
    HOST_MODE_LAB48 = 12,
    HOST_MODE_CMYK64 = 13,
    HOST_MODE_DEEP_MULTICHANNEL = 14,
    HOST_MODE_DUOTONE16 = 15,
};
// Modes run from 0 to kHostModeCount - 1.
constexpr int kHostModeCount = 16;

struct FilterRecord
{
    // The document.
    Point imageSize;            // v = rows, h = columns
    int16_t planes;             // samples per pixel of the whole document
    int16_t imageMode;          // HOST_MODE_...
    int16_t inLayerPlanes;      // colour planes of the target layer
    int16_t inTransparencyMask; // 1 when the layer has a transparency plane
    int16_t inLayerMasks;       // layer masks that follow the transparency plane
    uint8_t isFloating;         // non-zero for a floating selection
    uint8_t haveMask;           // non-zero when maskData holds the selection
    void* platformData;         // the host's window and instance information

    // What the plug-in asks for (written by the plug-in).
    Rect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    Rect maskRect;
    uint8_t autoMask; // the host merges the result through the selection itself

    // What the host hands over for the requested areas.
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    void* maskData; // one byte per pixel of maskRect, 0 not selected .. 255 selected
    int32_t maskRowBytes;

    // The host's suites.
    HostHandleProcs* handleProcs;
    HostDescriptorParameters* descriptorParameters;
};

#pragma pack(pop)

static_assert(sizeof(Point) == 4 && sizeof(Rect) == 8);
static_assert(alignof(FilterRecord) == 4, "the record is packed to 4 bytes");
static_assert(offsetof(FilterRecord, outData) == offsetof(FilterRecord, inRowBytes) + 4,
              "a pointer after a 32-bit field is not padded to 8 bytes");

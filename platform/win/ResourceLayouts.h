// Binary layouts of the resources that have a structure of their own, with
// the builders that the resource compiler uses and the readers that the
// platform's services use. (Dialog templates: WinDialogTemplate.h; version
// information: WinVersion.h.) All numbers are little-endian.
//
// String block (RT_STRING): strings live in blocks of 16, as the platform's
// string loader expects. String id s is in block (s >> 4) + 1 at index
// s & 15. A block is 16 records of
//     DWORD length, then `length` 32-bit Unicode scalar values (no terminator)
// filling the resource exactly; a missing string has length 0. The 32-bit
// units are the platform's WCHAR, so LoadStringW can hand out a pointer into
// the resource. Units are scalar values other than 0.
//
// Accelerator table (RT_ACCELERATOR): records of 8 bytes
//     WORD flags (FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT; the last
//          record also carries 0x80), WORD key, WORD command, WORD 0
//
// Toolbar (RT_TOOLBAR): WORD version 1, WORD button width, WORD button
// height, WORD count, then `count` WORD command ids (0: a separator). Its
// button images are the bitmap (RT_BITMAP) of the same id.
//
// Icon or cursor group (RT_GROUP_ICON, RT_GROUP_CURSOR): WORD 0, WORD kind
// (1 icon, 2 cursor), WORD count, then `count` records of 14 bytes
//     BYTE width, BYTE height (0 means 256), BYTE colour count, BYTE 0,
//     WORD planes (icons) or hot-spot x (cursors),
//     WORD bits per pixel (icons) or hot-spot y (cursors),
//     DWORD image size, WORD id of the image (RT_ICON or RT_CURSOR, same
//     language, exactly `image size` bytes: the image as stored in an icon
//     or cursor file, a device-independent bitmap or a PNG stream; a
//     cursor's image is preceded by its hot spot, WORD x and WORD y, counted
//     in the size).
//
// Bitmap (RT_BITMAP): a packed device-independent bitmap (the bitmap file
// without its 14-byte file header): an info header whose size field is at
// least 12 and within the resource, then the colour table and the bits.
#pragma once

#include "ResourceContainer.h"
#include "WinTypes.h"

#include <array>
#include <string>
#include <vector>

#ifndef FVIRTKEY
#define FVIRTKEY 0x01
#endif
#ifndef FNOINVERT
#define FNOINVERT 0x02
#endif
#ifndef FSHIFT
#define FSHIFT 0x04
#endif
#ifndef FCONTROL
#define FCONTROL 0x08
#endif
#ifndef FALT
#define FALT 0x10
#endif

namespace platform
{
// ---- string blocks -------------------------------------------------------
inline constexpr unsigned kStringsPerBlock = 16;
// The block that holds a string id (the id's low 16 bits count).
inline WORD StringBlockId(UINT stringId)
{
    return static_cast<WORD>(((stringId & 0xFFFF) >> 4) + 1);
}

std::vector<BYTE> BuildStringBlock(const std::array<std::u32string, kStringsPerBlock>& strings);
bool ValidateStringBlock(const BYTE* data, size_t size, std::string* error = nullptr);
// The string at `index` (0..15) of a block: its units and length in units;
// false when the block is malformed.
bool FindBlockString(const BYTE* data, size_t size, unsigned index, const WCHAR*& text, size_t& length);

// ---- accelerator tables ----------------------------------------------------
inline constexpr WORD kAcceleratorEndFlag = 0x80;

struct CAcceleratorEntry
{
    WORD flags = 0; // FVIRTKEY | FSHIFT | ... (without the end flag)
    WORD key = 0;
    WORD command = 0;
    bool operator==(const CAcceleratorEntry&) const = default;
};

std::vector<BYTE> BuildAcceleratorTable(const std::vector<CAcceleratorEntry>& entries);
bool ParseAcceleratorTable(const BYTE* data, size_t size, std::vector<CAcceleratorEntry>& entries,
                           std::string* error = nullptr);

// ---- toolbars ----------------------------------------------------------------
struct CToolBarResource
{
    WORD width = 0;
    WORD height = 0;
    std::vector<WORD> items; // command ids, 0 for a separator
    bool operator==(const CToolBarResource&) const = default;
};

std::vector<BYTE> BuildToolBarResource(const CToolBarResource& toolbar);
bool ParseToolBarResource(const BYTE* data, size_t size, CToolBarResource& toolbar,
                          std::string* error = nullptr);

// ---- icon and cursor groups ------------------------------------------------
inline constexpr WORD kIconGroupKind = 1;
inline constexpr WORD kCursorGroupKind = 2;

struct CIconGroupEntry
{
    BYTE width = 0;
    BYTE height = 0;
    BYTE colorCount = 0;
    WORD planesOrHotX = 0;
    WORD bitCountOrHotY = 0;
    DWORD bytesInRes = 0;
    WORD id = 0;
    bool operator==(const CIconGroupEntry&) const = default;
};

struct CIconGroup
{
    WORD kind = kIconGroupKind;
    std::vector<CIconGroupEntry> entries;
    bool operator==(const CIconGroup&) const = default;
};

std::vector<BYTE> BuildIconGroup(const CIconGroup& group);
bool ParseIconGroup(const BYTE* data, size_t size, CIconGroup& group, std::string* error = nullptr);

// ---- bitmaps ---------------------------------------------------------------
bool ValidatePackedBitmap(const BYTE* data, size_t size, std::string* error = nullptr);

// ---- container checks --------------------------------------------------------
// Checks one resource of an open container against its type's layout (types
// without a layout of their own always pass).
bool ValidateResourcePayload(const CResourceContainer& container, const CResourceEntry& entry,
                             std::string* error = nullptr);
} // namespace platform

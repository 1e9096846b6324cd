// Drawing helpers shared by the stand-in GDI's primitives, text and DIB
// transfers (not part of the platform's interface).
#pragma once

#include "GdiObjects.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gdi
{
// A rectangle of 64-bit edges, clamped into LONG's range.
inline RECT ClampRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const auto clamp = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RECT{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

// The parts of a device rectangle inside the context's clip.
inline std::vector<RECT> ClipParts(const CDeviceContext& dc, const RECT& device)
{
    std::vector<RECT> parts;
    for (const RECT& c : dc.clip)
    {
        const RECT r = Intersect(c, device);
        if (!IsEmpty(r))
            parts.push_back(r);
    }
    return parts;
}

// The surface pixel of a device point of the context.
inline BYTE* DevicePixel(const CDeviceContext& dc, const CSurface& surface, LONG x, LONG y)
{
    return surface.Pixel(x + dc.origin.x, y + dc.origin.y);
}

// Whether a device point lies inside the clip.
inline bool InClip(const CDeviceContext& dc, LONG x, LONG y)
{
    for (const RECT& c : dc.clip)
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
            return true;
    return false;
}

// Drawing changes the colour bytes of a pixel only; its fourth byte stays
// (copies of pixels carry theirs).
inline void StoreColor(BYTE* p, COLORREF c)
{
    p[0] = BYTE(c >> 16);
    p[1] = BYTE(c >> 8);
    p[2] = BYTE(c);
}

inline COLORREF LoadColor(const BYTE* p)
{
    return RGB(p[2], p[1], p[0]);
}

// A pixel drawn with a drawing mode (R2_*): the pen colour P combined with
// the destination D bit by bit, after the mode's truth table.
inline void Rop2Pixel(BYTE* p, COLORREF pen, int mode)
{
    const uint32_t table = uint32_t(mode - 1);
    const uint32_t P = pen & 0xFFFFFF, D = LoadColor(p);
    uint32_t out = 0;
    if (table & 1)
        out |= ~P & ~D;
    if (table & 2)
        out |= ~P & D;
    if (table & 4)
        out |= P & ~D;
    if (table & 8)
        out |= P & D;
    StoreColor(p, out & 0xFFFFFF);
}

// What a pattern operation (s null) or a source operation does to one
// destination pixel d, given the brush colour and the source pixel s;
// false for other operations.
bool ApplyRop(DWORD rop, BYTE* d, COLORREF brush, const BYTE* s);

// Fills a device rectangle (inside the clip) with one colour under a
// drawing mode, and reports it touched.
void FillDevice(CDeviceContext& dc, const CSurface& surface, const RECT& device, COLORREF color, int mode);
} // namespace gdi

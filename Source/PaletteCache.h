// Nearest palette entries for writing colours into indexed pixels.
//
// FindNearestPaletteIndex is the exact search over a palette.
// LookupPaletteIndex is the per-pixel entry point: it answers from the
// CPaletteCache registered for the palette (one search per 5:6:5 colour
// cell, then one table read), else by the exact search.
//
// Palettes are entries of `stride` bytes (4 for RGBQUAD), each starting with
// blue, green, red, and are identified by their pointer. The cache registry
// is process-wide and not synchronised: registration, lookups and
// unregistration of a palette happen on one thread at a time.
#pragma once

#include "WinTypes.h"

#include <cstdint>

// A replacement distance between a colour and one palette entry (pointing at
// its blue, green, red bytes). Null means the squared RGB distance.
using PaletteDistanceFn = uint32_t (*)(BYTE r, BYTE g, BYTE b, const BYTE* entry);

// The index of the entry nearest to (r, g, b): the smallest distance, the
// lowest index among equals; an exact match (distance 0) ends the search.
// 0 for an empty or missing palette.
WORD FindNearestPaletteIndex(BYTE r, BYTE g, BYTE b, const void* palette, int count, int stride = 4,
                             PaletteDistanceFn matcher = nullptr);

// The nearest index through the palette's registered cache, else by the
// exact search (stride 4); -1 for a null palette. Components are taken as
// bytes.
int LookupPaletteIndex(int r, int g, int b, const RGBQUAD* palette, int count);

// Creates a cache for the palette in the first of four free slots. Does
// nothing for a null palette, one that already has a cache, or when every
// slot is taken. The caller unregisters before it changes or frees the
// palette: the cache keeps the pointer and its answers.
void RegisterPaletteCache(const RGBQUAD* palette, int count);
// Deletes the palette's cache; nothing for a null or unregistered palette.
void UnregisterPaletteCache(const RGBQUAD* palette);
// The number of palettes that have a cache (0 to 4).
int PaletteCacheCount();

// The answers for one palette, filled on demand per 5:6:5 colour key. Every
// colour of a key gets the answer computed for the first of them looked up.
class CPaletteCache
{
  public:
    CPaletteCache(const RGBQUAD* palette, int count);

    BYTE Lookup(BYTE r, BYTE g, BYTE b);

    const RGBQUAD* Palette() const { return m_palette; }
    int Count() const { return m_count; }

    // Five bits of red, six of green, five of blue, red highest.
    static uint16_t Key(BYTE r, BYTE g, BYTE b)
    {
        return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    }

  private:
    const RGBQUAD* m_palette;
    int32_t m_count;
    BYTE m_results[65536];
    // Bit k (most significant bit first within each byte) is set once
    // m_results[k] holds an answer.
    BYTE m_computed[65536 / 8];
};

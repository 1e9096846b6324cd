#include "PaletteCache.h"

#include <cstring>
#include <memory>
#include <new>

WORD FindNearestPaletteIndex(BYTE r, BYTE g, BYTE b, const void* palette, int count, int stride,
                             PaletteDistanceFn matcher)
{
    if (!palette || count <= 0)
        return 0;
    const BYTE* entry = static_cast<const BYTE*>(palette);
    uint32_t best = UINT32_MAX;
    WORD bestIndex = 0;
    for (int i = 0; i < count; ++i, entry += stride)
    {
        uint32_t d;
        if (matcher)
        {
            d = matcher(r, g, b, entry);
        }
        else
        {
            const int db = entry[0] - b, dg = entry[1] - g, dr = entry[2] - r;
            d = uint32_t(dr * dr + dg * dg + db * db);
        }
        if (d < best) // strictly less: an earlier entry wins a tie
        {
            best = d;
            bestIndex = WORD(i);
            if (d == 0)
                break;
        }
    }
    return bestIndex;
}

CPaletteCache::CPaletteCache(const RGBQUAD* palette, int count) : m_palette(palette), m_count(count)
{
    // The results are written before they are read; only the map starts clear.
    std::memset(m_computed, 0, sizeof m_computed);
}

BYTE CPaletteCache::Lookup(BYTE r, BYTE g, BYTE b)
{
    const uint16_t key = Key(r, g, b);
    BYTE& bits = m_computed[key >> 3];
    const BYTE mask = BYTE(0x80 >> (key & 7));
    if (!(bits & mask))
    {
        bits |= mask;
        m_results[key] = BYTE(FindNearestPaletteIndex(r, g, b, m_palette, m_count, 4));
    }
    return m_results[key];
}

namespace
{
// The process-wide cache registry: at most four palettes have caches at once.
struct CacheRegistry
{
    std::unique_ptr<CPaletteCache> slots[4];
    int count = 0;

    CPaletteCache* Find(const RGBQUAD* palette)
    {
        for (auto& slot : slots)
            if (slot && slot->Palette() == palette)
                return slot.get();
        return nullptr;
    }
};

CacheRegistry& Registry()
{
    static CacheRegistry registry;
    return registry;
}
} // namespace

int LookupPaletteIndex(int r, int g, int b, const RGBQUAD* palette, int count)
{
    if (!palette)
        return -1;
    if (CPaletteCache* cache = Registry().Find(palette))
        return cache->Lookup(BYTE(r), BYTE(g), BYTE(b));
    return FindNearestPaletteIndex(BYTE(r), BYTE(g), BYTE(b), palette, count, 4);
}

void RegisterPaletteCache(const RGBQUAD* palette, int count)
{
    CacheRegistry& registry = Registry();
    if (!palette || registry.Find(palette))
        return;
    for (auto& slot : registry.slots)
    {
        if (!slot)
        {
            // Without memory for a cache the palette is simply searched exactly.
            slot.reset(new (std::nothrow) CPaletteCache(palette, count));
            if (slot)
                ++registry.count;
            return;
        }
    }
}

void UnregisterPaletteCache(const RGBQUAD* palette)
{
    if (!palette)
        return;
    CacheRegistry& registry = Registry();
    for (auto& slot : registry.slots)
    {
        if (slot && slot->Palette() == palette)
        {
            slot.reset();
            --registry.count;
            return;
        }
    }
}

int PaletteCacheCount()
{
    return Registry().count;
}

// The objects behind the stand-in GDI's handles: bitmaps, palettes and
// device contexts with their surfaces. Drawing code of the platform (the
// DIB transfers here, later the window system's painting) reaches them
// through the lookups below; the system's code sees only handles.
#pragma once

#include "WinGdi.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gdi
{
// A surface of 32-bit pixels (blue, green, red, fourth byte), rows top-down.
struct CSurface
{
    BYTE* first = nullptr; // pixel (0, 0)
    int32_t stride = 0;    // bytes from one row to the next below it
    int width = 0;
    int height = 0;

    BYTE* Pixel(int x, int y) const { return first + int64_t(y) * stride + int64_t(x) * 4; }
};

enum class ObjectKind
{
    Bitmap,
    Palette,
};

class CGdiObject
{
  public:
    explicit CGdiObject(ObjectKind kind) : kind(kind) {}
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    const ObjectKind kind;
    // Stock objects are never deleted and may be selected anywhere.
    bool stock = false;
    // Contexts that have the object selected.
    int selections = 0;
    // The object's handle.
    HGDIOBJ handle = nullptr;
};

class CGdiBitmap : public CGdiObject
{
  public:
    CGdiBitmap() : CGdiObject(ObjectKind::Bitmap) {}

    int width = 0;
    int height = 0;
    int bitCount = 0;
    // Bytes per stored row: a multiple of 2 for device-dependent bitmaps,
    // of 4 for sections.
    int32_t rowBytes = 0;
    // Sections store their rows bottom-up when made with a positive height.
    bool bottomUp = false;
    // A device-independent section, whose pixels the caller reaches and
    // whose colour table is its own.
    bool section = false;
    // The colour table: a section's own (indexed depths), black and white
    // for monochrome bitmaps, empty otherwise.
    std::vector<RGBQUAD> table;
    std::unique_ptr<BYTE[]> storage;
    // The context the bitmap is selected into, if any.
    class CDeviceContext* selectedInto = nullptr;

    // Row y counted from the top of the picture.
    BYTE* Row(int y) const { return storage.get() + int64_t(bottomUp ? height - 1 - y : y) * rowBytes; }
    // The bitmap as a surface: only 32-bit bitmaps are surfaces.
    bool GetSurface(CSurface* surface) const;
};

class CGdiPalette : public CGdiObject
{
  public:
    CGdiPalette() : CGdiObject(ObjectKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

class CDeviceContext
{
  public:
    enum class Kind
    {
        Screen,
        Memory,
    };

    explicit CDeviceContext(Kind kind) : kind(kind) {}

    const Kind kind;
    HDC handle = nullptr;
    CGdiBitmap* bitmap = nullptr; // memory contexts
    CGdiPalette* palette = nullptr;
    // Device coordinates, inside the surface's bounds.
    RECT clip{0, 0, 0, 0};
    bool logging = false;
    std::vector<GdiDrawRecord> log;

    // The pixels the context draws into; false when it has none (a memory
    // context whose bitmap is not 32-bit).
    bool GetSurface(CSurface* surface) const;
    // The bounds of what the context draws into.
    RECT Bounds() const;
};

// The objects of live handles; null for a bad or deleted handle, or a
// handle of another kind.
CDeviceContext* LookupDC(HDC dc);
CGdiBitmap* LookupBitmap(HGDIOBJ object);
CGdiPalette* LookupPalette(HGDIOBJ object);

// The stock palette of the twenty static colours.
CGdiPalette* DefaultPalette();

// The screen's surface, made on first use.
bool GetScreenSurface(CSurface* surface);
} // namespace gdi

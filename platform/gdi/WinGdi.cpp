// Objects, device contexts, palettes and the screen of the stand-in GDI.
// The transfers of device-independent pixels are in WinGdiDib.cpp.

#include "GdiObjects.h"
#include "WinGdi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace gdi
{
namespace
{
enum class HandleKind
{
    DeviceContext,
    Bitmap,
    Palette,
};

struct HandleEntry
{
    HandleKind kind;
    void* object;
};

// Live handles. Handle values count up from a base and are never reused,
// so a stale handle finds nothing instead of a newer object.
class CHandleTable
{
  public:
    void* Add(HandleKind kind, void* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uintptr_t value = kBase + m_next++ * 16;
        m_entries.emplace(value, HandleEntry{kind, object});
        return reinterpret_cast<void*>(value);
    }
    void Remove(const void* handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.erase(reinterpret_cast<uintptr_t>(handle));
    }
    void* Find(const void* handle, HandleKind kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
        return it != m_entries.end() && it->second.kind == kind ? it->second.object : nullptr;
    }
    bool Contains(const void* handle, HandleKind* kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
        if (it == m_entries.end())
            return false;
        *kind = it->second.kind;
        return true;
    }

  private:
    static constexpr uintptr_t kBase = 0x47D10000;
    std::mutex m_mutex;
    uintptr_t m_next = 1;
    std::unordered_map<uintptr_t, HandleEntry> m_entries;
};

CHandleTable& Handles()
{
    static CHandleTable table;
    return table;
}

// The twenty static colours of a palette screen: the first ten sit at the
// start of the system palette, the last ten at its end.
constexpr PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// The screen: its format, its surface (made when first drawn into) and the
// system palette of a palette screen.
struct CScreen
{
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 32;
    std::vector<BYTE> pixels;
    PALETTEENTRY system[256];

    CScreen() { ResetSystemPalette(); }
    bool IsPaletteDevice() const { return bitsPerPixel <= 8; }
    void ResetSystemPalette()
    {
        std::memset(system, 0, sizeof system);
        std::copy(kStaticColors, kStaticColors + 10, system);
        std::copy(kStaticColors + 10, kStaticColors + 20, system + 246);
    }
};

CScreen& Screen()
{
    static CScreen screen;
    return screen;
}

// The bitmap that every new memory context holds: 1 x 1, monochrome.
CGdiBitmap* DefaultBitmap()
{
    static CGdiBitmap* const bitmap = []
    {
        auto* b = new CGdiBitmap;
        b->stock = true;
        b->width = 1;
        b->height = 1;
        b->bitCount = 1;
        b->rowBytes = 2;
        b->storage.reset(new BYTE[2]());
        b->table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        b->handle = Handles().Add(HandleKind::Bitmap, b);
        return b;
    }();
    return bitmap;
}

bool IsValidDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes of a bitmap's pixels, or -1 when they do not fit 2^31 bytes.
int64_t StorageBytes(int64_t rowBytes, int64_t height)
{
    const int64_t bytes = rowBytes * height;
    return bytes > 0 && bytes < (int64_t(1) << 31) ? bytes : -1;
}

// A new registered bitmap with zeroed storage; null when it cannot be made.
CGdiBitmap* NewBitmap(int width, int height, int bitCount, int rowAlignment)
{
    if (width <= 0 || height <= 0 || !IsValidDepth(bitCount))
        return nullptr;
    const int64_t alignBits = 8 * int64_t(rowAlignment);
    const int64_t rowBytes = (int64_t(width) * bitCount + alignBits - 1) / alignBits * rowAlignment;
    const int64_t bytes = StorageBytes(rowBytes, height);
    if (bytes < 0)
        return nullptr;
    std::unique_ptr<CGdiBitmap> bitmap(new (std::nothrow) CGdiBitmap);
    if (!bitmap)
        return nullptr;
    bitmap->storage.reset(new (std::nothrow) BYTE[size_t(bytes)]());
    if (!bitmap->storage)
        return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitCount = bitCount;
    bitmap->rowBytes = int32_t(rowBytes);
    if (bitCount == 1)
        bitmap->table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    bitmap->handle = Handles().Add(HandleKind::Bitmap, bitmap.get());
    return bitmap.release();
}

HDC NewContext(CDeviceContext::Kind kind)
{
    auto* dc = new (std::nothrow) CDeviceContext(kind);
    if (dc == nullptr)
        return nullptr;
    dc->palette = DefaultPalette();
    dc->palette->selections++;
    if (kind == CDeviceContext::Kind::Memory)
    {
        dc->bitmap = DefaultBitmap();
        dc->bitmap->selections++;
    }
    dc->clip = dc->Bounds();
    dc->handle = static_cast<HDC>(Handles().Add(HandleKind::DeviceContext, dc));
    return dc->handle;
}

void FreeContext(CDeviceContext* dc)
{
    if (dc->bitmap != nullptr)
    {
        dc->bitmap->selections--;
        if (dc->bitmap->selectedInto == dc)
            dc->bitmap->selectedInto = nullptr;
    }
    dc->palette->selections--;
    Handles().Remove(dc->handle);
    delete dc;
}
} // namespace

bool CGdiBitmap::GetSurface(CSurface* surface) const
{
    if (bitCount != 32)
        return false;
    surface->first = Row(0);
    surface->stride = bottomUp ? -rowBytes : rowBytes;
    surface->width = width;
    surface->height = height;
    return true;
}

bool CDeviceContext::GetSurface(CSurface* surface) const
{
    if (kind == Kind::Screen)
        return GetScreenSurface(surface);
    return bitmap->GetSurface(surface);
}

RECT CDeviceContext::Bounds() const
{
    if (kind == Kind::Screen)
        return RECT{0, 0, Screen().width, Screen().height};
    return RECT{0, 0, bitmap->width, bitmap->height};
}

CDeviceContext* LookupDC(HDC dc)
{
    return static_cast<CDeviceContext*>(Handles().Find(dc, HandleKind::DeviceContext));
}

CGdiBitmap* LookupBitmap(HGDIOBJ object)
{
    return static_cast<CGdiBitmap*>(Handles().Find(object, HandleKind::Bitmap));
}

CGdiPalette* LookupPalette(HGDIOBJ object)
{
    return static_cast<CGdiPalette*>(Handles().Find(object, HandleKind::Palette));
}

CGdiPalette* DefaultPalette()
{
    static CGdiPalette* const palette = []
    {
        auto* p = new CGdiPalette;
        p->stock = true;
        p->entries.assign(kStaticColors, kStaticColors + 20);
        p->handle = Handles().Add(HandleKind::Palette, p);
        return p;
    }();
    return palette;
}

bool GetScreenSurface(CSurface* surface)
{
    CScreen& screen = Screen();
    const size_t bytes = size_t(screen.width) * size_t(screen.height) * 4;
    if (screen.pixels.size() != bytes)
        screen.pixels.assign(bytes, 0);
    surface->first = screen.pixels.data();
    surface->stride = screen.width * 4;
    surface->width = screen.width;
    surface->height = screen.height;
    return true;
}
} // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Device contexts

HDC GetDC(HWND window)
{
    if (window != nullptr)
        return nullptr;
    return NewContext(CDeviceContext::Kind::Screen);
}

int ReleaseDC(HWND, HDC dc)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || context->kind != CDeviceContext::Kind::Screen)
        return 0;
    FreeContext(context);
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc != nullptr && LookupDC(dc) == nullptr)
        return nullptr;
    return NewContext(CDeviceContext::Kind::Memory);
}

BOOL DeleteDC(HDC dc)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || context->kind != CDeviceContext::Kind::Memory)
        return FALSE;
    FreeContext(context);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (LookupDC(dc) == nullptr)
        return 0;
    const CScreen& screen = Screen();
    const bool palette = screen.IsPaletteDevice();
    switch (index)
    {
    case HORZRES:
        return screen.width;
    case VERTRES:
        return screen.height;
    case BITSPIXEL:
        return screen.bitsPerPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return palette ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? 20 : 0;
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    CDeviceContext* context = LookupDC(dc);
    CGdiBitmap* bitmap = LookupBitmap(object);
    if (context == nullptr || bitmap == nullptr || context->kind != CDeviceContext::Kind::Memory)
        return nullptr;
    CGdiBitmap* previous = context->bitmap;
    if (bitmap == previous)
        return previous->handle;
    if (!bitmap->stock && bitmap->selectedInto != nullptr)
        return nullptr;
    previous->selections--;
    if (previous->selectedInto == context)
        previous->selectedInto = nullptr;
    bitmap->selections++;
    if (!bitmap->stock)
        bitmap->selectedInto = context;
    context->bitmap = bitmap;
    context->clip = context->Bounds();
    return previous->handle;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return ERROR;
    RECT& clip = context->clip;
    clip = RECT{std::max<LONG>(clip.left, left), std::max<LONG>(clip.top, top),
                std::min<LONG>(clip.right, right), std::min<LONG>(clip.bottom, bottom)};
    if (clip.right <= clip.left || clip.bottom <= clip.top)
    {
        clip = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    return SIMPLEREGION;
}

int GetClipBox(HDC dc, RECT* rect)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || rect == nullptr)
        return ERROR;
    *rect = context->clip;
    return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return nullptr;
    if (type == OBJ_PAL)
        return context->palette->handle;
    if (type == OBJ_BITMAP && context->bitmap != nullptr)
        return context->bitmap->handle;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index)
{
    return index == DEFAULT_PALETTE ? DefaultPalette()->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    CGdiObject* target = LookupBitmap(object);
    if (target == nullptr)
        target = LookupPalette(object);
    if (target == nullptr)
        return FALSE;
    if (target->stock)
        return TRUE;
    if (target->selections > 0)
        return FALSE;
    Handles().Remove(target->handle);
    delete target;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    HandleKind kind;
    if (object == nullptr || !Handles().Contains(object, &kind))
        return 0;
    switch (kind)
    {
    case HandleKind::Bitmap:
        return OBJ_BITMAP;
    case HandleKind::Palette:
        return OBJ_PAL;
    case HandleKind::DeviceContext:
        return LookupDC(static_cast<HDC>(object))->kind == CDeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    if (const CGdiBitmap* bitmap = LookupBitmap(object))
    {
        if (buffer == nullptr)
            return int(sizeof(BITMAP));
        if (size < int(sizeof(BITMAP)))
            return 0;
        BITMAP info{0,
                    bitmap->width,
                    bitmap->height,
                    bitmap->rowBytes,
                    1,
                    WORD(bitmap->bitCount),
                    bitmap->section ? bitmap->storage.get() : nullptr};
        std::memcpy(buffer, &info, sizeof info);
        return int(sizeof info);
    }
    if (const CGdiPalette* palette = LookupPalette(object))
    {
        if (buffer == nullptr)
            return int(sizeof(WORD));
        if (size < int(sizeof(WORD)))
            return 0;
        const WORD count = WORD(palette->entries.size());
        std::memcpy(buffer, &count, sizeof count);
        return int(sizeof count);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes == 0 || planes > 32 || bitsPerPixel > 32)
        return nullptr;
    CGdiBitmap* bitmap = NewBitmap(width, height, int(planes * bitsPerPixel), 2);
    if (bitmap == nullptr)
        return nullptr;
    if (bits != nullptr)
        std::memcpy(bitmap->storage.get(), bits, size_t(bitmap->rowBytes) * size_t(height));
    return static_cast<HBITMAP>(bitmap->handle);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return nullptr;
    const int depth =
        context->kind == CDeviceContext::Kind::Memory ? context->bitmap->bitCount : Screen().bitsPerPixel;
    CGdiBitmap* bitmap = NewBitmap(width, height, depth, 2);
    return bitmap != nullptr ? static_cast<HBITMAP>(bitmap->handle) : nullptr;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset)
{
    if (bits != nullptr)
        *bits = nullptr;
    if ((dc != nullptr && LookupDC(dc) == nullptr) || info == nullptr || usage != DIB_RGB_COLORS ||
        section != nullptr || offset != 0)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        header.biBitCount == 16 || header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    CGdiBitmap* bitmap = NewBitmap(header.biWidth, height, header.biBitCount, 4);
    if (bitmap == nullptr)
        return nullptr;
    bitmap->section = true;
    bitmap->bottomUp = header.biHeight > 0;
    if (bitmap->bitCount <= 8)
    {
        const size_t full = size_t(1) << bitmap->bitCount;
        const size_t used = header.biClrUsed != 0 ? std::min<size_t>(header.biClrUsed, full) : full;
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + header.biSize);
        bitmap->table.assign(full, RGBQUAD{0, 0, 0, 0});
        std::copy(table, table + used, bitmap->table.begin());
    }
    if (bits != nullptr)
        *bits = bitmap->storage.get();
    return static_cast<HBITMAP>(bitmap->handle);
}

// ---------------------------------------------------------------------------
// Palettes

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0)
        return nullptr;
    auto* object = new (std::nothrow) CGdiPalette;
    if (object == nullptr)
        return nullptr;
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    object->handle = Handles().Add(HandleKind::Palette, object);
    return static_cast<HPALETTE>(object->handle);
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    const CGdiPalette* object = LookupPalette(palette);
    if (object == nullptr)
        return 0;
    const UINT size = UINT(object->entries.size());
    if (entries == nullptr)
        return size;
    if (start >= size)
        return 0;
    const UINT n = std::min(count, size - start);
    std::copy(object->entries.begin() + start, object->entries.begin() + start + n, entries);
    return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    CDeviceContext* context = LookupDC(dc);
    CGdiPalette* object = LookupPalette(palette);
    if (context == nullptr || object == nullptr)
        return nullptr;
    CGdiPalette* previous = context->palette;
    previous->selections--;
    object->selections++;
    context->palette = object;
    return static_cast<HPALETTE>(previous->handle);
}

UINT RealizePalette(HDC dc)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return GDI_ERROR;
    CScreen& screen = Screen();
    if (!screen.IsPaletteDevice() || context->palette->stock)
        return 0;
    const std::vector<PALETTEENTRY>& entries = context->palette->entries;
    const UINT n = UINT(std::min<size_t>(entries.size(), 236));
    std::copy(entries.begin(), entries.begin() + n, screen.system + 10);
    return n;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries)
{
    if (LookupDC(dc) == nullptr || !Screen().IsPaletteDevice() || entries == nullptr || start >= 256)
        return 0;
    const UINT n = std::min(count, 256u - start);
    std::copy(Screen().system + start, Screen().system + start + n, entries);
    return n;
}

// ---------------------------------------------------------------------------
// Stand-in controls

BOOL GdiSetScreenFormat(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || StorageBytes(int64_t(width) * 4, height) < 0 ||
        (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return FALSE;
    CScreen& screen = Screen();
    screen.width = width;
    screen.height = height;
    screen.bitsPerPixel = bitsPerPixel;
    screen.pixels.clear();
    screen.ResetSystemPalette();
    return TRUE;
}

BOOL GdiEnableDrawLog(HDC dc, BOOL enable)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return FALSE;
    context->logging = enable != FALSE;
    context->log.clear();
    return TRUE;
}

int GdiGetDrawLogCount(HDC dc)
{
    const CDeviceContext* context = LookupDC(dc);
    return context != nullptr ? int(context->log.size()) : -1;
}

BOOL GdiGetDrawLogEntry(HDC dc, int index, GdiDrawRecord* record)
{
    const CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || record == nullptr || index < 0 || index >= int(context->log.size()))
        return FALSE;
    *record = context->log[size_t(index)];
    return TRUE;
}

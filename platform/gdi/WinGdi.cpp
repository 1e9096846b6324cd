// Objects, device contexts, palettes, system colours and the screen of the
// stand-in GDI. The transfers of device-independent pixels are in
// WinGdiDib.cpp, the drawing primitives in WinGdiDraw.cpp, text in
// WinGdiText.cpp.

#include "GdiObjects.h"
#include "WinGdi.h"
#include "RectList.h"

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
    Pen,
    Brush,
    Font,
};

HandleKind KindOf(ObjectKind kind)
{
    switch (kind)
    {
    case ObjectKind::Bitmap:
        return HandleKind::Bitmap;
    case ObjectKind::Palette:
        return HandleKind::Palette;
    case ObjectKind::Pen:
        return HandleKind::Pen;
    case ObjectKind::Brush:
        return HandleKind::Brush;
    case ObjectKind::Font:
        break;
    }
    return HandleKind::Font;
}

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
    int width = 1920;
    int height = 1080;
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

CGdiObject* LookupStock(int index);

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

template <typename T> T* Stock(int index)
{
    return static_cast<T*>(static_cast<CGdiObject*>(LookupStock(index)));
}

// A new context with the default objects; the caller sets a surface
// context's surface before the clip is reset.
CDeviceContext* NewContext(CDeviceContext::Kind kind)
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
    dc->pen = Stock<CGdiPen>(BLACK_PEN);
    dc->brush = Stock<CGdiBrush>(WHITE_BRUSH);
    dc->font = Stock<CGdiFont>(SYSTEM_FONT);
    dc->pen->selections++;
    dc->brush->selections++;
    dc->font->selections++;
    return dc;
}

HDC Register(CDeviceContext* dc)
{
    dc->ResetClip();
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
    dc->pen->selections--;
    dc->brush->selections--;
    dc->font->selections--;
    Handles().Remove(dc->handle);
    delete dc;
}

// The classic scheme of the system colours.
constexpr COLORREF kClassicColors[COLOR_MAX + 1] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // 25, unused
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

// The current system colours, read by every thread that paints.
struct CSysColors
{
    std::mutex lock;
    COLORREF colors[COLOR_MAX + 1];
    CSysColors() { std::copy(kClassicColors, kClassicColors + COLOR_MAX + 1, colors); }
};

CSysColors& SysColors()
{
    static CSysColors table;
    return table;
}

WindowContextHooks& WindowHooks()
{
    static WindowContextHooks hooks;
    return hooks;
}

bool IsValidRop2(int mode)
{
    return mode >= R2_BLACK && mode <= R2_WHITE;
}

// A clip call's answer for the clip as it now is.
int ClipKind(const CDeviceContext& dc)
{
    return dc.clip.empty() ? NULLREGION : dc.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Makes the rectangles disjoint and drops the empty ones.
std::vector<RECT> Disjoint(const std::vector<RECT>& rects)
{
    platform::ws::CRectList out;
    for (const RECT& r : rects)
        platform::ws::Add(out, r);
    return out;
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

bool CDeviceContext::GetSurface(CSurface* out) const
{
    switch (kind)
    {
    case Kind::Screen:
        return GetScreenSurface(out);
    case Kind::Memory:
        return bitmap->GetSurface(out);
    case Kind::Surface:
        break;
    }
    *out = surface;
    return true;
}

RECT CDeviceContext::Bounds() const
{
    switch (kind)
    {
    case Kind::Screen:
        return RECT{0, 0, Screen().width, Screen().height};
    case Kind::Memory:
        return RECT{0, 0, bitmap->width, bitmap->height};
    case Kind::Surface:
        break;
    }
    return RECT{-origin.x, -origin.y, surface.width - origin.x, surface.height - origin.y};
}

void CDeviceContext::ResetClip()
{
    if (kind == Kind::Surface)
        clip = visible;
    else
        clip.assign(1, Bounds());
}

void CDeviceContext::Touch(const RECT& device) const
{
    if (!touched || IsEmpty(device))
        return;
    for (const RECT& c : clip)
    {
        const RECT r = Intersect(c, device);
        if (!IsEmpty(r))
            touched(RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y});
    }
}

COLORREF CGdiBrush::Color() const
{
    return sysColor >= 0 ? GetSysColor(sysColor) : color;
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

CGdiPen* LookupPen(HGDIOBJ object)
{
    return static_cast<CGdiPen*>(Handles().Find(object, HandleKind::Pen));
}

CGdiBrush* LookupBrush(HGDIOBJ object)
{
    return static_cast<CGdiBrush*>(Handles().Find(object, HandleKind::Brush));
}

CGdiBrush* LookupFillBrush(HGDIOBJ object)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(object);
    if (value >= 1 && value <= COLOR_MAX + 1)
        return LookupBrush(GetSysColorBrush(int(value - 1)));
    return LookupBrush(object);
}

CGdiFont* LookupFont(HGDIOBJ object)
{
    return static_cast<CGdiFont*>(Handles().Find(object, HandleKind::Font));
}

namespace
{
CGdiObject* NewStock(int index)
{
    const auto font = [](LONG height, LONG weight)
    {
        auto* f = new CGdiFont;
        f->logFont.lfHeight = height;
        f->logFont.lfWeight = weight;
        f->logFont.lfCharSet = ANSI_CHARSET;
        f->logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        const wchar_t face[] = L"DejaVu Sans";
        std::copy(face, face + sizeof face / sizeof face[0], f->logFont.lfFaceName);
        return f;
    };
    const auto brush = [](UINT style, COLORREF color)
    {
        auto* b = new CGdiBrush;
        b->style = style;
        b->color = color;
        return b;
    };
    const auto pen = [](UINT style, COLORREF color)
    {
        auto* p = new CGdiPen;
        p->style = style;
        p->color = color;
        return p;
    };
    switch (index)
    {
    case WHITE_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return brush(BS_NULL, 0);
    case WHITE_PEN:
        return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return pen(PS_NULL, 0);
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
        return font(-11, FW_NORMAL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
        return font(-13, FW_BOLD);
    default:
        return nullptr;
    }
}

// The stock objects, made together on first use.
CGdiObject* LookupStock(int index)
{
    static CGdiObject* const* const table = []
    {
        static CGdiObject* objects[DEFAULT_GUI_FONT + 1] = {};
        for (int i = 0; i <= DEFAULT_GUI_FONT; ++i)
        {
            if (i == DEFAULT_PALETTE)
            {
                objects[i] = DefaultPalette();
                continue;
            }
            CGdiObject* o = NewStock(i);
            if (o == nullptr)
                continue;
            o->stock = true;
            o->handle = Handles().Add(KindOf(o->kind), o);
            objects[i] = o;
        }
        return objects;
    }();
    return index >= 0 && index <= DEFAULT_GUI_FONT ? table[index] : nullptr;
}

// A newly made object, registered; its handle, or null when memory is short.
template <typename T> HGDIOBJ Adopt(T* object)
{
    if (object == nullptr)
        return nullptr;
    object->handle = Handles().Add(KindOf(object->kind), object);
    return object->handle;
}
} // namespace

RECT Intersect(const RECT& a, const RECT& b)
{
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

SIZE GetScreenSize()
{
    return SIZE{Screen().width, Screen().height};
}

void SetScreenSize(int width, int height)
{
    GdiSetScreenFormat(width, height, Screen().bitsPerPixel);
}

HDC CreateSurfaceDC(const CSurface& surface, POINT origin, const std::vector<RECT>& visible,
                    TouchedCallback touched, HWND window)
{
    if (surface.first == nullptr || surface.width <= 0 || surface.height <= 0)
        return nullptr;
    CDeviceContext* dc = NewContext(CDeviceContext::Kind::Surface);
    if (dc == nullptr)
        return nullptr;
    dc->surface = surface;
    dc->origin = origin;
    dc->window = window;
    dc->touched = std::move(touched);
    std::vector<RECT> device;
    for (const RECT& r : visible)
    {
        const RECT inside = Intersect(r, surface.Bounds());
        if (!IsEmpty(inside))
            device.push_back(RECT{inside.left - origin.x, inside.top - origin.y, inside.right - origin.x,
                                  inside.bottom - origin.y});
    }
    dc->visible = Disjoint(device);
    return Register(dc);
}

bool ReleaseSurfaceDC(HDC dc)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || context->kind != CDeviceContext::Kind::Surface)
        return false;
    FreeContext(context);
    return true;
}

bool RestrictSurfaceDC(HDC dc, const std::vector<RECT>& rects)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || context->kind != CDeviceContext::Kind::Surface)
        return false;
    std::vector<RECT> narrowed;
    for (const RECT& v : context->visible)
        for (const RECT& r : rects)
        {
            const RECT d{r.left - context->origin.x, r.top - context->origin.y, r.right - context->origin.x,
                         r.bottom - context->origin.y};
            const RECT i = Intersect(v, d);
            if (!IsEmpty(i))
                narrowed.push_back(i);
        }
    context->visible = Disjoint(narrowed);
    context->ResetClip();
    return true;
}

void SetWindowContextHooks(const WindowContextHooks& hooks)
{
    WindowHooks() = hooks;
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
        return WindowHooks().getDC != nullptr ? WindowHooks().getDC(window, false) : nullptr;
    CDeviceContext* dc = NewContext(CDeviceContext::Kind::Screen);
    return dc != nullptr ? Register(dc) : nullptr;
}

HDC GetWindowDC(HWND window)
{
    if (window == nullptr)
        return GetDC(nullptr);
    return WindowHooks().getDC != nullptr ? WindowHooks().getDC(window, true) : nullptr;
}

int ReleaseDC(HWND window, HDC dc)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || context->kind == CDeviceContext::Kind::Memory)
        return 0;
    if (context->kind == CDeviceContext::Kind::Surface)
    {
        if (WindowHooks().releaseDC != nullptr)
            return WindowHooks().releaseDC(window, dc);
        return ReleaseSurfaceDC(dc) ? 1 : 0;
    }
    FreeContext(context);
    return 1;
}

HWND WindowFromDC(HDC dc)
{
    const CDeviceContext* context = LookupDC(dc);
    return context != nullptr ? context->window : nullptr;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc != nullptr && LookupDC(dc) == nullptr)
        return nullptr;
    CDeviceContext* context = NewContext(CDeviceContext::Kind::Memory);
    return context != nullptr ? Register(context) : nullptr;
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

namespace
{
// Swaps the context's object of one kind.
template <typename T> HGDIOBJ Swap(T*& slot, T* object)
{
    T* previous = slot;
    previous->selections--;
    object->selections++;
    slot = object;
    return previous->handle;
}
} // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return nullptr;
    if (CGdiPen* pen = LookupPen(object))
        return Swap(context->pen, pen);
    if (CGdiBrush* brush = LookupBrush(object))
        return Swap(context->brush, brush);
    if (CGdiFont* font = LookupFont(object))
        return Swap(context->font, font);
    CGdiBitmap* bitmap = LookupBitmap(object);
    if (bitmap == nullptr || context->kind != CDeviceContext::Kind::Memory)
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
    context->ResetClip();
    return previous->handle;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return ERROR;
    const RECT cut = context->ToDevice(RECT{left, top, right, bottom});
    std::vector<RECT> narrowed;
    for (const RECT& c : context->clip)
    {
        const RECT i = Intersect(c, cut);
        if (!IsEmpty(i))
            narrowed.push_back(i);
    }
    context->clip = std::move(narrowed);
    return ClipKind(*context);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return ERROR;
    platform::ws::Subtract(context->clip, context->ToDevice(RECT{left, top, right, bottom}));
    return ClipKind(*context);
}

int GetClipBox(HDC dc, RECT* rect)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || rect == nullptr)
        return ERROR;
    if (context->clip.empty())
    {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT box = context->clip.front();
    for (const RECT& c : context->clip)
        box = RECT{std::min(box.left, c.left), std::min(box.top, c.top), std::max(box.right, c.right),
                   std::max(box.bottom, c.bottom)};
    const POINT shift = context->ToDevice(0, 0);
    *rect = RECT{box.left - shift.x, box.top - shift.y, box.right - shift.x, box.bottom - shift.y};
    return ClipKind(*context);
}

BOOL PtVisible(HDC dc, int x, int y)
{
    const RECT r{x, y, x + 1, y + 1};
    return RectVisible(dc, &r);
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    const CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || rect == nullptr)
        return FALSE;
    const RECT device = context->ToDevice(*rect);
    for (const RECT& c : context->clip)
        if (!IsEmpty(Intersect(c, device)))
            return TRUE;
    return FALSE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return nullptr;
    switch (type)
    {
    case OBJ_PAL:
        return context->palette->handle;
    case OBJ_PEN:
        return context->pen->handle;
    case OBJ_BRUSH:
        return context->brush->handle;
    case OBJ_FONT:
        return context->font->handle;
    case OBJ_BITMAP:
        return context->bitmap != nullptr ? context->bitmap->handle : nullptr;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Coordinates and attributes

namespace
{
BOOL SetOrigin(HDC dc, POINT CDeviceContext::*which, int x, int y, bool relative, POINT* previous)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return FALSE;
    POINT& origin = context->*which;
    if (previous != nullptr)
        *previous = origin;
    origin = relative ? POINT{origin.x + x, origin.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetOrigin(HDC dc, POINT CDeviceContext::*which, POINT* origin)
{
    const CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || origin == nullptr)
        return FALSE;
    *origin = context->*which;
    return TRUE;
}

// Sets one attribute; answers the previous value, or `bad` for a bad
// context.
template <typename T, typename V> T SetAttribute(HDC dc, T CDeviceContext::*which, V value, T bad)
{
    CDeviceContext* context = LookupDC(dc);
    if (context == nullptr)
        return bad;
    const T previous = context->*which;
    context->*which = T(value);
    return previous;
}

template <typename T> T GetAttribute(HDC dc, T CDeviceContext::*which, T bad)
{
    const CDeviceContext* context = LookupDC(dc);
    return context != nullptr ? context->*which : bad;
}
} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetOrigin(dc, &CDeviceContext::viewportOrg, x, y, false, previous);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetOrigin(dc, &CDeviceContext::viewportOrg, dx, dy, true, previous);
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    return GetOrigin(dc, &CDeviceContext::viewportOrg, origin);
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetOrigin(dc, &CDeviceContext::windowOrg, x, y, false, previous);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetOrigin(dc, &CDeviceContext::windowOrg, dx, dy, true, previous);
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin)
{
    return GetOrigin(dc, &CDeviceContext::windowOrg, origin);
}

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    const CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || (points == nullptr && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = context->ToDevice(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    const CDeviceContext* context = LookupDC(dc);
    if (context == nullptr || (points == nullptr && count > 0))
        return FALSE;
    const POINT shift = context->ToDevice(0, 0);
    for (int i = 0; i < count; ++i)
        points[i] = POINT{points[i].x - shift.x, points[i].y - shift.y};
    return TRUE;
}

int SetROP2(HDC dc, int mode)
{
    if (!IsValidRop2(mode))
        return 0;
    return SetAttribute(dc, &CDeviceContext::rop2, mode, 0);
}

int GetROP2(HDC dc)
{
    return GetAttribute(dc, &CDeviceContext::rop2, 0);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return SetAttribute(dc, &CDeviceContext::textColor, color, COLORREF(CLR_INVALID));
}

COLORREF GetTextColor(HDC dc)
{
    return GetAttribute(dc, &CDeviceContext::textColor, COLORREF(CLR_INVALID));
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return SetAttribute(dc, &CDeviceContext::bkColor, color, COLORREF(CLR_INVALID));
}

COLORREF GetBkColor(HDC dc)
{
    return GetAttribute(dc, &CDeviceContext::bkColor, COLORREF(CLR_INVALID));
}

int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SetAttribute(dc, &CDeviceContext::bkMode, mode, 0);
}

int GetBkMode(HDC dc)
{
    return GetAttribute(dc, &CDeviceContext::bkMode, 0);
}

UINT SetTextAlign(HDC dc, UINT align)
{
    return SetAttribute(dc, &CDeviceContext::textAlign, align, UINT(GDI_ERROR));
}

UINT GetTextAlign(HDC dc)
{
    return GetAttribute(dc, &CDeviceContext::textAlign, UINT(GDI_ERROR));
}

// ---------------------------------------------------------------------------
// Pens, brushes, fonts

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME)
        return nullptr;
    auto* pen = new (std::nothrow) CGdiPen;
    if (pen == nullptr)
        return nullptr;
    pen->style = UINT(style);
    // Widths beyond any screen are held at 65535, which keeps the edge
    // arithmetic of wide frames inside its range.
    pen->width = std::clamp(width, 1, 65535);
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(Adopt(pen));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    const LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    auto* object = new (std::nothrow) CGdiBrush;
    if (object == nullptr)
        return nullptr;
    object->style = brush->lbStyle;
    object->color = brush->lbColor & 0xFFFFFF;
    object->hatch = LONG_PTR(brush->lbHatch);
    return static_cast<HBRUSH>(Adopt(object));
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index > COLOR_MAX)
        return nullptr;
    // The brushes, made together on first use and kept for the process.
    static CGdiBrush* const* const brushes = []
    {
        static CGdiBrush* table[COLOR_MAX + 1];
        for (int i = 0; i <= COLOR_MAX; ++i)
        {
            auto* b = new CGdiBrush;
            b->stock = true;
            b->sysColor = i;
            Adopt(b);
            table[i] = b;
        }
        return table;
    }();
    return static_cast<HBRUSH>(brushes[index]->handle);
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (font == nullptr)
        return nullptr;
    auto* object = new (std::nothrow) CGdiFont;
    if (object == nullptr)
        return nullptr;
    object->logFont = *font;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Adopt(object));
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr)
        return nullptr;
    LOGFONTW wide;
    std::memcpy(&wide, font, offsetof(LOGFONTA, lfFaceName));
    std::fill(std::begin(wide.lfFaceName), std::end(wide.lfFaceName), L'\0');
    // Face names are plain ASCII; anything else only names DejaVu Sans anyway.
    for (int i = 0; i < LF_FACESIZE - 1 && font->lfFaceName[i] != 0; ++i)
        wide.lfFaceName[i] = WCHAR(BYTE(font->lfFaceName[i]));
    return CreateFontIndirectW(&wide);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  BYTE(italic != 0),
                  BYTE(underline != 0),
                  BYTE(strikeOut != 0),
                  BYTE(charSet),
                  BYTE(outPrecision),
                  BYTE(clipPrecision),
                  BYTE(quality),
                  BYTE(pitchAndFamily),
                  {}};
    for (int i = 0; face != nullptr && i < LF_FACESIZE - 1 && face[i] != 0; ++i)
        font.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&font);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    WCHAR wide[LF_FACESIZE] = {};
    for (int i = 0; face != nullptr && i < LF_FACESIZE - 1 && face[i] != 0; ++i)
        wide[i] = WCHAR(BYTE(face[i]));
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, wide);
}

// ---------------------------------------------------------------------------
// System colours

DWORD GetSysColor(int index)
{
    if (index < 0 || index > COLOR_MAX)
        return 0;
    CSysColors& table = SysColors();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.colors[index];
}

BOOL GdiSetSysColor(int index, COLORREF color)
{
    if (index < 0 || index > COLOR_MAX)
        return FALSE;
    CSysColors& table = SysColors();
    std::lock_guard<std::mutex> hold(table.lock);
    table.colors[index] = color & 0xFFFFFF;
    return TRUE;
}

void GdiResetSysColors()
{
    CSysColors& table = SysColors();
    std::lock_guard<std::mutex> hold(table.lock);
    std::copy(kClassicColors, kClassicColors + COLOR_MAX + 1, table.colors);
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index)
{
    CGdiObject* object = LookupStock(index);
    return object != nullptr ? object->handle : nullptr;
}

namespace
{
CGdiObject* LookupAny(HGDIOBJ object)
{
    if (CGdiObject* o = LookupBitmap(object))
        return o;
    if (CGdiObject* o = LookupPalette(object))
        return o;
    if (CGdiObject* o = LookupPen(object))
        return o;
    if (CGdiObject* o = LookupBrush(object))
        return o;
    return LookupFont(object);
}
} // namespace

BOOL DeleteObject(HGDIOBJ object)
{
    CGdiObject* target = LookupAny(object);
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
    case HandleKind::Pen:
        return OBJ_PEN;
    case HandleKind::Brush:
        return OBJ_BRUSH;
    case HandleKind::Font:
        return OBJ_FONT;
    case HandleKind::DeviceContext:
        return LookupDC(static_cast<HDC>(object))->kind == CDeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

namespace
{
template <typename T> int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (buffer == nullptr)
        return int(sizeof(T));
    if (size < int(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof value);
    return int(sizeof value);
}

int GetObjectCommon(HGDIOBJ object, int size, LPVOID buffer, bool wide)
{
    if (const CGdiPen* pen = LookupPen(object))
        return CopyOut(LOGPEN{pen->style, POINT{pen->width, 0}, pen->color}, size, buffer);
    if (const CGdiBrush* brush = LookupBrush(object))
        return CopyOut(LOGBRUSH{brush->style, brush->Color(), ULONG_PTR(brush->hatch)}, size, buffer);
    if (const CGdiFont* font = LookupFont(object))
    {
        if (wide)
            return CopyOut(font->logFont, size, buffer);
        LOGFONTA narrow;
        std::memcpy(&narrow, &font->logFont, offsetof(LOGFONTA, lfFaceName));
        for (int i = 0; i < LF_FACESIZE; ++i)
        {
            const WCHAR c = font->logFont.lfFaceName[i];
            narrow.lfFaceName[i] = c < 0x80 ? CHAR(c) : '?';
        }
        narrow.lfFaceName[LF_FACESIZE - 1] = 0;
        return CopyOut(narrow, size, buffer);
    }
    return -1;
}
} // namespace

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    const int answer = GetObjectCommon(object, size, buffer, true);
    return answer >= 0 ? answer : GetObjectA(object, size, buffer);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    if (const int answer = GetObjectCommon(object, size, buffer, false); answer >= 0)
        return answer;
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

// The objects behind the stand-in GDI's handles: bitmaps, palettes, pens,
// brushes, fonts and device contexts with their surfaces. Drawing code of
// the platform (the DIB transfers and primitives here, the window system's
// painting) reaches them through the lookups below; the system's code sees
// only handles.
//
// The window system paints through window contexts: CreateSurfaceDC makes a
// context over a window's part of its top-level window's surface, confined
// to the window's visible rectangles, and reports every rectangle that its
// drawing touches so that a display can show what changed.
#pragma once

#include "WinGdi.h"
#include "WinTypes.h"

#include <cstdint>
#include <functional>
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
    RECT Bounds() const { return RECT{0, 0, width, height}; }
};

enum class ObjectKind
{
    Bitmap,
    Palette,
    Pen,
    Brush,
    Font,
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

class CGdiPen : public CGdiObject
{
  public:
    CGdiPen() : CGdiObject(ObjectKind::Pen) {}
    UINT style = PS_SOLID; // PS_SOLID, PS_NULL or PS_INSIDEFRAME
    int width = 1;
    COLORREF color = 0;
};

class CGdiBrush : public CGdiObject
{
  public:
    CGdiBrush() : CGdiObject(ObjectKind::Brush) {}
    UINT style = BS_SOLID; // BS_SOLID or BS_NULL (BS_HOLLOW)
    COLORREF color = 0;
    LONG_PTR hatch = 0;
    // Brushes of system colours (GetSysColorBrush) paint the colour's
    // current value; -1 for other brushes.
    int sysColor = -1;

    COLORREF Color() const;
};

class CGdiFont : public CGdiObject
{
  public:
    CGdiFont() : CGdiObject(ObjectKind::Font) {}
    LOGFONTW logFont{};
};

class CDeviceContext
{
  public:
    enum class Kind
    {
        Screen,
        Memory,
        // A window's part of a top-level window's surface (CreateSurfaceDC).
        Surface,
    };

    explicit CDeviceContext(Kind kind) : kind(kind) {}

    const Kind kind;
    HDC handle = nullptr;
    CGdiBitmap* bitmap = nullptr; // memory contexts
    CGdiPalette* palette = nullptr;
    CGdiPen* pen = nullptr;
    CGdiBrush* brush = nullptr;
    CGdiFont* font = nullptr;

    // Surface contexts: the surface, the device origin (device point (0, 0)
    // in surface coordinates), the window and the report of touched parts.
    CSurface surface;
    POINT origin{0, 0};
    HWND window = nullptr;
    std::function<void(const RECT&)> touched;
    // The rectangles the context may draw into at all, in device
    // coordinates; the clip never reaches outside them.
    std::vector<RECT> visible;

    // The clip: disjoint rectangles in device coordinates, inside the
    // context's bounds (and a surface context's visible rectangles).
    std::vector<RECT> clip;

    // Logical coordinates: device = logical - window origin + viewport origin.
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT position{0, 0}; // the current position (MoveToEx), logical
    int rop2 = R2_COPYPEN;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;

    bool logging = false;
    std::vector<GdiDrawRecord> log;

    // The pixels the context draws into; false when it has none (a memory
    // context whose bitmap is not 32-bit).
    bool GetSurface(CSurface* surface) const;
    // The bounds of what the context draws into, in device coordinates.
    RECT Bounds() const;
    // The clip back to everything the context may draw into.
    void ResetClip();

    // Logical to device coordinates, held inside LONG's range.
    POINT ToDevice(LONG x, LONG y) const
    {
        const auto map = [](int64_t v, LONG window, LONG viewport)
        {
            const int64_t d = v - window + viewport;
            return LONG(d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : d);
        };
        return POINT{map(x, windowOrg.x, viewportOrg.x), map(y, windowOrg.y, viewportOrg.y)};
    }
    RECT ToDevice(const RECT& r) const
    {
        const POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
        return RECT{a.x, a.y, b.x, b.y};
    }
    // A device rectangle drawn into: reported in surface coordinates to a
    // surface context's callback.
    void Touch(const RECT& device) const;
};

// The objects of live handles; null for a bad or deleted handle, or a
// handle of another kind.
CDeviceContext* LookupDC(HDC dc);
CGdiBitmap* LookupBitmap(HGDIOBJ object);
CGdiPalette* LookupPalette(HGDIOBJ object);
CGdiPen* LookupPen(HGDIOBJ object);
CGdiBrush* LookupBrush(HGDIOBJ object);
// A brush handle or, as class backgrounds and FillRect take them, a system
// colour index + 1 (1 to COLOR_MAX + 1): that colour's brush.
CGdiBrush* LookupFillBrush(HGDIOBJ object);
CGdiFont* LookupFont(HGDIOBJ object);

// The stock palette of the twenty static colours.
CGdiPalette* DefaultPalette();

// The screen's surface, made on first use.
bool GetScreenSurface(CSurface* surface);
// The screen's size (GetDeviceCaps HORZRES and VERTRES), 1920 x 1080 unless
// set; the window system sets it when its screen changes.
SIZE GetScreenSize();
void SetScreenSize(int width, int height);

// ---------------------------------------------------------------------------
// Window contexts, for the window system.

// Called with each rectangle (surface coordinates) that a drawing call of a
// surface context changed or may have changed.
using TouchedCallback = std::function<void(const RECT& surfaceRect)>;

// A context over a window's part of `surface`: device point (0, 0) is
// `origin` in surface coordinates (the window's client or window origin),
// drawing reaches only the `visible` rectangles (surface coordinates; they
// may overlap) and every drawing call reports what it touched. The context
// starts with the default objects and attributes, the clip all of the
// visible part. The surface's pixels must outlive the context. Null when
// the surface has no pixels. `window` is what WindowFromDC answers.
HDC CreateSurfaceDC(const CSurface& surface, POINT origin, const std::vector<RECT>& visible,
                    TouchedCallback touched, HWND window = nullptr);
// Frees a context made by CreateSurfaceDC; the objects selected into it are
// not deleted. False for any other handle.
bool ReleaseSurfaceDC(HDC dc);
// Narrows a surface context's visible rectangles (surface coordinates) to
// their intersection with `rects`, and resets its clip to them (BeginPaint
// confines drawing to the update region this way).
bool RestrictSurfaceDC(HDC dc, const std::vector<RECT>& rects);

// What GetDC, GetWindowDC and ReleaseDC do for a window (not the null
// window, which is the screen's context): the window system installs these.
struct WindowContextHooks
{
    HDC (*getDC)(HWND window, bool wholeWindow) = nullptr;
    int (*releaseDC)(HWND window, HDC dc) = nullptr;
};
void SetWindowContextHooks(const WindowContextHooks& hooks);

// Plain pixel helpers over surfaces, clipped to both surfaces' bounds.
void FillSurfaceRect(const CSurface& surface, const RECT& rect, COLORREF color);
void CopySurfaceRect(const CSurface& target, POINT to, const CSurface& source, const RECT& from);

// The intersection of two rectangles; empty (all 0) when they do not meet.
RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
} // namespace gdi

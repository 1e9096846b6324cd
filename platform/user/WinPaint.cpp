#include "WinPaint.h"

#include "X11Activation.h"

#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "RectList.h"
#include "WinWindow.h"
#include "WindowDC.h"
#include "WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace platform::ws;

namespace
{
bool Visible(const WindowPtr& window)
{
    for (WindowPtr w = window; w; w = w->parent ? FindAnyThread(w->parent) : nullptr)
    {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent)
            return true;
    }
    return false;
}

// A window's rectangle in its top-level window's surface coordinates.
RECT SurfaceRect(const WindowPtr& window, const WindowPtr& top)
{
    RECT rect;
    GetWindowRect(window->hwnd, &rect);
    OffsetRect(&rect, -top->rect.left, -top->rect.top);
    return rect;
}

RECT SurfaceClientRect(const WindowPtr& window, const WindowPtr& top)
{
    POINT origin = ClientOrigin(window);
    SIZE size = ClientSize(*window);
    return RECT{origin.x - top->rect.left, origin.y - top->rect.top, origin.x - top->rect.left + size.cx,
                origin.y - top->rect.top + size.cy};
}

// The part of a window (its client area, or the whole window) that drawing
// may reach, in surface coordinates: inside every window above it, outside
// the siblings above it where WS_CLIPSIBLINGS asks, and outside its own
// children with WS_CLIPCHILDREN.
CRectList VisibleRegion(const WindowPtr& window, bool wholeWindow)
{
    CRectList region;
    WindowPtr top = TopLevelOf(window);
    if (!top || !Visible(window))
        return region;
    region.push_back(wholeWindow ? SurfaceRect(window, top) : SurfaceClientRect(window, top));
    Intersect(region, RECT{0, 0, top->surfaceWidth, top->surfaceHeight});
    for (WindowPtr w = window; w && w->parent; w = FindAnyThread(w->parent))
    {
        WindowPtr parent = FindAnyThread(w->parent);
        if (!parent)
            break;
        Intersect(region, SurfaceClientRect(parent, top));
        if (w->style & WS_CLIPSIBLINGS)
            for (HWND sibling : parent->children)
            {
                if (sibling == w->hwnd)
                    break; // the ones after it lie below it
                if (WindowPtr s = FindAnyThread(sibling); s && (s->style & WS_VISIBLE))
                    Subtract(region, SurfaceRect(s, top));
            }
    }
    if (window->style & WS_CLIPCHILDREN)
        for (HWND child : window->children)
            if (WindowPtr c = FindAnyThread(child); c && (c->style & WS_VISIBLE))
                Subtract(region, SurfaceRect(c, top));
    return region;
}

void NoteChanged(const WindowPtr& top, const RECT& rect)
{
    RECT r{std::max<LONG>(0, rect.left), std::max<LONG>(0, rect.top), std::min<LONG>(top->surfaceWidth, rect.right),
           std::min<LONG>(top->surfaceHeight, rect.bottom)};
    Add(top->changed, r);
}

// Adds client-area rectangles to a window's update region (and its
// children's where they lie, when asked).
void Invalidate(const WindowPtr& window, const RECT* rect, bool erase, bool children)
{
    if (!Visible(window))
        return;
    SIZE size = ClientSize(*window);
    RECT client{0, 0, size.cx, size.cy};
    RECT part = client;
    if (rect && !IntersectRect(&part, rect, &client))
        part = RECT{0, 0, 0, 0};
    if (!IsRectEmpty(&part))
    {
        Add(window->update, part);
        window->paintTaken = false;
        if (erase)
            window->erase = true;
    }
    if (!children || IsRectEmpty(&part))
        return;
    for (HWND child : window->children)
    {
        WindowPtr c = FindAnyThread(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        // The part in the child's client coordinates.
        RECT childRect = c->rect;
        RECT overlap;
        if (!IntersectRect(&overlap, &part, &childRect))
            continue;
        RECT insets = Insets(*c);
        OffsetRect(&overlap, -(childRect.left + insets.left), -(childRect.top + insets.top));
        if (overlap.left < 0 || overlap.top < 0 || overlap.right > ClientSize(*c).cx ||
            overlap.bottom > ClientSize(*c).cy || IsRectEmpty(&part))
            c->frameDirty = true;
        Invalidate(c, &overlap, erase, !(c->style & WS_CLIPCHILDREN));
    }
}

void Validate(const WindowPtr& window, const RECT* rect, bool children)
{
    if (rect)
        Subtract(window->update, *rect);
    else
        window->update.clear();
    if (window->update.empty())
        window->erase = false;
    if (!children)
        return;
    for (HWND child : window->children)
        if (WindowPtr c = FindAnyThread(child))
        {
            if (!rect)
            {
                Validate(c, nullptr, true);
                continue;
            }
            RECT overlap;
            if (!IntersectRect(&overlap, rect, &c->rect))
                continue;
            RECT insets = Insets(*c);
            OffsetRect(&overlap, -(c->rect.left + insets.left), -(c->rect.top + insets.top));
            Validate(c, &overlap, true);
        }
}

// Invalidates everything of a window: frame, client area, children.
void InvalidateAll(const WindowPtr& window)
{
    window->frameDirty = true;
    Invalidate(window, nullptr, true, false);
    for (HWND child : window->children)
        if (WindowPtr c = FindAnyThread(child); c && (c->style & WS_VISIBLE))
            InvalidateAll(c);
}

// Invalidates the part of a parent's client area that a rectangle (parent
// client coordinates) covers, with the siblings there.
void InvalidateUnder(HWND parentHandle, const RECT& rect)
{
    WindowPtr parent = FindAnyThread(parentHandle);
    if (!parent)
        return;
    Invalidate(parent, &rect, true, true);
}

void DrawFrameIfDirty(const WindowPtr& window);

// Paints a window that waits for it: the frame, then WM_PAINT.
void PaintWindow(const WindowPtr& window)
{
    DrawFrameIfDirty(window);
    if (!window->update.empty() && Visible(window))
        CallProc(window, WM_PAINT, 0, 0);
}

// Finds the first window of a tree, parents first, that waits for WM_PAINT.
WindowPtr FindPending(const WindowPtr& window)
{
    if (!Visible(window))
        return nullptr;
    if ((!window->update.empty() && !window->paintTaken) || window->frameDirty)
        return window;
    for (HWND child : window->children)
        if (WindowPtr c = FindAnyThread(child))
            if (WindowPtr found = FindPending(c))
                return found;
    return nullptr;
}

void DrawFrameIfDirty(const WindowPtr& window)
{
    if (!window->frameDirty)
        return;
    window->frameDirty = false;
    if (Visible(window))
        CallProc(window, WM_NCPAINT, 1, 0);
}

void ResizeSurface(const WindowPtr& window)
{
    int w = std::max<LONG>(0, window->rect.right - window->rect.left);
    int h = std::max<LONG>(0, window->rect.bottom - window->rect.top);
    if (w == window->surfaceWidth && h == window->surfaceHeight && !window->pixels.empty())
        return;
    window->surfaceWidth = w;
    window->surfaceHeight = h;
    window->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    window->changed.clear();
}
} // namespace

namespace platform::ws
{
void InvalidateTree(const WindowPtr& window)
{
    InvalidateAll(window);
}

std::vector<RECT> VisibleRegionOf(const WindowPtr& window, bool wholeWindow)
{
    return VisibleRegion(window, wholeWindow);
}

HWND NextWindowToPaint()
{
    for (HWND top : TopLevelOrder())
    {
        WindowPtr window = FindAnyThread(top);
        if (!window || window->thread != std::this_thread::get_id())
            continue;
        if (WindowPtr found = FindPending(window))
            return found->hwnd;
    }
    return nullptr;
}

HWND TakePaintWindow(HWND filter, bool remove)
{
    for (int guard = 0; guard < 100000; ++guard)
    {
        WindowPtr window = Find(NextWindowToPaint());
        if (!window)
            return nullptr;
        if (window->update.empty())
        {
            DrawFrameIfDirty(window); // a frame needs no message of the client's
            window->frameDirty = false;
            continue;
        }
        if (window->paintTaken)
        {
            DrawFrameIfDirty(window);
            continue;
        }
        if (filter && filter != window->hwnd)
            return nullptr;
        if (remove)
            window->paintTaken = true;
        return window->hwnd;
    }
    return nullptr;
}

void SurfaceFollowsWindow(const WindowPtr& window)
{
    if (!window->parent)
        ResizeSurface(window);
}

void FlushSurfaceChanges()
{
    platform::IDisplayBackend* backend = platform::CurrentDisplayBackend();
    for (HWND top : TopLevelOrder())
    {
        WindowPtr window = FindAnyThread(top);
        if (!window || window->thread != std::this_thread::get_id() || window->changed.empty())
            continue;
        CRectList changed;
        changed.swap(window->changed);
        if (backend && (window->style & WS_VISIBLE))
            backend->SurfaceChanged(top, changed.data(), static_cast<int>(changed.size()));
    }
}

void OnWindowCreated(const WindowPtr& window)
{
    if (window->parent)
        return;
    ResizeSurface(window);
    // A thread's first top-level window brings up the display the
    // environment names, if any.
    platform::IDisplayBackend* backend = platform::CurrentDisplayBackend();
    if (!backend)
        backend = platform::OpenDisplayBackendFromEnvironment();
    if (backend)
    {
        platform::CTopLevelInfo info;
        info.hwnd = window->hwnd;
        info.owner = window->owner;
        info.rect = window->rect;
        info.client = SurfaceClientRect(window, window);
        info.style = window->style;
        info.exStyle = window->exStyle;
        info.title = window->text;
        info.visible = false;
        backend->WindowCreated(info);
    }
}

void OnWindowShown(const WindowPtr& window, bool visible)
{
    if (visible)
        InvalidateAll(window);
    else if (window->parent)
        InvalidateUnder(window->parent, window->rect);
    if (!window->parent)
        if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
        {
            if (visible)
            {
                // The display shows the window painted.
                platform::PaintPendingWindows();
                FlushSurfaceChanges();
            }
            backend->WindowShown(window->hwnd, visible);
        }
}

void OnWindowMoved(const WindowPtr& window, const RECT& oldRect, bool sized)
{
    if (!window->parent)
    {
        ResizeSurface(window);
        if (sized)
            InvalidateAll(window);
        if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
            backend->WindowMoved(window->hwnd, window->rect);
        return;
    }
    if (!(window->style & WS_VISIBLE))
        return;
    // What it uncovered and where it went.
    InvalidateUnder(window->parent, oldRect);
    InvalidateUnder(window->parent, window->rect);
    InvalidateAll(window);
}

void OnWindowDestroyed(const WindowPtr& window)
{
    if (window->parent)
    {
        // What a shown child covered is painted again, unless its parent
        // goes too.
        WindowPtr parent = FindAnyThread(window->parent);
        if ((window->style & WS_VISIBLE) && parent && !parent->destroying)
            InvalidateUnder(window->parent, window->rect);
        return;
    }
    if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
        backend->WindowDestroyed(window->hwnd);
    window->pixels.clear();
    window->pixels.shrink_to_fit();
}

void OnWindowTextChanged(const WindowPtr& window)
{
    if (window->parent)
        return;
    if ((window->style & WS_CAPTION) == WS_CAPTION)
        window->frameDirty = true;
    if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
        backend->WindowRetitled(window->hwnd, window->text);
}
} // namespace platform::ws

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    Invalidate(window, rect, erase != FALSE, !(window->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    Validate(window, rect, !(window->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    RECT bounds = Bounds(window->update);
    if (rect)
        *rect = bounds;
    if (erase && window->erase && !window->update.empty())
    {
        window->erase = false;
        CRectList clip = VisibleRegion(window, false);
        WindowPtr top = TopLevelOf(window);
        CRectList update = window->update;
        RECT client = SurfaceClientRect(window, top);
        Offset(update, client.left, client.top);
        HDC dc = CreateSurfaceDC(top, hwnd, POINT{client.left, client.top}, Intersection(clip, update));
        if (dc)
        {
            CallProc(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            DeleteSurfaceDC(dc);
        }
    }
    return window->update.empty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    std::function<void(const WindowPtr&)> paint = [&](const WindowPtr& w)
    {
        PaintWindow(w);
        std::vector<HWND> children = w->children;
        for (HWND child : children)
            if (WindowPtr c = Find(child); c && Visible(c))
                paint(c);
    };
    paint(window);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    if (region)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    WindowPtr window = Find(hwnd);
    if (!window)
        return FALSE;
    bool children = (flags & RDW_ALLCHILDREN) ||
                    (!(flags & RDW_NOCHILDREN) && !(window->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE)
    {
        Invalidate(window, rect, (flags & RDW_ERASE) != 0, children);
        if (flags & RDW_FRAME)
            window->frameDirty = true;
    }
    else if (flags & RDW_VALIDATE)
    {
        Validate(window, rect, children);
        if (flags & RDW_NOFRAME)
            window->frameDirty = false;
    }
    if (flags & RDW_NOERASE)
        window->erase = false;
    if (flags & RDW_UPDATENOW)
    {
        if (children)
            UpdateWindow(hwnd);
        else
            PaintWindow(window);
    }
    else if (flags & RDW_ERASENOW)
    {
        DrawFrameIfDirty(window);
        GetUpdateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    WindowPtr window = Find(hwnd);
    if (!window || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    DrawFrameIfDirty(window);
    WindowPtr top = TopLevelOf(window);
    RECT client = SurfaceClientRect(window, top);
    CRectList update;
    update.swap(window->update);
    bool erase = window->erase;
    window->erase = false;
    paint->rcPaint = Bounds(update);
    Offset(update, client.left, client.top);
    CRectList clip = Intersection(VisibleRegion(window, false), update);
    HDC dc = CreateSurfaceDC(top, hwnd, POINT{client.left, client.top}, clip);
    if (!dc)
        return nullptr;
    paint->hdc = dc;
    window->painting = true;
    ++window->paints;
    paint->fErase = TRUE;
    if (erase)
        paint->fErase = CallProc(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    WindowPtr window = Find(hwnd);
    if (!window || !paint)
        return FALSE;
    window->painting = false;
    DeleteSurfaceDC(paint->hdc);
    return TRUE;
}

namespace platform::ws
{
// The context of a whole window, frame included (GetWindowDC).
HDC GetWholeWindowDC(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return nullptr;
    WindowPtr top = TopLevelOf(window);
    RECT rect = SurfaceRect(window, top);
    return CreateSurfaceDC(top, hwnd, POINT{rect.left, rect.top}, VisibleRegion(window, true));
}

// The context of a window's client area (GetDC of a window).
HDC GetClientDC(HWND hwnd)
{
    WindowPtr window = Find(hwnd);
    if (!window)
        return nullptr;
    WindowPtr top = TopLevelOf(window);
    RECT client = SurfaceClientRect(window, top);
    return CreateSurfaceDC(top, hwnd, POINT{client.left, client.top}, VisibleRegion(window, false));
}

void NoteSurfaceChanged(HWND topLevel, const RECT& rect)
{
    if (WindowPtr top = FindAnyThread(topLevel); top && !top->parent)
        NoteChanged(top, rect);
}
} // namespace platform::ws

namespace platform
{
bool GetTopLevelSurface(HWND hwnd, gdi::CSurface* surface)
{
    WindowPtr window = Find(hwnd);
    if (!window || window->parent || !surface || window->pixels.empty())
        return false;
    surface->first = reinterpret_cast<BYTE*>(window->pixels.data());
    surface->stride = window->surfaceWidth * 4;
    surface->width = window->surfaceWidth;
    surface->height = window->surfaceHeight;
    return true;
}

bool ReadSurfacePixel(HWND topLevel, int x, int y, COLORREF* rgb)
{
    gdi::CSurface surface;
    if (!rgb || !GetTopLevelSurface(topLevel, &surface) || x < 0 || y < 0 || x >= surface.width ||
        y >= surface.height)
        return false;
    const BYTE* p = surface.Pixel(x, y);
    *rgb = RGB(p[2], p[1], p[0]);
    return true;
}

int PaintPendingWindows()
{
    int painted = 0;
    // Each round paints one window; a window that does not validate itself
    // is validated, so that this ends.
    for (int guard = 0; guard < 100000; ++guard)
    {
        HWND next = NextWindowToPaint();
        WindowPtr window = Find(next);
        if (!window)
            break;
        bool client = !window->update.empty();
        DrawFrameIfDirty(window);
        if (client)
        {
            unsigned paints = window->paints;
            CallProc(window, WM_PAINT, 0, 0);
            ++painted;
            if (window->paints == paints)
                window->update.clear();
        }
    }
    return painted;
}
} // namespace platform

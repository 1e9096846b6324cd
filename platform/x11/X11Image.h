// The picture of one X window: an image of the window's size into which
// parts of the window system's surface are copied and from which they are
// put on the window. It lives in shared memory where the server allows it
// (MIT-SHM, no pixels through the socket) and in the client's memory
// otherwise (XPutImage).
#pragma once

#include "GdiObjects.h"
#include "WinTypes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace platform::x11
{
class CX11Connection;

class CX11Image
{
  public:
    CX11Image(CX11Connection& connection, int width, int height);
    ~CX11Image();
    CX11Image(const CX11Image&) = delete;
    CX11Image& operator=(const CX11Image&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Valid() const { return m_image != nullptr; }
    bool Shared() const { return m_shared; }

    // Copies rectangles (image coordinates, clipped to the image and the
    // surface) of the surface, whose pixel (x + left, y + top) is the
    // image's (x, y), into the image and puts them on the drawable.
    void Show(const gdi::CSurface& surface, int left, int top, const RECT* rects, int count, Drawable target,
              GC gc);

  private:
    void Copy(const gdi::CSurface& surface, int dx, int dy, int left, int top, int right, int bottom);
    bool CreateShared();
    bool CreatePlain();

    CX11Connection& m_connection;
    int m_width = 0;
    int m_height = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    bool m_shared = false;
    // The surface's pixels (blue, green, red, fourth byte) are the image's
    // own: rows copy as they stand.
    bool m_direct = false;
};
} // namespace platform::x11

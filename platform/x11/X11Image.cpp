#include "X11Image.h"

#include "X11Connection.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11
{
namespace
{
// A colour channel of 8 bits placed into a visual's channel mask.
unsigned long PlaceChannel(unsigned value, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1)
        ++bits;
    const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}
} // namespace

CX11Image::CX11Image(CX11Connection& connection, int width, int height)
    : m_connection(connection), m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
    if (!(connection.ShmUsable() && CreateShared()))
        CreatePlain();
    if (m_image)
    {
        Visual* v = connection.VisualOf();
        m_direct = m_image->bits_per_pixel == 32 && m_image->byte_order == LSBFirst &&
                   v->red_mask == 0xff0000 && v->green_mask == 0xff00 && v->blue_mask == 0xff;
    }
}

CX11Image::~CX11Image()
{
    if (!m_image)
        return;
    if (m_shared)
    {
        if (!m_connection.Lost())
            XShmDetach(m_connection.display(), &m_segment);
        shmdt(m_segment.shmaddr);
    }
    else
        std::free(m_image->data);
    m_image->data = nullptr;
    XDestroyImage(m_image);
}

bool CX11Image::CreateShared()
{
    Display* d = m_connection.display();
    XImage* image = XShmCreateImage(d, m_connection.VisualOf(), m_connection.Depth(), ZPixmap, nullptr,
                                    &m_segment, m_width, m_height);
    if (!image)
        return false;
    const size_t bytes = size_t(image->bytes_per_line) * image->height;
    m_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_segment.shmid < 0)
    {
        XDestroyImage(image);
        return false;
    }
    m_segment.shmaddr = image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    m_segment.readOnly = False;
    bool attached = false;
    if (m_segment.shmaddr != reinterpret_cast<char*>(-1))
        attached = !m_connection.Trapped([&] { XShmAttach(d, &m_segment); });
    // Marked for removal at once: the segment goes when both sides detach,
    // even when this process or the server dies first.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (!attached)
    {
        // A server on another machine (or one that refuses segments): the
        // plain road from now on.
        if (m_segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        m_connection.DisableShm();
        return false;
    }
    m_image = image;
    m_shared = true;
    return true;
}

bool CX11Image::CreatePlain()
{
    Display* d = m_connection.display();
    const int pad = BitmapPad(d);
    XImage* image = XCreateImage(d, m_connection.VisualOf(), m_connection.Depth(), ZPixmap, 0, nullptr,
                                 m_width, m_height, pad, 0);
    if (!image)
        return false;
    image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line) * image->height, 1));
    if (!image->data)
    {
        XDestroyImage(image);
        return false;
    }
    m_image = image;
    return true;
}

void CX11Image::Copy(const gdi::CSurface& surface, int dx, int dy, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
    {
        const BYTE* from = surface.Pixel(left + dx, y + dy);
        if (m_direct)
        {
            std::memcpy(m_image->data + size_t(y) * m_image->bytes_per_line + size_t(left) * 4, from,
                        size_t(right - left) * 4);
            continue;
        }
        Visual* v = m_connection.VisualOf();
        for (int x = left; x < right; ++x, from += 4)
            XPutPixel(m_image, x, y,
                      PlaceChannel(from[2], v->red_mask) | PlaceChannel(from[1], v->green_mask) |
                          PlaceChannel(from[0], v->blue_mask));
    }
}

void CX11Image::Show(const gdi::CSurface& surface, int dx, int dy, const RECT* rects, int count,
                     Drawable target, GC gc)
{
    if (!m_image || m_connection.Lost())
        return;
    Display* d = m_connection.display();
    bool shown = false;
    for (int i = 0; i < count; ++i)
    {
        const RECT& rect = rects[i];
        const int left = std::max({int(rect.left), 0, -dx}), top = std::max({int(rect.top), 0, -dy});
        const int right = std::min({int(rect.right), surface.width - dx, m_width});
        const int bottom = std::min({int(rect.bottom), surface.height - dy, m_height});
        if (left >= right || top >= bottom)
            continue;
        Copy(surface, dx, dy, left, top, right, bottom);
        if (m_shared)
            XShmPutImage(d, target, gc, m_image, left, top, left, top, right - left, bottom - top, False);
        else
            XPutImage(d, target, gc, m_image, left, top, left, top, right - left, bottom - top);
        shown = true;
    }
    if (!shown)
        return;
    // The server reads a shared segment while it handles the request; once
    // it has answered, the image may be written again.
    if (m_shared)
        XSync(d, False);
    else
        XFlush(d);
}
} // namespace platform::x11

#include "ImageView.h"

#include "BandedImage.h"
#include "ImageViewHost.h"
#include "WinPaint.h"
#include "ZoomRegion.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CImageView)

BEGIN_MESSAGE_MAP(CImageView, CScrollView)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

namespace
{
int RoundHalfAway(double v)
{
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return r > 2e9 ? 2000000000 : r < -2e9 ? -2000000000 : int(r);
}

int Truncated(double v)
{
    return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : int(v);
}

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

RECT Intersection(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}
} // namespace

BOOL CImageView::PreCreateWindow(CREATESTRUCTA& cs)
{
    return CScrollView::PreCreateWindow(cs);
}

SIZE CImageView::ClientSize() const
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

SIZE CImageView::ImageSize() const
{
    CBandedImage* image = m_pHost ? m_pHost->GetImage() : nullptr;
    if (!image || !image->HasStorage())
        return SIZE{0, 0};
    return SIZE{image->GetWidth(), image->GetHeight()};
}

void CImageView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, ImageSize());
    if (m_pListener)
        m_pListener->OnZoomChanged(m_zoom);
}

double CImageView::FitZoom()
{
    const SIZE client = ClientSize(), image = ImageSize();
    return FitZoomFor(client.cx, client.cy, image.cx, image.cy);
}

POINT CImageView::GetOrigin()
{
    if (!m_bCentre)
        return POINT{0, 0};
    const SIZE client = ClientSize(), image = ImageSize();
    return CentredOrigin(client.cx, client.cy, image.cx, image.cy, m_zoom);
}

BOOL CImageView::ClientToImage(POINT& point)
{
    const POINT o = GetOrigin(), s = GetScrollPosition();
    point.x = Truncated((point.x - o.x + s.x) * (1 / m_zoom));
    point.y = Truncated((point.y - o.y + s.y) * (1 / m_zoom));
    return TRUE;
}

BOOL CImageView::ClientToImage(RECT& rect)
{
    POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
    ClientToImage(a);
    ClientToImage(b);
    rect = RECT{a.x, a.y, b.x, b.y};
    return TRUE;
}

BOOL CImageView::ImageToClient(POINT& point)
{
    const POINT o = GetOrigin(), s = GetScrollPosition();
    point.x = Truncated(point.x * m_zoom) - s.x + o.x;
    point.y = Truncated(point.y * m_zoom) - s.y + o.y;
    return TRUE;
}

void CImageView::SetZoom(double zoom, POINT* fixedPoint)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return;
    POINT imagePoint{0, 0};
    const bool fixed = fixedPoint && !(fixedPoint->x == -1 && fixedPoint->y == -1);
    if (fixed)
    {
        // The image point under the fixed point, at the previous zoom.
        imagePoint = *fixedPoint;
        ClientToImage(imagePoint);
    }
    m_zoom = zoom;
    const SIZE image = ImageSize();
    const SIZE zoomed{RoundHalfAway(image.cx * zoom), RoundHalfAway(image.cy * zoom)};
    SetScrollSizes(MM_TEXT, zoomed);
    if (fixed)
    {
        // That image point comes to the centre of the window.
        const SIZE client = ClientSize();
        const POINT s = GetScrollPosition();
        POINT c = imagePoint;
        ImageToClient(c);
        POINT scroll{c.x + s.x - client.cx / 2, c.y + s.y - client.cy / 2};
        if (scroll.x < 0 || client.cx > zoomed.cx)
            scroll.x = 0;
        if (scroll.y < 0 || client.cy > zoomed.cy)
            scroll.y = 0;
        ScrollToPosition(scroll);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_pListener)
        m_pListener->OnZoomChanged(zoom);
}

void CImageView::ZoomStep(int direction, POINT* fixedPoint)
{
    const double z = GetZoom();
    const double next = NextZoomStep(z, direction);
    if (next != GetZoom())
        SetZoom(next, fixedPoint);
}

void CImageView::OnDraw(CDC* dc)
{
    if (!dc)
        return;
    CBandedImage* image = nullptr;
    if (m_pHost)
        image = m_displayMode == 0 ? m_pHost->GetOriginal() : m_pHost->GetImage();

    const SIZE client = ClientSize();
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) ||
        !bitmap.CreateCompatibleBitmap(dc, std::max<LONG>(1, client.cx), std::max<LONG>(1, client.cy)))
        return;
    CBitmap* previousBitmap = memory.SelectObject(&bitmap);
    const RECT clientRect{0, 0, client.cx, client.cy};
    memory.FillSolidRect(&clientRect, GetSysColor(COLOR_WINDOW));
    OnPrepareDC(&memory);

    RECT clip{0, 0, 0, 0};
    dc->GetClipBox(&clip);
    if (image && image->HasStorage())
        RenderRegion(image, m_pHost->GetMask(), &memory, GetOrigin(), clip, m_pOverlay, m_overlayColor);

    dc->SetViewportOrg(0, 0);
    memory.SetViewportOrg(0, 0);
    const POINT s = GetScrollPosition();
    const RECT box{clip.left - s.x, clip.top - s.y, clip.right - s.x, clip.bottom - s.y};
    dc->BitBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, &memory, box.left, box.top,
               SRCCOPY);
    memory.SelectObject(previousBitmap);
}

void CImageView::RenderRegion(CBandedImage* image, CBandedImage* mask, CDC* dc, POINT origin,
                              const RECT& clip, CBandedImage* overlay, DWORD overlayColor)
{
    if (IsEmpty(clip) || !image || !image->HasStorage())
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    const double zoom = m_zoom;
    const RECT placement{origin.x, origin.y, origin.x + Truncated(std::ceil(w * zoom)),
                         origin.y + Truncated(std::ceil(h * zoom))};
    RECT visible = Intersection(clip, placement);
    if (IsEmpty(visible))
        return;
    visible = RECT{visible.left - origin.x, visible.top - origin.y, visible.right - origin.x,
                   visible.bottom - origin.y};
    const RECT r = Intersection(
        RECT{Truncated(std::floor(visible.left / zoom)), Truncated(std::floor(visible.top / zoom)),
             Truncated(std::ceil(visible.right / zoom)) + 1, Truncated(std::ceil(visible.bottom / zoom)) + 1},
        RECT{0, 0, w, h});
    if (IsEmpty(r))
        return;
    const SIZE client = ClientSize();
    const POINT s = GetScrollPosition();
    const RECT d{s.x, s.y, s.x + client.cx, s.y + client.cy};

    const bool hasMask = mask && mask->HasStorage();
    const bool hasOverlay = overlay && overlay->HasStorage();
    CBandedImage output;
    POINT offset{0, 0};
    bool drawn;
    m_lastComposited = PixelFormat::HasAlpha(image->GetFormat()) || hasMask || hasOverlay;
    if (!m_lastComposited)
        drawn = ZoomRegionNearest(image, r, d, zoom, &output, &offset);
    else
    {
        CBandedImage none;
        CZoomComposite layers;
        layers.mask = hasMask ? mask : nullptr;
        layers.cellSize = m_checkerSize;
        layers.checker1 = m_checker1;
        layers.checker2 = m_checker2;
        layers.selectionMatte = m_selectionMatte;
        layers.overlay = hasOverlay ? overlay : &none;
        layers.overlayColor = overlayColor;
        drawn = ZoomRegionComposite(image, r, d, zoom, &output, &offset, layers);
    }
    if (!drawn)
        return;
    const int ow = output.GetWidth(), oh = output.GetHeight();
    const RECT target{origin.x + offset.x, origin.y + offset.y, origin.x + offset.x + ow,
                      origin.y + offset.y + oh};
    // A paint that cannot draw leaves the window colour.
    output.Draw(dc->GetSafeHdc(), target, RECT{0, 0, ow, oh}, SRCCOPY).GetCode();
}

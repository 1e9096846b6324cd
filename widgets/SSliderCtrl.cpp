#include "SSliderCtrl.h"

#include "AfxResource.h"
#include "WinInput.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CSSliderCtrlSkin)

namespace
{
// The surfaces that every slider composes its face with, rebuilt at each
// paint and reallocated only when their size changes.
CDibRAW& TrackSurface()
{
    static CDibRAW surface;
    return surface;
}
CDibRAW& ThumbSurface()
{
    static CDibRAW surface;
    return surface;
}
CDibRAW& FaceSurface()
{
    static CDibRAW surface;
    return surface;
}

CSSliderCtrlSkin::CImage Raw(UINT id, int width, int height)
{
    CSSliderCtrlSkin::CImage image;
    image.width = width;
    image.height = height;
    image.pixels = LoadRawImage(id, width, height);
    return image;
}

// A surface over resource pixels, read only.
void Wrap(CDibRAW& surface, const CSSliderCtrlSkin::CImage& image)
{
    surface.Init(const_cast<DWORD*>(image.pixels), image.width, image.height, POINT{0, 0}, FALSE);
}
} // namespace

void ResetSliderSurfaces()
{
    TrackSurface().Free();
    ThumbSurface().Free();
    FaceSurface().Free();
}

BOOL CSSliderCtrlSkin::LoadFromIni(IEZSkinIni*, BOOL)
{
    return LoadDefault();
}

BOOL CSSliderCtrlSkin::LoadTrackImages()
{
    for (CSet* set : {&normal, &hot})
    {
        set->trackLeft = 1;
        set->trackRight = 2;
        set->trackTop = 5;
        set->trackBottom = 8;
    }
    normal.leftEnd = Raw(729, 15, 15);
    normal.middle = Raw(730, 15, 15);
    normal.rightEnd = Raw(731, 15, 15);
    hot.leftEnd = Raw(732, 15, 15);
    hot.middle = Raw(733, 15, 15);
    hot.rightEnd = Raw(734, 15, 15);
    for (const CSet* set : {&normal, &hot})
        if (!set->leftEnd.pixels || !set->middle.pixels || !set->rightEnd.pixels)
            return FALSE;
    return TRUE;
}

BOOL CSSliderCtrlSkin::LoadThumbImages()
{
    for (CSet* set : {&normal, &hot})
    {
        set->thumbOffset = 7;
        set->hotspotX = 6;
        set->thumbActive = RECT{0, 0, 11, 11};
    }
    normal.thumb = Raw(735, 13, 13);
    hot.thumb = Raw(736, 13, 13);
    return normal.thumb.pixels && hot.thumb.pixels;
}

BOOL CSSliderCtrlSkin::LoadTickImages()
{
    auto named = [](LPCSTR name)
    {
        CImage image;
        image.width = 20;
        image.height = 20;
        HMODULE module = AfxGetResourceHandle();
        if (HRSRC found = FindResourceA(module, name, "RAW"))
            if (SizeofResource(module, found) >= 20 * 20 * 4)
                image.pixels = static_cast<const DWORD*>(LockResource(LoadResource(module, found)));
        return image;
    };
    tickNormal = named("IDR_RAW_TICK_NORM");
    tickHot = named("IDR_RAW_TICK_HI");
    return tickNormal.pixels && tickHot.pixels;
}

BOOL CSSliderCtrlSkin::LoadDefault()
{
    const BOOL track = LoadTrackImages();
    const BOOL thumb = LoadThumbImages();
    m_loaded = TRUE; // also with an image missing: the slider then draws less
    return track && thumb;
}

BEGIN_MESSAGE_MAP(CSSliderCtrl, CSGenericCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSSliderCtrl::CSSliderCtrl()
{
    m_keepPreferredHeight = TRUE;
    CEZSkin* manager = GetSkinManager();
    manager->UseBuiltInSkin();
    manager->RegisterComponent("CSSliderCtrlSkin");
    if (CSSliderCtrlSkin* skin = Skin())
    {
        auto layout = [](const CSSliderCtrlSkin::CSet& s)
        {
            CLayout l;
            l.left = std::max({s.trackLeft, 0, static_cast<int>(s.thumbActive.left) + s.hotspotX});
            l.top = s.trackTop - std::min(0, s.thumbOffset);
            l.right = std::max(
                {s.trackRight, 0, s.thumb.width + s.hotspotX - static_cast<int>(s.thumbActive.right)});
            l.bottom = s.trackBottom -
                       std::min({0, s.leftEnd.height - s.thumb.height - s.thumbOffset, s.leftEnd.height});
            return l;
        };
        m_normalLayout = layout(skin->normal);
        m_hotLayout = layout(skin->hot);
        m_activeWidth = skin->normal.thumbActive.right - skin->normal.thumbActive.left;
        m_hotspotX = skin->normal.hotspotX;
    }
}

CSSliderCtrlSkin* CSSliderCtrl::Skin() const
{
    return dynamic_cast<CSSliderCtrlSkin*>(GetSkinManager()->GetComponent("CSSliderCtrlSkin"));
}

const CSSliderCtrlSkin::CSet* CSSliderCtrl::CurrentSet(const CLayout** layout) const
{
    CSSliderCtrlSkin* skin = Skin();
    const bool hot = m_drawState == SDS_FOCUSED || m_drawState == SDS_HOVERED;
    if (layout)
        *layout = hot ? &m_hotLayout : &m_normalLayout;
    if (!skin)
        return nullptr;
    return hot ? &skin->hot : &skin->normal;
}

SIZE CSSliderCtrl::GetPreferredSize()
{
    CSSliderCtrlSkin* skin = Skin();
    if (!skin)
        return CSGenericCtrl::GetPreferredSize();
    SIZE size = {0, 0};
    const std::pair<const CSSliderCtrlSkin::CSet*, const CLayout*> sets[2] = {
        {&skin->normal, &m_normalLayout}, {&skin->hot, &m_hotLayout}};
    for (const auto& [s, l] : sets)
    {
        size.cx = std::max<LONG>(size.cx, l->right + s->leftEnd.width + s->rightEnd.width + l->left -
                                              s->trackRight - s->trackLeft);
        size.cy =
            std::max<LONG>(size.cy, l->bottom + s->leftEnd.height + l->top - s->trackBottom - s->trackTop);
    }
    return size;
}

double CSSliderCtrl::ValueToPixel(double v) const
{
    const double p0 = m_activeWidth / 2 - m_hotspotX + m_normalLayout.left;
    const double p1 = m_hotspotX + m_size.cx - m_activeWidth / 2 - m_normalLayout.right;
    // An empty range puts every value at the first pixel.
    if (m_maximum == m_minimum)
        return p0;
    return p0 + (p1 - p0) / (m_maximum - m_minimum) * (Clamp(v) - m_minimum);
}

double CSSliderCtrl::PixelToValue(double x) const
{
    const double p0 = m_activeWidth / 2 - m_hotspotX + m_normalLayout.left;
    const double p1 = m_hotspotX + m_size.cx - m_activeWidth / 2 - m_normalLayout.right;
    if (m_maximum == m_minimum || p1 <= p0)
        return m_minimum;
    x = std::clamp(x, p0, p1);
    return (m_maximum - m_minimum) / (p1 - p0) * (x - p0) + m_minimum;
}

RECT CSSliderCtrl::ThumbRect()
{
    const CLayout* layout = nullptr;
    const CSSliderCtrlSkin::CSet* set = CurrentSet(&layout);
    if (!set)
        return RECT{0, 0, 0, 0};
    const int x = static_cast<int>(ValueToPixel(m_value)) - set->thumbActive.left - set->hotspotX;
    const int y = layout->top + set->thumbOffset - set->trackTop;
    return RECT{x, y, x + set->thumb.width, y + set->thumb.height};
}

void CSSliderCtrl::Draw(HDC dc)
{
    RECT clip;
    GetClipBox(dc, &clip);
    const CLayout* layout = nullptr;
    const CSSliderCtrlSkin::CSet* set = CurrentSet(&layout);
    if (!set || !set->thumb.pixels)
        return; // nothing to compose: the previous face stays

    CDibRAW& track = TrackSurface();
    if (set->leftEnd.pixels && set->middle.pixels && set->rightEnd.pixels)
    {
        const int width = m_size.cx - layout->right + set->trackRight - layout->left + set->trackLeft;
        const int height = set->leftEnd.height;
        track.Allocate(width, height, POINT{layout->left - set->trackLeft, layout->top - set->trackTop});
        if (track.Pixels())
        {
            CDibRAW piece;
            Wrap(piece, set->leftEnd);
            track.CopyRect(piece, RECT{0, 0, set->leftEnd.width, height}, 0);
            Wrap(piece, set->rightEnd);
            track.CopyRect(piece, RECT{width - set->rightEnd.width, 0, width, height}, 0);
            Wrap(piece, set->middle);
            track.CopyRect(piece, RECT{set->leftEnd.width, 0, width - set->rightEnd.width, height}, 1);
            track.SwapRedBlue();
        }
    }
    else
        track.Free(); // no track drawn

    CDibRAW& thumb = ThumbSurface();
    const RECT thumbRect = ThumbRect();
    thumb.Allocate(set->thumb.width, set->thumb.height, POINT{thumbRect.left, thumbRect.top});
    {
        CDibRAW image;
        Wrap(image, set->thumb);
        thumb.CopyRect(image, RECT{0, 0, set->thumb.width, set->thumb.height}, 0);
        thumb.SwapRedBlue();
    }

    CDibRAW& face = FaceSurface();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    face.Allocate(client.right, client.bottom, POINT{0, 0});
    const float opacity = GetDrawState() == SDS_DISABLED ? 0.4f : 1.0f;
    face.Composite(clip, SwapRB(m_background), opacity, FALSE, &thumb, &track,
                   static_cast<CDibRAW*>(nullptr));
    face.Draw(dc);
}

void CSSliderCtrl::Redraw()
{
    if (m_size.cx == 0 || m_size.cy == 0 || !m_hWnd)
        return;
    const RECT now = ThumbRect();
    if (IsRectEmpty(&m_lastThumb))
    {
        m_lastThumb = now;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    RECT overlap;
    if (IntersectRect(&overlap, &m_lastThumb, &now))
    {
        RECT both;
        UnionRect(&both, &m_lastThumb, &now);
        InvalidateRect(m_hWnd, &both, TRUE);
    }
    else
    {
        InvalidateRect(m_hWnd, &m_lastThumb, TRUE);
        InvalidateRect(m_hWnd, &now, TRUE);
    }
    m_lastThumb = now;
}

void CSSliderCtrl::UserSetValue(double v)
{
    SetValue(v);
    Redraw();
    NotifyChange();
}

void CSSliderCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    SetCapture();
    SetFocus();
    m_dragging = TRUE;
    const int d = point.x - static_cast<int>(ValueToPixel(m_value));
    m_grabOffset = std::abs(d) > m_activeWidth / 2 ? 0 : d;
    OnMouseMove(flags, point);
    Default();
}

void CSSliderCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    if (!m_dragging)
    {
        CSGenericCtrl::OnMouseMove(flags, point);
        return;
    }
    const int target = point.x - m_grabOffset;
    if (static_cast<int>(ValueToPixel(m_value)) == target)
        return;
    UserSetValue(PixelToValue(target));
}

void CSSliderCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!IsWindowEnabled())
        return;
    ReleaseCapture();
    m_dragging = FALSE;
    NotifyChange();
    Default();
}

BOOL CSSliderCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // One step per message, however far the wheel turned.
    UserSetValue(delta <= 0 ? GetNextDownValue() : GetNextUpValue());
    Default();
    return TRUE;
}

void CSSliderCtrl::OnKeyDown(UINT ch, UINT repeat, UINT)
{
    if (!IsWindowEnabled())
    {
        Default();
        return;
    }
    const double page = (m_maximum - m_minimum) * m_pagePercent / 100;
    double v;
    switch (ch)
    {
    case VK_PRIOR:
        v = m_value - page;
        break;
    case VK_NEXT:
        v = m_value + page;
        break;
    case VK_END:
        v = m_maximum;
        break;
    case VK_HOME:
        v = m_minimum;
        break;
    case VK_LEFT:
    case VK_UP:
        v = GetNextDownValue();
        break;
    case VK_RIGHT:
    case VK_DOWN:
        v = GetNextUpValue();
        break;
    default:
        PostKeyToParent(ch, repeat);
        return;
    }
    UserSetValue(v);
    Default();
}

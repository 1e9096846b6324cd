#include "TCButton.h"

#include "ApplyRowOp.h"
#include "BlendModes.h"
#include "Getdib.h"
#include "PngResource.h"
#include "RowOpDefLayerBlend.h"
#include "Utf8.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cwchar>

CTCButton::CTCButton()
{
    EnableButtonThemes(true);
}

CTCButton::~CTCButton()
{
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
}

BEGIN_MESSAGE_MAP(CTCButton, CXPButton)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CCoreResult CTCButton::LoadImage(UINT resourceId)
{
    return CCoreResult::Make(LoadPngResource(resourceId, &m_image));
}

CCoreResult CTCButton::LoadPressedImage(UINT resourceId)
{
    return CCoreResult::Make(LoadPngResource(resourceId, &m_pressedImage));
}

void CTCButton::SizeToImage(BOOL keep)
{
    m_keepSize = keep;
    if (!m_hWnd || !m_image.HasStorage())
        return;
    RECT r;
    GetWindowRect(&r);
    POINT corner{r.left, r.top};
    if (HWND parent = ::GetParent(m_hWnd))
        ::ScreenToClient(parent, &corner);
    MoveWindow(corner.x, corner.y, m_image.GetWidth() + m_marginX, m_image.GetHeight() + m_marginY, FALSE);
}

void CTCButton::SetToolTip(UINT stringId)
{
    m_toolTipId = stringId;
    m_toolTipText.Empty();
    m_toolTipEnabled = 1;
    m_toolTip.Create(this);
}

void CTCButton::SetCaption(LPCWSTR caption)
{
    std::wcsncpy(m_caption, caption ? caption : L"", 127);
    m_caption[127] = 0;
}

void CTCButton::OnMouseMove(UINT flags, CPoint point)
{
    if (m_hoverTimer == 0)
        m_hoverTimer = static_cast<int>(SetTimer(IDT_TIP_HOVER, 500));
    CXPButton::OnMouseMove(flags, point);
}

void CTCButton::OnTimer(UINT_PTR id)
{
    ToolTipHoverTick(*this, m_toolTip, m_toolTipEnabled != 0, m_hoverTimer, IDT_TIP_HOVER, id,
                     [this](POINT screen)
                     {
                         if (m_toolTipId)
                             m_toolTip.SetTextFromResource(screen, m_toolTipId);
                         else
                             m_toolTip.SetText(screen, m_toolTipText.GetString());
                     });
    Default();
}

void CTCButton::OnKillFocus(CWnd*)
{
    ToolTipFocusLost(*this, m_toolTip, m_toolTipEnabled != 0, m_hoverTimer, IDT_TIP_HOVER);
    Default();
}

void CTCButton::DrawFlatFrame(HDC dc, int state, const RECT& rect, BOOL focus)
{
    bool border;
    COLORREF colour = RGB(60, 60, 60);
    if (state == PBS_NORMAL)
    {
        border = focus != FALSE;
        colour = RGB(135, 176, 126);
    }
    else if (state == PBS_HOT || state == PBS_PRESSED || state == PBS_DEFAULTED)
        border = true;
    else
        border = focus != FALSE;
    if (border)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (state == PBS_HOT || state == PBS_PRESSED || state == PBS_DEFAULTED)
    {
        const RECT in{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        const int h = in.bottom - in.top;
        for (int i = 0; i < h; ++i)
        {
            const int level = 180 + (40 * i) / h;
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(level, level, level));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, in.left, in.top + i, nullptr);
            LineTo(dc, in.right, in.top + i);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
}

void CTCButton::DrawBevelFrame(HDC dc, int state, const RECT& rect)
{
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
    HPEN middle = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, white);
    auto line = [dc](HPEN pen, std::initializer_list<POINT> points)
    {
        SelectObject(dc, pen);
        Polyline(dc, points.begin(), static_cast<int>(points.size()));
    };
    int l = rect.left + 1, t = rect.top + 1, r = rect.right - 1, b = rect.bottom - 1;
    const bool sunken = state == PBS_PRESSED || state == PBS_DEFAULTED;
    line(sunken ? dark : white, {{l, b - 1}, {l, t + 2}, {l + 2, t}, {r - 1, t}});
    line(sunken ? white : dark, {{l, b}, {r - 2, b}, {r, b - 2}, {r, t - 1}});
    ++l, ++t, --r, --b;
    if (sunken)
    {
        line(middle, {{l, b}, {l, t + 2}, {l + 2, t}, {r + 1, t}});
        line(middle, {{l, t + 1}, {l + 1, t}});
    }
    else
    {
        line(middle, {{l, b}, {r - 1, b}, {r, b - 1}, {r, t - 1}});
        line(middle, {{r - 2, b}, {r, b - 2}});
    }
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(middle);
    DeleteObject(white);
}

void CTCButton::ComposeImage(HDC memory, HBITMAP bitmap, int)
{
    try
    {
        // The captured background and frame, as an opaque RGBA8 canvas.
        CBandedImage canvas;
        if (CreateImageFromBitmap(bitmap, nullptr, &canvas).Failed())
            return;
        const CColorValue white(255, 255, 255, 255);
        CBandedImage opaque;
        if (opaque.CreateRgba8(canvas.GetWidth(), canvas.GetHeight(), &white).Failed() ||
            opaque.SetChannelView(CHANNEL_RGB, VIEW_ACCESS_WRITE).Failed())
            return;
        const bool copied = CBandedImage::CopyPixels(opaque, canvas).Succeeded();
        if (opaque.SetChannelView(CHANNEL_NONE).Failed() || !copied || canvas.MoveFrom(opaque).Failed())
            return;

        // Frame style 3 shows the pressed image while pressed (nothing when
        // there is none); every other case the normal image.
        CBandedImage& source = (m_frameStyle == TCB_FRAME_NONE && m_pressed) ? m_pressedImage : m_image;
        if (source.HasStorage())
        {
            // The image centred, moved by (1, 1) while pressed unless it has
            // no frame; a larger image is clipped to the canvas, its source
            // rectangle shifted alike.
            RECT target{(canvas.GetWidth() - m_image.GetWidth()) / 2,
                        (canvas.GetHeight() - m_image.GetHeight()) / 2, 0, 0};
            if (m_pressed && m_frameStyle != TCB_FRAME_NONE)
                OffsetRect(&target, 1, 1);
            target.right = target.left + source.GetWidth();
            target.bottom = target.top + source.GetHeight();
            const RECT whole{0, 0, canvas.GetWidth(), canvas.GetHeight()};
            RECT clipped;
            if (IntersectRect(&clipped, &target, &whole))
            {
                const RECT from{clipped.left - target.left, clipped.top - target.top,
                                clipped.right - target.left, clipped.bottom - target.top};
                RECT inCanvas = clipped;
                OffsetRect(&inCanvas, canvas.GetBounds().left, canvas.GetBounds().top);
                CBandedImage view;
                if (view.ShareSubRect(canvas, inCanvas).Succeeded())
                {
                    const bool enabled = IsWindowEnabled();
                    BlendMode mode = enabled ? BLEND_NORMAL : 20;
                    if (m_frameStyle != TCB_FRAME_THEMED && m_pressed)
                        mode = 7;
                    CRowOpDefLayerBlend blend(mode);
                    blend.SetOpacity(!enabled ? 100 : (m_hover || m_pressed) ? 255 : 200);
                    ApplyRowOp(&blend, &view, &source, nullptr, &from, nullptr);
                }
            }
        }
        canvas
            .DrawAt(memory, 0, 0, canvas.GetWidth(), canvas.GetHeight(), 0, 0, canvas.GetWidth(),
                    canvas.GetHeight())
            .GetCode();
    }
    catch (const CCoreError&)
    {
        // A failing step of the imaging core leaves the background and frame
        // that the context already holds.
    }
}

void CTCButton::DrawCaption(HDC dc, const RECT& client)
{
    HFONT font = CreateFontA(m_smallCaption ? 20 : 24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                             "Microsoft Sans Serif");
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, m_hover ? RGB(51, 51, 51) : RGB(85, 85, 85));
    std::u32string wide;
    for (const WCHAR* c = m_caption; *c; ++c)
        wide.push_back(static_cast<char32_t>(*c));
    const std::string narrow = platform::Utf8FromWide(wide);
    SIZE extent{};
    GetTextExtentPoint32A(dc, narrow.c_str(), static_cast<int>(narrow.size()), &extent);
    RECT r = client;
    OffsetRect(&r, 0, ((client.bottom - client.top) - extent.cy) / 2);
    if (m_pressed)
        OffsetRect(&r, 2, 2);
    DrawTextW(dc, m_caption, -1, &r, DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (font)
        DeleteObject(font);
}

void CTCButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    int state;
    if (item->itemState & ODS_DISABLED)
        state = PBS_DISABLED;
    else if ((m_toggled && m_toggle) || m_pressed)
        state = PBS_PRESSED;
    else if (m_hover)
        state = PBS_HOT;
    else
        state = PBS_NORMAL;
    if (!m_image.HasStorage())
    {
        CXPButton::DrawItem(item);
        return;
    }
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(item->hDC);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(item->hDC, width, height) : nullptr;
    if (!bitmap)
    {
        if (memory)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // The parent paints its own background, as it lies under the button.
    RECT window;
    GetWindowRect(&window);
    HWND parent = ::GetParent(m_hWnd);
    POINT corner{window.left, window.top};
    if (parent)
        ::ScreenToClient(parent, &corner);
    SetViewportOrgEx(memory, -corner.x, -corner.y, nullptr);
    if (parent)
        ::SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
    SetViewportOrgEx(memory, 0, 0, nullptr);

    const BOOL focus = (item->itemState & ODS_FOCUS) ? TRUE : FALSE;
    switch (m_frameStyle)
    {
    case TCB_FRAME_THEMED:
        DrawButtonFace(memory, state, item->rcItem, focus);
        break;
    case TCB_FRAME_FLAT:
        if (state != PBS_HOT)
            DrawFlatFrame(memory, state, item->rcItem, focus);
        break;
    case TCB_FRAME_BEVEL:
        DrawBevelFrame(memory, state, item->rcItem);
        break;
    default:
        break;
    }
    ComposeImage(memory, bitmap, state);
    BitBlt(item->hDC, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (m_caption[0])
        DrawCaption(item->hDC, client);
}

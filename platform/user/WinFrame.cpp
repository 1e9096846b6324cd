// The frames that the system draws around windows: borders, dialog frames,
// the caption with its title, client and static edges, and the scroll bars
// of WS_VSCROLL and WS_HSCROLL windows, in the system colours.
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "RectList.h"
#include "Utf8.h"
#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowDC.h"
#include "WindowSystem.h"

#include <string>

using namespace platform::ws;

namespace
{
// Draws a caption's title, on one line, centred vertically.
void DrawCaptionTitle(HDC dc, const std::string& title, RECT rect)
{
    std::u32string wide = platform::WideFromUtf8(title);
    std::basic_string<WCHAR> text(wide.begin(), wide.end());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

class CFramePainter
{
  public:
    CFramePainter(const WindowPtr& window, const CRectList& visible, const gdi::CSurface& surface, HWND top)
        : m_visible(visible), m_surface(surface), m_top(top)
    {
        (void)window;
    }

    void Fill(const RECT& rect, int color)
    {
        CRectList parts = m_visible;
        Intersect(parts, rect);
        for (const RECT& part : parts)
        {
            gdi::FillSurfaceRect(m_surface, part, GetSysColor(color));
            NoteSurfaceChanged(m_top, part);
        }
    }

    // A one-pixel edge: the first colour along the top and left, the second
    // along the bottom and right.
    void Edge(RECT& r, int topLeft, int bottomRight)
    {
        Fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
        Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
        Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }

    // A raised button face (scroll-bar arrows and thumbs).
    void Button(RECT r)
    {
        Edge(r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        Edge(r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        Fill(r, COLOR_BTNFACE);
    }

  private:
    const CRectList& m_visible;
    const gdi::CSurface& m_surface;
    HWND m_top;
};

void DrawScrollBar(CFramePainter& painter, const RECT& bar, bool vertical)
{
    painter.Fill(bar, COLOR_SCROLLBAR);
    int size = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    int arrow = std::min(size, length / 2);
    if (vertical)
    {
        painter.Button(RECT{bar.left, bar.top, bar.right, bar.top + arrow});
        painter.Button(RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom});
    }
    else
    {
        painter.Button(RECT{bar.left, bar.top, bar.left + arrow, bar.bottom});
        painter.Button(RECT{bar.right - arrow, bar.top, bar.right, bar.bottom});
    }
}
// The title in the caption bar (surface coordinates).
void DrawCaptionText(const WindowPtr& window, const RECT& caption, const RECT& whole, bool active)
{
    if (window->text.empty())
        return;
    HDC dc = GetWholeWindowDC(window->hwnd);
    if (!dc)
        return;
    RECT text = caption;
    OffsetRect(&text, -whole.left, -whole.top);
    text.left += 4;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawCaptionTitle(dc, window->text, text);
    SelectObject(dc, old);
    ReleaseDC(window->hwnd, dc);
}
} // namespace

namespace platform::ws
{
LRESULT DefaultErase(const WindowPtr& window, HDC dc)
{
    HBRUSH brush = window->windowClass->background;
    RECT box;
    if (!brush || !dc || GetClipBox(dc, &box) == ERROR)
        return 0;
    FillRect(dc, &box, brush);
    return 1;
}

void DrawFrame(const WindowPtr& window)
{
    WindowPtr top = TopLevelOf(window);
    gdi::CSurface surface;
    if (!top || !platform::GetTopLevelSurface(top->hwnd, &surface))
        return;
    RECT whole;
    GetWindowRect(window->hwnd, &whole);
    OffsetRect(&whole, -top->rect.left, -top->rect.top);
    POINT origin = ClientOrigin(window);
    SIZE size = ClientSize(*window);
    RECT client{origin.x - top->rect.left, origin.y - top->rect.top, 0, 0};
    client.right = client.left + size.cx;
    client.bottom = client.top + size.cy;
    CRectList visible = VisibleRegionOf(window, true);
    Subtract(visible, client);
    if (visible.empty())
        return;
    CFramePainter painter(window, visible, surface, top->hwnd);

    RECT r = whole;
    DWORD style = window->style, exStyle = window->exStyle;
    bool dialogFrame = (style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME);
    if (dialogFrame)
    {
        painter.Edge(r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        painter.Edge(r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        int rest = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER) - 2;
        for (int i = 0; i < rest; ++i)
            painter.Edge(r, COLOR_BTNFACE, COLOR_BTNFACE);
    }
    else if (style & WS_BORDER)
        painter.Edge(r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        RECT caption{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
        bool active = window->queue && window->queue->active == window->hwnd;
        painter.Fill(RECT{caption.left, caption.bottom - 1, caption.right, caption.bottom}, COLOR_BTNFACE);
        caption.bottom -= 1;
        painter.Fill(caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        DrawCaptionText(window, caption, whole, active);
        r.top = caption.bottom + 1;
    }
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        painter.Edge(r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        painter.Edge(r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (exStyle & WS_EX_STATICEDGE)
        painter.Edge(r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    const DWORD bars = FrameScrollBars(*window);
    bool vertical = (bars & WS_VSCROLL) != 0, horizontal = (bars & WS_HSCROLL) != 0;
    if (vertical)
        DrawScrollBar(painter, RECT{client.right, client.top, r.right, client.bottom}, true);
    if (horizontal)
        DrawScrollBar(painter, RECT{client.left, client.bottom, client.right, r.bottom}, false);
    if (vertical && horizontal)
        painter.Fill(RECT{client.right, client.bottom, r.right, r.bottom}, COLOR_BTNFACE);
}
} // namespace platform::ws

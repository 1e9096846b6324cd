#include "SGroupBoxCtrl.h"

#include "SGenericCtrl.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

BEGIN_MESSAGE_MAP(CSGroupBoxCtrl, CWnd)
AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self->OnSysColorChange())
// A frame lets the pointer through to the controls inside it.
AFX_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, args.result = HTTRANSPARENT)
END_MESSAGE_MAP()

COLORREF CSGroupBoxCtrl::DarkenedShadow(COLORREF shadow)
{
    return RGB(std::max(0, GetRValue(shadow) - 10), std::max(0, GetGValue(shadow) - 10),
               std::max(0, GetBValue(shadow) - 20));
}

CSGroupBoxCtrl::CSGroupBoxCtrl()
    : m_fillColor(GetSysColor(COLOR_BTNFACE)), m_frameColor(DarkenedShadow(GetSysColor(COLOR_BTNSHADOW)))
{
}

void CSGroupBoxCtrl::PreSubclassWindow()
{
    GetWindowTextW(m_hWnd, m_caption, 256);
    SetWindowTextW(m_hWnd, L"");
}

RECT CSGroupBoxCtrl::CaptionRect(const RECT& client, SIZE extent) const
{
    RECT c = client;
    const int tw = extent.cx + 2;
    switch (m_captionPosition)
    {
    case 0:
        c.left = client.left + 16;
        c.right = c.left + tw + 1;
        c.bottom = client.top + extent.cy + 1;
        break;
    case 1:
        c.right = client.right - 16;
        c.left = c.right - tw + 1;
        c.bottom = client.top + extent.cy + 1;
        break;
    case 2:
        c.bottom = client.bottom - 16;
        c.top = c.bottom - tw;
        c.left = -7;
        c.right = extent.cy - 6;
        break;
    case 3:
        c.top = client.top + 20;
        c.bottom = c.top + tw + 1;
        c.left = -7;
        c.right = extent.cy - 6;
        break;
    }
    return c;
}

void CSGroupBoxCtrl::Paint(HDC dc)
{
    const int r = m_radius;
    HPEN pen = CreatePen(PS_SOLID, 1, m_frameColor);
    HBRUSH brush = CreateSolidBrush(m_fillColor);
    const bool upright = m_captionPosition == 2 || m_captionPosition == 3;
    HFONT font = CreateSkinFont(upright ? 900 : 0);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, m_caption, static_cast<int>(wcslen(m_caption)), &extent);

    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT f = client;
    f.left += 1;
    f.top += 1 + 6;
    f.right -= 1;
    f.bottom -= 1;
    const RECT c = CaptionRect(client, extent);

    auto line = [dc](int x0, int y0, int x1, int y1)
    {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
    };
    line(f.left + r, f.top, f.right - r + 1, f.top);
    line(f.left, f.top + r, f.left, f.bottom - r + 1);
    line(f.right, f.top + r, f.right, f.bottom - r + 1);
    line(f.left + r, f.bottom, f.right - r + 1, f.bottom);

    auto mix = [](COLORREF p, COLORREF q, double t)
    {
        auto ch = [t](int a, int b) { return static_cast<int>(a * t + b * (1 - t)); };
        return RGB(ch(GetRValue(p), GetRValue(q)), ch(GetGValue(p), GetGValue(q)),
                   ch(GetBValue(p), GetBValue(q)));
    };
    for (int i = 1; i <= r - 1; ++i)
    {
        const double d = std::sqrt(static_cast<double>(r * r - i * i));
        const int x = static_cast<int>(d);
        const double p = d - x;
        if (p < 0.9)
        {
            const COLORREF a = mix(m_fillColor, m_frameColor, p);
            SetPixel(dc, f.left + r - i, f.top + r - x, a);
            SetPixel(dc, f.right - r + i, f.top + r - x, a);
            SetPixel(dc, f.right - r + i, f.bottom - r + x, a);
            SetPixel(dc, f.left + r - i, f.bottom - r + x, a);
            SetPixel(dc, f.left + r - x, f.top + r - i, a);
            SetPixel(dc, f.right - r + x, f.top + r - i, a);
            SetPixel(dc, f.right - r + x, f.bottom - r + i, a);
            SetPixel(dc, f.left + r - x, f.bottom - r + i, a);
        }
        if (p > 0.1)
        {
            const COLORREF b = mix(m_frameColor, m_fillColor, p);
            SetPixel(dc, f.left + r - i, f.top + r - x - 1, b);
            SetPixel(dc, f.right - r + i, f.top + r - x - 1, b);
            SetPixel(dc, f.right - r + i, f.bottom - r + x + 1, b);
            SetPixel(dc, f.left + r - i, f.bottom - r + x + 1, b);
            SetPixel(dc, f.left + r - x - 1, f.top + r - i, b);
            SetPixel(dc, f.right - r + x + 1, f.top + r - i, b);
            SetPixel(dc, f.right - r + x + 1, f.bottom - r + i, b);
            SetPixel(dc, f.left + r - x - 1, f.bottom - r + i, b);
        }
    }

    const int oldMode = SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &c, brush);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (upright)
        TextOutW(dc, c.left, c.bottom - 2, m_caption, static_cast<int>(wcslen(m_caption)));
    else
        TextOutW(dc, c.left, c.top, m_caption, static_cast<int>(wcslen(m_caption)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(font);
    DeleteObject(brush);
}

void CSGroupBoxCtrl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    Paint(dc);
    EndPaint(m_hWnd, &paint);
}

void CSGroupBoxCtrl::OnSysColorChange()
{
    // A system colour change takes the plain shadow colour, without the
    // darkening of the first one.
    m_fillColor = GetSysColor(COLOR_BTNFACE);
    m_frameColor = GetSysColor(COLOR_BTNSHADOW);
    Default();
}

#include "SGraphCtrl.h"

#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CSGraphCtrlSkin)

namespace
{
// The graph type the next curve control takes when its window is created.
int g_nextGraphType = GRAPH_LOGISTIC;

// The surfaces all curve controls compose with.
CDibRAW& BackgroundSurface()
{
    static CDibRAW surface;
    return surface;
}
CDibRAW& FaceSurface()
{
    static CDibRAW surface;
    return surface;
}
} // namespace

void ResetGraphState()
{
    g_nextGraphType = GRAPH_LOGISTIC;
    BackgroundSurface().Free();
    FaceSurface().Free();
}

BOOL CSGraphCtrlSkin::LoadFromIni(IEZSkinIni*, BOOL)
{
    return LoadDefault();
}

BOOL CSGraphCtrlSkin::LoadDefault()
{
    ++loadCount;
    size737 = SIZE{48, 48};
    size738 = SIZE{48, 48};
    image737 = LoadRawImage(737, 48, 48);
    image738 = LoadRawImage(738, 48, 48);
    if (!image737 || !image738)
        return FALSE;
    m_loaded = TRUE;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CSGraphCtrl, CWnd)
AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
END_MESSAGE_MAP()

CSGraphCtrl::CSGraphCtrl() : m_background(GetSysColor(COLOR_BTNFACE))
{
    CEZSkin* manager = GetSkinManager();
    manager->UseBuiltInSkin();
    manager->RegisterComponent("CSGraphCtrlSkin");
}

void CSGraphCtrl::SetNextGraphType(int type)
{
    g_nextGraphType = type;
}

int CSGraphCtrl::GetNextGraphType()
{
    return g_nextGraphType;
}

CSGraphCtrlSkin* CSGraphCtrl::Skin() const
{
    return dynamic_cast<CSGraphCtrlSkin*>(GetSkinManager()->GetComponent("CSGraphCtrlSkin"));
}

BOOL CSGraphCtrl::CreateFromPlaceholder(UINT id, CWnd* dialog)
{
    RECT rect;
    HWND placeholder = FindPlaceholder(dialog, id, &rect);
    if (!placeholder)
        return FALSE;
    HWND previous = nullptr;
    if (!ReplacePlaceholder(placeholder, rect, dialog, id, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, &previous))
        return FALSE;
    ShowInPlace(previous, GetPreferredSize());
    m_graphType = g_nextGraphType;
    return TRUE;
}

SIZE CSGraphCtrl::GetPreferredSize()
{
    if (CSGraphCtrlSkin* skin = Skin())
        return SIZE{std::max(skin->size737.cx, skin->size738.cx),
                    std::max(skin->size737.cy, skin->size738.cy)};
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    return SIZE{client.right, client.bottom};
}

double CSGraphCtrl::CurveValue(int type, double x, double t)
{
    if (type == GRAPH_GAUSSIAN)
        return std::exp(x * x / -20.0) * (0.8 * t + 0.2);
    return 1.0 / (1.0 + std::exp(-(10.0 * std::pow(t / 1.2, 3.5) + 0.2) * x));
}

double CSGraphCtrl::RangePosition() const
{
    // An empty range would divide by zero: the curve then shows its start.
    if (m_maximum == m_minimum)
        return 0.0;
    return (m_value - m_minimum) / (m_maximum - m_minimum);
}

void CSGraphCtrl::Draw(HDC dc)
{
    RECT clip;
    GetClipBox(dc, &clip);
    const SIZE size = GetPreferredSize();
    CSGraphCtrlSkin* skin = Skin();
    CDibRAW& background = BackgroundSurface();
    background.Allocate(size.cx, size.cy, POINT{0, 0});
    if (!background.Pixels())
        return;
    if (skin && skin->image738)
    {
        CDibRAW image(const_cast<DWORD*>(skin->image738), skin->size738.cx, skin->size738.cy, POINT{0, 0},
                      FALSE);
        background.CopyRect(image, RECT{0, 0, size.cx, size.cy}, 0);
    }
    else
        background.Fill(m_background);
    background.SwapRedBlue();

    CDibRAW& face = FaceSurface();
    face.Allocate(size.cx, size.cy, POINT{0, 0});
    const float opacity = IsWindowEnabled() ? 1.0f : 0.4f;
    face.Composite(clip, SwapRB(GetSysColor(COLOR_BTNFACE)), opacity, FALSE, &background,
                   static_cast<CDibRAW*>(nullptr));
    DrawCurve(face);
    face.Draw(dc);
}

void CSGraphCtrl::DrawCurve(CDibRAW& surface)
{
    const SIZE size = GetPreferredSize();
    const int w = size.cx;
    const int h = size.cy;
    const DWORD colour = SwapRB(m_curveColor);
    const float a = IsWindowEnabled() ? 1.0f : 0.4f;
    surface.DrawLine(0, h / 2, w - 1, h / 2, colour, TRUE, a / 3);
    surface.DrawLine(0, 6, w - 1, 6, colour, TRUE, a / 3);
    surface.DrawLine(0, h - 7, w - 1, h - 7, colour, TRUE, a / 3);
    surface.DrawLine(w / 2, 0, w / 2, h - 1, colour, TRUE, a / 3);

    const double t = RangePosition();
    double previous = 0.0;
    for (int i = 0; i < w; ++i)
    {
        const double y = CurveValue(m_graphType, i - w / 2, t) * (h - 13);
        const double row = h - 1 - y - 6;
        if (i > 0 && std::fabs(previous - y) > 0.75)
        {
            const double s = previous > y ? h - 0.5 - previous - 6 : h - 1.5 - previous - 6;
            surface.DrawLine(i - 1, s, i, row, colour, FALSE, a);
        }
        else
            surface.DrawPoint(i, row, colour, a);
        previous = y;
    }
}

void CSGraphCtrl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    Draw(dc);
    EndPaint(m_hWnd, &paint);
}

#include "XPButton.h"

#include "WinInput.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinWindow.h"

CButtonTheme& GetButtonTheme()
{
    // The buttons' theme state: loaded by the first image button, kept for
    // the life of the process.
    static CButtonTheme theme;
    return theme;
}

bool LoadUxTheme()
{
    CButtonTheme& theme = GetButtonTheme();
    if (theme.module)
        return theme.enabled;
    theme.module = LoadLibraryA("UxTheme.dll");
    if (!theme.module)
    {
        theme.enabled = false;
        return false;
    }
    theme.openThemeData = reinterpret_cast<PFN_OpenThemeData>(GetProcAddress(theme.module, "OpenThemeData"));
    theme.closeThemeData =
        reinterpret_cast<PFN_CloseThemeData>(GetProcAddress(theme.module, "CloseThemeData"));
    theme.drawThemeBackground =
        reinterpret_cast<PFN_DrawThemeBackground>(GetProcAddress(theme.module, "DrawThemeBackground"));
    theme.enabled = true;
    return true;
}

void EnableButtonThemes(bool enable)
{
    CButtonTheme& theme = GetButtonTheme();
    if (!enable)
    {
        theme.enabled = false;
        return;
    }
    if (!theme.module)
        LoadUxTheme();
    theme.enabled = theme.module != nullptr;
}

void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    auto fill = [dc](int l, int t, int w, int h, COLORREF c)
    {
        if (w <= 0 || h <= 0)
            return;
        HBRUSH brush = CreateSolidBrush(c);
        RECT band{l, t, l + w, t + h};
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    fill(r.left, r.top, w - 1, 1, topLeft);
    fill(r.left, r.top, 1, h - 1, topLeft);
    fill(r.right - 1, r.top, 1, h, bottomRight);
    fill(r.left, r.bottom - 1, w, 1, bottomRight);
}

namespace
{
// The window the theme is opened for: the main window of the class
// library's current thread, which the plug-in never sets (its dialogs are
// modal on the host's thread), so there is none.
HWND ThemeWindow()
{
    return nullptr;
}
} // namespace

void DrawButtonFace(HDC dc, int state, const RECT& rect, BOOL focus)
{
    CButtonTheme& theme = GetButtonTheme();
    if (theme.enabled && theme.openThemeData && theme.drawThemeBackground && theme.closeThemeData)
    {
        if (HTHEME handle = theme.openThemeData(ThemeWindow(), L"BUTTON"))
        {
            theme.drawThemeBackground(handle, dc, 1, state, &rect, nullptr);
            theme.closeThemeData(handle);
            return;
        }
    }
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    if (state == PBS_PRESSED)
    {
        Draw3dRect(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Draw3dRect(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    else
    {
        Draw3dRect(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Draw3dRect(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    if (focus)
    {
        RECT f{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(dc, &f);
    }
}

BEGIN_MESSAGE_MAP(CXPButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
ON_WM_CANCELMODE()
ON_WM_ENABLE()
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CXPButton::PreSubclassWindow()
{
    // A default push button and the check boxes toggle; a plain push button
    // does not.
    if (GetStyle() & 3)
        m_toggle = 1;
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CXPButton::Redraw()
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

void CXPButton::OnLButtonDown(UINT, CPoint)
{
    m_pressed = m_tracking = m_hover = 1;
    if (!m_capture)
    {
        SetCapture();
        m_capture = 1;
    }
    Redraw();
    Default();
}

void CXPButton::OnLButtonDblClk(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}

void CXPButton::OnMouseMove(UINT flags, CPoint point)
{
    POINT screen = point;
    ClientToScreen(&screen);
    bool changed = false;
    bool redrawn = false;
    if (::WindowFromPoint(screen) == m_hWnd)
    {
        if (!m_hover)
        {
            m_hover = 1;
            changed = true;
        }
        if ((flags & MK_LBUTTON) && !m_pressed && m_tracking)
        {
            m_pressed = 1;
            changed = true;
        }
        if (!m_capture)
        {
            SetCapture();
            m_capture = 1;
            Redraw();
            redrawn = true;
        }
    }
    else
    {
        if (flags & MK_LBUTTON)
        {
            if (m_pressed)
            {
                m_pressed = 0;
                changed = true;
            }
        }
        else if (m_hover)
        {
            m_hover = 0;
            changed = true;
        }
        if (m_capture && (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == 0)
        {
            ReleaseCapture();
            m_capture = 0;
            Redraw();
            redrawn = true;
        }
    }
    if (changed && !redrawn)
        Redraw();
    Default();
}

void CXPButton::OnLButtonUp(UINT, CPoint point)
{
    // Only a press that began on this button counts: a release that arrives
    // without one (the press was elsewhere) changes nothing and sends nothing.
    const bool began = m_tracking != 0;
    m_pressed = m_tracking = m_hover = 0;
    RECT client;
    GetClientRect(&client);
    const bool inside = PtInRect(&client, point) != FALSE;
    if (began && m_toggle && inside)
        m_toggled = !m_toggled;
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_capture)
    {
        m_capture = 0;
        ReleaseCapture();
    }
    if (began && inside)
        ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(m_hWnd, GWLP_ID)), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
}

void CXPButton::OnKillFocus(CWnd*)
{
    Default();
    if (m_capture)
    {
        m_capture = 0;
        ReleaseCapture();
    }
    m_pressed = m_tracking = m_hover = 0;
    Redraw();
}

void CXPButton::OnCancelMode()
{
    Default();
    if (m_capture)
    {
        m_capture = 0;
        ReleaseCapture();
        m_pressed = m_tracking = m_hover = 0;
        Redraw();
    }
}

void CXPButton::OnEnable(BOOL enable)
{
    if (!enable)
    {
        m_pressed = m_tracking = m_hover = 0;
        if (m_capture)
        {
            m_capture = 0;
            ReleaseCapture();
        }
    }
    Default();
}

LRESULT CXPButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    m_toggled = static_cast<int>(wParam);
    Redraw();
    return Default();
}

LRESULT CXPButton::OnEraseBkgnd(WPARAM, LPARAM)
{
    return TRUE;
}

LRESULT CXPButton::OnPaint(WPARAM, LPARAM)
{
    platform::PaintOwnerDrawButton(m_hWnd, [this](DRAWITEMSTRUCT& item) { DrawItem(&item); });
    return 0;
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    int state;
    if (item->itemState & ODS_DISABLED)
        state = PBS_DISABLED;
    else if ((m_toggled && m_toggle) || m_pressed)
        state = PBS_PRESSED;
    else if (m_hover)
        state = PBS_HOT;
    else if (item->itemState & ODS_FOCUS)
        state = PBS_DEFAULTED;
    else
        state = PBS_NORMAL;
    HDC dc = item->hDC;
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawButtonFace(dc, state, item->rcItem, (item->itemState & ODS_FOCUS) ? TRUE : FALSE);

    char text[512] = {};
    GetWindowText(text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT measured = client;
    DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_CENTER | DT_VCENTER);
    const int dx = ((client.right - client.left) - (measured.right - measured.left)) / 2;
    const int dy = ((client.bottom - client.top) - (measured.bottom - measured.top)) / 2;
    OffsetRect(&measured, dx, dy);
    DrawTextA(dc, text, -1, &measured, DT_CENTER | DT_VCENTER);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

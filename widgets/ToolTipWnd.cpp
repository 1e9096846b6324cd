#include "ToolTipWnd.h"

#include "AfxResource.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinWindow.h"

namespace
{
// The popup's window class: saves the bits under it, no cursor, background
// or icon of its own.
constexpr char kToolTipClass[] = "OrbrynMultiLineToolTip";
constexpr UINT kClassStyles = 0x4800; // CS_SAVEBITS | CS_GLOBALCLASS

bool RegisterToolTipClass()
{
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA wc{};
    wc.style = kClassStyles;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kToolTipClass;
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}
} // namespace

BEGIN_MESSAGE_MAP(CToolTipWnd, CWnd)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

BOOL CToolTipWnd::Create(CWnd* owner)
{
    if (!RegisterToolTipClass())
        return FALSE;
    m_owner = owner;
    return CreateEx(WS_EX_TOOLWINDOW, kToolTipClass, "MultiLine ToolTip Wnd", WS_POPUP | WS_BORDER, 0, 0, 0,
                    0, owner ? owner->m_hWnd : nullptr, nullptr);
}

HFONT CToolTipWnd::ToolTipFont() const
{
    // The class library keeps no tooltip control of its own here, so the
    // context's default font is used for measuring and painting alike.
    return nullptr;
}

void CToolTipWnd::SetTextFromResource(POINT point, UINT stringId)
{
    m_text.Empty();
    m_stringId = stringId;
    m_wideText[0] = 0;
    m_wideLength = LoadStringW(AfxGetResourceHandle(), stringId, m_wideText, 512);
    if (m_wideLength < 0)
        m_wideLength = 0;
    Place(point);
}

void CToolTipWnd::SetText(POINT point, LPCSTR text)
{
    m_text = text ? text : "";
    Place(point);
}

void CToolTipWnd::Place(POINT point)
{
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    const int wv = GetSystemMetrics(SM_CXVIRTUALSCREEN), hv = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_drawFlags = DT_NOPREFIX | DT_NOCLIP | DT_VCENTER;
    m_textRect = RECT{};
    // A window that has never been shown has no surface yet: the screen's
    // context measures alike.
    HWND measured = m_hWnd;
    HDC dc = ::GetDC(measured);
    if (!dc)
        dc = ::GetDC(measured = nullptr);
    if (dc)
    {
        HFONT font = ToolTipFont();
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        if (m_stringId)
            DrawTextW(dc, m_wideText, m_wideLength, &m_textRect, m_drawFlags | DT_CALCRECT);
        else
            DrawTextA(dc, m_text.GetString(), -1, &m_textRect, m_drawFlags | DT_CALCRECT);
        if (old)
            SelectObject(dc, old);
        ::ReleaseDC(measured, dc);
    }
    m_windowRect = RECT{0, 0, (m_textRect.right - m_textRect.left) + 2 * (m_margin + bx),
                        (m_textRect.bottom - m_textRect.top) + 2 * (m_margin + by)};
    OffsetRect(&m_textRect, m_margin + bx, m_margin + by);
    OffsetRect(&m_windowRect, point.x + 8, point.y + 8);
    if (m_windowRect.right > wv)
        OffsetRect(&m_windowRect, wv - m_windowRect.right, 0);
    if (m_windowRect.bottom > hv)
        OffsetRect(&m_windowRect, 0, hv - m_windowRect.bottom);
}

void CToolTipWnd::Show()
{
    ModifyStyleEx(0, WS_EX_TOPMOST);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_windowRect.left, m_windowRect.top,
                   m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ShowWindow(SW_SHOW);
}

void CToolTipWnd::Hide()
{
    ShowWindow(SW_HIDE);
    ModifyStyleEx(WS_EX_TOPMOST, 0);
    ::SetWindowPos(m_hWnd, m_owner ? m_owner->m_hWnd : nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_text.Empty();
    m_windowRect = RECT{};
    m_textRect = RECT{};
}

LRESULT CToolTipWnd::OnEraseBkgnd(WPARAM wParam, LPARAM)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT box;
    GetClipBox(dc, &box);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    return TRUE;
}

LRESULT CToolTipWnd::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc)
        return 0;
    HFONT font = ToolTipFont();
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT r = m_textRect;
    if (m_stringId)
        DrawTextW(dc, m_wideText, m_wideLength, &r, m_drawFlags);
    else
        DrawTextA(dc, m_text.GetString(), -1, &r, m_drawFlags);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
    return 0;
}

void ToolTipHoverTick(CWnd& owner, CToolTipWnd& tip, bool enabled, int& hoverTimer, UINT_PTR timerId,
                      UINT_PTR event, const std::function<void(POINT)>& setText)
{
    auto stop = [&]()
    {
        owner.KillTimer(timerId);
        hoverTimer = 0;
    };
    if (event != timerId)
        return;
    if (!enabled)
    {
        if (hoverTimer == int(timerId))
            stop();
        return;
    }
    POINT screen;
    GetCursorPos(&screen);
    POINT client = screen;
    owner.ScreenToClient(&client);
    if (tip.GetStyle() & WS_VISIBLE)
    {
        RECT r;
        owner.GetClientRect(&r);
        if (!PtInRect(&r, client))
        {
            tip.Hide();
            stop();
        }
        return;
    }
    RECT w;
    owner.GetWindowRect(&w);
    if (PtInRect(&w, screen))
    {
        setText(screen);
        tip.Show();
    }
    else
        stop();
    UpdateWindow(owner.m_hWnd);
}

void ToolTipFocusLost(CWnd& owner, CToolTipWnd& tip, bool enabled, int& hoverTimer, UINT_PTR timerId)
{
    if (enabled && tip.m_hWnd && (tip.GetStyle() & WS_VISIBLE))
        tip.Hide();
    if (hoverTimer == int(timerId))
    {
        owner.KillTimer(timerId);
        hoverTimer = 0;
    }
}

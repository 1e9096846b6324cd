#include "SGenericCtrl.h"

#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <cwchar>

HFONT CreateSkinFont(int escapement)
{
    return CreateFontW(-11, 0, escapement, escapement, 400, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_STRING_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       L"Verdana");
}

BEGIN_MESSAGE_MAP(CSGenericCtrl, CWnd)
ON_WM_ERASEBKGND_SKIN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_PAINT_SKIN()
ON_WM_GETDLGCODE()
ON_WM_SYSCOLORCHANGE_SKIN()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CSGenericCtrl::CSGenericCtrl() : m_background(GetSysColor(COLOR_BTNFACE)) {}

CSGenericCtrl::~CSGenericCtrl()
{
    // The window goes first (the base destructor would destroy it after the
    // font), then the font it used.
    if (m_hWnd)
        DestroyWindow();
    if (m_font)
        DeleteObject(m_font);
}

int CSGenericCtrl::GetDrawState()
{
    if (!IsWindowEnabled())
        return SDS_DISABLED;
    if (m_focused)
        return SDS_FOCUSED;
    if (m_hovered)
        return SDS_HOVERED;
    return SDS_NORMAL;
}

void CSGenericCtrl::Draw(HDC) {}

SIZE CSGenericCtrl::GetPreferredSize()
{
    return SIZE{-1, -1};
}

BOOL CSGenericCtrl::IsCursorOver()
{
    POINT cursor;
    if (!m_hWnd || !GetCursorPos(&cursor))
        return FALSE;
    return WindowFromPoint(cursor) == m_hWnd;
}

void CSGenericCtrl::InvalidateAll(BOOL erase)
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, erase);
}

BOOL CSGenericCtrl::CreateFromPlaceholder(UINT id, CWnd* dialog)
{
    RECT rect;
    HWND placeholder = FindPlaceholder(dialog, id, &rect);
    if (!placeholder)
        return FALSE;
    GetWindowTextW(placeholder, m_caption, 256);

    if (m_font)
        DeleteObject(m_font);
    m_font = CreateSkinFont();
    SIZE extent = {0, 0};
    if (HDC dc = GetDC(placeholder))
    {
        HGDIOBJ old = SelectObject(dc, m_font);
        GetTextExtentPoint32W(dc, m_caption, static_cast<int>(wcslen(m_caption)), &extent);
        SelectObject(dc, old);
        ReleaseDC(placeholder, dc);
    }
    m_captionWidth = extent.cx + 2;
    m_captionHeight = extent.cy;

    HWND previous = nullptr;
    if (!ReplacePlaceholder(placeholder, rect, dialog, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP, &previous))
        return FALSE;

    const int placeWidth = rect.right - rect.left;
    const int placeHeight = rect.bottom - rect.top;
    SIZE size = GetPreferredSize();
    if (!m_keepPreferredWidth)
        size.cx = std::max<LONG>(size.cx, placeWidth);
    if (!m_keepPreferredHeight)
        size.cy = std::max<LONG>(size.cy, placeHeight);
    if (size.cx < 1)
        size.cx = placeWidth;
    if (size.cy < 1)
        size.cy = placeHeight;
    m_size = size;
    ShowInPlace(previous, size);
    return TRUE;
}

BOOL CSGenericCtrl::OnEraseBkgnd(HDC)
{
    return TRUE;
}

void CSGenericCtrl::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    m_focused = TRUE;
    UpdateDrawState();
    InvalidateAll();
}

void CSGenericCtrl::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    m_focused = FALSE;
    m_hovered = IsCursorOver();
    if (m_hovered)
        SetTimer(IDT_HOVER, 10);
    UpdateDrawState();
    InvalidateAll();
}

void CSGenericCtrl::TrackHover()
{
    if (!m_focused && !m_hovered && IsCursorOver())
    {
        m_hovered = TRUE;
        UpdateDrawState();
        InvalidateAll();
        SetTimer(IDT_HOVER, 10);
    }
}

void CSGenericCtrl::OnMouseMove(UINT flags, CPoint point)
{
    TrackHover();
    CWnd::OnMouseMove(flags, point);
}

void CSGenericCtrl::OnTimer(UINT_PTR id)
{
    if (id == IDT_HOVER && m_hovered && !IsCursorOver())
    {
        m_hovered = FALSE;
        UpdateDrawState();
        InvalidateAll();
        KillTimer(IDT_HOVER);
    }
    CWnd::OnTimer(id);
}

void CSGenericCtrl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    Draw(dc);
    if (IsRectEmpty(&m_focusRect))
        ::GetClientRect(m_hWnd, &m_focusRect);
    if (m_drawState == SDS_FOCUSED && m_focusRectEnabled)
        DrawFocusRect(dc, &m_focusRect);
    EndPaint(m_hWnd, &paint);
}

UINT CSGenericCtrl::OnGetDlgCode()
{
    if (GetKeyState(VK_TAB) < 0 || GetKeyState(VK_ESCAPE) < 0)
        return CWnd::OnGetDlgCode();
    return DLGC_WANTALLKEYS;
}

void CSGenericCtrl::OnSysColorChange()
{
    Default();
    m_background = GetSysColor(COLOR_BTNFACE);
}

void CSGenericCtrl::OnEnable(BOOL enable)
{
    CWnd::OnEnable(enable);
    UpdateDrawState();
    Redraw();
}

void CSGenericCtrl::PostKeyToParent(UINT key, UINT repeat)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_KEYDOWN, key, static_cast<LPARAM>(repeat & 0xFFFF));
}

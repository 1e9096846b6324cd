#include "View.h"

#include "WinPaint.h"
#include "WinUser.h"
#include "WinWindow.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CView::OnInitialUpdate()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnDraw(CDC*) {}

void CView::PostNcDestroy()
{
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
{
    if (mapMode != MM_TEXT || total.cx < 0 || total.cy < 0)
        return;
    m_nMapMode = mapMode;
    m_totalLog = total;
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd)
        UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const
{
    mapMode = m_nMapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return m_hWnd ? CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT)) : CPoint();
}

CPoint CScrollView::GetScrollPosition() const
{
    return GetDeviceScrollPosition();
}

void CScrollView::ScrollToPosition(POINT position)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int x = std::clamp<int>(position.x, 0, std::max<int>(0, m_totalDev.cx - client.Width()));
    int y = std::clamp<int>(position.y, 0, std::max<int>(0, m_totalDev.cy - client.Height()));
    CPoint old = GetDeviceScrollPosition();
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    CPoint now = GetDeviceScrollPosition();
    if (now != old)
        ::ScrollWindow(m_hWnd, old.x - now.x, old.y - now.y, nullptr, nullptr);
}

void CScrollView::OnPrepareDC(CDC* dc, void* printInfo)
{
    CView::OnPrepareDC(dc, printInfo);
    if (dc && m_nMapMode == MM_TEXT)
    {
        CPoint position = GetDeviceScrollPosition();
        dc->SetViewportOrg(-position.x, -position.y);
    }
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll)
{
    // Low byte: the horizontal code (0xFF none); high byte: the vertical.
    CRect client;
    GetClientRect(&client);
    CPoint now = GetDeviceScrollPosition();
    auto step = [&](UINT code, int current, int page, int line, int total, int clientSize) -> int
    {
        switch (code)
        {
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return std::max(0, total - clientSize);
        case SB_LINEUP:
            return current - line;
        case SB_LINEDOWN:
            return current + line;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return static_cast<int>(static_cast<short>(pos));
        default:
            return current;
        }
    };
    int dx =
        step(LOBYTE(scrollCode), now.x, m_pageDev.cx, m_lineDev.cx, m_totalDev.cx, client.Width()) - now.x;
    int dy =
        step(HIBYTE(scrollCode), now.y, m_pageDev.cy, m_lineDev.cy, m_totalDev.cy, client.Height()) - now.y;
    return OnScrollBy(CSize(dx, dy), doScroll);
}

BOOL CScrollView::OnScrollBy(CSize size, BOOL doScroll)
{
    CPoint now = GetDeviceScrollPosition();
    CRect client;
    GetClientRect(&client);
    int x = std::clamp<int>(now.x + size.cx, 0, std::max<int>(0, m_totalDev.cx - client.Width()));
    int y = std::clamp<int>(now.y + size.cy, 0, std::max<int>(0, m_totalDev.cy - client.Height()));
    if (x == now.x && y == now.y)
        return FALSE;
    if (doScroll)
        ScrollToPosition(CPoint(x, y));
    return TRUE;
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    OnScroll(MAKEWORD(code, 0xFF), pos);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    OnScroll(MAKEWORD(0xFF, code), pos);
}

void CScrollView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

void CScrollView::UpdateBars()
{
    if (!m_hWnd || m_insideUpdate)
        return;
    m_insideUpdate = true;
    // The client area as it would be without bars, then less the bars the
    // document needs (a bar that is needed can make the other one needed).
    CRect client;
    GetClientRect(&client);
    DWORD style = GetStyle();
    int width = client.Width() + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height = client.Height() + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    bool needH = m_totalDev.cx > width, needV = m_totalDev.cy > height;
    if (needV)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (needH)
        height -= GetSystemMetrics(SM_CYHSCROLL);
    if (!needH && m_totalDev.cx > width)
    {
        needH = true;
        height -= GetSystemMetrics(SM_CYHSCROLL);
    }
    if (!needV && m_totalDev.cy > height)
    {
        needV = true;
        width -= GetSystemMetrics(SM_CXVSCROLL);
    }
    CPoint old = GetDeviceScrollPosition();
    ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
    ::ShowScrollBar(m_hWnd, SB_VERT, needV);
    auto set = [&](int bar, bool need, int total, int page)
    {
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_ALL,
                        0,
                        need ? total - 1 : 0,
                        need ? static_cast<UINT>(std::max(page, 0)) : 0,
                        need ? ::GetScrollPos(m_hWnd, bar) : 0,
                        0};
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    };
    set(SB_HORZ, needH, m_totalDev.cx, width);
    set(SB_VERT, needV, m_totalDev.cy, height);
    CPoint now = GetDeviceScrollPosition();
    if (now != old)
        ::ScrollWindow(m_hWnd, old.x - now.x, old.y - now.y, nullptr, nullptr);
    m_insideUpdate = false;
}

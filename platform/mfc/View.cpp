#include "View.h"

#include "WinPaint.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
END_MESSAGE_MAP()

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   CCreateContext* context)
{
    return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

void CView::OnInitialUpdate()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CView::OnPrepareDC(CDC*, void*) {}

CView* CView::FromWindow(HWND hwnd)
{
    return dynamic_cast<CView*>(CWnd::FromHandlePermanent(hwnd));
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    return CWnd::PreCreateWindow(cs);
}

void CView::PostNcDestroy()
{
    delete this;
}

LRESULT CView::OnPaintMessage(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    return 0;
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_MESSAGE(WM_SIZE, OnSizeMessage)
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
{
    m_nMapMode = mapMode;
    m_total = SIZE{std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy)};
    m_page = page.cx || page.cy ? page : SIZE{m_total.cx / 10, m_total.cy / 10};
    m_line = line.cx || line.cy ? line : SIZE{m_page.cx / 10, m_page.cy / 10};
    m_scroll = Limited(m_scroll);
}

POINT CScrollView::Limited(POINT point) const
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    const LONG maxX = std::max<LONG>(0, m_total.cx - (client.right - client.left));
    const LONG maxY = std::max<LONG>(0, m_total.cy - (client.bottom - client.top));
    return POINT{std::clamp<LONG>(point.x, 0, maxX), std::clamp<LONG>(point.y, 0, maxY)};
}

void CScrollView::ScrollToPosition(POINT point)
{
    const POINT limited = Limited(point);
    if (limited.x == m_scroll.x && limited.y == m_scroll.y)
        return;
    m_scroll = limited;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CScrollView::OnPrepareDC(CDC* dc, void* info)
{
    if (dc)
        dc->SetViewportOrg(-m_scroll.x, -m_scroll.y);
    CView::OnPrepareDC(dc, info);
}

LRESULT CScrollView::OnSizeMessage(WPARAM wParam, LPARAM lParam)
{
    m_scroll = Limited(m_scroll);
    return DefWindowProc(WM_SIZE, wParam, lParam);
}

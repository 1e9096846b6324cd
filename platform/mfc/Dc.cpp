// The class library's device contexts (CPaintDC is defined with the window
// system's painting).

#include "Dc.h"

#include "HandleMap.h"
#include "Wnd.h"

namespace
{
using CDcHandleMap = THandleMap<HDC, CDC>;

template <typename T> T* Selected(HGDIOBJ previous)
{
    return static_cast<T*>(CGdiObject::FromHandle(previous));
}
} // namespace

CDC::~CDC()
{
    if (m_ownsMemoryDC)
        DeleteDC();
    else
        Detach();
}

CDC* CDC::FromHandle(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    if (CDC* owner = CDcHandleMap::Instance().Owner(dc))
        return owner;
    auto& temporary = CDcHandleMap::Temporaries();
    if (auto it = temporary.find(dc); it != temporary.end())
        return it->second.get();
    // Contexts come and go with every paint: drop temporaries of freed ones.
    if (temporary.size() >= 64)
    {
        for (auto it = temporary.begin(); it != temporary.end();)
        {
            if (GetObjectType(it->first) == 0)
            {
                it->second->m_hDC = it->second->m_hAttribDC = nullptr;
                it = temporary.erase(it);
            }
            else
                ++it;
        }
    }
    auto temp = std::make_unique<CDC>();
    temp->m_hDC = temp->m_hAttribDC = dc;
    CDC* answer = temp.get();
    temporary.emplace(dc, std::move(temp));
    return answer;
}

void CDC::DeleteTempMap()
{
    auto& temporary = CDcHandleMap::Temporaries();
    for (auto& entry : temporary)
        entry.second->m_hDC = entry.second->m_hAttribDC = nullptr;
    temporary.clear();
}

BOOL CDC::Attach(HDC dc)
{
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    auto& temporary = CDcHandleMap::Temporaries();
    if (auto it = temporary.find(dc); it != temporary.end())
    {
        it->second->m_hDC = it->second->m_hAttribDC = nullptr;
        temporary.erase(it);
    }
    CDcHandleMap::Instance().SetOwner(dc, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    if (dc != nullptr)
        CDcHandleMap::Instance().DropOwner(dc, this);
    m_hDC = m_hAttribDC = nullptr;
    m_ownsMemoryDC = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC != nullptr)
        return FALSE;
    if (!Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr)))
        return FALSE;
    m_ownsMemoryDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    HWND window = WindowFromDC(m_hDC);
    return window != nullptr ? CWnd::FromHandle(window) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
}

CPen* CDC::SelectObject(CPen* pen)
{
    return pen != nullptr ? Selected<CPen>(::SelectObject(m_hDC, pen->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush != nullptr ? Selected<CBrush>(::SelectObject(m_hDC, brush->m_hObject)) : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font != nullptr ? Selected<CFont>(::SelectObject(m_hDC, font->m_hObject)) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap != nullptr ? Selected<CBitmap>(::SelectObject(m_hDC, bitmap->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return object != nullptr ? CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject)) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return CPoint(previous);
}

CPoint CDC::GetViewportOrg() const
{
    POINT origin{0, 0};
    ::GetViewportOrgEx(m_hDC, &origin);
    return CPoint(origin);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin{0, 0};
    ::GetWindowOrgEx(m_hDC, &origin);
    return CPoint(origin);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    const COLORREF previous = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return CSize(size);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

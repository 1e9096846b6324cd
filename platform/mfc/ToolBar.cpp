#include "ToolBar.h"

#include "AfxResource.h"
#include "Dc.h"
#include "View.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinResource.h"
#include "WinToolTip.h"
#include "WinWindow.h"

#include <algorithm>
#include <cstring>

// ---- CCmdUI -----------------------------------------------------------------

void CCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = TRUE;
    if (!m_pOther || !m_pOther->m_hWnd)
        return;
    HWND hwnd = m_pOther->m_hWnd;
    if (!on && ::GetFocus() == hwnd)
        if (HWND parent = ::GetParent(hwnd))
            ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
    ::EnableWindow(hwnd, on);
}

void CCmdUI::SetCheck(int check)
{
    if (m_pOther && m_pOther->m_hWnd && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_pOther && m_pOther->m_hWnd)
        m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and id-less windows are not updated
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info{nullptr};
        if (!target->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
            Enable(FALSE);
    }
    return handled;
}

// ---- CControlBar ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

void CControlBar::SetBarStyle(DWORD style)
{
    if (m_dwStyle != style)
    {
        m_dwStyle = style;
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size;
    if (stretch && m_hWnd)
        if (CWnd* parent = GetParent())
        {
            CRect client;
            parent->GetClientRect(&client);
            (horz ? size.cx : size.cy) = horz ? client.Width() : client.Height();
        }
    return size;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    CWnd* parent = GetParent();
    if (!parent || !parent->m_hWnd)
        return FALSE;
    *result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (IsWindowVisible())
        if (CWnd* target = GetParent())
            OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// ---- CToolBar ---------------------------------------------------------------

namespace
{
// A toolbar button's user-interface object: enables and checks the button.
class CToolCmdUI : public CCmdUI
{
  public:
    CToolBar* bar = nullptr;

    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        UINT state = bar->GetButtonState(static_cast<int>(m_nIndex)) & ~TBSTATE_ENABLED;
        bar->SetButtonState(static_cast<int>(m_nIndex), state | (on ? TBSTATE_ENABLED : 0));
    }
    void SetCheck(int check) override
    {
        int index = static_cast<int>(m_nIndex);
        bar->SetButtonStyle(index, bar->GetButtonStyle(index) | TBBS_CHECKBOX);
        UINT state = bar->GetButtonState(index) & ~TBSTATE_CHECKED;
        bar->SetButtonState(index, state | (check ? TBSTATE_CHECKED : 0));
    }
    void SetText(LPCSTR) override {}
};

constexpr int kSeparatorWidth = 8;

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}
} // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0,
              args.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(args.wParam))))
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    m_cxLeftBorder = borders.left;
    m_cyTopBorder = borders.top;
    m_cxRightBorder = borders.right;
    m_cyBottomBorder = borders.bottom;
    // The CBRS_ bits are the bar's; the window keeps the window bits.
    m_dwStyle = style & 0xFFFF;
    DWORD windowStyle = (style & 0xFFFF0000u) | WS_CHILD;
    m_dwCtrlStyle = ctrlStyle;
    RECT rect{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, nullptr, nullptr, windowStyle, rect, parent, id))
        return FALSE;
    if ((ctrlStyle & TBSTYLE_TOOLTIPS) || (m_dwStyle & CBRS_TOOLTIPS))
        EnableToolTips(TRUE);
    return TRUE;
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, TBSTYLE_FLAT, style, RECT{6, 1, 0, 1}, id);
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    LPCSTR name = MAKEINTRESOURCEA(id);
    HRSRC bar = FindResourceA(module, name, RT_TOOLBAR);
    HRSRC bitmap = FindResourceA(module, name, RT_BITMAP);
    if (!bar || !bitmap)
        return FALSE;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, bar)));
    DWORD size = SizeofResource(module, bar);
    if (!data || size < 8 || ReadWord(data) != 1)
        return FALSE;
    int width = ReadWord(data + 2), height = ReadWord(data + 4), count = ReadWord(data + 6);
    if (width <= 0 || height <= 0 || size < 8u + 2u * count)
        return FALSE;
    const BYTE* bits = static_cast<const BYTE*>(LockResource(LoadResource(module, bitmap)));
    DWORD bitsSize = SizeofResource(module, bitmap);
    if (!bits || bitsSize < 40)
        return FALSE;
    std::vector<Button> buttons;
    int images = 0;
    for (int i = 0; i < count; ++i)
    {
        Button b;
        b.id = ReadWord(data + 8 + 2 * i);
        if (b.id == 0)
            b.style = TBBS_SEPARATOR;
        else
            b.image = images++;
        buttons.push_back(b);
    }
    int32_t bitmapWidth = 0;
    std::memcpy(&bitmapWidth, bits + 4, 4);
    if (bitmapWidth < images * width)
        return FALSE;
    m_buttons = std::move(buttons);
    m_bitmap.assign(bits, bits + bitsSize);
    m_sizeImage = CSize(width, height);
    m_sizeButton = CSize(width + 7, height + 7);
    Layout();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[index].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[i].id == id && !(m_buttons[i].style & TBBS_SEPARATOR))
            return i;
    return -1;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (rect)
        *rect = index >= 0 && index < GetCount() ? m_buttons[index].rect : RECT{};
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[index].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index >= 0 && index < GetCount() && m_buttons[index].style != style)
    {
        m_buttons[index].style = style;
        Layout();
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

UINT CToolBar::GetButtonState(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[index].state : 0;
}

void CToolBar::SetButtonState(int index, UINT state)
{
    if (index >= 0 && index < GetCount() && m_buttons[index].state != state)
    {
        m_buttons[index].state = state;
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, &m_buttons[index].rect, TRUE);
    }
}

void CToolBar::Layout()
{
    int x = (m_dwStyle & CBRS_BORDER_LEFT) ? m_cxLeftBorder + 2 : m_cxLeftBorder;
    int y = (m_dwStyle & CBRS_BORDER_TOP) ? m_cyTopBorder + 2 : m_cyTopBorder;
    for (Button& b : m_buttons)
    {
        int w = (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : m_sizeButton.cx;
        b.rect = RECT{x, y, x + w, y + m_sizeButton.cy};
        x += w;
    }
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    Layout();
    int width = 0;
    for (const Button& b : m_buttons)
        width += (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : m_sizeButton.cx;
    int borderX = m_cxLeftBorder + m_cxRightBorder + ((m_dwStyle & CBRS_BORDER_LEFT) ? 2 : 0) +
                  ((m_dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0);
    int borderY = m_cyTopBorder + m_cyBottomBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0) +
                  ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0);
    CSize size(width + borderX, (m_buttons.empty() ? 0 : m_sizeButton.cy) + borderY);
    if (stretch)
    {
        CSize whole = CControlBar::CalcFixedLayout(stretch, horz);
        if (horz)
            size.cx = std::max<int>(size.cx, whole.cx);
        else
            size.cy = std::max<int>(size.cy, whole.cy);
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    state.bar = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_buttons[i].style & TBBS_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_buttons[i].id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    const int index = HitButton(point);
    if (index < 0)
        return -1;
    const Button& b = m_buttons[index];
    if (info)
    {
        *info = TOOLINFOA{};
        info->cbSize = sizeof(TOOLINFOA);
        info->hwnd = m_hWnd;
        info->uId = b.id;
        info->rect = b.rect;
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return static_cast<INT_PTR>(b.id);
}

COLORREF CToolBar::CheckedFace()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    return RGB((GetRValue(face) + GetRValue(light) + 1) / 2, (GetGValue(face) + GetGValue(light) + 1) / 2,
               (GetBValue(face) + GetBValue(light) + 1) / 2);
}

int CToolBar::HitButton(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (!(m_buttons[i].style & TBBS_SEPARATOR) && ::PtInRect(&m_buttons[i].rect, point))
            return i;
    return -1;
}

void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    int index = HitButton(point);
    if (index < 0 || !(m_buttons[index].state & TBSTATE_ENABLED))
        return;
    m_pressed = index;
    SetButtonState(index, m_buttons[index].state | TBSTATE_PRESSED);
    SetCapture();
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    int index = m_pressed;
    m_pressed = -1;
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (index < 0 || index >= GetCount())
        return;
    SetButtonState(index, m_buttons[index].state & ~TBSTATE_PRESSED);
    if (HitButton(point) != index || !(m_buttons[index].state & TBSTATE_ENABLED))
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_buttons[index].id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CToolBar::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CToolBar::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.m_hDC;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_bitmap.data());
    size_t headerSize = 0, colours = 0;
    int bitCount = 0;
    if (m_bitmap.size() >= 40)
    {
        headerSize = m_bitmap[0] | m_bitmap[1] << 8 | m_bitmap[2] << 16;
        bitCount = m_bitmap[14] | m_bitmap[15] << 8;
        size_t used = m_bitmap[32] | m_bitmap[33] << 8;
        colours = bitCount <= 8 ? (used ? used : (size_t(1) << bitCount)) : 0;
    }
    size_t bitsAt = headerSize + colours * 4;
    int32_t bitmapHeight = 0;
    if (m_bitmap.size() >= 12)
        std::memcpy(&bitmapHeight, m_bitmap.data() + 8, 4);
    COLORREF face = GetSysColor(COLOR_BTNFACE), grey = GetSysColor(COLOR_GRAYTEXT);
    for (const Button& b : m_buttons)
    {
        if (b.style & TBBS_SEPARATOR)
        {
            int mid = (b.rect.left + b.rect.right) / 2;
            RECT line{mid - 1, b.rect.top + 2, mid, b.rect.bottom - 2};
            ::FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            line.left += 1;
            line.right += 1;
            ::FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        // A checked button that is not held down sits on a lighter face, so
        // that the state reads at a glance.
        const bool checkedOnly = (b.state & TBSTATE_CHECKED) && !(b.state & TBSTATE_PRESSED);
        const COLORREF buttonFace = checkedOnly ? CheckedFace() : face;
        if (down)
        {
            // Sunken: shadow above and left, highlight below and right.
            RECT r = b.rect;
            ::FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
            ::FillRect(hdc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            RECT face2{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            HBRUSH brush = ::CreateSolidBrush(buttonFace);
            ::FillRect(hdc, &face2, brush);
            ::DeleteObject(brush);
        }
        if (b.image < 0 || bitsAt >= m_bitmap.size())
            continue;
        int x = b.rect.left + (m_sizeButton.cx - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        int y = b.rect.top + (m_sizeButton.cy - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        int sourceY = bitmapHeight > 0 ? std::max(0, bitmapHeight - m_sizeImage.cy) : 0;
        ::SetDIBitsToDevice(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, b.image * m_sizeImage.cx, sourceY, 0,
                            static_cast<UINT>(std::abs(bitmapHeight)), m_bitmap.data() + bitsAt, info,
                            DIB_RGB_COLORS);
        // The images' light grey is the face; a disabled button shows its
        // shape in the grey of disabled text.
        bool disabled = !(b.state & TBSTATE_ENABLED);
        for (int py = 0; py < m_sizeImage.cy; ++py)
            for (int px = 0; px < m_sizeImage.cx; ++px)
            {
                COLORREF c = ::GetPixel(hdc, x + px, y + py);
                if (c == CLR_INVALID)
                    continue;
                if (c == RGB(192, 192, 192))
                    ::SetPixel(hdc, x + px, y + py, buttonFace);
                else if (disabled)
                    ::SetPixel(hdc, x + px, y + py, grey);
            }
    }
}

#include "EditNum.h"

#include "WinGdi.h"
#include "WinInput.h"
#include "WinLocale.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinSystemParameters.h"
#include "WinWindow.h"
#include "ToolTipCtrl.h"
#include "XPButton.h"

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int kEditId = 1029;
constexpr int kButtonId = 1031;

const char* const kFormats[] = {"%1.3f", "%1.2f", "%1.1f", "%1.0f", "%x"};
const double kSteps[] = {0.001, 0.01, 0.1, 1, 1};

// A logarithmic scale needs a positive minimum; otherwise the scale acts as
// linear.
bool IsLog(int scale, double min)
{
    return scale == 1 && min > 0;
}

void FillColour(HDC dc, const RECT& r, int index)
{
    FillRect(dc, &r, GetSysColorBrush(index));
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

RECT Deflated(RECT r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

double LogPosToValue(double min, double max, double position, double range)
{
    if (range <= 0 || min <= 0 || max <= 0)
        return min;
    const double v = std::exp(std::log(min) + (std::log(max) - std::log(min)) * position / range);
    return v < min ? min : v > max ? max : v;
}

CEditNumTheme& GetEditNumTheme()
{
    // The drop buttons' theme state, loaded by the first field.
    static CEditNumTheme theme;
    return theme;
}

void DrawDropButtonFace(HDC dc, int state, const RECT& rect)
{
    CEditNumTheme& theme = GetEditNumTheme();
    if (theme.usable && theme.module)
    {
        auto open = reinterpret_cast<PFN_OpenThemeData>(theme.openThemeData);
        auto draw = reinterpret_cast<PFN_DrawThemeBackground>(theme.drawThemeBackground);
        auto close = reinterpret_cast<PFN_CloseThemeData>(theme.closeThemeData);
        if (HTHEME handle = open ? open(nullptr, L"COMBOBOX") : nullptr)
        {
            if (draw)
                draw(handle, dc, 1, state, &rect, nullptr);
            if (close)
                close(handle);
            return;
        }
        theme.usable = false;
    }
    FillColour(dc, rect, COLOR_BTNFACE);
    const bool pressed = state == 3;
    const RECT inner = Deflated(rect, 1);
    if (pressed)
    {
        Draw3dRect(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Draw3dRect(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    else
    {
        Draw3dRect(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Draw3dRect(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    // A down arrow of seven columns, 1 2 3 4 3 2 1 pixels, hanging from one
    // row.
    const int hw = (rect.right - rect.left) / 2, hh = (rect.bottom - rect.top) / 2;
    const int x0 = rect.left + hw - 3 + (pressed ? 1 : 0), y0 = rect.top + hh - 2 + (pressed ? 1 : 0);
    auto arrow = [dc](int x, int y, COLORREF colour)
    {
        const int heights[7] = {1, 2, 3, 4, 3, 2, 1};
        for (int i = 0; i < 7; ++i)
            Line(dc, x + i, y, x + i, y + heights[i], colour);
    };
    if (state == 4)
    {
        arrow(x0 + 1, y0 + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        arrow(x0, y0, GetSysColor(COLOR_BTNSHADOW));
    }
    else
        arrow(x0, y0, GetSysColor(COLOR_BTNTEXT));
}

// ----- CNEdit -----

BEGIN_MESSAGE_MAP(CNEdit, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_TIMER()
ON_WM_CHAR()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CNEdit::CNEdit()
{
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_decimal, sizeof m_decimal);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNEGATIVESIGN, m_negative, sizeof m_negative);
}

void CNEdit::OnChange()
{
    if (m_skipNextChange)
    {
        m_skipNextChange = 0;
        return;
    }
    if (m_notify)
    {
        KillTimer(IDT_COMMIT);
        m_field->Notify(EN_CHANGE);
        if (m_field->m_commitDelay > 0)
            SetTimer(IDT_COMMIT, UINT(m_field->m_commitDelay));
    }
    else
        m_notify = 1;
    InvalidateRect(m_field->m_hWnd, nullptr, FALSE);
    m_skipNextChange = 0;
}

void CNEdit::OnSetFocus(CWnd* oldWnd)
{
    Default();
    if (!m_field->InGroup(oldWnd ? oldWnd->m_hWnd : nullptr))
        m_field->Notify(EN_SETFOCUS);
}

void CNEdit::OnKillFocus(CWnd* newWnd)
{
    Default();
    if (!m_field->InGroup(newWnd ? newWnd->m_hWnd : nullptr))
        m_field->Notify(EN_KILLFOCUS);
    // The text is normalised: a value the clamping changed is reported, a
    // text that only needed reformatting is not.
    const double typed = m_field->ParseText();
    const double value = m_field->GetValue();
    m_field->SetValue(value, FALSE, TRUE);
    if (typed != m_field->m_value)
        SetWindowText(m_field->FormatValue().GetString());
}

void CNEdit::OnTimer(UINT_PTR id)
{
    KillTimer(id);
    if (id == IDT_COMMIT)
    {
        CEditNumButton* button = m_field->m_button;
        const bool popupOpen =
            button->m_popup && button->m_popup->m_hWnd && button->m_popup->IsWindowVisible();
        if (popupOpen || m_field->InGroup(::GetCapture()))
            SetTimer(IDT_COMMIT, UINT(m_field->m_commitDelay));
        else
            m_field->Notify(EN_UPDATE);
    }
    Default();
}

void CNEdit::OnChar(UINT ch, UINT, UINT)
{
    // The text as it will be once the selection is replaced.
    int start = 0, end = 0;
    GetSel(start, end);
    CString current;
    GetWindowText(current);
    std::string text = current.GetString();
    if (start < 0)
        start = 0;
    if (end > int(text.size()))
        end = int(text.size());
    if (start < end)
        text.erase(size_t(start), size_t(end - start));
    const int type = m_field->m_formatType;
    bool pass = std::isdigit(int(ch)) != 0 || ch == 8;
    if (!pass && type != 4 && ch < 128 && std::strchr(m_negative, int(ch)) && ch != 0)
        pass = true;
    if (!pass && type == 4 && ((ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F')))
        pass = true;
    if (!pass && type >= 0 && type <= 2 && ch != 0 && ch < 128 && std::strchr(m_decimal, int(ch)) &&
        text.find_first_of(m_decimal) == std::string::npos)
        pass = true;
    if (!pass && type != 4 && (ch == 'e' || ch == 'E') && start != 0 &&
        text.find_first_of("eE") == std::string::npos)
        pass = true;
    if (pass)
        Default();
}

BOOL CNEdit::OnMouseWheel(UINT, short delta, CPoint)
{
    const int notches = delta / WHEEL_DELTA;
    m_field->SetValue(m_field->GetValue() + m_field->Step() * notches, TRUE, TRUE);
    return TRUE;
}

void CNEdit::OnKeyDown(UINT ch, UINT, UINT)
{
    if (ch == VK_UP)
        m_field->SetValue(m_field->GetValue() + m_field->Step(), TRUE, TRUE);
    else if (ch == VK_DOWN)
        m_field->SetValue(m_field->GetValue() - m_field->Step(), TRUE, TRUE);
    else
        Default();
}

// ----- CEditNumButton -----

BEGIN_MESSAGE_MAP(CEditNumButton, CButton)
ON_WM_LBUTTONDOWN()
AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDown)
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CEditNumButton::~CEditNumButton()
{
    if (m_popup)
    {
        if (m_popup->m_hWnd)
            m_popup->DestroyWindow();
        delete m_popup;
    }
}

LRESULT CEditNumButton::OnPaint(WPARAM, LPARAM)
{
    platform::PaintOwnerDrawButton(m_hWnd, [this](DRAWITEMSTRUCT& item) { DrawItem(&item); });
    return 0;
}

void CEditNumButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int state = m_hover ? 2 : m_pressed ? 3 : (item->itemState & ODS_DISABLED) ? 4 : 1;
    DrawDropButtonFace(item->hDC, state, item->rcItem);
}

void CEditNumButton::ResetStyle(BOOL pushed)
{
    SendMessage(BM_SETSTATE, pushed);
    // The default-button bit goes, the owner-draw type stays.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CEditNumButton::OnMouseMove(UINT, CPoint point)
{
    if (GetEditNumTheme().usable)
    {
        RECT client;
        GetClientRect(&client);
        const bool inside = PtInRect(&client, point) != FALSE;
        if (inside && !m_hover)
        {
            m_hover = 1;
            if (!m_capture)
            {
                SetCapture();
                m_capture = 1;
            }
            InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        else if (!inside && m_hover)
        {
            m_hover = 0;
            if (m_capture)
            {
                m_capture = 0;
                ReleaseCapture();
            }
            InvalidateRect(m_hWnd, nullptr, TRUE);
        }
    }
    Default();
}

void CEditNumButton::OnSetFocus(CWnd* oldWnd)
{
    Default();
    if (!m_field->InGroup(oldWnd ? oldWnd->m_hWnd : nullptr))
        m_field->Notify(EN_SETFOCUS);
    m_popupWnd = nullptr;
}

void CEditNumButton::OnKillFocus(CWnd* newWnd)
{
    Default();
    if (!m_field->InGroup(newWnd ? newWnd->m_hWnd : nullptr))
        m_field->Notify(EN_KILLFOCUS);
}

void CEditNumButton::OnLButtonDown(UINT, CPoint point)
{
    m_hover = 0;
    if (m_capture)
    {
        m_capture = 0;
        ReleaseCapture();
    }
    m_pressed = 1;
    ResetStyle(TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);

    CEditNum& field = *m_field;
    // The popup's rectangle: the slider's width plus its frame, no wider than
    // the work area is high (then two thirds of that height).
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int width = field.m_sliderWidth + 7;
    if (width > work.bottom - work.top)
        width = (work.bottom - work.top) * 2 / 3;
    const double value = field.GetValue();
    const double min = field.m_min, max = field.m_max;
    const double position =
        IsLog(field.m_scale, min) && value > 0
            ? min + (max - min) * (std::log(value) - std::log(min)) / (std::log(max) - std::log(min))
            : value;
    RECT window;
    GetWindowRect(&window);
    RECT r{};
    if (max == min)
        r.left = window.left + point.x - width + 3;
    else
    {
        double t = (position - min) * (width - 7) / (max - min) - point.x + 4;
        if (position < (max - min) / 2 + 1)
            t -= 1;
        r.left = LONG(window.left - std::trunc(t));
    }
    r.right = r.left + width;
    r.top = window.bottom + 2;
    r.bottom = r.top + 20;
    // Into the work area; the cursor moves alike so that it stays over the
    // same point of the popup.
    const int w = r.right - r.left, h = r.bottom - r.top;
    const LONG left = std::max(work.left, std::min(r.left, work.right - w));
    const LONG top = std::max(work.top, std::min(r.top, work.bottom - h));
    if (left != r.left || top != r.top)
    {
        POINT cursor;
        GetCursorPos(&cursor);
        SetCursorPos(cursor.x + (left - r.left), cursor.y + (top - r.top));
    }
    OffsetRect(&r, left - r.left, top - r.top);

    m_popup = new CEditNumSlider(min, max, value, field.m_scale, field.m_edit, &field);
    if (!m_popup->CreateEx(0, "STATIC", "", WS_POPUP, r.left, r.top, w, h, field.m_edit->m_hWnd, nullptr))
    {
        delete m_popup;
        m_popup = nullptr;
        return;
    }
    if (m_capture)
    {
        m_capture = 0;
        ReleaseCapture();
    }
    // The popup takes the focus when shown; its tracking loop runs until the
    // button is released, the focus goes or it is closed.
    m_popup->ShowWindow(SW_SHOW);
    if (m_popup->m_hWnd && !m_popup->m_tracked)
        m_popup->SetFocus();
    if (m_popup->m_hWnd)
        m_popup->DestroyWindow();
    delete m_popup;
    m_popup = nullptr;
    m_pressed = 0;
    ResetStyle(FALSE);
    field.m_edit->SetSel(0, -1);
    field.m_edit->SendMessage(EM_SCROLLCARET);
    field.m_edit->SetFocus();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ----- CEditNumSlider -----

BEGIN_MESSAGE_MAP(CEditNumSlider, CWnd)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CEditNumSlider::CEditNumSlider(double min, double max, double value, int scale, CNEdit* edit, CEditNum* field)
    : m_min(min), m_max(max), m_value(value), m_scale(scale), m_edit(edit), m_field(field)
{
}

double CEditNumSlider::ValueAt(int x) const
{
    RECT client;
    GetClientRect(&client);
    const RECT track = Deflated(client, 3);
    const int width = track.right - track.left;
    // A track without width, or a range without extent, gives the minimum.
    if (width <= 0 || m_max == m_min)
        return m_min;
    if (IsLog(m_scale, m_min))
        return LogPosToValue(m_min, m_max, x - track.left, width);
    const double v = m_min + double(x - track.left) * (m_max - m_min) / width;
    return v < m_min ? m_min : v > m_max ? m_max : v;
}

int CEditNumSlider::ThumbAt(const RECT& r) const
{
    const int width = r.right - r.left;
    if (width <= 0 || m_max == m_min)
        return r.left;
    if (IsLog(m_scale, m_min) && m_value > 0)
        return r.left +
               int((std::log(m_value) - std::log(m_min)) / (std::log(m_max) - std::log(m_min)) * width);
    int t = r.left + int((m_value - m_min) * width / (m_max - m_min)) + 4;
    t = std::max(int(r.left), std::min(t, int(r.right)));
    if (t > (r.left + r.right) / 2 && r.right != 0)
        t = int(t - double(t) * 5 / r.right);
    return t;
}

void CEditNumSlider::OnSetFocus(CWnd* oldWnd)
{
    Default();
    CEditNumButton* button = m_field->m_button;
    button->m_popupWnd = m_hWnd;
    m_tracked = true;
    if (!m_field->InGroup(oldWnd ? oldWnd->m_hWnd : nullptr))
        m_field->Notify(EN_SETFOCUS);
    double last = m_value;
    SetCapture();
    const HWND self = m_hWnd;
    MSG msg;
    while (::IsWindow(self) && ::GetFocus() == self)
    {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0)
        {
            // A quit request ends the popup and goes on to the loop outside.
            if (got == 0)
                PostQuitMessage(int(msg.wParam));
            break;
        }
        const bool mine = msg.hwnd == self;
        if (mine && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN))
        {
            double v = ValueAt(GET_X_LPARAM(msg.lParam));
            if (GetKeyState(VK_CONTROL) < 0)
            {
                v = std::trunc(v);
                if (v < m_min)
                    v += 1;
            }
            if (v != last)
            {
                m_value = v;
                m_field->SetValue(v, TRUE, TRUE);
                RedrawWindow(self, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                RedrawWindow(m_edit->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                last = v;
            }
            continue;
        }
        if (mine && (msg.message == WM_LBUTTONUP || msg.message == WM_KILLFOCUS || msg.message == WM_CLOSE))
            break;
        if (msg.message == WM_SETFOCUS || msg.message == WM_CAPTURECHANGED)
        {
            if (mine)
                continue;
            DispatchMessageA(&msg);
            break;
        }
        DispatchMessageA(&msg);
    }
    if (::GetCapture() == self)
        ReleaseCapture();
}

void CEditNumSlider::OnKillFocus(CWnd* newWnd)
{
    Default();
    if (!m_field->InGroup(newWnd ? newWnd->m_hWnd : nullptr))
        m_field->Notify(EN_KILLFOCUS);
    m_field->m_button->m_pressed = 0;
    DestroyWindow();
}

LRESULT CEditNumSlider::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    if (HDC dc = BeginPaint(m_hWnd, &paint))
    {
        Paint(dc);
        EndPaint(m_hWnd, &paint);
    }
    return 0;
}

void CEditNumSlider::Paint(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    const RECT r = Deflated(client, 3);
    const int mid = (r.top + r.bottom) / 2;
    FillColour(dc, r, COLOR_BTNFACE);
    const int t = ThumbAt(r);
    // The groove.
    Line(dc, r.left, mid + 1, r.right - 1, mid + 1, GetSysColor(COLOR_3DDKSHADOW));
    Line(dc, r.left, mid + 2, r.right - 1, mid + 2, GetSysColor(COLOR_BTNFACE));
    Draw3dRect(dc, RECT{r.left, mid, r.left + r.right - 1, mid + 4}, GetSysColor(COLOR_BTNSHADOW),
               GetSysColor(COLOR_BTNHIGHLIGHT));
    // The thumb: a pointer nine pixels wide with its tip at (t, top + 2).
    const bool themed = GetButtonTheme().enabled && GetButtonTheme().module;
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    for (int x = t - 3; x <= t + 2; ++x)
        Line(dc, x, r.bottom - 5, x, r.top + 6, GetSysColor(COLOR_BTNFACE));
    Line(dc, t - 4, r.bottom - 3, t - 4, r.top + 6, dark);
    Line(dc, t - 4, r.top + 6, t, r.top + 2, themed ? RGB(0, 200, 0) : dark);
    Line(dc, t, r.top + 2, t + 4, r.top + 6, themed ? RGB(0, 100, 0) : dark);
    Line(dc, t + 4, r.top + 6, t + 4, r.bottom - 3, dark);
    Line(dc, t + 4, r.bottom - 3, t - 5, r.bottom - 3, dark);
    const COLORREF shade = GetSysColor(COLOR_BTNSHADOW);
    Line(dc, t, r.top + 3, t + 3, r.top + 7, shade);
    Line(dc, t + 3, r.top + 7, t + 3, r.bottom - 4, shade);
    Line(dc, t + 3, r.bottom - 4, t - 4, r.bottom - 4, themed ? RGB(0, 200, 0) : shade);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    Line(dc, t - 3, r.bottom - 4, t - 3, r.top + 6, light);
    Line(dc, t - 3, r.top + 6, t, r.top + 3, light);
    // The frame.
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    Draw3dRect(dc, Deflated(client, 0), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(dc, Deflated(client, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    const RECT inner = Deflated(client, 2);
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
}

// ----- CEditNum -----

BEGIN_MESSAGE_MAP(CEditNum, CWnd)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
ON_WM_ENABLE()
ON_WM_LBUTTONDOWN()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipNeedText)
ON_NOTIFY_EX_RANGE(TTN_SHOW, 0, 0xFFFF, ForwardToolTipNotify)
ON_NOTIFY_EX_RANGE(TTN_POP, 0, 0xFFFF, ForwardToolTipNotify)
END_MESSAGE_MAP()

CEditNum::CEditNum() : m_edit(new CNEdit), m_button(new CEditNumButton), m_format("%1.0f")
{
    m_edit->m_field = this;
    m_button->m_field = this;
    CEditNumTheme& theme = GetEditNumTheme();
    theme.usable = true;
    if (!theme.module)
    {
        theme.module = LoadLibraryA("UxTheme.dll");
        if (theme.module)
        {
            theme.openThemeData = reinterpret_cast<void*>(GetProcAddress(theme.module, "OpenThemeData"));
            theme.closeThemeData = reinterpret_cast<void*>(GetProcAddress(theme.module, "CloseThemeData"));
            theme.drawThemeBackground =
                reinterpret_cast<void*>(GetProcAddress(theme.module, "DrawThemeBackground"));
        }
    }
    auto open = reinterpret_cast<PFN_OpenThemeData>(theme.openThemeData);
    HTHEME probe = theme.module && open ? open(nullptr, L"COMBOBOX") : nullptr;
    if (!probe)
        theme.usable = false;
    else if (auto close = reinterpret_cast<PFN_CloseThemeData>(theme.closeThemeData))
        close(probe);
}

CEditNum::~CEditNum()
{
    if (m_button->m_hWnd)
        m_button->DestroyWindow();
    if (m_edit->m_hWnd)
        m_edit->DestroyWindow();
    delete m_button;
    delete m_edit;
}

BOOL CEditNum::OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent || !header)
        return FALSE;
    header->idFrom = static_cast<UINT_PTR>(m_id);
    *result = ::SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(header));
    return TRUE;
}

BOOL CEditNum::ForwardToolTipNotify(UINT, NMHDR* header, LRESULT* result)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent || !header)
        return FALSE;
    const auto self = static_cast<UINT_PTR>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd)));
    header->idFrom = self;
    *result = ::SendMessageA(parent, WM_NOTIFY, self, reinterpret_cast<LPARAM>(header));
    return TRUE;
}

LRESULT CEditNum::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The field's window text is its edit's.
    if ((message == WM_SETTEXT || message == WM_GETTEXT || message == WM_GETTEXTLENGTH) && m_edit->m_hWnd)
        return m_edit->SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CEditNum::InGroup(HWND other) const
{
    if (!other)
        return false;
    return other == m_hWnd || other == m_edit->m_hWnd || other == m_button->m_hWnd ||
           (m_button->m_popup && other == m_button->m_popup->m_hWnd) || other == m_button->m_popupWnd;
}

void CEditNum::Notify(WORD code)
{
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

double CEditNum::Step() const
{
    return m_formatType >= 0 && m_formatType <= 4 ? kSteps[m_formatType] : 1;
}

void CEditNum::SetFormatType(int type)
{
    m_formatType = type;
    if (type >= 0 && type <= 4)
        m_format = kFormats[type];
}

double CEditNum::ParseText(LPCSTR text) const
{
    CString own;
    if (!text)
    {
        if (m_edit->m_hWnd)
            m_edit->GetWindowText(own);
        text = own.GetString();
    }
    if (m_formatType == 4)
    {
        unsigned int bits = 0;
        if (std::sscanf(text, "%x", &bits) != 1)
            return 0;
        return double(int32_t(bits));
    }
    return std::atof(text);
}

CString CEditNum::FormatValue(double value) const
{
    char buffer[512];
    if (m_formatType == 4)
    {
        // Held to the 32-bit range before truncating.
        const double held = value < double(INT32_MIN)   ? double(INT32_MIN)
                            : value > double(INT32_MAX) ? double(INT32_MAX)
                                                        : value;
        std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned int>(static_cast<int32_t>(held)));
    }
    else
        std::snprintf(buffer, sizeof buffer, m_format.GetString(), value);
    return CString(buffer);
}

CString CEditNum::FormatValue() const
{
    return FormatValue(m_value);
}

void CEditNum::Clamp()
{
    if (m_value > m_max)
        m_value = m_max;
    if (m_value < m_min)
        m_value = m_min;
}

double CEditNum::GetValue()
{
    if (!m_edit->m_hWnd)
        return m_value;
    m_value = ParseText();
    Clamp();
    return m_value;
}

int CEditNum::GetInt()
{
    return int(std::trunc(GetValue()));
}

void CEditNum::SetRange(double min, double max)
{
    m_min = min;
    m_max = max;
    const double current = ParseText();
    if (current < min)
        SetValue(min, TRUE, TRUE);
    else if (current > max)
        SetValue(max, TRUE, TRUE);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CEditNum::SetValue(double value, BOOL force, BOOL notify)
{
    if (!m_edit->m_hWnd)
        return;
    m_value = value;
    Clamp();
    if (::GetFocus() == m_edit->m_hWnd && !force)
        return;
    const CString formatted = FormatValue();
    CString text;
    m_edit->GetWindowText(text);
    if (formatted == text && !force)
        return;
    m_edit->m_notify = notify ? 1 : 0;
    int start = 0, end = 0;
    m_edit->GetSel(start, end);
    if (ParseText(text.GetString()) == m_value)
        m_edit->m_notify = 0;
    m_edit->SetWindowText(formatted.GetString());
    if (formatted == text)
        m_edit->SetSel(start, end);
    else
        m_edit->SetSel(formatted.GetLength(), formatted.GetLength());
}

void CEditNum::SetValue(int value, BOOL force, BOOL notify)
{
    SetValue(double(value), force, notify);
}

BOOL CEditNum::Init(UINT id, CWnd* parent, int min, int max, int value, int formatType, int scale,
                    int sliderWidth, int commitDelay, BOOL showButton, BOOL notify)
{
    return Init(id, parent, double(min), double(max), double(value), formatType, scale, sliderWidth,
                commitDelay, showButton, notify);
}

BOOL CEditNum::Init(UINT id, CWnd* parent, double min, double max, double value, int formatType, int scale,
                    int sliderWidth, int commitDelay, BOOL showButton, BOOL notify)
{
    CWnd* placeholder = parent ? parent->GetDlgItem(int(id)) : nullptr;
    if (!placeholder)
        return FALSE;
    m_showButton = showButton ? 1 : 0;
    m_commitDelay = commitDelay;
    m_scale = scale;
    SetFormatType(formatType);
    RECT rect;
    placeholder->GetClientRect(&rect);
    MapWindowPoints(placeholder->m_hWnd, parent->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    m_id = int(id);
    HWND before = ::GetWindow(placeholder->m_hWnd, GW_HWNDPREV);
    placeholder->DestroyWindow();
    if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return FALSE;
    ::SetWindowPos(m_hWnd, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(&client);
    if (!m_edit->Create(WS_CHILD | WS_VISIBLE,
                        RECT{client.left + 2, client.top + 2, client.right - 18, client.bottom - 2}, this,
                        kEditId))
        return FALSE;
    m_edit->SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), FALSE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_showButton &&
        !m_button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_CENTER | BS_VCENTER,
                          RECT{client.right - 17, client.top + 2, client.right - 2, client.bottom - 2}, this,
                          kButtonId))
        return FALSE;
    SetRange(min, max);
    SetValue(value, TRUE, notify);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_showButton)
        m_sliderWidth = sliderWidth == -1 ? 100 : sliderWidth;
    EnableToolTips(TRUE);
    m_edit->m_notify = 1;
    return TRUE;
}

LRESULT CEditNum::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc)
        return 0;
    RECT client;
    GetClientRect(&client);
    FillColour(dc, client, COLOR_WINDOW);
    Draw3dRect(dc, client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Draw3dRect(dc, Deflated(client, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
    EndPaint(m_hWnd, &paint);
    return 0;
}

void CEditNum::OnSetFocus(CWnd* oldWnd)
{
    m_edit->SetFocus();
    m_edit->SetSel(0, -1);
    m_edit->SendMessage(EM_SCROLLCARET);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (!InGroup(oldWnd ? oldWnd->m_hWnd : nullptr))
        Notify(EN_SETFOCUS);
}

void CEditNum::OnKillFocus(CWnd* newWnd)
{
    Default();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (!InGroup(newWnd ? newWnd->m_hWnd : nullptr))
        Notify(EN_KILLFOCUS);
}

void CEditNum::Layout()
{
    RECT r;
    GetClientRect(&r);
    if (m_edit->m_hWnd)
        m_edit->SetWindowPos(nullptr, r.left + 3, r.top + 3, (r.right - r.left) - 38, (r.bottom - r.top) - 4,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_button->m_hWnd)
        m_button->SetWindowPos(nullptr, r.right - 17, r.top + 2, 15, (r.bottom - r.top) - 3,
                               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditNum::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout();
}

LRESULT CEditNum::OnSettingChange(WPARAM, LPARAM)
{
    Layout();
    return 0;
}

void CEditNum::OnEnable(BOOL enable)
{
    Default();
    if (m_edit->m_hWnd)
        m_edit->EnableWindow(enable);
    if (m_button->m_hWnd)
        m_button->EnableWindow(enable);
}

void CEditNum::OnLButtonDown(UINT, CPoint)
{
    if (!m_showButton)
        return;
    if (IsWindowEnabled())
        m_edit->SetFocus();
    else
        Default();
}

#include "SEditCtrl.h"

#include "WinLocale.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

BEGIN_MESSAGE_MAP(CSEditCtrl, CSGenericCtrl)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_TIMER()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_MOUSEWHEEL()
AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self->OnSysColorChange())
ON_MESSAGE(WM_STYLECHANGING, OnStyleChanging)
END_MESSAGE_MAP()

CSEditCtrl::CSEditCtrl()
{
    m_focusRectEnabled = FALSE; // the edit shows its caret instead
    char buffer[11];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 10) > 0)
    {
        buffer[10] = 0;
        std::memcpy(m_decimal, buffer, sizeof buffer);
    }
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNEGATIVESIGN, buffer, 10) > 0)
    {
        buffer[10] = 0;
        std::memcpy(m_negative, buffer, sizeof buffer);
    }
    ReadColors();
}

void CSEditCtrl::ReadColors()
{
    m_face = GetSysColor(COLOR_BTNFACE);
    m_highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = GetSysColor(COLOR_BTNSHADOW);
}

void CSEditCtrl::PreSubclassWindow()
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE));
    if (style & WS_VSCROLL)
    {
        m_vscrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        m_scrollRight = (exStyle & WS_EX_LEFTSCROLLBAR) ? FALSE : TRUE;
    }
    if (style & WS_HSCROLL)
        m_hscrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m_edgeHeight = GetSystemMetrics(SM_CYEDGE);
    m_edgeWidth = GetSystemMetrics(SM_CXEDGE);
}

BOOL CSEditCtrl::CreateFromPlaceholder(UINT id, CWnd* dialog)
{
    if (!dialog || !dialog->GetSafeHwnd() || !::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id)))
        return FALSE;
    m_edit = dialog->GetDlgItem(static_cast<int>(id));
    if (!SubclassDlgItem(id, dialog))
        return FALSE;
    m_edit = this; // the edit window is now this object's
    m_id = id;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_size = SIZE{client.right, client.bottom};
    Redraw();
    return TRUE;
}

void CSEditCtrl::Redraw()
{
    if (!m_hWnd)
        return;
    const CString text = FormatValue();
    CString now;
    GetWindowText(now);
    if (now.Str() == text.Str())
        return;
    SetWindowText(text);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(text.GetLength()), static_cast<LPARAM>(text.GetLength()));
}

double CSEditCtrl::ParseNumber(const char* text)
{
    if (!text)
        return 0.0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* start = p;
    size_t digits = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++digits;
    if (*p == '.')
    {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0)
        return 0.0;
    const char* end = p;
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9')
        {
            while (*q >= '0' && *q <= '9')
                ++q;
            end = q;
        }
    }
    // The prefix holds only digits, a point and an exponent: from_chars reads
    // it the same in every locale.
    std::string number(start, end);
    if (!number.empty() && number[0] == '.')
        number.insert(number.begin(), '0');
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large gives infinity, too small zero, as the classic reading
        // does.
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

void CSEditCtrl::Commit()
{
    CString text;
    GetWindowText(text);
    SetValue(ParseNumber(text));
    Redraw();
}

void CSEditCtrl::OnChange()
{
    if (!m_ignoreNextChange)
    {
        KillTimer(IDT_COMMIT);
        if (m_commitDelay > 0)
            SetTimer(IDT_COMMIT, static_cast<UINT>(m_commitDelay));
    }
    m_ignoreNextChange = FALSE;
}

void CSEditCtrl::OnTimer(UINT_PTR id)
{
    if (id == IDT_COMMIT)
    {
        KillTimer(IDT_COMMIT);
        Commit();
        NotifyChange();
    }
    CSGenericCtrl::OnTimer(id);
}

BOOL CSEditCtrl::AcceptChar(UINT ch)
{
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    CString window;
    GetWindowText(window);
    std::string text = window.Str();
    if (start != end && start < text.size())
        text.erase(start, std::min<size_t>(end, text.size()) - start);
    auto inText = [](const char* set, UINT c)
    { return c != 0 && c < 256 && std::strchr(set, int(c)) != nullptr; };

    bool refused = !(ch >= '0' && ch <= '9');
    if (inText(m_negative, ch) && start == 0)
        refused = false;
    if (ch == 8)
        refused = false;
    if (GetStepIndex() < 3 && inText(m_decimal, ch) && text.find_first_of(m_decimal) == std::string::npos)
        refused = false;
    if ((ch == 'e' || ch == 'E') && start != 0 && text.find_first_of("eE") == std::string::npos)
        refused = false;
    return refused ? FALSE : TRUE;
}

void CSEditCtrl::OnChar(UINT ch, UINT, UINT)
{
    if (!AcceptChar(ch))
        return; // dropped: the edit never sees it
    NotifyChange();
    Default();
}

void CSEditCtrl::OnKeyDown(UINT ch, UINT, UINT)
{
    if (ch == VK_UP || ch == VK_DOWN)
    {
        if (ch == VK_UP)
            StepDown();
        else
            StepUp();
        Redraw();
        NotifyChange();
        return;
    }
    Default();
}

BOOL CSEditCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    if (delta <= 0)
        StepDown();
    else
        StepUp();
    Redraw();
    NotifyChange();
    Default();
    return TRUE;
}

COLORREF CSEditCtrl::RaisedHighlight(COLORREF h)
{
    auto up = [](int c) { return c >= 246 ? 255 : c + 10; };
    return RGB(up(GetRValue(h)), up(GetGValue(h)), up(GetBValue(h)));
}

COLORREF CSEditCtrl::Tint(COLORREF h, double k)
{
    const int r = GetRValue(h) >> 2, g = GetGValue(h) >> 2, b = GetBValue(h) >> 2;
    int f = 255 - std::max({r, g, b});
    f -= static_cast<int>(k * f);
    return RGB(r + f, g + f, b + f);
}

void CSEditCtrl::Draw(HDC)
{
    if (!m_hWnd)
        return;
    // The client rectangle in the coordinates of the whole window, grown
    // over the edit's own edge and scroll bars.
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    client.left -= m_edgeWidth;
    client.right += m_edgeWidth;
    client.top -= m_edgeHeight;
    client.bottom += m_edgeHeight + m_hscrollHeight;
    if (m_scrollRight)
        client.right += m_vscrollWidth;
    else
        client.left -= m_vscrollWidth;

    HDC dc = GetWindowDC(m_hWnd);
    if (!dc)
        return;
    auto ring = [dc](const RECT& r, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
    };
    ring(client, m_face);
    client.left += 1;
    client.top += 1;
    client.right -= 1;
    client.bottom -= 1;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int state = GetDrawState();
    if (state == SDS_DISABLED)
        ring(client, TintA(highlight));
    else
    {
        ring(client, m_highlight);
        ring(client, state == SDS_NORMAL ? TintB(highlight) : RaisedHighlight(highlight));
    }
    ReleaseDC(m_hWnd, dc);
}

void CSEditCtrl::OnPaint()
{
    Default(); // the edit paints its text
    Draw(nullptr);
}

void CSEditCtrl::OnSysColorChange()
{
    CSGenericCtrl::OnSysColorChange();
    ReadColors();
}

LRESULT CSEditCtrl::OnStyleChanging(WPARAM which, LPARAM style)
{
    if (static_cast<int>(which) == GWL_EXSTYLE && style)
    {
        const SKIN_STYLESTRUCT* s = reinterpret_cast<const SKIN_STYLESTRUCT*>(style);
        if (s->styleNew & WS_EX_LEFTSCROLLBAR)
            m_scrollRight = FALSE;
        else if (s->styleOld & WS_EX_LEFTSCROLLBAR)
            m_scrollRight = TRUE;
    }
    return Default();
}

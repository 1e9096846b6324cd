#include "WinControlPaint.h"

#include "Utf8.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <algorithm>

namespace platform::ws
{
namespace
{
std::basic_string<WCHAR> Wide(const std::string& text)
{
    std::u32string wide = platform::WideFromUtf8(text);
    return std::basic_string<WCHAR>(wide.begin(), wide.end());
}

void Fill(HDC dc, const RECT& rect, int colour)
{
    FillRect(dc, &rect, GetSysColorBrush(colour));
}

// A one-pixel frame: the first colour along the top and left, the second
// along the bottom and right; answers the rectangle inside it.
RECT Edge(HDC dc, RECT r, int topLeft, int bottomRight)
{
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void Text(HDC dc, const std::string& text, RECT rect, UINT format)
{
    std::basic_string<WCHAR> wide = Wide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format);
}

RECT ClientOf(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return client;
}
} // namespace

// Selects the control's font (WM_GETFONT, else the dialog font) and answers
// the previous one.
HGDIOBJ SelectControlFont(HWND hwnd, HDC dc)
{
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    return SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
}

HBRUSH ControlColours(HWND control, HDC dc, UINT message)
{
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(control))
        brush = reinterpret_cast<HBRUSH>(
            SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    return brush ? brush : GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

void SendDrawItem(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& rect,
                  ULONG_PTR data)
{
    DRAWITEMSTRUCT draw{type, static_cast<UINT>(GetDlgCtrlID(control)), item, action, state, control, dc, rect,
                        data};
    if (HWND parent = GetParent(control))
        SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
}

int MeasureItem(HWND control, UINT type, UINT item, int fallback)
{
    MEASUREITEMSTRUCT measure{type, static_cast<UINT>(GetDlgCtrlID(control)), item, 0,
                              static_cast<UINT>(fallback), 0};
    if (HWND parent = GetParent(control))
        SendMessageA(parent, WM_MEASUREITEM, static_cast<WPARAM>(measure.CtlID),
                     reinterpret_cast<LPARAM>(&measure));
    return measure.itemHeight > 0 ? static_cast<int>(measure.itemHeight) : fallback;
}

void PaintButton(HWND hwnd, HDC dc, const CButtonLook& look)
{
    RECT client = ClientOf(hwnd);
    if (look.type == BS_OWNERDRAW)
    {
        UINT state = (look.pushed ? ODS_SELECTED : 0) | (look.focused ? ODS_FOCUS : 0) |
                     (look.enabled ? 0 : ODS_DISABLED);
        SendDrawItem(hwnd, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, client, 0);
        return;
    }
    HBRUSH background = ControlColours(hwnd, dc, look.type == BS_PUSHBUTTON || look.type == BS_DEFPUSHBUTTON
                                                     ? WM_CTLCOLORBTN
                                                     : WM_CTLCOLORSTATIC);
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    if (!look.enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    bool push = look.type == BS_PUSHBUTTON || look.type == BS_DEFPUSHBUTTON || (look.style & BS_PUSHLIKE);
    if (push)
    {
        RECT r = client;
        if (look.type == BS_DEFPUSHBUTTON)
            r = Edge(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        bool down = look.pushed || (look.style & BS_PUSHLIKE && look.check);
        if (down)
        {
            r = Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        }
        else
        {
            r = Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
            r = Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
        }
        Fill(dc, r, COLOR_BTNFACE);
        RECT text = r;
        if (down)
            OffsetRect(&text, 1, 1);
        Text(dc, look.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (look.focused)
        {
            RECT focus{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            DrawFocusRect(dc, &focus);
        }
    }
    else if (look.type == BS_GROUPBOX)
    {
        FillRect(dc, &client, background);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        int line = metrics.tmHeight / 2;
        RECT frame{client.left, client.top + line, client.right, client.bottom};
        RECT inner = Edge(dc, frame, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Edge(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        if (!look.text.empty())
        {
            SetBkMode(dc, OPAQUE);
            RECT text{client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
            Text(dc, " " + look.text + " ", text, DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
    }
    else
    {
        // Check boxes and radio buttons: a 13-pixel box, the text beside it.
        FillRect(dc, &client, background);
        int size = 13;
        int top = (client.bottom - size) / 2;
        bool leftText = (look.style & BS_LEFTTEXT) != 0;
        int left = leftText ? client.right - size : 0;
        RECT box{left, top, left + size, top + size};
        RECT inner = Edge(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        inner = Edge(dc, inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        Fill(dc, inner, look.pushed || !look.enabled ? COLOR_BTNFACE : COLOR_WINDOW);
        if (look.check)
        {
            // The mark: a filled square (radio) or a tick of short strokes.
            int colour = look.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
            if (look.type == BS_RADIOBUTTON || look.type == BS_AUTORADIOBUTTON)
                Fill(dc, RECT{inner.left + 3, inner.top + 3, inner.right - 3, inner.bottom - 3}, colour);
            else
                for (int i = 0; i < 7; ++i)
                {
                    int x = inner.left + 1 + i;
                    int y = i < 3 ? inner.top + 4 + i : inner.top + 6 - (i - 2);
                    Fill(dc, RECT{x, y, x + 1, y + 3}, colour);
                }
            if (look.check == BST_INDETERMINATE)
                Fill(dc, inner, COLOR_BTNFACE);
        }
        RECT text = client;
        if (leftText)
            text.right = left - 4;
        else
            text.left = size + 4;
        Text(dc, look.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (look.focused)
            DrawFocusRect(dc, &text);
    }
    SelectObject(dc, oldFont);
}

void PaintStatic(HWND hwnd, HDC dc, DWORD style, const std::string& text)
{
    RECT client = ClientOf(hwnd);
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, background);
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    DWORD align = style & 3;
    format |= align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (style & SS_CENTERIMAGE)
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
    Text(dc, text, client, format);
    SelectObject(dc, oldFont);
}

void PaintEdit(HWND hwnd, HDC dc, DWORD style, const std::string& text, size_t selStart, size_t selEnd,
               bool focused)
{
    RECT client = ClientOf(hwnd);
    bool readOnly = (style & ES_READONLY) || !IsWindowEnabled(hwnd);
    HBRUSH background = ControlColours(hwnd, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &client, background);
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string shown = text;
    if (style & ES_PASSWORD)
        shown.assign(platform::WideFromUtf8(text).size(), '*');
    RECT area{client.left + 1, client.top, client.right - 1, client.bottom};
    UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    UINT format = align | DT_NOPREFIX | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    Text(dc, shown, area, format);
    // The selection, highlighted, for a one-line edit with the focus.
    if (focused && selStart < selEnd && !(style & (ES_MULTILINE | ES_PASSWORD)) && align == DT_LEFT)
    {
        std::basic_string<WCHAR> before = Wide(text.substr(0, selStart));
        std::basic_string<WCHAR> selected = Wide(text.substr(selStart, selEnd - selStart));
        SIZE a{}, b{};
        GetTextExtentPoint32W(dc, before.c_str(), static_cast<int>(before.size()), &a);
        GetTextExtentPoint32W(dc, selected.c_str(), static_cast<int>(selected.size()), &b);
        RECT highlight{area.left + a.cx, client.top, area.left + a.cx + b.cx, client.bottom};
        Fill(dc, highlight, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        Text(dc, text.substr(selStart, selEnd - selStart), highlight, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(dc, oldFont);
}

void PaintList(HWND hwnd, HDC dc, DWORD style, bool ownerDraw, const std::vector<CListRow>& rows, int top,
               int itemHeight, int selection, bool focused)
{
    RECT client = ClientOf(hwnd);
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, background);
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    COLORREF text = GetTextColor(dc);
    itemHeight = std::max(1, itemHeight);
    for (int i = std::max(0, top), y = 0; i < static_cast<int>(rows.size()) && y < client.bottom;
         ++i, y += itemHeight)
    {
        RECT row{0, y, client.right, y + itemHeight};
        bool selected = i == selection && !(style & LBS_NOSEL);
        if (ownerDraw)
        {
            UINT state = (selected ? ODS_SELECTED : 0) | (selected && focused ? ODS_FOCUS : 0);
            SendDrawItem(hwnd, dc, ODT_LISTBOX, static_cast<UINT>(i), ODA_DRAWENTIRE, state, row, rows[i].data);
            continue;
        }
        if (selected)
        {
            Fill(dc, row, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        else
            SetTextColor(dc, text);
        RECT inside{row.left + 2, row.top, row.right, row.bottom};
        Text(dc, rows[i].text, inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && focused)
            DrawFocusRect(dc, &row);
    }
    SelectObject(dc, oldFont);
}

void PaintCombo(HWND hwnd, HDC dc, DWORD, bool ownerDraw, const std::string& text, int selection,
                ULONG_PTR selectionData, bool focused, bool enabled)
{
    RECT client = ClientOf(hwnd);
    // A sunken field with the arrow button at its right.
    RECT r = Edge(dc, client, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    r = Edge(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    RECT button{std::max(r.left, r.right - arrow), r.top, r.right, r.bottom};
    RECT field{r.left, r.top, button.left, r.bottom};
    HBRUSH background = ControlColours(hwnd, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &field, background);
    RECT face = Edge(dc, button, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    face = Edge(dc, face, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    Fill(dc, face, COLOR_BTNFACE);
    // The arrow: rows of a small triangle pointing down.
    int cx = (face.left + face.right) / 2, cy = (face.top + face.bottom) / 2 - 1;
    for (int i = 0; i < 4; ++i)
        Fill(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT item{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
    if (ownerDraw)
    {
        UINT state = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        SendDrawItem(hwnd, dc, ODT_COMBOBOX, static_cast<UINT>(selection), ODA_DRAWENTIRE, state, item,
                     selectionData);
        return;
    }
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    if (focused)
    {
        Fill(dc, item, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT textRect{item.left + 1, item.top, item.right, item.bottom};
    Text(dc, text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (focused)
        DrawFocusRect(dc, &item);
    SelectObject(dc, oldFont);
}
} // namespace platform::ws

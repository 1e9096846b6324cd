#include "UniListBox.h"

#include "EditNum.h"
#include "WinGdi.h"

#include <cwchar>

namespace
{
void StoreText(WCHAR (&slots)[kDisplaySlots][kDisplaySlotChars], int index, LPCWSTR text)
{
    if (index < 0 || index >= kDisplaySlots)
        return;
    std::wcsncpy(slots[index], text ? text : L"", kDisplaySlotChars - 1);
    slots[index][kDisplaySlotChars - 1] = 0;
}

LPCWSTR SlotText(const WCHAR (&slots)[kDisplaySlots][kDisplaySlotChars], int index)
{
    return index >= 0 && index < kDisplaySlots ? slots[index] : L"";
}
} // namespace

// ----- CUNIListBox -----

BEGIN_MESSAGE_MAP(CUNIListBox, CListBox)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CUNIListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    // The answer to WM_MEASUREITEM of a fixed owner-drawn list.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, UINT(GetDlgCtrlID()), 0, 0, 0, 0};
    MeasureItem(&measure);
    SendMessage(LB_SETITEMHEIGHT, 0, LPARAM(measure.itemHeight));
}

void CUNIListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemHeight = 16;
}

int CUNIListBox::InsertItem(int index, LPCWSTR displayText, LPCSTR itemText)
{
    const int result = int(SendMessage(LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(itemText)));
    if (result < 0)
        return result;
    StoreText(m_texts, result, displayText);
    return result;
}

LPCWSTR CUNIListBox::DisplayText(int index) const
{
    return SlotText(m_texts, index);
}

LRESULT CUNIListBox::OnPaint(WPARAM, LPARAM)
{
    platform::PaintOwnerDrawList(m_hWnd, [this](DRAWITEMSTRUCT& item) { DrawItem(&item); });
    return 0;
}

void CUNIListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    if (int(item->itemID) < 0)
    {
        if (item->itemAction & ODA_FOCUS)
            DrawFocusRect(dc, &item->rcItem);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (selected && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
    else if (!selected && (item->itemAction & ODA_SELECT))
        FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
    if (item->itemAction & ODA_FOCUS)
        DrawFocusRect(dc, &item->rcItem);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour =
        SetTextColor(dc, GetSysColor(selected                           ? COLOR_HIGHLIGHTTEXT
                                     : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                                        : COLOR_WINDOWTEXT));
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    if (GetStyle() & 0x80)
        flags |= DT_EXPANDTABS;
    RECT text = item->rcItem;
    text.top += 2;
    const LPCWSTR display = DisplayText(int(item->itemID));
    DrawTextW(dc, display, -1, &text, flags | DT_CALCRECT);
    DrawTextW(dc, display, -1, &text, flags);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// ----- CCustComboBox -----

BEGIN_MESSAGE_MAP(CCustComboBox, CComboBox)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CCustComboBox::CCustComboBox()
    : m_selectedBackground(GetSysColor(COLOR_HIGHLIGHT)), m_text(GetSysColor(COLOR_WINDOWTEXT)),
      m_selectedText(GetSysColor(COLOR_HIGHLIGHTTEXT)), m_background(GetSysColor(COLOR_WINDOW))
{
}

void CCustComboBox::PreSubclassWindow() {}

void CCustComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CCustComboBox::InsertItem(int index, LPCWSTR displayText, LPCSTR itemText)
{
    const int result = int(SendMessage(CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(itemText)));
    if (result < 0)
        return result;
    StoreText(m_texts, result, displayText);
    return result;
}

LPCWSTR CCustComboBox::DisplayText(int index) const
{
    return SlotText(m_texts, index);
}

LRESULT CCustComboBox::OnPaint(WPARAM, LPARAM)
{
    platform::PaintOwnerDrawCombo(m_hWnd,
                                  [this](DRAWITEMSTRUCT& item)
                                  {
                                      DrawItem(&item);
                                      // The drop button beside the selection field.
                                      RECT button;
                                      GetClientRect(&button);
                                      button.left = item.rcItem.right;
                                      DrawDropButtonFace(item.hDC, IsWindowEnabled() ? 1 : 4, button);
                                  });
    return 0;
}

void CCustComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    SetBkMode(dc, TRANSPARENT);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? m_selectedBackground : m_background);
    FillRect(dc, &item->rcItem, brush);
    DeleteObject(brush);
    SetTextColor(dc, selected ? m_selectedText : m_text);
    if (int(item->itemID) < 0)
        return;
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    if (GetStyle() & 0x80)
        flags |= DT_EXPANDTABS;
    RECT text = item->rcItem;
    const LPCWSTR display = DisplayText(int(item->itemID));
    DrawTextW(dc, display, -1, &text, flags | DT_CALCRECT);
    DrawTextW(dc, display, -1, &text, flags);
}

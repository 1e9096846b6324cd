#include "OwnerDrawStandIn.h"

#include "WinControlPaint.h"

#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

namespace platform
{
namespace
{
DRAWITEMSTRUCT ItemOf(HWND hwnd, UINT type, HDC dc)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = type;
    item.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = hwnd;
    item.hDC = dc;
    if (!IsWindowEnabled(hwnd))
        item.itemState |= ODS_DISABLED;
    return item;
}

// The paint context of an owner-drawn list or combo box, with the control's font
// selected as the window system hands it to the drawing code (items would
// otherwise draw in the context's default font); null when painting cannot
// begin. EndPaint releases the context with its selection.
HDC BeginControlPaint(HWND hwnd, PAINTSTRUCT& paint)
{
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc)
        ws::SelectControlFont(hwnd, dc);
    return dc;
}
} // namespace

void PaintOwnerDrawButton(HWND button, const std::function<void(DRAWITEMSTRUCT&)>& draw)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (!dc)
        return;
    DRAWITEMSTRUCT item = ItemOf(button, ODT_BUTTON, dc);
    GetClientRect(button, &item.rcItem);
    if (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED)
        item.itemState |= ODS_SELECTED;
    if (GetFocus() == button)
        item.itemState |= ODS_FOCUS;
    draw(item);
    EndPaint(button, &paint);
}

void PaintOwnerDrawList(HWND list, const std::function<void(DRAWITEMSTRUCT&)>& draw)
{
    PAINTSTRUCT paint;
    HDC dc = BeginControlPaint(list, paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const bool focused = GetFocus() == list;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    if (count <= 0)
    {
        DRAWITEMSTRUCT item = ItemOf(list, ODT_LISTBOX, dc);
        item.itemID = static_cast<UINT>(-1);
        item.itemAction = ODA_FOCUS;
        item.rcItem = RECT{client.left, client.top, client.right,
                           client.top + static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0))};
        if (focused)
            draw(item);
    }
    const int selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    int top = client.top;
    for (int i = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); i < count && top < client.bottom;
         ++i)
    {
        const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, i, 0));
        DRAWITEMSTRUCT item = ItemOf(list, ODT_LISTBOX, dc);
        item.itemID = static_cast<UINT>(i);
        item.rcItem = RECT{client.left, top, client.right, top + height};
        item.itemData = static_cast<ULONG_PTR>(SendMessageA(list, LB_GETITEMDATA, i, 0));
        if (i == selected)
            item.itemState |= ODS_SELECTED | (focused ? ODS_FOCUS : 0);
        draw(item);
        top += height;
    }
    EndPaint(list, &paint);
}

void PaintOwnerDrawCombo(HWND combo, const std::function<void(DRAWITEMSTRUCT&)>& draw)
{
    PAINTSTRUCT paint;
    HDC dc = BeginControlPaint(combo, paint);
    if (!dc)
        return;
    DRAWITEMSTRUCT item = ItemOf(combo, ODT_COMBOBOX, dc);
    GetClientRect(combo, &item.rcItem);
    item.rcItem.right -= GetSystemMetrics(SM_CXVSCROLL);
    const int selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    item.itemID = static_cast<UINT>(selected);
    item.itemState |= ODS_COMBOBOXEDIT;
    if (GetFocus() == combo)
        item.itemState |= ODS_SELECTED | ODS_FOCUS;
    if (selected >= 0)
        item.itemData = static_cast<ULONG_PTR>(SendMessageA(combo, CB_GETITEMDATA, selected, 0));
    draw(item);
    EndPaint(combo, &paint);
}
} // namespace platform

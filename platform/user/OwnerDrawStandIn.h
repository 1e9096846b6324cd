// Owner-drawn controls, the least that the widgets need until the window
// system paints them itself: the item structures and codes of WM_DRAWITEM
// and WM_MEASUREITEM, the colour messages, and a paint road that builds a
// control's DRAWITEMSTRUCT from its state for its own painting.
#pragma once

#include "WinUser.h"

#include <functional>

#ifndef ODT_BUTTON
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000

struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;
#endif

#ifndef WM_CTLCOLORSTATIC
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORSTATIC 0x0138
#endif

namespace platform
{
// Paints an owner-drawn button from its WM_PAINT: BeginPaint, then `draw`
// with ODT_BUTTON, ODA_DRAWENTIRE, the client rectangle and the state
// (ODS_SELECTED while pushed, ODS_FOCUS with the focus, ODS_DISABLED when
// disabled), then EndPaint.
void PaintOwnerDrawButton(HWND button, const std::function<void(DRAWITEMSTRUCT&)>& draw);

// Paints the items of an owner-drawn list box from its WM_PAINT: each
// visible item (from the top index, rows of the item height) with
// ODA_DRAWENTIRE and its state (ODS_SELECTED for the selection, ODS_FOCUS
// for the selected item while the list has the focus, ODS_DISABLED), or,
// for an empty list, one call with item id -1 and ODA_FOCUS when it has the
// focus. The rest of the client area is filled with COLOR_WINDOW.
void PaintOwnerDrawList(HWND list, const std::function<void(DRAWITEMSTRUCT&)>& draw);

// Paints the selection field of an owner-drawn combo box from its WM_PAINT:
// the current item (id -1 when none) with ODS_COMBOBOXEDIT, ODS_SELECTED and
// ODS_FOCUS while it has the focus, in the client rectangle less the drop
// button's width.
void PaintOwnerDrawCombo(HWND combo, const std::function<void(DRAWITEMSTRUCT&)>& draw);
} // namespace platform

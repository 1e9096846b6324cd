// How the built-in controls paint themselves (their WM_PAINT) in the system
// colours and the dialog font, and the owner-draw messages of those that
// leave drawing to their parents.
#pragma once

#include "WinUser.h"

#include <string>
#include <vector>

#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138

// Owner-draw control types, actions and states.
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

namespace platform::ws
{
// What a button shows.
struct CButtonLook
{
    DWORD type = 0; // BS_ type
    DWORD style = 0;
    int check = 0;
    bool pushed = false;
    bool focused = false;
    bool enabled = true;
    std::string text;
};

// The brush and colours a control paints with: its parent's answer to
// WM_CTLCOLOR... (message), or the system's when the parent gives none.
HBRUSH ControlColours(HWND control, HDC dc, UINT message);

void PaintButton(HWND hwnd, HDC dc, const CButtonLook& look);
void PaintStatic(HWND hwnd, HDC dc, DWORD style, const std::string& text);
// An edit: its text (asterisks for ES_PASSWORD) with the selection shown
// while it has the focus.
void PaintEdit(HWND hwnd, HDC dc, DWORD style, const std::string& text, size_t selStart, size_t selEnd,
               bool focused);
// A list's visible rows from `top`, each `itemHeight` high.
struct CListRow
{
    std::string text;
    ULONG_PTR data = 0;
};
void PaintList(HWND hwnd, HDC dc, DWORD style, bool ownerDraw, const std::vector<CListRow>& rows, int top,
               int itemHeight, int selection, bool focused);
// A drop-down combo box's face: the selected item (or its text) and the
// arrow button.
void PaintCombo(HWND hwnd, HDC dc, DWORD style, bool ownerDraw, const std::string& text, int selection,
                ULONG_PTR selectionData, bool focused, bool enabled);

// Sends WM_DRAWITEM to the control's parent.
void SendDrawItem(HWND control, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& rect,
                  ULONG_PTR data);
// Asks the parent for the item height of an owner-drawn list (WM_MEASUREITEM);
// answers the height, or `fallback` when the parent leaves it.
int MeasureItem(HWND control, UINT type, UINT item, int fallback);
// Selects the control's font (WM_GETFONT, else the dialog font) into a
// context and answers the previous one.
HGDIOBJ SelectControlFont(HWND hwnd, HDC dc);
} // namespace platform::ws

// Owner-drawn controls painting themselves, the least that the widgets need
// until the class library reflects WM_DRAWITEM to the control that sent it:
// a paint road that builds a control's DRAWITEMSTRUCT from its state and
// hands it to the control's own drawing.
#pragma once

#include "WinUser.h"

#include <functional>

#include "WinControlPaint.h"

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

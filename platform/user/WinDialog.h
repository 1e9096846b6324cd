// Dialogs of the stand-in window system: creation from dialog templates
// (WinDialogTemplate.h), the dialog class's default procedure, keyboard
// navigation, and the dialog-item helpers.
//
// A dialog window is created hidden with its template's style and caption;
// the template's rectangle, in dialog units, is its client area, and is placed
// relative to the client area of its parent (a child dialog, DS_CONTROL) or
// of its owner. Dialog units are a quarter of the dialog font's average
// character width and an eighth of its height; the headless dialog font is 6
// by 13 pixels whatever the template names. Then each control of the template
// is created in order (that is the tab order), the dialog procedure gets
// WM_INITDIALOG, the focus goes to the first tab stop when it answers TRUE,
// and the dialog is shown when its template says WS_VISIBLE. A control class
// that is not registered fails the whole dialog, as it fails there.
//
// The dialog procedure is called first for every message; answering FALSE
// leaves the message to the dialog's default handling: WM_CLOSE posts the
// Cancel command (unless the Cancel button is disabled), DM_GETDEFID answers
// the id set with DM_SETDEFID or else the first BS_DEFPUSHBUTTON's,
// WM_NEXTDLGCTL moves the focus, and the rest goes to DefWindowProcA. A
// procedure answers other messages through DWLP_MSGRESULT.
#pragma once

#include "WinDialogTemplate.h"
#include "WinUser.h"

namespace platform
{
// The dialog class; templates without a class of their own get it.
inline constexpr char kDialogClassName[] = "#32770";

// Creates a dialog (modeless; a modal loop is the caller's) from a template.
HWND CreateDialogFromTemplate(HINSTANCE instance, const CDlgTemplate& dlg, HWND parent, DLGPROC proc,
                              LPARAM param);
} // namespace platform

// Creates a dialog from the RT_DIALOG resource of a module; null, with the
// last error set, when the resource is missing or not a valid template.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Marks a dialog ended with a result; the modal loop that runs the dialog
// reads it. The window stays until its owner destroys it.
BOOL EndDialog(HWND hwnd, INT_PTR result);

// The keyboard interface of a dialog, for a message of the dialog or of any
// window inside it: Tab moves the focus to the next tab stop (also inside
// child dialogs), Return presses the focused push button or the default one
// (IDOK when none is set), Escape presses Cancel; every other message of the
// dialog is translated and dispatched. A child dialog (DS_CONTROL) passes its
// keys to the dialog around it. TRUE when the message was the dialog's.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int count);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks one button of the ids first..last and clears the others.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

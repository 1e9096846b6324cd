// Message boxes of the stand-in window system.
//
// No box is shown. While a test driver is installed (UiDriver.h) it answers
// and records each box; otherwise the box writes "[caption] text" and a line
// break to standard error and answers as a user pressing its default button:
// the MB_DEFBUTTON choice among the buttons of its type, the first when the
// choice names no answering button (the Help button of MB_HELP answers
// nothing). A null caption is "Error", as there.
#pragma once

#include "WinUser.h"

#include <vector>

#ifndef ERROR_INVALID_MSGBOX_STYLE
#define ERROR_INVALID_MSGBOX_STYLE 1438L
#endif

// The answer (IDOK, IDYES, ...), or 0 with ERROR_INVALID_MSGBOX_STYLE for a
// button type that does not exist.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The same with wide texts (shown and recorded as UTF-8).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform
{
// The answers of a box's buttons in their order (empty for an invalid type).
std::vector<int> MessageBoxAnswers(UINT type);
// What pressing the default button answers (0 for an invalid type).
int MessageBoxDefaultAnswer(UINT type);
} // namespace platform

// A message box as a window of the window system, for a display: a modal
// dialog owned by its owner, with the caption, the text (lines broken where
// the text breaks them) and the buttons of its type, the default one as
// the type says. Return presses the default button; Escape and the close
// box answer Cancel where the box has Cancel (and OK for a box with only
// OK), and do nothing otherwise, as there.
#pragma once

#include "WinUser.h"

#include <string>

namespace platform
{
// Shows the box and answers the button pressed; 0 for a type without
// buttons (the caller checks the type first).
int ShowMessageBoxWindow(HWND owner, const std::string& caption, const std::string& text, UINT type);
} // namespace platform

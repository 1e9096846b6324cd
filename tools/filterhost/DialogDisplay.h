// Whether the plug-in's windows can be shown: its dialog (--dialog) only
// works on an X11 display, so filterhost refuses it up front, before
// anything is read, run or written, where there is none. (The About box
// works either way: without a display it is printed.)
#pragma once

#include "CommandLine.h"

#include <string>

// False, with the one-line reason in error, when --dialog is given and the
// environment names no display (or asks for headless windows).
bool CheckDialogDisplay(const CHostOptions& options, std::string& error);

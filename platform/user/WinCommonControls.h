// The common-controls initialisation of the stand-in window system.
//
// The window system registers its control classes itself, the first time
// any window class is looked up; these calls check their arguments and
// answer as the real ones do after a successful registration.
#pragma once

#include "WinTypes.h"

#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
};

// TRUE for a structure of the right size; FALSE (nothing registered)
// otherwise.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
void InitCommonControls();

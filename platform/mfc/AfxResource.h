// The class library's current resource module: the module that its dialogs,
// strings, images and other resources are loaded from. The application makes
// a loaded language library the current one; until something is set it is
// null, which the resource services take as the main program.
#pragma once

#include "WinTypes.h"

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resourceHandle);

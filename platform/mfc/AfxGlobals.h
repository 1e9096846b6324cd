// The class library's module state and global helpers: the current
// instance, the application's name, and AfxMessageBox. The current resource
// module, where dialog templates and strings are looked up, is AfxResource.h.
#pragma once

#include "AfxResource.h"
#include "WinUser.h"

struct AFX_MODULE_STATE
{
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    // The caption of AfxMessageBox; null until an application sets it (the
    // box then shows the platform's default caption).
    LPCSTR m_lpszCurrentAppName = nullptr;
};

// The process's one module state.
AFX_MODULE_STATE* AfxGetModuleState();
HINSTANCE AfxGetInstanceHandle();
LPCSTR AfxGetAppName();

// A message box owned by no window, captioned with the application's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same with the text of a string resource of the resource module (an
// empty text when the string is missing).
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

#include "AfxGlobals.h"

#include "AfxString.h"
#include "WinMessageBox.h"

AFX_MODULE_STATE* AfxGetModuleState()
{
    // The module state of the one module the class library serves here.
    static AFX_MODULE_STATE state;
    return &state;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

LPCSTR AfxGetAppName()
{
    return AfxGetModuleState()->m_lpszCurrentAppName;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    return MessageBoxA(nullptr, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString prompt;
    prompt.LoadString(promptId);
    return AfxMessageBox(prompt, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

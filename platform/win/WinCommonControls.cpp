#include "WinCommonControls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls)
{
    return controls && controls->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

void InitCommonControls() {}

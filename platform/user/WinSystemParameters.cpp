#include "WinSystemParameters.h"

#include "WinError.h"
#include "WinWindow.h"

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID parameter, UINT)
{
    if (action != SPI_GETWORKAREA || !parameter)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT* area = static_cast<RECT*>(parameter);
    area->left = 0;
    area->top = 0;
    area->right = GetSystemMetrics(SM_CXSCREEN);
    area->bottom = GetSystemMetrics(SM_CYSCREEN) - platform::kTaskbarHeight;
    return TRUE;
}

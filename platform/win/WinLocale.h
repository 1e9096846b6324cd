// The user's locale information: this platform has one locale, English
// (United States), whose decimal separator and negative sign the user (and
// tests) may change with SetLocaleInfoA, as the regional settings do.
#pragma once

#include "WinTypes.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007F

#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SNEGATIVESIGN 0x00000051
#define LOCALE_SPOSITIVESIGN 0x00000050

// The value of `type` for the locale: the characters copied with the
// terminator, or with a `size` of 0 the characters needed. 0 when the
// buffer is too small (ERROR_INSUFFICIENT_BUFFER), the type is not offered
// (ERROR_INVALID_FLAGS) or the locale is unknown (ERROR_INVALID_PARAMETER).
// The invariant locale keeps the defaults whatever the user set.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// Sets the user's decimal separator (1 to 3 characters), thousands
// separator (up to 3) or negative sign (up to 4); FALSE with
// ERROR_INVALID_PARAMETER for other values or types, ERROR_INVALID_FLAGS
// for types that cannot be set.
BOOL SetLocaleInfoA(LCID locale, LCTYPE type, LPCSTR data);

namespace platform
{
// Every locale value back to its default ("." "," "-").
void ResetLocaleInfo();
} // namespace platform

// The user's number formatting (GetLocaleInfoA) as far as the system reads
// it: the decimal separator and the negative sign. They come from the
// numeric locale of the environment (LC_ALL, LC_NUMERIC, LANG); a test may
// set them for the process instead.
#pragma once

#include "WinTypes.h"

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_SDECIMAL 0x000E
#define LOCALE_SNEGATIVESIGN 0x0051

// Copies the value (with its terminator) into data and answers the
// characters written, terminator included; with a size of 0 answers the size
// needed. 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit and
// ERROR_INVALID_FLAGS for an item not offered.
int GetLocaleInfoA(DWORD locale, DWORD type, LPSTR data, int size);

namespace platform
{
// Replaces the environment's decimal separator and negative sign; null
// texts go back to the environment's.
void SetUserNumberFormat(const char* decimalSeparator, const char* negativeSign);
} // namespace platform

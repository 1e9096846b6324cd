#include "WinLocale.h"

#include "WinError.h"

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>

namespace
{
std::mutex g_lock;
// Set by tests; empty means the environment's.
std::string g_decimal;
std::string g_negative;

std::string EnvironmentDecimal()
{
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!loc)
        return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    std::string text = radix && *radix ? radix : ".";
    freelocale(loc);
    return text;
}
} // namespace

int GetLocaleInfoA(DWORD, DWORD type, LPSTR data, int size)
{
    std::string value;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (type == LOCALE_SDECIMAL)
            value = g_decimal.empty() ? EnvironmentDecimal() : g_decimal;
        else if (type == LOCALE_SNEGATIVESIGN)
            value = g_negative.empty() ? "-" : g_negative;
        else
        {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    }
    const int needed = static_cast<int>(value.size()) + 1;
    if (size == 0)
        return needed;
    if (!data || size < needed)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, value.c_str(), static_cast<size_t>(needed));
    return needed;
}

void platform::SetUserNumberFormat(const char* decimalSeparator, const char* negativeSign)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_decimal = decimalSeparator ? decimalSeparator : "";
    g_negative = negativeSign ? negativeSign : "";
}

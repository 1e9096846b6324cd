// The user's locale information.

#include "WinLocale.h"

#include "WinError.h"

#include <cstring>
#include <mutex>
#include <string>

namespace
{
struct CLocaleValues
{
    std::mutex lock;
    std::string decimal = ".";
    std::string thousand = ",";
    std::string negative = "-";
    std::string positive = "";
};

CLocaleValues& Values()
{
    static CLocaleValues values;
    return values;
}

bool IsKnownLocale(LCID locale)
{
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_NEUTRAL ||
           locale == LOCALE_INVARIANT || locale == 0x0409;
}

// The stored value of a type; null for types not offered.
std::string* Slot(CLocaleValues& values, LCTYPE type)
{
    switch (type)
    {
    case LOCALE_SDECIMAL:
        return &values.decimal;
    case LOCALE_STHOUSAND:
        return &values.thousand;
    case LOCALE_SNEGATIVESIGN:
        return &values.negative;
    case LOCALE_SPOSITIVESIGN:
        return &values.positive;
    default:
        return nullptr;
    }
}
} // namespace

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    if (!IsKnownLocale(locale) || size < 0 || (size > 0 && data == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CLocaleValues& values = Values();
    std::string value;
    {
        std::lock_guard<std::mutex> hold(values.lock);
        const std::string* slot = Slot(values, type);
        if (slot == nullptr)
        {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        static CLocaleValues* const defaults = new CLocaleValues;
        value = locale == LOCALE_INVARIANT ? *Slot(*defaults, type) : *slot;
    }
    const int needed = int(value.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, value.c_str(), size_t(needed));
    return needed;
}

BOOL SetLocaleInfoA(LCID locale, LCTYPE type, LPCSTR data)
{
    if (!IsKnownLocale(locale) || locale == LOCALE_INVARIANT || data == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t limit = 0;
    size_t least = 0;
    switch (type)
    {
    case LOCALE_SDECIMAL:
        limit = 3;
        least = 1;
        break;
    case LOCALE_STHOUSAND:
        limit = 3;
        break;
    case LOCALE_SNEGATIVESIGN:
    case LOCALE_SPOSITIVESIGN:
        limit = 4;
        break;
    default:
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    const size_t length = std::strlen(data);
    if (length < least || length > limit)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CLocaleValues& values = Values();
    std::lock_guard<std::mutex> hold(values.lock);
    *Slot(values, type) = data;
    return TRUE;
}

namespace platform
{
void ResetLocaleInfo()
{
    CLocaleValues& values = Values();
    std::lock_guard<std::mutex> hold(values.lock);
    values.decimal = ".";
    values.thousand = ",";
    values.negative = "-";
    values.positive = "";
}
} // namespace platform

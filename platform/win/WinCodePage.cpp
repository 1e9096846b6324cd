#include "WinCodePage.h"

#include "WinError.h"

#include <cstring>

namespace
{
struct CodePageEntry
{
    UINT codePage;
    // Lead-byte ranges as in CPINFO, ended by a pair of zeros.
    BYTE leadBytes[MAX_LEADBYTES];
};

// The code pages this platform knows. Single-byte ones have no ranges.
constexpr CodePageEntry kCodePages[] = {
    {437, {}},
    {850, {}},
    {874, {}},
    {932, {0x81, 0x9F, 0xE0, 0xFC}},
    {936, {0x81, 0xFE}},
    {949, {0x81, 0xFE}},
    {950, {0x81, 0xFE}},
    {1250, {}},
    {1251, {}},
    {1252, {}},
    {1253, {}},
    {1254, {}},
    {1255, {}},
    {1256, {}},
    {1257, {}},
    {1258, {}},
    {1361, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},
};

// The entry of the code page, CP_ACP and CP_OEMCP resolved; null when the
// platform does not know it (the last error is then set).
const CodePageEntry* FindCodePage(UINT codePage)
{
    if (codePage == CP_ACP)
        codePage = 1252;
    else if (codePage == CP_OEMCP)
        codePage = 437;
    for (const CodePageEntry& entry : kCodePages)
    {
        if (entry.codePage == codePage)
            return &entry;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}
} // namespace

BOOL GetCPInfo(UINT codePage, LPCPINFO info)
{
    const CodePageEntry* entry = FindCodePage(codePage);
    if (entry == nullptr)
        return FALSE;
    if (info == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(info->LeadByte, entry->leadBytes, sizeof info->LeadByte);
    info->MaxCharSize = entry->leadBytes[0] != 0 ? 2 : 1;
    info->DefaultChar[0] = '?';
    info->DefaultChar[1] = 0;
    return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar)
{
    const CodePageEntry* entry = FindCodePage(codePage);
    if (entry == nullptr)
        return FALSE;
    for (int i = 0; i + 1 < MAX_LEADBYTES && entry->leadBytes[i] != 0; i += 2)
    {
        if (testChar >= entry->leadBytes[i] && testChar <= entry->leadBytes[i + 1])
            return TRUE;
    }
    return FALSE;
}

#include "EventLog.h"

#include "WinEventLog.h"
#include "WinFile.h"
#include "WinModule.h"
#include "WinRegistry.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
bool SetString(HKEY key, const char* name, const std::string& text)
{
    return RegSetValueExA(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD(text.size() + 1)) == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

std::wstring Widen(const char* text)
{
    // Source names are ASCII.
    std::wstring wide;
    for (const char* c = text; *c; ++c)
        wide.push_back(wchar_t(static_cast<unsigned char>(*c)));
    return wide;
}
} // namespace

int WriteEventSourceRegistration(const char* sourceName)
{
    char keyName[MAX_PATH + 64];
    std::snprintf(keyName, sizeof(keyName), kEventLogSourceKeyFormat, sourceName);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    int written = 0;
    if (SetString(key, "EventMessageFile", path))
    {
        ++written;
        if (SetDword(key, "TypesSupported", 7))
        {
            ++written;
            if (SetString(key, "CategoryMessageFile", path))
            {
                ++written;
                if (SetDword(key, "CategoryCount", 3))
                    ++written;
            }
        }
    }
    RegCloseKey(key);
    return written;
}

CEventLog& CEventLog::Instance()
{
    static CEventLog instance;
    return instance;
}

void CEventLog::RegisterSource(const char* sourceName) noexcept
{
    try
    {
        if (!sourceName || !*sourceName)
            return;
        WriteEventSourceRegistration(sourceName);
        HANDLE source = RegisterEventSourceW(nullptr, Widen(sourceName).c_str());
        if (!source)
            return;
        if (m_source)
            DeregisterEventSource(m_source);
        m_source = source;
    }
    catch (...)
    {
        // Start-up goes on whatever the registration met.
    }
}

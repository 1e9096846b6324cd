// The event-log source: registered where the machine registry takes writes,
// silently left unregistered where it does not; opened in both cases.
#include "EventLog.h"
#include "WinEventLog.h"
#include "WinFile.h"
#include "WinModule.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kSourceKey[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Orbryn2Zent.dll";

struct CStoredValue
{
    LSTATUS status = -1;
    DWORD type = REG_NONE;
    std::string bytes;
};

CStoredValue ReadMachineValue(const char* name)
{
    CStoredValue value;
    HKEY key = nullptr;
    value.status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSourceKey, 0, KEY_QUERY_VALUE, &key);
    if (value.status != ERROR_SUCCESS)
        return value;
    char data[1024];
    DWORD size = sizeof(data);
    value.status = RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size);
    if (value.status == ERROR_SUCCESS)
        value.bytes.assign(data, size);
    RegCloseKey(key);
    return value;
}

std::string HostExecutable()
{
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

std::string Dword(DWORD v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof(v));
}
} // namespace

TEST(EventLogSource, ReadOnlyMachineRegistryRegistersNothingButStillOpensTheSource)
{
    ASSERT_TRUE(platform::SetMachineRegistryWritable(false));
    CEventLog::Instance().RegisterSource("Orbryn2Zent.dll");
    EXPECT_NE(ReadMachineValue("EventMessageFile").status, ERROR_SUCCESS);
    ASSERT_TRUE(CEventLog::Instance().GetHandle());
    EXPECT_EQ(platform::EventSourceName(CEventLog::Instance().GetHandle()), L"Orbryn2Zent.dll");
}

TEST(EventLogSource, WritableMachineRegistryTakesTheFourValues)
{
    ASSERT_TRUE(platform::SetMachineRegistryWritable(true));
    CEventLog::Instance().RegisterSource("Orbryn2Zent.dll");

    const std::string path = HostExecutable() + '\0';
    struct
    {
        const char* name;
        DWORD type;
        std::string bytes;
    } const expected[] = {
        {"EventMessageFile", REG_EXPAND_SZ, path},
        {"TypesSupported", REG_DWORD, Dword(7)},
        {"CategoryMessageFile", REG_EXPAND_SZ, path},
        {"CategoryCount", REG_DWORD, Dword(3)},
    };
    for (const auto& e : expected)
    {
        const CStoredValue v = ReadMachineValue(e.name);
        ASSERT_EQ(v.status, ERROR_SUCCESS) << e.name;
        EXPECT_EQ(v.type, e.type) << e.name;
        EXPECT_EQ(v.bytes, e.bytes) << e.name;
    }
    EXPECT_TRUE(CEventLog::Instance().GetHandle());
}

TEST(EventLogSource, AnswersHowManyValuesWereWritten)
{
    ASSERT_TRUE(platform::SetMachineRegistryWritable(false));
    EXPECT_EQ(WriteEventSourceRegistration("Orbryn2Zent.dll"), 0);
    ASSERT_TRUE(platform::SetMachineRegistryWritable(true));
    EXPECT_EQ(WriteEventSourceRegistration("Orbryn2Zent.dll"), 4);
}

// Plug-in handles through the host's suite or the local fallback, and the
// plug-in globals kept in the host's data word.
#include "PluginHandles.h"

#include "FakeHostSuites.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HandleSuite, IsUsableOnlyAtVersionOneWithItsCoreProcedures)
{
    FakeHostSuites host;
    EXPECT_TRUE(HandleSuiteAvailable(&host.handleProcs));
    EXPECT_FALSE(HandleSuiteAvailable(nullptr));

    struct
    {
        const char* what;
        void (*spoil)(HostHandleProcs&);
    } const cases[] = {
        {"version 0", [](HostHandleProcs& p) { p.handleProcsVersion = 0; }},
        {"version 2", [](HostHandleProcs& p) { p.handleProcsVersion = 2; }},
        {"7 procedures", [](HostHandleProcs& p) { p.numHandleProcs = 7; }},
        {"no new", [](HostHandleProcs& p) { p.newProc = nullptr; }},
        {"no dispose", [](HostHandleProcs& p) { p.disposeProc = nullptr; }},
        {"no get size", [](HostHandleProcs& p) { p.getSizeProc = nullptr; }},
        {"no set size", [](HostHandleProcs& p) { p.setSizeProc = nullptr; }},
    };
    for (const auto& c : cases)
    {
        HostHandleProcs procs = host.handleProcs;
        c.spoil(procs);
        EXPECT_FALSE(HandleSuiteAvailable(&procs)) << c.what;
    }
    HostHandleProcs noLock = host.handleProcs;
    noLock.lockProc = nullptr;
    EXPECT_TRUE(HandleSuiteAvailable(&noLock)) << "the lock is not required";
}

TEST(PluginHandles, GoThroughTheHostSuiteWhenItIsThere)
{
    FakeHostSuites host;
    HostHandle h = NewPluginHandle(&host.handleProcs, 16);
    ASSERT_TRUE(h);
    EXPECT_TRUE(host.IsLive(h));
    char* data = LockPluginHandle(&host.handleProcs, h, true);
    EXPECT_EQ(data, *h);
    EXPECT_EQ(host.locks, 1);
    DisposePluginHandle(&host.handleProcs, h);
    EXPECT_FALSE(host.IsLive(h));
    EXPECT_EQ(host.unknownDisposes, 0);
}

TEST(PluginHandles, FallBackToZeroFilledLocalHandles)
{
    HostHandle h = NewPluginHandle(nullptr, 40);
    ASSERT_TRUE(h);
    char* data = LockPluginHandle(nullptr, h, true);
    ASSERT_TRUE(data);
    EXPECT_EQ(data, *h) << "the header's first field is the data";
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(data[i], 0);
    std::memset(data, 0x5A, 40);
    DisposePluginHandle(nullptr, h);

    EXPECT_EQ(LockPluginHandle(nullptr, nullptr, true), nullptr);
    DisposeLocalHandle(nullptr);
    EXPECT_EQ(NewLocalHandle(-1), nullptr);
}

TEST(PluginGlobals, FirstCallMakesTheBlockAndLaterCallsRefreshIt)
{
    FakeHostSuites host;
    FilterRecord first{}, second{};
    intptr_t data = 0;
    int16_t status1 = 7, status2 = 9;
    int initialised = 0;
    static int* counter;
    counter = &initialised;

    PluginGlobals* g = AcquirePluginGlobals(&status1, &first, &host.handleProcs, 16, &data,
                                            [](PluginGlobals*) { ++*counter; });
    ASSERT_TRUE(g);
    EXPECT_NE(data, 0);
    EXPECT_TRUE(host.IsLive(reinterpret_cast<HostHandle>(data)));
    EXPECT_EQ(g->status, &status1);
    EXPECT_EQ(status1, 0);
    EXPECT_EQ(g->record, &first);
    EXPECT_EQ(initialised, 1);

    const intptr_t kept = data;
    PluginGlobals* again = AcquirePluginGlobals(&status2, &second, &host.handleProcs, 16, &data,
                                                [](PluginGlobals*) { ++*counter; });
    EXPECT_EQ(again, g);
    EXPECT_EQ(data, kept);
    EXPECT_EQ(again->status, &status2);
    EXPECT_EQ(status2, 0);
    EXPECT_EQ(again->record, &second);
    EXPECT_EQ(initialised, 1) << "the initialiser runs once";
    EXPECT_EQ(host.handlesDisposed, 0) << "the globals handle is never disposed";
}

TEST(PluginGlobals, WorkWithoutAHandleSuite)
{
    FilterRecord record{};
    intptr_t data = 0;
    int16_t status = 3;
    PluginGlobals* g = AcquirePluginGlobals(&status, &record, nullptr, 16, &data, nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->record, &record);
    EXPECT_EQ(AcquirePluginGlobals(&status, &record, nullptr, 16, &data, nullptr), g);
    DisposeLocalHandle(reinterpret_cast<HostHandle>(data));
}

TEST(PluginGlobals, AHandleThatCannotBeMadeOrLockedGivesNone)
{
    FakeHostSuites host;
    FilterRecord record{};
    int16_t status = 0;

    HostHandleProcs noNew = host.handleProcs;
    noNew.newProc = [](int32_t) -> HostHandle { return nullptr; };
    intptr_t data = 0;
    EXPECT_EQ(AcquirePluginGlobals(&status, &record, &noNew, 16, &data, nullptr), nullptr);
    EXPECT_EQ(data, 0);

    HostHandleProcs noLock = host.handleProcs;
    noLock.lockProc = [](HostHandle, uint8_t) -> char* { return nullptr; };
    EXPECT_EQ(AcquirePluginGlobals(&status, &record, &noLock, 16, &data, nullptr), nullptr);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(host.handlesDisposed, 1) << "the handle that could not be locked is given back";
    EXPECT_TRUE(host.m_handles.empty());

    EXPECT_EQ(AcquirePluginGlobals(&status, &record, &host.handleProcs, 16, nullptr, nullptr), nullptr);
}

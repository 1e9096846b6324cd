// Event sources: opening hands out a handle naming the source; only local
// sources can be opened.
#include "WinError.h"
#include "WinEventLog.h"

#include <gtest/gtest.h>

TEST(WinEventLog, OpensALocalSourceAndClosesItOnce)
{
    HANDLE source = RegisterEventSourceW(nullptr, L"Some Source");
    ASSERT_TRUE(source);
    EXPECT_EQ(platform::EventSourceName(source), L"Some Source");
    EXPECT_TRUE(DeregisterEventSource(source));
    EXPECT_FALSE(DeregisterEventSource(source));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(platform::EventSourceName(source), L"");
}

TEST(WinEventLog, RefusesRemoteServersAndMissingNames)
{
    EXPECT_FALSE(RegisterEventSourceW(L"\\\\elsewhere", L"Some Source"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(RegisterEventSourceW(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(RegisterEventSourceW(nullptr, L""));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(WinEventLog, DeregisterRefusesHandlesOfOtherKinds)
{
    EXPECT_FALSE(DeregisterEventSource(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

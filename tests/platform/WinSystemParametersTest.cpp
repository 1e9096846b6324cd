// The work area: the screen less the taskbar along its bottom edge.
#include "WinError.h"
#include "WinSystemParameters.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

TEST(WinSystemParameters, WorkAreaIsTheScreenAboveTheTaskbar)
{
    RECT area{-1, -1, -1, -1};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(area.bottom, GetSystemMetrics(SM_CYSCREEN) - platform::kTaskbarHeight);
    EXPECT_EQ(area.right, 1920);
    EXPECT_EQ(area.bottom, 1040);
}

TEST(WinSystemParameters, OtherActionsAndMissingBuffersAreRefused)
{
    RECT area{};
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &area, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

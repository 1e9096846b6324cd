// The class library's application object: one per module, named, with its
// registry key; and the common-controls start-up it makes.
#include "AfxGlobals.h"
#include "WinApp.h"
#include "WinCommonControls.h"

#include <gtest/gtest.h>

TEST(WinApp, IsTheModulesApplicationWhileItLives)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("Some Plug-in");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.m_pszAppName, "Some Plug-in");
        EXPECT_STREQ(AfxGetAppName(), "Some Plug-in") << "message boxes are captioned with it";
        EXPECT_TRUE(app.InitInstance());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetAppName(), nullptr);
}

TEST(WinApp, RegistryKeyAndProfileName)
{
    CWinApp app("Product");
    EXPECT_EQ(app.m_pszRegistryKey, "");
    app.SetRegistryKey("Maker");
    EXPECT_EQ(app.m_pszRegistryKey, "Maker");
    EXPECT_EQ(app.m_pszProfileName, "Product");
}

TEST(WinApp, AnUnnamedApplicationLeavesTheDefaultCaption)
{
    CWinApp app;
    EXPECT_EQ(AfxGetAppName(), nullptr);
}

TEST(WinCommonControls, TakeOnlyAStructureOfTheirSize)
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&controls));
    controls.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&controls));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    InitCommonControls();
}

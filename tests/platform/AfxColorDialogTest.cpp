// The class library's colour dialog, headless and under the test driver.
#include "ColorDialog.h"
#include "DisplayBackend.h"
#include "UiDriver.h"
#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using platform::CModalSession;
using platform::CUiDriver;

TEST(AfxColorDialog, HeadlessItAnswersOkWithTheInitialColour)
{
    CColorDialog dlg(RGB(10, 20, 30));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
    CColorDialog black;
    EXPECT_EQ(black.DoModal(), IDOK);
    EXPECT_EQ(black.GetColor(), RGB(0, 0, 0));
}

TEST(AfxColorDialog, AUserTypesAColourAndPressesOk)
{
    CUiDriver driver;
    COLORREF swatch = 0;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(s.Caption(), "Color");
            EXPECT_EQ(s.Text(COLOR_RED), "0");
            ASSERT_TRUE(s.PostClick(COLOR_RED));
            s.PostKey(VK_END);
            s.PostKey(VK_BACK);
            s.PostText("200");
            ASSERT_TRUE(s.PostClick(COLOR_BLUE));
            s.PostKey(VK_END);
            s.PostKey(VK_BACK);
            s.PostText("64");
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(COLOR_RED), "200");
            // The swatch shows the colour typed so far.
            RECT r;
            GetWindowRect(s.Item(COLOR_CURRENT), &r);
            RECT window;
            GetWindowRect(s.Dialog(), &window);
            platform::ReadSurfacePixel(s.Dialog(), (r.left + r.right) / 2 - window.left,
                                       (r.top + r.bottom) / 2 - window.top, &swatch);
            // Beside it the dialog's face.
            COLORREF face = 0;
            platform::ReadSurfacePixel(s.Dialog(), r.left - 3 - window.left, r.top + 5 - window.top, &face);
            EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
            if (const char* dir = std::getenv("ORBRYN_ARTEFACT_DIR"))
            {
                gdi::CSurface surface;
                ASSERT_TRUE(platform::GetTopLevelSurface(s.Dialog(), &surface));
                wintest::WriteBmp(surface, std::string(dir) + "/colour-dialog.bmp");
            }
            ASSERT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
        });
    CColorDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(200, 0, 64));
    EXPECT_EQ(swatch, RGB(200, 0, 64));
}

TEST(AfxColorDialog, CancelAndBadNumbersChangeNothing)
{
    CUiDriver driver;
    driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostClick(COLOR_GREEN);
            s.PostText("9");
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    CColorDialog cancelled(RGB(1, 2, 3));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));

    // An emptied edit keeps the dialog open with a message; then Cancel.
    driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostClick(COLOR_GREEN);
            s.PostKey(VK_END);
            s.PostKey(VK_BACK);
            s.PostClick(IDOK);
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning());
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    CColorDialog bad(RGB(1, 2, 3));
    EXPECT_EQ(bad.DoModal(), IDCANCEL);
    EXPECT_EQ(bad.GetColor(), RGB(1, 2, 3));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Enter a number from 0 to 255.");
}

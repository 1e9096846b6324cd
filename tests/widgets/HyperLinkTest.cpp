// The hyperlink controls: fitting to the text, the shell road and the three
// forms of the ".htm" class's command, the error texts, hover colours and the
// picture link's open request.
#include "ButtonTestSupport.h"
#include "FakeClock.h"
#include "HyperLink.h"
#include "WinInput.h"
#include "WinPaint.h"
#include "WinRegistry.h"
#include "WinShell.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using widgettest::Pump;

namespace
{
std::vector<std::vector<std::string>>& Launched()
{
    static std::vector<std::vector<std::string>> launched;
    return launched;
}
bool Record(const std::vector<std::string>& arguments)
{
    Launched().push_back(arguments);
    return true;
}

void SetClassCommand(const char* command)
{
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const char cls[] = "orbryntestfile";
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(cls), sizeof cls);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "orbryntestfile\\shell\\open\\command", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                   DWORD(std::strlen(command) + 1));
    RegCloseKey(key);
}

class HyperLinks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Launched().clear();
        previous = platform::SetProgramLauncher(Record);
        parent = widgettest::CreateParent();
    }
    void TearDown() override
    {
        platform::SetProgramLauncher(previous);
        DestroyWindow(parent);
        Pump();
    }
    platform::ProgramLauncher previous = nullptr;
    HWND parent = nullptr;
};

TEST_F(HyperLinks, TheShellGetsOpenWithTheLinkAsOneArgument)
{
    const char link[] = "https://example.com/a b?x=1&y=\"2\"";
    EXPECT_GT(CHyperLink::OpenLink(link, SW_SHOW), 32);
    ASSERT_EQ(Launched().size(), 1u);
    ASSERT_EQ(Launched()[0].size(), 2u);
    EXPECT_EQ(Launched()[0][1], link);
}

struct CFallbackCase
{
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
};

class HyperLinkFallback : public HyperLinks, public ::testing::WithParamInterface<CFallbackCase>
{
};

TEST_P(HyperLinkFallback, RunsTheClassCommandWithTheLinkQuoted)
{
    const CFallbackCase& c = GetParam();
    SetClassCommand(c.command);
    const char link[] = "ftp://host/a file";
    EXPECT_GT(CHyperLink::OpenLink(link, SW_SHOW), 32);
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(Launched()[0], c.arguments);
}

const CFallbackCase kFallbackCases[] = {
    {"QuotedPercentOne", "true \"%1\" --after", {"true", "ftp://host/a file"}},
    {"BarePercentOne", "true --new %1 --after", {"true", "--new", "ftp://host/a file"}},
    {"NoPercentOne", "true --open", {"true", "--open", "ftp://host/a file"}},
};
INSTANTIATE_TEST_SUITE_P(ClassCommands, HyperLinkFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const ::testing::TestParamInfo<CFallbackCase>& info)
                         { return std::string(info.param.name); });

TEST_F(HyperLinks, ACommandLineTooLongIsNotRun)
{
    SetClassCommand("true \"%1\"");
    const std::string link = "ftp://host/" + std::string(520, 'a');
    const int code = CHyperLink::OpenLink(link.c_str(), SW_SHOW);
    EXPECT_LE(code, 32);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(
        std::string(CHyperLink::OpenErrorMessage(code).GetString()).rfind("Unable to open hyperlink:\n\n", 0),
        0u);
}

TEST_F(HyperLinks, ErrorTextsStartAlikeAndCarryTheirReason)
{
    EXPECT_STREQ(CHyperLink::OpenErrorMessage(26).GetString(),
                 "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_STREQ(CHyperLink::OpenErrorMessage(31).GetString(),
                 "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
                 "extension.");
    EXPECT_STREQ(CHyperLink::OpenErrorMessage(99).GetString(),
                 "Unable to open hyperlink:\n\nUnknown error (99).");
}

TEST_F(HyperLinks, RightAlignedLinkKeepsItsRightEdge)
{
    HWND hwnd = CreateWindowExA(0, "Static", "a link", WS_CHILD | WS_VISIBLE | SS_RIGHT, 100, 10, 200, 30,
                                parent, reinterpret_cast<HMENU>(60), nullptr, nullptr);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(hwnd));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right, 100 + 100 + 200);
    EXPECT_LT(r.right - r.left, 200);
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    EXPECT_STREQ(link.m_link.GetString(), "a link");
    link.DestroyWindow();
}

TEST_F(HyperLinks, HoverPaintsInTheHoverColourAndLeavingRestoresTheLinkColour)
{
    HWND hwnd = CreateWindowExA(0, "Static", "WWWWWW", WS_CHILD | WS_VISIBLE, 10, 10, 200, 30, parent,
                                reinterpret_cast<HMENU>(61), nullptr, nullptr);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(hwnd));
    auto hasColour = [&](COLORREF colour)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        for (int y = r.top - 100; y < r.bottom - 100; ++y)
            for (int x = r.left - 100; x < r.right - 100; ++x)
            {
                COLORREF c;
                if (platform::ReadSurfacePixel(parent, x, y, &c) && c == colour)
                    return true;
            }
        return false;
    };
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(link.m_over, 1);
    EXPECT_TRUE(hasColour(link.m_hoverColour));
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 2));
    EXPECT_EQ(link.m_over, 0);
    EXPECT_TRUE(hasColour(RGB(0, 0, 238)));
    EXPECT_FALSE(hasColour(link.m_hoverColour));
    link.DestroyWindow();
}

TEST_F(HyperLinks, TheTooltipShowsTheLinkAfterTheCursorRestsAndFollowsANewLink)
{
    CFakeClock clock;
    HWND hwnd = CreateWindowExA(0, "Static", "home page", WS_CHILD | WS_VISIBLE, 10, 10, 200, 30, parent,
                                reinterpret_cast<HMENU>(63), nullptr, nullptr);
    CHyperLink link;
    link.m_link = "https://example.com/home";
    ASSERT_TRUE(link.SubclassWindow(hwnd));
    ASSERT_TRUE(link.m_toolTip.m_hWnd);
    EXPECT_EQ(link.m_toolTip.GetToolCount(), 1);
    auto tipText = [&]
    {
        char text[128] = {};
        GetWindowTextA(link.m_toolTip.m_hWnd, text, sizeof text);
        return std::string(text);
    };

    // The control's mouse messages reach the tooltip through the loop's
    // pre-translation: nothing before the delay, the link after it.
    SetCursorPos(100 + 12, 100 + 15);
    widgettest::PumpTranslated();
    EXPECT_FALSE(link.m_toolTip.IsWindowVisible());
    clock.Advance(0.6);
    widgettest::PumpTranslated();
    ASSERT_TRUE(link.m_toolTip.IsWindowVisible());
    EXPECT_EQ(tipText(), "https://example.com/home");

    link.SetLink("https://example.com/other");
    EXPECT_EQ(tipText(), "https://example.com/other");

    // A press on the link pops the tip.
    MSG press{hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5), 0, POINT{112, 115}};
    EXPECT_FALSE(link.PreTranslateMessage(&press));
    EXPECT_FALSE(link.m_toolTip.IsWindowVisible());
    link.DestroyWindow();
}

TEST_F(HyperLinks, PictureLinkTooltipEnablesTheClassLibrarysTooltips)
{
    HWND hwnd = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, 8, 8, parent,
                                reinterpret_cast<HMENU>(64), nullptr, nullptr);
    CHyperLogoCtrl logo;
    ASSERT_TRUE(logo.SubclassWindow(hwnd));
    EXPECT_FALSE(logo.m_nFlags & WF_TOOLTIPS);
    logo.SetToolTip(1047);
    EXPECT_TRUE(logo.m_nFlags & WF_TOOLTIPS);
    EXPECT_TRUE(AfxGetThreadToolTip());
    EXPECT_TRUE(logo.m_toolTip.m_hWnd);
    EXPECT_EQ(logo.m_toolTipEnabled, 1);
    logo.DestroyWindow();
}

TEST_F(HyperLinks, PictureLinkOpensItsTargetAndDrawsItsLogo)
{
    widgettest::SetParentBackground(RGB(10, 200, 10));
    widgettest::InstallResources(
        {{3620, widgettest::EncodePng(widgettest::CPicture{8, 8, PngColor::Rgb, true, 8},
                                      [](int x, int, BYTE p[4])
                                      {
                                          p[0] = 250, p[1] = 0, p[2] = 0;
                                          p[3] = x < 4 ? 255 : 0;
                                      })}});
    HWND hwnd = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, 8, 8, parent,
                                reinterpret_cast<HMENU>(62), nullptr, nullptr);
    DestroyWindow(parent);
    parent = widgettest::CreateParent();
    hwnd = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, 8, 8, parent,
                           reinterpret_cast<HMENU>(62), nullptr, nullptr);
    CHyperLogoCtrl logo;
    ASSERT_TRUE(logo.SubclassWindow(hwnd));
    logo.LoadLogo(3620);
    ASSERT_EQ(logo.m_logoLoaded, 1);
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    COLORREF c;
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 11, 11, &c));
    EXPECT_EQ(c, RGB(250, 0, 0)) << "opaque half";
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 16, 11, &c));
    EXPECT_EQ(c, RGB(10, 200, 10)) << "the parent's background through the transparent half";
    logo.SendMessage(WM_LBUTTONUP, 0, 0);
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(Launched()[0].back(), kDefaultLogoTarget);
    logo.DestroyWindow();
    widgettest::SetParentBackground(CLR_INVALID);
}
} // namespace

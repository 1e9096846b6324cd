// The skinned controls in a dialog, driven as a user drives them: the group
// protocol, the slider, the edit field, the check box, the curve preview,
// the group box and the hover tracking.
#include "FakeClock.h"
#include "GdiTestSurface.h"
#include "TestPanel.h"
#include "UiDriver.h"
#include "WidgetTestSupport.h"
#include "WindowShot.h"
#include "WinInput.h"
#include "WinLocale.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <string>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
class SkinnedControls : public ::testing::Test
{
  protected:
    // Runs the panel under the driver with the script, then presses Cancel.
    void Run(CTestPanel& panel, std::function<void(CModalSession&)> script)
    {
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                script(s);
                if (::testing::Test::HasFailure())
                    WriteWindowPng(s.Dialog(),
                                   std::string("/tmp/widgets-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                       ".png");
                if (s.IsRunning())
                {
                    s.PostClick(IDCANCEL);
                    s.RunUntilIdle();
                }
            });
        panel.DoModal();
        EXPECT_EQ(driver.PendingScripts(), 0u);
    }
    // Moves the pointer somewhere no control is (the dialog's corner).
    static void PointerAway(CModalSession& s) { s.PostPointerMove(OnScreen(s.Dialog(), 2, 2)); }

    CSkinnedResources resources;
    CFakeClock clock;
    CUiDriver driver{[this](double seconds) { clock.Advance(seconds); }};
};

int Red(COLORREF c)
{
    return GetRValue(c);
}
} // namespace

TEST_F(SkinnedControls, SetupSetsEveryMemberSilently)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            EXPECT_TRUE(panel.initResult);
            EXPECT_EQ(panel.group.GetNumeric()->GetValue(), 50);
            EXPECT_EQ(panel.Slider()->GetValue(), 50);
            EXPECT_EQ(panel.Edit()->GetValue(), 50);
            EXPECT_EQ(panel.Graph()->GetValue(), 50);
            EXPECT_EQ(s.Text(kEditId), "50");
            EXPECT_TRUE(panel.ValueCommands().empty());
        });
}

TEST_F(SkinnedControls, AddCtrlRefusesDuplicatesUnknownTypesAndMissingPlaceholders)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession&)
        {
            EXPECT_FALSE(panel.group.AddCtrl(SYNC_CTRL_SLIDER, kSliderId));
            EXPECT_FALSE(panel.group.AddCtrl(999, 555));
            EXPECT_FALSE(panel.group.AddCtrl(SYNC_CTRL_GRAPH, 556)) << "no such placeholder";
            EXPECT_EQ(panel.group.GetCount(), 3);
            // Init goes on after a bad pair and answers FALSE.
            CSyncCtrl other;
            const UINT types[] = {999, SYNC_CTRL_GRAPH};
            const UINT ids[] = {557, kSpareId};
            EXPECT_FALSE(other.Init(&panel, 2, types, ids));
            EXPECT_EQ(other.GetCount(), 1);
            EXPECT_FALSE(panel.group.RemoveCtrlById(558, TRUE));
            // Detach leaves the group without deleting the control.
            CSGraphCtrl* graph = panel.Graph();
            graph->Detach();
            EXPECT_EQ(panel.group.GetCount(), 2);
            EXPECT_TRUE(IsWindow(graph->GetSafeHwnd()));
            delete graph;
        });
}

TEST_F(SkinnedControls, SliderGeometry)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            CSSliderCtrl* slider = panel.Slider();
            RECT r;
            GetClientRect(s.Item(kSliderId), &r);
            EXPECT_EQ(r.right, 141);
            EXPECT_EQ(r.bottom, 20);
            EXPECT_EQ(slider->GetPreferredSize().cx, 41);
            EXPECT_EQ(slider->ValueToPixel(6), 5);
            EXPECT_EQ(slider->ValueToPixel(300), 134);
            EXPECT_EQ(slider->PixelToValue(5), 6);
            EXPECT_EQ(slider->PixelToValue(500), 300);
            // The thumb's tip is drawn over the value's column.
            panel.group.Setup(CNumericSettings{6, 300, 6, 3});
            s.RunUntilIdle();
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            EXPECT_NE(ClientPixel(s.Item(kSliderId), 5, 10), face);
            EXPECT_EQ(ClientPixel(s.Item(kSliderId), 5, 1), face) << "above the track";
            EXPECT_EQ(ClientPixel(s.Item(kSliderId), 140, 10), face);
        });
}

TEST_F(SkinnedControls, ZeroRangeMapsToTheFirstPixel)
{
    CPanelOptions options;
    options.settings = CNumericSettings{7, 7, 7, 3};
    CTestPanel panel(options);
    Run(panel,
        [&](CModalSession&)
        {
            EXPECT_EQ(panel.Slider()->ValueToPixel(7), 5);
            EXPECT_EQ(panel.Slider()->PixelToValue(80), 7);
            EXPECT_EQ(panel.Graph()->RangePosition(), 0.0);
        });
}

TEST_F(SkinnedControls, DraggingNotifiesOncePerMemberAndKeepsTheGrabOffset)
{
    CPanelOptions options;
    options.withGraph = false;
    options.settings = CNumericSettings{0, 129, 50, 3}; // one value per pixel
    CTestPanel panel(options);
    Run(panel,
        [&](CModalSession& s)
        {
            CSSliderCtrl* slider = panel.Slider();
            HWND h = s.Item(kSliderId);
            const int thumb = static_cast<int>(slider->ValueToPixel(50));
            s.PostButton(OnScreen(h, thumb + 3, 10), true);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetGrabOffset(), 3);
            EXPECT_EQ(slider->GetValue(), 50) << "pressing beside the hotspot does not move it";
            EXPECT_TRUE(panel.ValueCommands().empty());
            s.PostPointerMove(OnScreen(h, thumb + 13, 10));
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 60);
            EXPECT_EQ(panel.Edit()->GetValue(), 60);
            EXPECT_EQ(s.Text(kEditId), "60");
            EXPECT_EQ(panel.ValueCommands(), (std::vector<UINT>{kSliderId, kEditId}));
            s.PostButton(OnScreen(h, thumb + 13, 10), false);
            s.RunUntilIdle();
            EXPECT_EQ(panel.ValueCommands().size(), 2u) << "the release changes no other member";
            EXPECT_FALSE(slider->IsDragging());

            // Pressing far from the thumb puts the hotspot under the pointer.
            s.PostButton(OnScreen(h, 100, 10), true);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetGrabOffset(), 0);
            EXPECT_EQ(slider->GetValue(), 95);
            s.PostButton(OnScreen(h, 100, 10), false);
            s.RunUntilIdle();

            // With the edit disabled no other member takes the change up.
            panel.commands.clear();
            EnableWindow(s.Item(kEditId), FALSE);
            s.PostButton(OnScreen(h, 20, 10), true);
            s.PostButton(OnScreen(h, 20, 10), false);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 15);
            EXPECT_EQ(panel.Edit()->GetValue(), 95);
            EXPECT_TRUE(panel.ValueCommands().empty());
        });
}

TEST_F(SkinnedControls, SliderKeysWheelAndOtherKeys)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            CSSliderCtrl* slider = panel.Slider();
            SetFocus(s.Item(kSliderId));
            struct
            {
                CNumericSettings start;
                UINT key;
                double expected;
            } cases[] = {{{0, 100, 10, 3}, VK_NEXT, 30}, {{0, 100, 10, 3}, VK_PRIOR, 0},
                         {{1, 100, 50, 3}, VK_UP, 49},   {{1, 100, 50, 3}, VK_DOWN, 51},
                         {{1, 100, 50, 3}, VK_LEFT, 49}, {{1, 100, 50, 3}, VK_RIGHT, 51},
                         {{1, 100, 50, 3}, VK_HOME, 1},  {{1, 100, 50, 3}, VK_END, 100}};
            for (const auto& c : cases)
            {
                panel.group.Setup(c.start);
                s.PostKey(c.key);
                s.RunUntilIdle();
                EXPECT_EQ(slider->GetValue(), c.expected) << c.key;
                EXPECT_EQ(panel.Edit()->GetValue(), c.expected) << c.key;
            }
            panel.group.Setup(CNumericSettings{1, 100, 50, 3});
            s.PostWheel(-240);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 49) << "one step however far the wheel turned";
            s.PostWheel(120);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 50);
            panel.keys.clear();
            s.PostKey('A');
            s.RunUntilIdle();
            EXPECT_EQ(panel.keys, (std::vector<UINT>{'A'}));
            EXPECT_EQ(slider->GetValue(), 50);
            EXPECT_TRUE(s.IsRunning());
        });
}

TEST_F(SkinnedControls, DisabledSliderIgnoresInputAndFades)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND h = s.Item(kSliderId);
            CSSliderCtrl* slider = panel.Slider();
            const COLORREF bright = ClientPixel(h, 60, 5);
            panel.group.EnableAll(FALSE);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetDrawState(), SDS_DISABLED);
            s.PostButton(OnScreen(h, 120, 10), true);
            s.PostButton(OnScreen(h, 120, 10), false);
            slider->SendMessage(WM_KEYDOWN, VK_END, 1);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 50);
            // A track pixel at opacity 0.4 over the face colour: the source
            // alpha becomes alpha x 102 / 256.
            const DWORD* track = LoadRawImage(730, 15, 15);
            ASSERT_NE(track, nullptr);
            const DWORD raw = track[5 * 15 + 7]; // red, green, blue, alpha bytes
            const int alpha = static_cast<int>(raw >> 24) * 102 / 256;
            const int c = 256 * alpha / 255;
            const int face = GetRValue(GetSysColor(COLOR_BTNFACE));
            const int expected = (static_cast<int>(raw & 0xFF) * c + face * (256 - c)) / 256;
            EXPECT_EQ(Red(ClientPixel(h, 60, 5)), expected);
            EXPECT_NE(ClientPixel(h, 60, 5), bright);
        });
}

TEST_F(SkinnedControls, TypedValuesCommitAfterTheDelay)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND edit = s.Item(kEditId);
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            s.PostText("150");
            s.RunUntilIdle();
            s.Advance(0.3);
            s.RunUntilIdle();
            EXPECT_EQ(panel.Slider()->GetValue(), 50) << "not before the delay";
            // Hovering meanwhile leaves the text alone.
            s.PostPointerMove(OnScreen(edit, 5, 5));
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(kEditId), "150");
            s.Advance(0.25);
            s.RunUntilIdle();
            EXPECT_EQ(panel.Slider()->GetValue(), 150) << "the slider follows";
            EXPECT_EQ(panel.group.GetNumeric()->GetValue(), 150);

            SendMessageA(edit, EM_SETSEL, 0, -1);
            s.PostText("400");
            s.RunUntilIdle();
            s.Advance(0.6);
            s.RunUntilIdle();
            EXPECT_EQ(panel.Slider()->GetValue(), 300);
            EXPECT_EQ(s.Text(kEditId), "300");

            // Cleared text commits the minimum; "1e99" the maximum.
            SendMessageA(edit, EM_SETSEL, 0, -1);
            s.PostKey(VK_BACK);
            s.RunUntilIdle();
            s.Advance(0.6);
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(kEditId), "6");
            SendMessageA(edit, EM_SETSEL, 0, -1);
            s.PostText("1e99");
            s.RunUntilIdle();
            s.Advance(0.6);
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(kEditId), "300");

            // Up lowers the value at once; Enter presses no default button.
            s.PostKey(VK_UP);
            s.RunUntilIdle();
            EXPECT_EQ(panel.Slider()->GetValue(), 299);
            EXPECT_EQ(s.Text(kEditId), "299");
            s.PostKey(VK_RETURN);
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning());
            EXPECT_EQ(s.Text(kEditId), "299");
        });
}

TEST_F(SkinnedControls, CharacterFilter)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            CSEditCtrl* edit = panel.Edit();
            HWND h = s.Item(kEditId);
            struct
            {
                int stepIndex;
                const char* text;
                int selStart, selEnd;
                UINT ch;
                bool accepted;
                const char* what;
            } cases[] = {
                {3, "12", 2, 2, '5', true, "digit"},
                {2, "1.5", 3, 3, '.', false, "second point"},
                {2, "15", 2, 2, '.', true, "first point"},
                {2, "1.5", 0, 3, '.', true, "point replacing the selected point"},
                {3, "15", 2, 2, '.', false, "point at step 1"},
                {3, "15", 0, 0, '-', true, "minus at the start"},
                {3, "15", 1, 1, '-', false, "minus after a digit"},
                {3, "15", 2, 2, 'x', false, "letter"},
                {3, "1", 1, 1, 'e', true, "exponent after a digit"},
                {3, "1", 1, 1, 'E', true, "capital exponent"},
                {3, "1e", 2, 2, 'e', false, "second exponent"},
                {3, "", 0, 0, 'e', false, "exponent at the start"},
                {3, "15", 2, 2, '\r', false, "return"},
                {3, "15", 2, 2, 0x16, false, "Ctrl+V"},
                {3, "15", 2, 2, 0x03, false, "Ctrl+C"},
                {3, "15", 2, 2, 8, true, "backspace"},
                {3, "15", 2, 2, ' ', false, "space"},
            };
            for (const auto& c : cases)
            {
                edit->SetStep(c.stepIndex);
                SetWindowTextA(h, c.text);
                SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
                EXPECT_EQ(edit->AcceptChar(c.ch) != FALSE, c.accepted) << c.what;
            }
        });
}

TEST(EditNumbers, ParseTheClassicGrammarOnly)
{
    struct
    {
        const char* text;
        double value;
    } cases[] = {{"150", 150}, {"  -2.5e1x", -25},  {".5", 0.5}, {"+7", 7}, {"1e", 1},
                 {"1e+", 1},   {"1e99", 1e99},      {"abc", 0},  {"", 0},   {"inf", 0},
                 {"nan", 0},   {"0x10", 0},         {"-", 0},    {"3.", 3}, {"1e-400", 0},
                 {"12,5", 12}, {"-0.0449", -0.0449}};
    for (const auto& c : cases)
        EXPECT_EQ(CSEditCtrl::ParseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(CSEditCtrl::ParseNumber("1e999"), HUGE_VAL);
    EXPECT_EQ(CSEditCtrl::ParseNumber("-1e999"), -HUGE_VAL);
}

TEST(EditColours, TintsOfTheHighlight)
{
    const COLORREF h = RGB(0, 120, 215);
    EXPECT_EQ(CSEditCtrl::TintA(h), RGB(160, 190, 213));
    EXPECT_EQ(CSEditCtrl::TintB(h), RGB(174, 204, 227));
    EXPECT_EQ(CSEditCtrl::RaisedHighlight(RGB(0, 245, 246)), RGB(10, 255, 255));
}

TEST_F(SkinnedControls, EditFrameFollowsTheState)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND edit = s.Item(kEditId);
            RECT window, client;
            GetWindowRect(edit, &window);
            GetClientRect(edit, &client);
            POINT origin = {0, 0};
            ClientToScreen(edit, &origin);
            // The inner ring: one pixel inside the outer, over the edge.
            const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
            const int x = origin.x - edgeX + 1 - origin.x;
            const int y = client.bottom / 2;
            const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
            SetFocus(s.Item(IDOK)); // the dialog gave the edit the focus first
            s.RunUntilIdle();
            EXPECT_EQ(ClientPixel(edit, x, y), CSEditCtrl::TintB(highlight));
            EXPECT_EQ(ClientPixel(edit, x - 1, y), GetSysColor(COLOR_BTNFACE)) << "the outer ring";
            (void)edgeY;
            SetFocus(edit);
            s.RunUntilIdle();
            EXPECT_EQ(ClientPixel(edit, x, y), CSEditCtrl::RaisedHighlight(highlight));
            SetFocus(s.Item(IDOK));
            EnableWindow(edit, FALSE);
            s.RunUntilIdle();
            EXPECT_EQ(ClientPixel(edit, x, y), CSEditCtrl::TintA(highlight));
        });
}

TEST_F(SkinnedControls, CommaLocaleCommitsIntegersOnly)
{
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","));
    CPanelOptions options;
    options.settings = CNumericSettings{0, 100, 5, 2};
    CTestPanel panel(options);
    Run(panel,
        [&](CModalSession& s)
        {
            HWND edit = s.Item(kEditId);
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            s.PostText("12,5");
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(kEditId), "12,5") << "the locale's separator is accepted";
            s.Advance(0.6);
            s.RunUntilIdle();
            EXPECT_EQ(panel.Slider()->GetValue(), 12);
            EXPECT_EQ(s.Text(kEditId), "12.0");
        });
    platform::ResetLocaleInfo();
}

TEST_F(SkinnedControls, CheckBoxSizePressAndKeys)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND h = s.Item(kCheckId);
            ASSERT_TRUE(h);
            // Width: the caption's extent + 20, whatever the placeholder's.
            HDC dc = GetDC(h);
            HFONT font = CreateSkinFont();
            HGDIOBJ old = SelectObject(dc, font);
            SIZE extent;
            const wchar_t* caption = L"Prevent noise";
            GetTextExtentPoint32W(dc, caption, static_cast<int>(wcslen(caption)), &extent);
            SelectObject(dc, old);
            DeleteObject(font);
            ReleaseDC(h, dc);
            RECT r;
            GetClientRect(h, &r);
            EXPECT_EQ(r.right, extent.cx + 20);
            EXPECT_EQ(r.bottom, 24) << "the placeholder's height when taller";

            // Press, move off, release: nothing.
            s.PostButton(OnScreen(h, 8, 8), true);
            s.RunUntilIdle();
            EXPECT_TRUE(panel.check.IsPressed());
            EXPECT_EQ(panel.check.CurrentLook(), CSCheckBoxCtrlSkin::kPressed);
            s.PostPointerMove(OnScreen(h, 8, 80));
            s.PostButton(OnScreen(h, 8, 80), false);
            s.RunUntilIdle();
            EXPECT_FALSE(panel.check.GetCheck());
            EXPECT_FALSE(panel.check.IsPressed());
            auto clicks = [&]
            {
                int n = 0;
                for (const auto& c : panel.commands)
                    n += c.id == kCheckId && c.code == BN_CLICKED && c.lParam == reinterpret_cast<LPARAM>(h);
                return n;
            };
            EXPECT_EQ(clicks(), 0);
            // A release over it after a press elsewhere does not toggle it.
            s.PostButton(OnScreen(s.Item(kSliderId), -10, -10), true);
            s.PostPointerMove(OnScreen(h, 8, 8));
            s.PostButton(OnScreen(h, 8, 8), false);
            s.RunUntilIdle();
            EXPECT_FALSE(panel.check.GetCheck());
            EXPECT_EQ(clicks(), 0);
            // A click toggles it.
            s.PostButton(OnScreen(h, 8, 8), true);
            s.PostButton(OnScreen(h, 8, 8), false);
            s.RunUntilIdle();
            EXPECT_TRUE(panel.check.GetCheck());
            EXPECT_EQ(clicks(), 1);
            // Space toggles and tells the parent; Tab moves on.
            SetFocus(h);
            s.PostKey(VK_SPACE);
            s.RunUntilIdle();
            EXPECT_FALSE(panel.check.GetCheck());
            EXPECT_EQ(clicks(), 2);
            s.PostKey(VK_TAB);
            s.RunUntilIdle();
            EXPECT_NE(GetFocus(), h);
            EXPECT_TRUE(s.IsRunning());
        });
}

TEST_F(SkinnedControls, DisabledCheckBoxIgnoresClicks)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND h = s.Item(kCheckId);
            const COLORREF enabledBox = ClientPixel(h, 1, 8);
            panel.check.EnableWindow(FALSE);
            s.RunUntilIdle();
            s.PostButton(OnScreen(h, 8, 8), true);
            s.PostButton(OnScreen(h, 8, 8), false);
            panel.check.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
            s.RunUntilIdle();
            EXPECT_FALSE(panel.check.GetCheck());
            EXPECT_NE(ClientPixel(h, 1, 8), enabledBox) << "the box fades";
            EXPECT_EQ(ClientPixel(h, 40, 20), GetSysColor(COLOR_BTNFACE)) << "filled below the caption";
        });
}

TEST_F(SkinnedControls, CurvePreviews)
{
    CPanelOptions options;
    options.extraGraphs = true;
    options.settings = CNumericSettings{0, 100, 0, 3};
    CTestPanel panel(options);
    Run(panel,
        [&](CModalSession& s)
        {
            CSGraphCtrl* logistic = panel.Graph();
            auto* gaussian = dynamic_cast<CSGraphCtrl*>(panel.gaussian.FindMember(kGaussianId));
            auto* later = dynamic_cast<CSGraphCtrl*>(panel.later.FindMember(kLaterGraphId));
            ASSERT_TRUE(logistic && gaussian && later);
            EXPECT_EQ(logistic->GetGraphType(), GRAPH_LOGISTIC);
            EXPECT_EQ(gaussian->GetGraphType(), GRAPH_GAUSSIAN);
            EXPECT_EQ(later->GetGraphType(), GRAPH_GAUSSIAN) << "keeps the last type set";
            RECT r;
            GetClientRect(s.Item(kGraphId), &r);
            EXPECT_EQ(r.right, 48);
            EXPECT_EQ(r.bottom, 48);

            // The curve rows: f = 0 on the guide at 41, f = 1 on the one at 6.
            auto row = [](int type, double t) { return 47 - CSGraphCtrl::CurveValue(type, 0, t) * 35 - 6; };
            EXPECT_DOUBLE_EQ(row(GRAPH_LOGISTIC, 0), 23.5);
            EXPECT_DOUBLE_EQ(row(GRAPH_GAUSSIAN, 1), 6);
            EXPECT_DOUBLE_EQ(row(GRAPH_GAUSSIAN, 0), 34);

            // Guides: dashed rows 24, 6 and 41 and column 24.
            CDibRAW surface;
            surface.Allocate(48, 48, POINT{0, 0});
            surface.Fill(0xFFFFFF);
            later->DrawCurve(surface); // Gaussian at t = 0: a low bump near row 34
            for (int y : {6, 24, 41})
                EXPECT_NE(surface.Pixel(0, y) & 0xFFFFFF, 0xFFFFFFu) << y;
            for (int y : {6, 24})
                EXPECT_EQ(surface.Pixel(2, y) & 0xFFFFFF, 0xFFFFFFu) << "dashes skip " << y;
            EXPECT_NE(surface.Pixel(24, 0) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(surface.Pixel(23, 0) & 0xFFFFFF, 0xFFFFFFu);
            // The bump's top at (24, 34): drawn at full opacity, darker than
            // a guide's third.
            EXPECT_LT(surface.Pixel(24, 34) & 0xFF, 0x80u);
            EXPECT_LT(surface.Pixel(24, 34) & 0xFF, surface.Pixel(0, 24) & 0xFF);

            // The Gaussian at t = 1 peaks on the upper guide, darker there
            // than the guide alone.
            CDibRAW top;
            top.Allocate(48, 48, POINT{0, 0});
            top.Fill(0xFFFFFF);
            gaussian->DrawCurve(top);
            EXPECT_LT(top.Pixel(24, 6) & 0xFF, top.Pixel(28, 6) & 0xFF);

            // The control on the dialog shows its background and curve.
            HWND h = s.Item(kGraphId);
            EXPECT_NE(ClientPixel(h, 24, 23), ClientPixel(h, 10, 12));
            // The curve follows its group.
            panel.group.Setup(CNumericSettings{0, 100, 100, 3});
            s.RunUntilIdle();
            EXPECT_DOUBLE_EQ(logistic->RangePosition(), 1.0);
        });
}

TEST_F(SkinnedControls, GroupBoxFrameCornersAndCaption)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND h = s.Item(kFrameId);
            EXPECT_EQ(std::wstring(panel.frame.GetCaption()), L"Edge sharpness");
            char text[64] = "x";
            GetWindowTextA(h, text, sizeof text);
            EXPECT_STREQ(text, "") << "the caption moved into the control";
            EXPECT_EQ(panel.frame.CaptionRect(RECT{0, 0, 260, 96}, SIZE{60, 13}).left, 16);
            const RECT c = panel.frame.CaptionRect(RECT{0, 0, 260, 96}, SIZE{60, 13});
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.right, 79);
            EXPECT_EQ(c.bottom, 14);

            const COLORREF frame = panel.frame.GetFrameColor();
            const COLORREF fill = panel.frame.GetFillColor();
            EXPECT_EQ(frame, CSGroupBoxCtrl::DarkenedShadow(GetSysColor(COLOR_BTNSHADOW)));
            auto mix = [](COLORREF p, COLORREF q, double t)
            {
                auto ch = [t](int a, int b) { return static_cast<int>(a * t + b * (1 - t)); };
                return RGB(ch(GetRValue(p), GetRValue(q)), ch(GetGValue(p), GetGValue(q)),
                           ch(GetBValue(p), GetBValue(q)));
            };
            // f: the client shrunk by 1, its top at 7. Bottom-right corner.
            RECT cr;
            GetClientRect(h, &cr);
            const int fr = cr.right - 1, fb = cr.bottom - 1;
            const double p1 = std::sqrt(24.0) - 4; // i = 1
            EXPECT_EQ(ClientPixel(h, fr - 5 + 1, fb - 5 + 4), mix(fill, frame, p1));
            EXPECT_EQ(ClientPixel(h, fr - 5 + 1, fb - 5 + 5), mix(frame, fill, p1));
            EXPECT_EQ(ClientPixel(h, fr - 5 + 3, fb - 5 + 4), frame) << "i = 3: p = 0, the frame colour";
            EXPECT_EQ(ClientPixel(h, fr - 5 + 4, fb - 5 + 3), frame) << "i = 4";
            // Straight edges; the top one hidden under the caption.
            EXPECT_EQ(ClientPixel(h, 200, 7), frame);
            EXPECT_EQ(ClientPixel(h, 1, 40), frame);
            EXPECT_EQ(ClientPixel(h, 20, 7), fill) << "under the caption";
            // The inside is not filled: painted into a test context, it
            // keeps what was there.
            CGdiTestSurface shot(cr.right, cr.bottom, 0x11);
            panel.frame.Paint(shot.dc);
            EXPECT_EQ(shot.Bgr(100, 50), (std::vector<BYTE>{0x11, 0x11, 0x11}));
            EXPECT_NE(shot.Bgr(200, 7), (std::vector<BYTE>{0x11, 0x11, 0x11}));

            // The frame lets the pointer through to the controls inside it.
            EXPECT_EQ(panel.frame.SendMessage(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
            // A system colour change takes the plain shadow colour.
            panel.frame.SendMessage(WM_SYSCOLORCHANGE);
            EXPECT_EQ(panel.frame.GetFrameColor(), GetSysColor(COLOR_BTNSHADOW));
        });
}

TEST_F(SkinnedControls, EmptyGroupBoxCaptionLeavesAGap)
{
    CSGroupBoxCtrl box;
    // Painted into a test context by a window of its own.
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            HWND h = s.Item(kFrameId);
            ASSERT_TRUE(h);
            // An empty caption: a 3-pixel gap at x 16 to 18 of the top edge.
            const COLORREF frame = panel.frame.GetFrameColor();
            panel.frame.UnsubclassWindow();
            box.SubclassWindow(h); // its window text is empty by now
            InvalidateRect(h, nullptr, TRUE);
            s.RunUntilIdle();
            EXPECT_EQ(ClientPixel(h, 15, 7), frame);
            for (int x = 16; x <= 18; ++x)
                EXPECT_EQ(ClientPixel(h, x, 7), box.GetFillColor()) << x;
            EXPECT_EQ(ClientPixel(h, 19, 7), frame);
            box.UnsubclassWindow();
        });
}

TEST_F(SkinnedControls, HoverShowsOnAMoveAndLeavesOneTickAfter)
{
    CTestPanel panel;
    Run(panel,
        [&](CModalSession& s)
        {
            CSSliderCtrl* slider = panel.Slider();
            PointerAway(s);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_NORMAL);
            // The slider lies inside the group box.
            s.PostPointerMove(OnScreen(s.Item(kSliderId), 50, 10));
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_HOVERED);
            PointerAway(s);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_HOVERED) << "until the poll";
            s.Advance(0.011);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_NORMAL);

            // Focus wins over hover; losing it under the pointer hovers.
            SetFocus(s.Item(kSliderId));
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_FOCUSED);
            s.PostPointerMove(OnScreen(s.Item(kSliderId), 50, 10));
            s.RunUntilIdle();
            SetFocus(s.Item(IDOK));
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_HOVERED);
            PointerAway(s);
            s.Advance(0.011);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetCurrentDrawState(), SDS_NORMAL);
            // Disabled whatever the flags.
            SetFocus(s.Item(kSliderId));
            slider->EnableWindow(FALSE);
            EXPECT_EQ(slider->GetDrawState(), SDS_DISABLED);
            // Tab from a skinned control moves the focus on.
            slider->EnableWindow(TRUE);
            SetFocus(s.Item(kSliderId));
            s.PostKey(VK_TAB);
            s.RunUntilIdle();
            EXPECT_EQ(GetFocus(), s.Item(kEditId));
        });
}

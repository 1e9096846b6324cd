// The image button over a known background and picture: the blend of each
// frame style and state, the flat frame's hover and pressed looks, a picture
// larger than the button, and the hover tooltip on the test clock.
#include "DisplayBackend.h"
#include "FakeClock.h"
#include "TCButton.h"
#include "ButtonTestSupport.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using widgettest::CPicture;
using widgettest::EncodePng;
using widgettest::Pump;

namespace
{
constexpr COLORREF kBackground = RGB(100, 100, 100);
constexpr COLORREF kPicture = RGB(200, 0, 0); // the normal image
constexpr COLORREF kPressedPicture = RGB(0, 0, 200);

void Red(int, int, BYTE rgba[4])
{
    rgba[0] = 200, rgba[1] = 0, rgba[2] = 0, rgba[3] = 255;
}
void Blue(int, int, BYTE rgba[4])
{
    rgba[0] = 0, rgba[1] = 0, rgba[2] = 200, rgba[3] = 255;
}
void Green(int, int, BYTE rgba[4])
{
    rgba[0] = 0, rgba[1] = 180, rgba[2] = 0, rgba[3] = 255;
}

int R(COLORREF c)
{
    return GetRValue(c);
}
int G(COLORREF c)
{
    return GetGValue(c);
}
int B(COLORREF c)
{
    return GetBValue(c);
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(R(a) - R(b)) <= 2 && std::abs(G(a) - G(b)) <= 2 && std::abs(B(a) - B(b)) <= 2;
}
COLORREF Mix(COLORREF s, COLORREF d, int opacity)
{
    auto m = [opacity](int a, int b) { return b + (a - b) * opacity / 255; };
    return RGB(m(R(s), R(d)), m(G(s), G(d)), m(B(s), B(d)));
}
COLORREF Multiply(COLORREF s, COLORREF d)
{
    return RGB(R(s) * R(d) / 255, G(s) * G(d) / 255, B(s) * B(d) / 255);
}

enum class State
{
    Normal,
    Hover,
    Pressed,
    Disabled,
};
const char* Names[] = {"Normal", "Hover", "Pressed", "Disabled"};

struct CComposeCase
{
    int style;
    State state;
};

class TCButtonFixture
{
  public:
    void Open()
    {
        widgettest::InstallResources(
            {{3602, EncodePng(CPicture{20, 10}, Red)},
             {3603, EncodePng(CPicture{20, 10}, Blue)},
             {3604, EncodePng(CPicture{60, 50}, Green)}},
            {{3700, "Zoom\nthe longest line of three\nin"}, {3701, std::string(600, 'x')}});
        widgettest::SetParentBackground(kBackground);
        parent = widgettest::CreateParent();
        HWND hwnd = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 30,
                                    parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_TRUE(button.SubclassWindow(hwnd));
        ASSERT_EQ(button.LoadImage(3602).GetCode(), 0);
        ASSERT_EQ(button.LoadPressedImage(3603).GetCode(), 0);
        Pump();
    }
    void Close()
    {
        button.DestroyWindow();
        DestroyWindow(parent);
        widgettest::SetParentBackground(CLR_INVALID);
        Pump();
    }
    // The button's client pixel (x, y) on the parent's surface.
    COLORREF Pixel(int x, int y)
    {
        COLORREF c = CLR_INVALID;
        EXPECT_TRUE(platform::ReadSurfacePixel(parent, 10 + x, 10 + y, &c));
        return c;
    }
    void Paint(State state)
    {
        button.m_hover = state == State::Hover || state == State::Pressed;
        button.m_pressed = state == State::Pressed;
        button.EnableWindow(state != State::Disabled);
        button.m_hover = state == State::Hover || state == State::Pressed;
        button.m_pressed = state == State::Pressed;
        InvalidateRect(button.m_hWnd, nullptr, TRUE);
        UpdateWindow(button.m_hWnd);
    }

    HWND parent = nullptr;
    CTCButton button;
};

class TCButtonCompose : public ::testing::TestWithParam<CComposeCase>, public TCButtonFixture
{
  protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

// The colour under the image's first pixel (10, 10), or (11, 11) when moved,
// as the frame leaves it; and what the image makes of it.
TEST_P(TCButtonCompose, BlendsTheImageByState)
{
    const CComposeCase& c = GetParam();
    GetButtonTheme() = CButtonTheme{}; // classic faces
    button.m_frameStyle = c.style;
    Paint(c.state);
    const bool moved = c.state == State::Pressed && c.style != TCB_FRAME_NONE;
    const int at = moved ? 11 : 10;
    // What lies under the image: the classic face's button face in style 0,
    // the flat frame's gradient while pressed, else the parent's background.
    COLORREF under = kBackground;
    if (c.style == TCB_FRAME_THEMED)
        under = GetSysColor(COLOR_BTNFACE);
    if (c.style == TCB_FRAME_FLAT && c.state == State::Pressed)
    {
        const int level = 180 + (40 * (at - 1)) / 28;
        under = RGB(level, level, level);
    }
    const COLORREF got = Pixel(at, at);
    switch (c.state)
    {
    case State::Normal:
        EXPECT_TRUE(Near(got, Mix(kPicture, under, 200))) << std::hex << got;
        break;
    case State::Hover:
        EXPECT_TRUE(Near(got, kPicture)) << std::hex << got;
        break;
    case State::Pressed:
    {
        COLORREF expected = Multiply(kPicture, under);
        if (c.style == TCB_FRAME_THEMED)
            expected = kPicture;
        else if (c.style == TCB_FRAME_NONE)
            expected = Multiply(kPressedPicture, under);
        EXPECT_TRUE(Near(got, expected)) << std::hex << got;
        break;
    }
    case State::Disabled:
        // Luminosity over a gray background stays gray, a little lighter or
        // darker than the background by the picture's lightness.
        EXPECT_TRUE(std::abs(R(got) - G(got)) <= 1 && std::abs(G(got) - B(got)) <= 1) << std::hex << got;
        EXPECT_FALSE(Near(got, kPicture));
        break;
    }
    if (moved)
    {
        EXPECT_FALSE(Near(Pixel(10, 10), Pixel(11, 11))) << "the image moved by (1, 1)";
    }
}

std::vector<CComposeCase> ComposeCases()
{
    std::vector<CComposeCase> cases;
    for (int style = 0; style <= 3; ++style)
        for (State state : {State::Normal, State::Hover, State::Pressed, State::Disabled})
            cases.push_back(CComposeCase{style, state});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(FrameStyles, TCButtonCompose, ::testing::ValuesIn(ComposeCases()),
                         [](const ::testing::TestParamInfo<CComposeCase>& info) {
                             return "Style" + std::to_string(info.param.style) + Names[int(info.param.state)];
                         });

class TCButton : public ::testing::Test, public TCButtonFixture
{
  protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

TEST_F(TCButton, FlatFrameHoverDrawsNoFramePressedTheDarkBorderAndGradient)
{
    GetButtonTheme() = CButtonTheme{};
    button.m_frameStyle = TCB_FRAME_FLAT;
    Paint(State::Hover);
    EXPECT_EQ(Pixel(0, 0), kBackground);
    EXPECT_EQ(Pixel(2, 1), kBackground);
    Paint(State::Pressed);
    EXPECT_EQ(Pixel(0, 0), RGB(60, 60, 60));
    EXPECT_EQ(Pixel(39, 29), RGB(60, 60, 60));
    EXPECT_EQ(Pixel(2, 1), RGB(180, 180, 180));
    // Row 27 of the 28 inside: 180 + 40 x 27 / 28.
    EXPECT_EQ(Pixel(2, 28), RGB(218, 218, 218));
}

TEST_F(TCButton, StyleThreeWithoutPressedImageShowsOnlyTheBackgroundWhilePressed)
{
    CTCButton other;
    HWND hwnd = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 100, 10, 40, 30, parent,
                                reinterpret_cast<HMENU>(8), nullptr, nullptr);
    ASSERT_TRUE(other.SubclassWindow(hwnd));
    ASSERT_EQ(other.LoadImage(3602).GetCode(), 0);
    other.m_frameStyle = TCB_FRAME_NONE;
    other.m_pressed = other.m_hover = 1;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    COLORREF c;
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 100 + 20, 10 + 15, &c));
    EXPECT_EQ(c, kBackground);
    other.DestroyWindow();
}

TEST_F(TCButton, AnImageLargerThanTheButtonIsClippedToIt)
{
    ASSERT_EQ(button.LoadImage(3604).GetCode(), 0);
    button.m_frameStyle = TCB_FRAME_NONE;
    Paint(State::Hover);
    EXPECT_EQ(Pixel(0, 0), RGB(0, 180, 0));
    EXPECT_EQ(Pixel(39, 29), RGB(0, 180, 0));
    // Nothing outside the button.
    EXPECT_EQ(Pixel(-1, -1), kBackground);
    EXPECT_EQ(Pixel(40, 30), kBackground);
    EXPECT_EQ(Pixel(45, 35), kBackground);
}

TEST_F(TCButton, WithoutAnImageItDrawsAsThePlainButton)
{
    CTCButton plain;
    HWND hwnd = CreateWindowExA(0, "Button", "Plain", WS_CHILD | WS_VISIBLE, 100, 60, 60, 30, parent,
                                reinterpret_cast<HMENU>(9), nullptr, nullptr);
    ASSERT_TRUE(plain.SubclassWindow(hwnd));
    EXPECT_EQ(plain.LoadImage(999).GetCode(), 201);
    widgettest::CFakeTheme theme;
    theme.Draws();
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    const auto draws = theme.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].className, L"BUTTON");
    plain.DestroyWindow();
}

TEST_F(TCButton, SizeToImageAddsTheMarginsInPlace)
{
    button.SizeToImage();
    RECT r;
    GetWindowRect(button.m_hWnd, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 110);
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(r.bottom - r.top, 14);
}

TEST_F(TCButton, CaptionIsCutTo127Characters)
{
    const std::wstring longText(300, L'w');
    button.SetCaption(longText.c_str());
    EXPECT_EQ(std::wstring(button.m_caption).size(), 127u);
}

TEST_F(TCButton, TooltipShowsAfterTheHoverTimeAtTheCursorAndHidesAfterLeaving)
{
    CFakeClock clock;
    button.SetToolTip(3700);
    platform::InjectPointerMove(POINT{130, 125}, 0);
    Pump();
    EXPECT_FALSE(button.m_toolTip.GetStyle() & WS_VISIBLE);
    clock.Advance(0.49);
    Pump();
    EXPECT_FALSE(button.m_toolTip.GetStyle() & WS_VISIBLE) << "not before 500 ms";
    clock.Advance(0.02);
    Pump();
    ASSERT_TRUE(button.m_toolTip.GetStyle() & WS_VISIBLE);
    RECT r;
    GetWindowRect(button.m_toolTip.m_hWnd, &r);
    EXPECT_EQ(r.left, 138);
    EXPECT_EQ(r.top, 133);
    // Three lines, as wide as the longest.
    HDC dc = GetDC(button.m_toolTip.m_hWnd);
    RECT line{};
    DrawTextW(dc, L"the longest line of three", -1, &line, DT_CALCRECT | DT_NOPREFIX);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(button.m_toolTip.m_hWnd, dc);
    const int frame = 2 * (2 + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(r.right - r.left, line.right + frame);
    EXPECT_EQ(r.bottom - r.top, 3 * tm.tmHeight + frame);
    // Leaving: hidden at the next tick, within 500 ms.
    platform::InjectPointerMove(POINT{300, 300}, 0);
    Pump();
    clock.Advance(0.5);
    Pump();
    EXPECT_FALSE(button.m_toolTip.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(button.m_hoverTimer, 0);
}

TEST_F(TCButton, TooltipHidesAtOnceWhenTheFocusGoes)
{
    CFakeClock clock;
    button.SetToolTip(3700);
    button.SetFocus();
    platform::InjectPointerMove(POINT{130, 125}, 0);
    Pump();
    clock.Advance(0.5);
    Pump();
    ASSERT_TRUE(button.m_toolTip.GetStyle() & WS_VISIBLE);
    SetFocus(parent);
    EXPECT_FALSE(button.m_toolTip.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(button.m_hoverTimer, 0);
}

TEST_F(TCButton, TooltipIsClampedAtTheVirtualScreensRightAndBottomAndCutAt511)
{
    button.SetToolTip(3701);
    CToolTipWnd& tip = button.m_toolTip;
    const int wv = GetSystemMetrics(SM_CXVIRTUALSCREEN), hv = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    tip.SetTextFromResource(POINT{wv - 5, hv - 5}, 3701);
    EXPECT_EQ(tip.m_wideLength, 511);
    EXPECT_EQ(tip.m_windowRect.right, wv);
    EXPECT_EQ(tip.m_windowRect.bottom, hv);
    tip.SetTextFromResource(POINT{10, 10}, 3700);
    tip.Hide();
    EXPECT_TRUE(IsRectEmpty(&tip.m_windowRect));
    // A missing string: only border and margins.
    tip.SetTextFromResource(POINT{10, 10}, 3999);
    const int frame = 2 * (2 + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(tip.m_windowRect.right - tip.m_windowRect.left, frame);
}
} // namespace

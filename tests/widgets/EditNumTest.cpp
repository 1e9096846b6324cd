// The numeric field with its slider popup: what it reports as a table of
// steps (Init, typing past the maximum and leaving, reformatting, the wheel,
// the commit delay), the character filter, the hexadecimal type, the popup's
// values and a quit request while it is open.
#include "DisplayBackend.h"
#include "EditNum.h"
#include "FakeClock.h"
#include "ToolTipCtrl.h"
#include "ButtonTestSupport.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

using widgettest::Commands;
using widgettest::Pump;

namespace
{
constexpr UINT kFieldId = 1100;

struct CInitArgs
{
    double min = 0, max = 100, value = 0;
    int type = 3, scale = 0, sliderWidth = -1, delay = 500;
};

class EditNum : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        parent = widgettest::CreateParent();
        parentWnd.Attach(parent);
        CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 22, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFieldId)), nullptr, nullptr);
        other = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 20, 100, 80, 22, parent,
                                reinterpret_cast<HMENU>(5), nullptr, nullptr);
    }
    void TearDown() override
    {
        if (field.m_hWnd)
            field.DestroyWindow();
        parentWnd.Detach();
        DestroyWindow(parent);
        Pump();
    }
    void Init(const CInitArgs& a)
    {
        ASSERT_TRUE(field.Init(kFieldId, &parentWnd, a.min, a.max, a.value, a.type, a.scale, a.sliderWidth,
                               a.delay, TRUE, TRUE));
    }
    // The field's notification codes since the last look.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const auto& c : Commands())
            if (c.id == int(kFieldId))
            {
                EXPECT_EQ(c.from, field.m_hWnd);
                codes.push_back(c.code);
            }
        Commands().clear();
        return codes;
    }
    std::string Text()
    {
        char text[64] = {};
        field.GetWindowText(text, sizeof text);
        return text;
    }
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            platform::InjectChar(char32_t(*k));
        Pump();
    }

    HWND parent = nullptr;
    HWND other = nullptr;
    CWnd parentWnd;
    CEditNum field;
};

TEST_F(EditNum, InitReportsTheValueOnceAndUpdatesAfterTheDelay)
{
    CFakeClock clock;
    Init({4, 32, 16});
    EXPECT_EQ(Codes(), std::vector<int>{EN_CHANGE}) << "SetRange's 4 is skipped, the 16 reported";
    EXPECT_EQ(Text(), "16");
    clock.Advance(0.49);
    Pump();
    EXPECT_TRUE(Codes().empty());
    clock.Advance(0.02);
    Pump();
    EXPECT_EQ(Codes(), std::vector<int>{EN_UPDATE});
}

TEST_F(EditNum, InitAtTheMinimumReportsNothing)
{
    CFakeClock clock;
    Init({0, 100, 0});
    EXPECT_EQ(Text(), "0");
    clock.Advance(1);
    Pump();
    EXPECT_TRUE(Codes().empty());
}

TEST_F(EditNum, TypingPastTheMaximumThenLeavingGivesTheMaximumReported)
{
    CFakeClock clock;
    Init({0, 100, 0});
    field.m_edit->SetFocus();
    field.m_edit->SetSel(0, -1);
    Codes();
    Type("500");
    EXPECT_EQ(Codes(), (std::vector<int>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    EXPECT_EQ(Text(), "500") << "the text being typed is left alone";
    SetFocus(other);
    Pump();
    EXPECT_EQ(Text(), "100");
    const std::vector<int> leaving = Codes();
    ASSERT_FALSE(leaving.empty());
    EXPECT_EQ(leaving.front(), EN_KILLFOCUS);
    EXPECT_NE(std::find(leaving.begin(), leaving.end(), EN_CHANGE), leaving.end())
        << "the clamping is reported";
    clock.Advance(0.5);
    Pump();
    EXPECT_EQ(Codes(), std::vector<int>{EN_UPDATE});
    EXPECT_EQ(field.GetValue(), 100);
}

TEST_F(EditNum, LeavingOnlyReformatsWithoutReporting)
{
    CFakeClock clock;
    Init({0, 100, 0, 1});
    EXPECT_EQ(Text(), "0.00");
    field.m_edit->SetFocus();
    field.m_edit->SetSel(0, -1);
    Type("12.5");
    Codes();
    SetFocus(other);
    Pump();
    EXPECT_EQ(Text(), "12.50");
    EXPECT_EQ(Codes(), std::vector<int>{EN_KILLFOCUS});
}

struct CFilterCase
{
    const char* name;
    int type;
    const char* before; // the text, all selected at the end (caret after it)
    char32_t key;
    bool passes;
};

class EditNumFilter : public EditNum, public ::testing::WithParamInterface<CFilterCase>
{
};

TEST_P(EditNumFilter, PassesOnlyTheCharactersOfANumber)
{
    const CFilterCase& c = GetParam();
    Init({-1000, 1000, 0, c.type});
    field.m_edit->SetFocus();
    field.m_edit->SetWindowText(c.before);
    const int end = int(std::string(c.before).size());
    field.m_edit->SetSel(end, end);
    platform::InjectChar(c.key);
    Pump();
    const std::string expected = std::string(c.before) + (c.passes ? std::string(1, char(c.key)) : "");
    EXPECT_EQ(Text(), expected);
}

const CFilterCase kFilterCases[] = {
    {"Digit", 3, "1", '7', true},
    {"SecondDecimalSeparator", 2, "1.5", '.', false},
    {"FirstDecimalSeparator", 2, "15", '.', true},
    {"DecimalSeparatorInAWholeField", 3, "15", '.', false},
    {"MinusInAHexField", 4, "f", '-', false},
    {"MinusInADecimalField", 2, "", '-', true},
    {"HexDigitInAHexField", 4, "1", 'C', true},
    {"HexDigitInADecimalField", 3, "1", 'c', false},
    {"ExponentAtTheStart", 2, "", 'e', false},
    {"ExponentAfterADigit", 2, "2", 'e', true},
    {"SecondExponent", 2, "2e3", 'E', false},
    {"Enter", 3, "1", '\r', false},
    {"Copy", 3, "1", 3, false},
    {"Paste", 3, "1", 22, false},
    {"Cut", 3, "1", 24, false},
};
INSTANTIATE_TEST_SUITE_P(Characters, EditNumFilter, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<CFilterCase>& info)
                         { return std::string(info.param.name); });

TEST_F(EditNum, OneWheelNotchAddsTheStepAndAHalfNotchNothing)
{
    Init({0, 100, 1, 2});
    EXPECT_EQ(Text(), "1.0");
    field.m_edit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Text(), "1.1");
    field.m_edit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(Text(), "1.1");
    field.m_edit->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Text(), "1.0");
}

TEST_F(EditNum, ACommitDelayOfZeroNeverUpdates)
{
    CFakeClock clock;
    Init({0, 100, 5, 3, 0, -1, 0});
    field.m_edit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    clock.Advance(5);
    Pump();
    const std::vector<int> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 1) << "Init's first change is skipped";
}

TEST_F(EditNum, NoUpdateWhileThePopupIsOpen)
{
    CFakeClock clock;
    Init({0, 100, 5});
    // A popup shown, as while the drop button is held.
    auto* popup = new CEditNumSlider(0, 100, 5, 0, field.m_edit, &field);
    ASSERT_TRUE(popup->CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 107, 20, field.m_edit->m_hWnd,
                                nullptr));
    field.m_button->m_popup = popup;
    field.m_edit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Codes(), std::vector<int>{EN_CHANGE});
    for (int i = 0; i < 10; ++i)
    {
        clock.Advance(0.5);
        Pump();
    }
    EXPECT_TRUE(Codes().empty());
    popup->DestroyWindow();
    delete popup;
    field.m_button->m_popup = nullptr;
    clock.Advance(0.5);
    Pump();
    EXPECT_EQ(Codes(), std::vector<int>{EN_UPDATE});
}

TEST_F(EditNum, HexFieldShowsLowerCaseAndReadsAllOnesAsMinusOne)
{
    Init({-100000, 100000, 255, 4});
    EXPECT_EQ(Text(), "ff");
    EXPECT_EQ(field.ParseText("FFFFFFFF"), -1);
    field.SetRange(-1e12, 1e12);
    field.SetValue(1e11, TRUE, FALSE);
    EXPECT_EQ(Text(), "7fffffff") << "held to the 32-bit range";
}

TEST_F(EditNum, PopupValuesAlongTheTrack)
{
    Init({0, 100, 5});
    CEditNumSlider linear(0, 100, 5, 0, field.m_edit, &field);
    ASSERT_TRUE(linear.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 107, 20, field.m_edit->m_hWnd, nullptr));
    EXPECT_EQ(linear.ValueAt(3), 0);
    // The track is the client area less 3 pixels a side: 101 pixels.
    EXPECT_EQ(linear.ValueAt(53), 50 * 100.0 / 101);
    EXPECT_EQ(linear.ValueAt(500), 100);
    EXPECT_EQ(linear.ValueAt(-50), 0);
    CEditNumSlider log(1, 100, 5, 1, field.m_edit, &field);
    ASSERT_TRUE(log.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 107, 20, field.m_edit->m_hWnd, nullptr));
    EXPECT_NEAR(log.ValueAt(54), 10, 0.3);
    EXPECT_EQ(log.ValueAt(53), LogPosToValue(1, 100, 50, 101));
    // A logarithmic scale from 0 acts as linear; an empty range gives its
    // minimum and puts the thumb at the left.
    CEditNumSlider fromZero(0, 100, 5, 1, field.m_edit, &field);
    ASSERT_TRUE(fromZero.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 107, 20, field.m_edit->m_hWnd, nullptr));
    EXPECT_EQ(fromZero.ValueAt(53), 50 * 100.0 / 101);
    CEditNumSlider empty(7, 7, 7, 0, field.m_edit, &field);
    ASSERT_TRUE(empty.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 107, 20, field.m_edit->m_hWnd, nullptr));
    EXPECT_EQ(empty.ValueAt(80), 7);
    EXPECT_EQ(empty.ThumbAt(RECT{3, 3, 104, 17}), 3);
    EXPECT_NEAR(LogPosToValue(1, 100, 50, 100), 10, 1e-12);
    linear.DestroyWindow();
    log.DestroyWindow();
    fromZero.DestroyWindow();
    empty.DestroyWindow();
}

// The drop button's centre on the screen.
POINT ButtonCentre(CEditNum& field)
{
    RECT r;
    field.m_button->GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(EditNum, DraggingThePopupWithCtrlGivesWholeNumbers)
{
    Init({0, 10, 5, 2});
    const POINT at = ButtonCentre(field);
    field.m_edit->SetFocus();
    platform::InjectKey(VK_CONTROL, true);
    platform::InjectPointerButton(at, VK_LBUTTON, true, MK_LBUTTON | MK_CONTROL);
    platform::InjectPointerMove(POINT{at.x + 13, at.y + 20}, MK_LBUTTON | MK_CONTROL);
    platform::InjectPointerButton(POINT{at.x + 13, at.y + 20}, VK_LBUTTON, false, MK_CONTROL);
    Pump();
    platform::InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(field.m_button->m_popup, nullptr) << "the popup goes when released";
    const double v = field.GetValue();
    EXPECT_GT(v, 5);
    EXPECT_EQ(v, std::trunc(v));
    EXPECT_EQ(GetFocus(), field.m_edit->m_hWnd);
}

TEST_F(EditNum, DraggingThePopupWithoutCtrlFollowsTheTrack)
{
    Init({0, 10, 5, 2});
    const POINT at = ButtonCentre(field);
    platform::InjectPointerButton(at, VK_LBUTTON, true, MK_LBUTTON);
    platform::InjectPointerMove(POINT{at.x + 13, at.y + 20}, MK_LBUTTON);
    platform::InjectPointerButton(POINT{at.x + 13, at.y + 20}, VK_LBUTTON, false, 0);
    Pump();
    EXPECT_NEAR(field.GetValue(), 5 + 13 * 10.0 / 101, 0.11);
}

TEST_F(EditNum, AQuitRequestEndsThePopupAndIsPostedAgain)
{
    Init({0, 10, 5});
    platform::InjectPointerButton(ButtonCentre(field), VK_LBUTTON, true, MK_LBUTTON);
    PostQuitMessage(7);
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            quit = msg.wParam == 7;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(field.m_button->m_popup, nullptr);
}
// The tooltip notifications the field hears, as its parent gets them.
struct CHeard
{
    UINT code;
    UINT_PTR idFrom;
    WPARAM wParam;
    HWND from;
};

TEST_F(EditNum, TooltipNotificationsReachTheParentFromTheField)
{
    CFakeClock clock;
    std::vector<CHeard> heard;
    widgettest::ParentNotify() = [&](WPARAM wParam, NMHDR* header) -> LRESULT
    {
        heard.push_back(CHeard{header->code, header->idFrom, wParam, header->hwndFrom});
        if (header->code == TTN_NEEDTEXTA)
            reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = const_cast<LPSTR>("Radius in pixels");
        return 0;
    };
    Init({});
    EXPECT_TRUE(field.m_nFlags & WF_TOOLTIPS);
    CToolTipCtrl* tip = AfxGetThreadToolTip();
    ASSERT_TRUE(tip);
    const auto self = static_cast<UINT_PTR>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field.m_hWnd)));

    // Resting on the field's edit: the text is asked as the field's control
    // id's, and the tip shows the parent's answer.
    SetCursorPos(100 + 30, 100 + 30);
    widgettest::PumpTranslated();
    clock.Advance(0.6);
    widgettest::PumpTranslated();
    ASSERT_TRUE(tip->IsWindowVisible());
    char text[64] = {};
    GetWindowTextA(tip->m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "Radius in pixels");
    // Onto the field's drop button: the edit's tip goes.
    SetCursorPos(100 + 90, 100 + 30);
    widgettest::PumpTranslated();
    EXPECT_FALSE(tip->IsWindowVisible());

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].code, TTN_NEEDTEXTA);
    EXPECT_EQ(heard[0].idFrom, UINT_PTR(kFieldId));
    EXPECT_EQ(heard[1].code, TTN_SHOW);
    EXPECT_EQ(heard[1].idFrom, self);
    EXPECT_EQ(heard[1].wParam, WPARAM(self));
    EXPECT_EQ(heard[2].code, TTN_POP);
    EXPECT_EQ(heard[2].idFrom, self);
    EXPECT_EQ(heard[2].wParam, WPARAM(self));
    field.EnableToolTips(FALSE);
}

TEST_F(EditNum, TheParentsAnswerToNeedTextIsTheFieldsAnswer)
{
    WPARAM seen = 0;
    widgettest::ParentNotify() = [&](WPARAM wParam, NMHDR* header) -> LRESULT
    {
        seen = wParam;
        return header->code == TTN_NEEDTEXTA ? 7 : 0;
    };
    Init({});
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = field.m_hWnd;
    info.hdr.idFrom = 1029;
    info.hdr.code = TTN_NEEDTEXTA;
    EXPECT_EQ(field.SendMessage(WM_NOTIFY, 1029, reinterpret_cast<LPARAM>(&info)), 7);
    EXPECT_EQ(seen, WPARAM(1029));
    EXPECT_EQ(info.hdr.idFrom, UINT_PTR(kFieldId));
    field.EnableToolTips(FALSE);
}
} // namespace

// What X keys and button states mean to the window system.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <ostream>

#include "X11Keys.h"

#include "WinUser.h"

#include <X11/keysym.h>

namespace
{
using platform::x11::CharacterOf;
using platform::x11::KeyFlagsOf;
using platform::x11::VirtualKeyOf;

struct CKeyCase
{
    const char* name;
    KeySym symbol;
    UINT key;
    char32_t character;
};

// Test names say the case; gtest would print its bytes.
void PrintTo(const CKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

const CKeyCase kKeyCases[] = {
    {"LowerLetter", XK_a, 'A', U'a'},
    {"UpperLetter", XK_Q, 'Q', U'Q'},
    {"Digit", XK_7, '7', U'7'},
    {"Space", XK_space, VK_SPACE, U' '},
    {"BackSpace", XK_BackSpace, VK_BACK, 0x08},
    {"Tab", XK_Tab, VK_TAB, 0x09},
    {"ShiftTab", XK_ISO_Left_Tab, VK_TAB, 0x09},
    {"Return", XK_Return, VK_RETURN, 0x0D},
    {"KeypadEnter", XK_KP_Enter, VK_RETURN, 0x0D},
    {"Escape", XK_Escape, VK_ESCAPE, 0x1B},
    {"Left", XK_Left, VK_LEFT, 0},
    {"Delete", XK_Delete, VK_DELETE, 0},
    {"Home", XK_Home, VK_HOME, 0},
    {"PageDown", XK_Next, VK_NEXT, 0},
    {"F1", XK_F1, 0x70, 0},
    {"F12", XK_F12, 0x7B, 0},
    {"ShiftLeft", XK_Shift_L, VK_SHIFT, 0},
    {"ControlRight", XK_Control_R, VK_CONTROL, 0},
    {"Keypad5", XK_KP_5, 0x65, U'5'},
    {"Minus", XK_minus, 0xBD, U'-'},
    {"Period", XK_period, 0xBE, U'.'},
    {"LatinOneSharpS", XK_ssharp, 0, U'\u00DF'},
    {"UnicodeEuro", 0x010020AC, 0, U'\u20AC'},
    {"NoSymbol", NoSymbol, 0, 0},
};

class X11KeyTable : public ::testing::TestWithParam<CKeyCase>
{
};

TEST_P(X11KeyTable, KeyAndCharacter)
{
    const CKeyCase& c = GetParam();
    EXPECT_EQ(VirtualKeyOf(c.symbol), c.key);
    EXPECT_EQ(uint32_t(CharacterOf(c.symbol)), uint32_t(c.character));
}

INSTANTIATE_TEST_SUITE_P(Keys, X11KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<CKeyCase>& info)
                         { return std::string(info.param.name); });

TEST(X11KeyFlags, ButtonsAndModifiersOfTheState)
{
    EXPECT_EQ(KeyFlagsOf(0), WPARAM(0));
    EXPECT_EQ(KeyFlagsOf(Button1Mask | ShiftMask), WPARAM(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(KeyFlagsOf(Button2Mask | Button3Mask | ControlMask),
              WPARAM(MK_MBUTTON | MK_RBUTTON | MK_CONTROL));
    // Lock and Alt carry no MK_ flag.
    EXPECT_EQ(KeyFlagsOf(LockMask | Mod1Mask), WPARAM(0));
}
} // namespace

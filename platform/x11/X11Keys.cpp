#include "X11Keys.h"

#include "WinUser.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace platform::x11
{
namespace
{
struct CKeyPair
{
    KeySym symbol;
    UINT key;
};

// Keys without a letter or digit of their own. Values are the platform's
// virtual-key codes.
constexpr CKeyPair kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},    {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},   {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},   {XK_Escape, 0x1B},       {XK_space, 0x20},
    {XK_Prior, 0x21},       {XK_Next, 0x22},        {XK_End, 0x23},          {XK_Home, 0x24},
    {XK_Left, 0x25},        {XK_Up, 0x26},          {XK_Right, 0x27},        {XK_Down, 0x28},
    {XK_Print, 0x2C},       {XK_Insert, 0x2D},      {XK_Delete, 0x2E},       {XK_Help, 0x2F},
    {XK_Menu, 0x5D},        {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},   {XK_equal, 0xBB},        {XK_comma, 0xBC},
    {XK_minus, 0xBD},       {XK_period, 0xBE},      {XK_slash, 0xBF},        {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
    {XK_KP_Home, 0x24},     {XK_KP_End, 0x23},      {XK_KP_Prior, 0x21},     {XK_KP_Next, 0x22},
    {XK_KP_Left, 0x25},     {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},     {XK_KP_Down, 0x28},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},
};
} // namespace

UINT VirtualKeyOf(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return UINT('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z)
        return UINT('A' + (symbol - XK_A));
    if (symbol >= XK_0 && symbol <= XK_9)
        return UINT('0' + (symbol - XK_0));
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return UINT(0x60 + (symbol - XK_KP_0));
    if (symbol >= XK_F1 && symbol <= XK_F24)
        return UINT(0x70 + (symbol - XK_F1));
    for (const CKeyPair& pair : kKeys)
        if (pair.symbol == symbol)
            return pair.key;
    return 0;
}

char32_t CharacterOf(KeySym symbol)
{
    switch (symbol)
    {
    case XK_BackSpace:
        return 0x08;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return 0x09;
    case XK_Return:
    case XK_KP_Enter:
        return 0x0D;
    case XK_Escape:
        return 0x1B;
    default:
        break;
    }
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return char32_t(symbol);
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return char32_t('0' + (symbol - XK_KP_0));
    switch (symbol)
    {
    case XK_KP_Space:
        return U' ';
    case XK_KP_Multiply:
        return U'*';
    case XK_KP_Add:
        return U'+';
    case XK_KP_Subtract:
        return U'-';
    case XK_KP_Decimal:
        return U'.';
    case XK_KP_Divide:
        return U'/';
    default:
        break;
    }
    // Key symbols 0x01000000 + U carry any Unicode character.
    if (symbol >= 0x01000100 && symbol <= 0x0110FFFF)
        return char32_t(symbol - 0x01000000);
    return 0;
}

WPARAM KeyFlagsOf(unsigned int state)
{
    WPARAM flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    return flags;
}
} // namespace platform::x11

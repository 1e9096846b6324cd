// What the keys and buttons of an X server mean to the window system: the
// virtual key of a key symbol, the character a key press types, and the
// MK_ flags of the buttons and modifiers an event says are held.
#pragma once

#include "WinTypes.h"

#include <X11/X.h>

namespace platform::x11
{
// The virtual key of an unshifted key symbol; 0 for keys the window system
// has none for.
UINT VirtualKeyOf(KeySym symbol);

// The Unicode character a key symbol types (Latin-1 symbols and the
// Unicode range of key symbols; BackSpace, Tab, Return and Escape type
// their control characters, as keyboard translation does); 0 for none.
char32_t CharacterOf(KeySym symbol);

// The MK_ flags (buttons, Shift, Control) of an event's state field.
WPARAM KeyFlagsOf(unsigned int state);
} // namespace platform::x11

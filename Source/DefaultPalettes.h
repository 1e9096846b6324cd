// The four default palettes of the indexed formats: constant tables of
// RGBQUAD entries (blue, green, red, reserved 0).
//
// Image creation decides which palette an image receives; the gray ramp is
// also the palette of gray8 views and the pattern that recognises a gray
// image in a device-independent bitmap.
#pragma once

#include "WinTypes.h"

// 256 entries, entry i has red = green = blue = i.
extern const RGBQUAD (&GrayRampPalette)[256];
// 256 entries: 0..215 a 6 x 6 x 6 colour cube (entry 36r + 6g + b has the
// levels 0, 51, ..., 255 of r, g and b; blue varies fastest), 216..255 black.
extern const RGBQUAD (&ColorCubePalette)[256];
// 16 entries: the classic sixteen display colours.
extern const RGBQUAD (&SixteenColorPalette)[16];
// 2 entries: black, white.
extern const RGBQUAD (&MonochromePalette)[2];

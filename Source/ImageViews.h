// Shared tables of the image views.
//
// The views themselves are members of CBandedImage (SetViewFormat,
// SetChannelView); their row converters are private to ImageViews.cpp.
#pragma once

#include "WinTypes.h"

// 256 x 256 bytes, entry [a * 256 + c] = min(255, (c x 255 + a / 2) / a)
// for alpha a 1..254; row 0 is all 0 and row 255 the identity. Built once,
// on first use, thread-safely; read-only afterwards.
const BYTE* RoundedUnpremultiplyTable();

// Row kernels of the behind, linear dodge, linear burn, dodge-tool and
// burn-tool modes, on 8-bit gray and 8-bit RGB rows, and the selectors that
// pick them. A selector answers null for any other pair (and while the
// arithmetic tables are not built), so the row operation falls back to its
// intermediate formats.
#pragma once

#include "PixelFormat.h"
#include "RowOp.h"

#include "WinTypes.h"

RowKernel GetBehindKernel(PixelFormat dest, PixelFormat source);
RowKernel GetLinearDodgeKernel(PixelFormat dest, PixelFormat source);
RowKernel GetLinearBurnKernel(PixelFormat dest, PixelFormat source);
RowKernel GetDodgeToolKernel(PixelFormat dest, PixelFormat source, int32_t toneRange);
RowKernel GetBurnToolKernel(PixelFormat dest, PixelFormat source, int32_t toneRange);

// The tone curves of the tools, indexed by range - 1 (shadows, midtones,
// highlights) and then by the destination sample.
const BYTE (&BurnToneCurves())[3][256];
const BYTE (&DodgeToneCurves())[3][256];

// Routines on arrays of 16-bit samples, in two tables: one treats the
// samples as signed, one as unsigned. The resampling kernels take their
// routines from the signed table; the 16-bit fills and the vector graphics
// layer from the unsigned one.
//
// Samples are passed as WORD arrays in both tables (a signed caller passes
// its int16_t array); every result is stored in 16 bits, wrapping. Double
// arguments are truncated toward zero to an integer (for the unsigned table
// through a 64-bit integer); only their low 16 bits then matter. Counts are
// 32-bit; a count of 0 or less does nothing.
//
// The tables are built on their first request and read-only afterwards.
#pragma once

#include "WinTypes.h"

#include <cstdint>

struct CVectorOps16Sub;

struct CVectorOps16
{
    // 0: a[i] = v.
    void (*Fill)(WORD* a, double v, int32_t count);
    // 1: bytes[i] = a[i] limited to 0..255 (unsigned: min(a[i], 255)).
    void (*PackToBytes)(BYTE* bytes, const WORD* a, int32_t count);
    // 2: a[i] = bytes[i].
    void (*WidenBytes)(WORD* a, const BYTE* bytes, int32_t count);
    // 3: a[i] = max(b[i], 0) (unsigned: a[i] = b[i]).
    void (*ClampToZero)(WORD* a, const WORD* b, int32_t count);
    // 4: a[i] = b[i].
    void (*CopySamples)(WORD* a, const WORD* b, int32_t count);
    // 5: a[i] += b[i].
    void (*Add)(WORD* a, const WORD* b, int32_t count);
    // 6: a[i] &= b[i].
    void (*And)(WORD* a, const WORD* b, int32_t count);
    // 7: a[i] -= b[i].
    void (*Subtract)(WORD* a, const WORD* b, int32_t count);
    // 8: a[i] += v; nothing when the low 16 bits of v are 0.
    void (*AddConstant)(WORD* a, double v, int32_t count);
    // 9: a[i] = b[i] + c[i].
    void (*Sum)(WORD* a, const WORD* b, const WORD* c, int32_t count);
    // 10: a[i] += b[i] x c[i].
    void (*MultiplyAdd)(WORD* a, const WORD* b, const WORD* c, int32_t count);
    // 11: a[i] += v x b[i]; nothing when the low 16 bits of v are 0, a plain
    // a[i] += b[i] when they are 1.
    void (*AddScaled)(WORD* a, const WORD* b, double v, int32_t count);
    // 12: a[i] /= d with d = v as a 16-bit value: nothing for d = 1 and for
    // d = 0; a shift for powers of two (arithmetic in the signed table, so
    // rounding toward minus infinity; logical in the unsigned one); else a
    // truncating division.
    void (*DivideByConstant)(WORD* a, double v, int32_t count);
    // 13: the smallest and largest a[i], both starting at a[0].
    void (*MinMax)(WORD* minOut, WORD* maxOut, const WORD* a, int32_t count);
    // 14: a[i] = b[i] OR c[i].
    void (*Or)(WORD* a, const WORD* b, const WORD* c, int32_t count);
    // 15: a[i] >>= (s AND 31) (arithmetic in the signed table); nothing for 0.
    void (*ShiftRight)(WORD* a, int32_t s, int32_t count);
    // 16: a[i] <<= (s AND 31).
    void (*ShiftLeft)(WORD* a, int32_t s, int32_t count);
    // 17: out = a convolved with integer taps carried as doubles (each
    // rounded half away from zero); nothing unless out count = a count -
    // tap count + 1.
    void (*Convolve)(WORD* out, int32_t outCount, const WORD* a, int32_t aCount, const double* taps,
                     int32_t tapCount);
    // 18: a[i] = value.
    void (*FillInt)(WORD* a, int32_t value, int32_t count);
    // 19: copies the routines of slots 0 to 5, 7 to 12 and 17, in this order,
    // into the sub-table.
    void (*MakeSubTable)(CVectorOps16Sub* out, const CVectorOps16* table);
};

// The thirteen routines that the resampling kernels carry around.
struct CVectorOps16Sub
{
    void (*Fill)(WORD* a, double v, int32_t count);
    void (*PackToBytes)(BYTE* bytes, const WORD* a, int32_t count);
    void (*WidenBytes)(WORD* a, const BYTE* bytes, int32_t count);
    void (*ClampToZero)(WORD* a, const WORD* b, int32_t count);
    void (*CopySamples)(WORD* a, const WORD* b, int32_t count);
    void (*Add)(WORD* a, const WORD* b, int32_t count);
    void (*Subtract)(WORD* a, const WORD* b, int32_t count);
    void (*AddConstant)(WORD* a, double v, int32_t count);
    void (*Sum)(WORD* a, const WORD* b, const WORD* c, int32_t count);
    void (*MultiplyAdd)(WORD* a, const WORD* b, const WORD* c, int32_t count);
    void (*AddScaled)(WORD* a, const WORD* b, double v, int32_t count);
    void (*DivideByConstant)(WORD* a, double v, int32_t count);
    void (*Convolve)(WORD* out, int32_t outCount, const WORD* a, int32_t aCount, const double* taps,
                     int32_t tapCount);
};

const CVectorOps16* GetSignedVectorOps16();
const CVectorOps16* GetUnsignedVectorOps16();

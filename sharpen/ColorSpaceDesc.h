// Colour-space record of the Lab conversions and its transfer curves.
//
// A ColorSpaceDesc names the curve between encoded (gamma-corrected) channel
// values and linear light, and the two 3x3 matrices between linear RGB and
// CIE XYZ. The reference white of the Lab formulas is not stored: it is the
// XYZ of linear RGB (1, 1, 1), the row sums of the RGB-to-XYZ matrix.
//
// All arithmetic is in double precision; the functions keep no state and may
// be called from any thread.
#pragma once

#include <cstdint>

// CIE constants of the Lab formulas: (6/29)^3, the luminance below which the
// lightness curve is linear, and (29/3)^3, the slope of that linear part.
inline constexpr double kLabEpsilon = 0.008856451679035631;
inline constexpr double kLabKappa = 903.2962962962963;

// Transfer-curve kinds. Any other value behaves as TRANSFER_SRGB.
enum : int32_t
{
    TRANSFER_POWER = 0, // x^gamma; a gamma of 0 or less falls back to sRGB
    TRANSFER_SRGB = 1,
    TRANSFER_LSTAR = 2, // CIE lightness L* / 100
    TRANSFER_REC709 = 3,
};

struct ColorSpaceDesc
{
    int32_t transferKind = TRANSFER_SRGB;
    double gamma = 0.0;
    // Column by column: column R (X, Y, Z), column G, column B.
    double rgbToXyz[9] = {};
    // Column by column: column X (R, G, B), column Y, column Z.
    double xyzToRgb[9] = {};
};

// The record of the sharpening command: the sRGB curve and the sRGB primaries
// adapted to a D50 white (Xn 0.96421991, Yn 1.0, Zn 0.82520699).
ColorSpaceDesc SrgbD50ColorSpace();

// Encoded value in [0, 1] to linear light, and back. Both are odd-symmetric:
// a negative argument is converted by its magnitude and keeps its sign.
double TransferDecode(double encoded, const ColorSpaceDesc& desc);
double TransferEncode(double linear, const ColorSpaceDesc& desc);

// The CIE L* decode on its own: L* / 100 to relative luminance. Spaces the
// grid levels of the colour lookup tables evenly in lightness.
double LStarDecode(double value);

// A value of the unit range as a byte: scaled by 255.9999 so that 1.0 still
// lands on 255, truncated toward zero and clamped to 0..255 (NaN gives 0).
inline uint8_t UnitToByte(double unit)
{
    const double scaled = unit * 255.9999;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}

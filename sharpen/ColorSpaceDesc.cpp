#include "ColorSpaceDesc.h"

#include <cmath>

namespace
{

double DecodeMagnitude(double x, const ColorSpaceDesc& desc)
{
    switch (desc.transferKind)
    {
    case TRANSFER_POWER:
        if (desc.gamma > 0.0)
            return std::pow(x, desc.gamma);
        break;
    case TRANSFER_LSTAR:
        return LStarDecode(x);
    case TRANSFER_REC709:
        if (x <= 0.081)
            return x / 4.5;
        return std::pow((x + 0.099) / 1.099, 2.2222222222222223);
    default:
        break;
    }
    if (x <= 0.04045)
        return x / 12.92;
    return std::pow((x + 0.055) / 1.055, 2.4);
}

double EncodeMagnitude(double x, const ColorSpaceDesc& desc)
{
    switch (desc.transferKind)
    {
    case TRANSFER_POWER:
        if (desc.gamma > 0.0)
            return std::pow(x, 1.0 / desc.gamma);
        break;
    case TRANSFER_LSTAR:
    {
        const double lstar = x <= kLabEpsilon ? x * 24389.0 / 27.0 : std::cbrt(x) * 116.0 - 16.0;
        return lstar * 0.01;
    }
    case TRANSFER_REC709:
        if (x <= 0.018)
            return x * 4.5;
        return std::pow(x, 0.45) * 1.099 - 0.099;
    default:
        break;
    }
    if (x <= 0.0031308)
        return x * 12.92;
    return std::pow(x, 0.4166666666666667) * 1.055 - 0.055;
}

} // namespace

ColorSpaceDesc SrgbD50ColorSpace()
{
    ColorSpaceDesc desc;
    desc.transferKind = TRANSFER_SRGB;
    desc.gamma = 0.0;
    const double rgbToXyz[9] = {
        0.43605092, 0.222491, 0.01392889, // column R
        0.38508309, 0.716888, 0.09709693, // column G
        0.1430859,  0.060621, 0.71418117, // column B
    };
    const double xyzToRgb[9] = {
        3.1340605,  -0.9787603, 0.0719434,  // column X
        -1.617035,  1.9161379,  -0.2289722, // column Y
        -0.4906508, 0.0334489,  1.4052267,  // column Z
    };
    for (int i = 0; i < 9; ++i)
    {
        desc.rgbToXyz[i] = rgbToXyz[i];
        desc.xyzToRgb[i] = xyzToRgb[i];
    }
    return desc;
}

double TransferDecode(double encoded, const ColorSpaceDesc& desc)
{
    if (encoded < 0.0)
        return -DecodeMagnitude(-encoded, desc);
    return DecodeMagnitude(encoded, desc);
}

double TransferEncode(double linear, const ColorSpaceDesc& desc)
{
    if (linear < 0.0)
        return -EncodeMagnitude(-linear, desc);
    return EncodeMagnitude(linear, desc);
}

double LStarDecode(double value)
{
    const double t = 100.0 * value;
    if (t <= 8.0)
        return t * 27.0 / 24389.0;
    // ((t + 16) / 116)^3 expanded, so that it needs no power.
    return (((t + 48.0) * t + 768.0) * t + 4096.0) / 1560896.0;
}

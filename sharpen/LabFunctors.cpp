#include "LabFunctors.h"

#include <cmath>

namespace
{

// The reference white: X, Y and Z of linear RGB (1, 1, 1).
void WhitePoint(const ColorSpaceDesc& desc, double white[3])
{
    const double* m = desc.rgbToXyz;
    white[0] = m[0] + m[3] + m[6];
    white[1] = m[1] + m[4] + m[7];
    white[2] = m[2] + m[5] + m[8];
}

// Column-by-column matrix times a column vector.
void MultiplyColumns(const double m[9], const double in[3], double out[3])
{
    out[0] = m[0] * in[0] + m[3] * in[1] + m[6] * in[2];
    out[1] = m[1] * in[0] + m[4] * in[1] + m[7] * in[2];
    out[2] = m[2] * in[0] + m[5] * in[1] + m[8] * in[2];
}

// The Lab companding function of a ratio to the white.
double LabF(double q)
{
    if (q > kLabEpsilon)
        return std::pow(q, 1.0 / 3.0);
    return (q * kLabKappa + 16.0) / 116.0;
}

// Inverse of LabF for a and b: ratio to the white from f.
double LabFInverse(double f)
{
    const double cube = std::pow(f, 3.0);
    if (cube >= kLabEpsilon)
        return cube;
    return (116.0 * f - 16.0) / kLabKappa;
}

double LFullScale(int32_t lMode)
{
    return lMode == LMODE_PERCENT ? 100.0 : 255.0;
}

} // namespace

CRGBDtoLab8::CRGBDtoLab8(const ColorSpaceDesc& desc, int32_t lMode) : m_desc(desc), m_lMode(lMode) {}

void CRGBDtoLab8::operator()(const uint8_t* input, uint8_t* output) const
{
    const double rgb[3] = {
        TransferDecode(input[2] / 255.0, m_desc),
        TransferDecode(input[1] / 255.0, m_desc),
        TransferDecode(input[0] / 255.0, m_desc),
    };
    double xyz[3];
    MultiplyColumns(m_desc.rgbToXyz, rgb, xyz);
    double white[3];
    WhitePoint(m_desc, white);

    const double fx = LabF(xyz[0] / white[0]);
    const double fy = LabF(xyz[1] / white[1]);
    const double fz = LabF(xyz[2] / white[2]);
    const double l = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy);
    const double b = 200.0 * (fy - fz);

    output[0] = UnitToByte(l / LFullScale(m_lMode));
    output[1] = UnitToByte((a + 128.0) / 255.0);
    output[2] = UnitToByte((b + 128.0) / 255.0);
}

CLabtoRGBD8::CLabtoRGBD8(const ColorSpaceDesc& desc, int32_t lMode) : m_desc(desc), m_lMode(lMode) {}

void CLabtoRGBD8::operator()(const uint8_t* input, uint8_t* output) const
{
    const double l = (input[0] / 255.0) * LFullScale(m_lMode);
    const double a = (input[1] / 255.0) * 255.0 - 128.0;
    const double b = (input[2] / 255.0) * 255.0 - 128.0;
    double white[3];
    WhitePoint(m_desc, white);

    const double yr = l > 8.0 ? std::pow((l + 16.0) / 116.0, 3.0) : l / kLabKappa;
    const double fy = yr > kLabEpsilon ? (l + 16.0) / 116.0 : (yr * kLabKappa + 16.0) / 116.0;
    const double fx = fy + 0.002 * a;
    const double fz = fy - 0.005 * b;
    const double xyz[3] = {
        white[0] * LabFInverse(fx),
        yr * white[1],
        white[2] * LabFInverse(fz),
    };
    double rgb[3];
    MultiplyColumns(m_desc.xyzToRgb, xyz, rgb);

    output[0] = UnitToByte(TransferEncode(rgb[2], m_desc));
    output[1] = UnitToByte(TransferEncode(rgb[1], m_desc));
    output[2] = UnitToByte(TransferEncode(rgb[0], m_desc));
}

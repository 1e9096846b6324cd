#include "WarpSampler.h"

#include "PixelSource.h"
#include "WarpSampleFrame.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The four corners of one 2 x 2 window, of one channel.
struct Corners
{
    uint32_t p00, p10, p01, p11;
};

template <typename T> Corners ReadCorners(const BYTE* window, int32_t stride, int channel, int channels)
{
    const size_t pixel = sizeof(T) * size_t(channels), at = sizeof(T) * size_t(channel);
    return Corners{LoadSample<T>(window + at), LoadSample<T>(window + pixel + at),
                   LoadSample<T>(window + stride + at), LoadSample<T>(window + stride + pixel + at)};
}

// ((256 top + fy (bottom - top)) >> 16) with top and bottom interpolated in
// x. Differences may be negative and wrap in unsigned 32-bit arithmetic; the
// final sum stays below 2^32 even for 16-bit samples.
uint32_t Interpolate(const Corners& p, uint32_t fx, uint32_t fy)
{
    const uint32_t top = 256u * p.p00 + fx * (p.p10 - p.p00);
    const uint32_t bottom = 256u * p.p01 + fx * (p.p11 - p.p01);
    return (256u * top + fy * (bottom - top)) >> 16;
}

// Every channel interpolated alike: the formats without alpha and the
// premultiplied ones.
template <typename T, int Channels>
void PlainPixel(BYTE* out, const BYTE* window, int32_t stride, int fx, int fy)
{
    for (int k = 0; k < Channels; ++k)
        StoreSample<T>(out + k * sizeof(T),
                       T(Interpolate(ReadCorners<T>(window, stride, k, Channels), fx, fy)));
}

// Straight alpha, 8 bits: colours are interpolated premultiplied and divided
// by the interpolated alpha again. The alpha is the last sample.
template <int Channels> void AlphaPixel8(BYTE* out, const BYTE* window, int32_t stride, int fx, int fy)
{
    constexpr int alphaAt = Channels - 1;
    const Corners alpha = ReadCorners<BYTE>(window, stride, alphaAt, Channels);
    const uint32_t a = Interpolate(alpha, fx, fy);
    out[alphaAt] = BYTE(a);
    for (int k = 0; k < alphaAt; ++k)
    {
        const Corners p = ReadCorners<BYTE>(window, stride, k, Channels);
        if (a == 0)
            out[k] = 0;
        else if (a == 255)
            out[k] = BYTE(Interpolate(p, fx, fy));
        else
        {
            const int32_t c00 = int32_t(p.p00 * alpha.p00), c10 = int32_t(p.p10 * alpha.p10);
            const int32_t c01 = int32_t(p.p01 * alpha.p01), c11 = int32_t(p.p11 * alpha.p11);
            const int32_t topP = (256 * c00 + fx * (c10 - c00)) >> 8;
            const int32_t bottomP = (256 * c01 + fx * (c11 - c01)) >> 8;
            const uint32_t v = uint32_t((256 * topP + fy * (bottomP - topP)) >> 8) / a;
            out[k] = BYTE(std::min<uint32_t>(v, 255));
        }
    }
}

// Straight alpha, 16 bits: colours premultiplied as channel x alpha / 65535,
// interpolated with rounding, then divided by the interpolated alpha.
template <int Channels> void AlphaPixel16(BYTE* out, const BYTE* window, int32_t stride, int fx, int fy)
{
    constexpr int alphaAt = Channels - 1;
    const Corners alpha = ReadCorners<uint16_t>(window, stride, alphaAt, Channels);
    const uint32_t a = Interpolate(alpha, fx, fy);
    StoreSample<uint16_t>(out + 2 * alphaAt, uint16_t(a));
    for (int k = 0; k < alphaAt; ++k)
    {
        const Corners p = ReadCorners<uint16_t>(window, stride, k, Channels);
        uint16_t channel;
        if (a == 0)
            channel = 0;
        else if (a == 65535)
            channel = uint16_t(Interpolate(p, fx, fy));
        else
        {
            const int64_t c00 = p.p00 * alpha.p00 / 65535u, c10 = p.p10 * alpha.p10 / 65535u;
            const int64_t c01 = p.p01 * alpha.p01 / 65535u, c11 = p.p11 * alpha.p11 / 65535u;
            const int64_t top = 256 * c00 + fx * (c10 - c00);
            const int64_t bottom = 256 * c01 + fx * (c11 - c01);
            const int64_t v = (256 * top + 32768 + fy * (bottom - top)) >> 16;
            channel = uint16_t(std::min<uint64_t>(uint64_t(v) * 65535u / a, 65535));
        }
        StoreSample<uint16_t>(out + 2 * k, channel);
    }
}

template <void (*Pixel)(BYTE*, const BYTE*, int32_t, int, int)>
void BilinearSample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source,
                    EdgeExtendMode mode, uint32_t fillColor)
{
    const PixelFormat format = source->GetPixelFormat();
    BYTE fill[kWarpMaxPixelBytes];
    MakeWarpFillPixel(fill, format, mode, fillColor);
    static constexpr WarpWindow kWindow{2, 0, -512, 0};
    RunWarpWindows(kWindow, destination, coords, source, mode, fill, PixelFormat::BitsPerPixel(format) / 8,
                   Pixel);
}

// Indexed by format - 5.
constexpr BilinearKernel kBilinearKernels[] = {
    &BilinearSample<&PlainPixel<BYTE, 1>>,     // 5 gray8
    &BilinearSample<&AlphaPixel8<2>>,          // 6 gray8 with alpha
    &BilinearSample<&PlainPixel<BYTE, 3>>,     // 7 RGB8
    &BilinearSample<&AlphaPixel8<4>>,          // 8 RGBA8
    &BilinearSample<&PlainPixel<BYTE, 4>>,     // 9 premultiplied RGBA8
    &BilinearSample<&PlainPixel<uint16_t, 1>>, // 10 gray16
    &BilinearSample<&AlphaPixel16<2>>,         // 11 gray16 with alpha
    &BilinearSample<&PlainPixel<uint16_t, 3>>, // 12 RGB16
    &BilinearSample<&AlphaPixel16<4>>,         // 13 RGBA16
    &BilinearSample<&PlainPixel<uint16_t, 4>>, // 14 premultiplied RGBA16
};
} // namespace

BilinearKernel GetBilinearKernel(PixelFormat format)
{
    if (format < PixelFormat::Gray8 || format > PixelFormat::PRgba16)
        return nullptr;
    return kBilinearKernels[format - PixelFormat::Gray8];
}

CWarpSamplerBilinear::CWarpSamplerBilinear(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor)
    : CWarpSampler(format, edgeMode, fillColor), m_kernel(GetBilinearKernel(format))
{
}

void CWarpSamplerBilinear::Sample(const CPixelBlock& destination, const WarpCoord* coords,
                                  VPixelSource* source)
{
    if (m_kernel != nullptr && IsWarpFormatMatch(m_format, destination, source))
        m_kernel(destination, coords, source, m_edgeMode, m_fillColor);
}

#include "WarpSamplerBicubic.h"

#include "PixelSource.h"
#include "WarpSampleFrame.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace
{
// The polynomial coefficients (1, t, t^2, t^3) of the four taps.
constexpr double kCubicTaps[4][4] = {
    {0.0, -1.0, 2.0, -1.0},
    {1.0, 0.0, -2.0, 1.0},
    {0.0, 1.0, 1.0, -1.0},
    {0.0, 0.0, -1.0, 1.0},
};

struct WarpCubicTable
{
    WarpCubicEntry entries[256];

    WarpCubicTable()
    {
        for (int f = 0; f < 256; ++f)
        {
            const double t = f / 256.0;
            for (int k = 0; k < 4; ++k)
            {
                const double* c = kCubicTaps[k];
                entries[f].w[k] = int32_t(256.0 * (c[0] + c[1] * t + c[2] * t * t + c[3] * t * t * t));
            }
        }
    }
};

// One window of 4 x 4 pixels, with the bytes from one row to the next.
struct Window
{
    const BYTE* first;
    int32_t stride;

    template <typename T> int32_t At(int row, int column, int channel, int channels) const
    {
        return int32_t(
            LoadSample<T>(first + int64_t(row) * stride + sizeof(T) * (size_t(column) * channels + channel)));
    }
};

// The separable sum of one channel: rows first, each shifted, then the
// column of row results (signed arithmetic, arithmetic shifts), unclamped.
template <typename T>
int32_t CubicChannel(const Window& w, int channel, int channels, const int32_t* wx, const int32_t* wy)
{
    int32_t v = 0;
    for (int r = 0; r < 4; ++r)
    {
        int32_t h = 0;
        for (int k = 0; k < 4; ++k)
            h += wx[k] * w.At<T>(r, k, channel, channels);
        v += wy[r] * (h >> 8);
    }
    return v >> 8;
}

template <typename T> constexpr int32_t kMaxSample = T(~T(0));

template <typename T> T ClampSample(int64_t v)
{
    return T(std::clamp<int64_t>(v, 0, kMaxSample<T>));
}

template <typename T, int Channels>
void PlainPixel(BYTE* out, const Window& w, const int32_t* wx, const int32_t* wy)
{
    for (int k = 0; k < Channels; ++k)
        StoreSample<T>(out + k * sizeof(T), ClampSample<T>(CubicChannel<T>(w, k, Channels, wx, wy)));
}

// One row of one colour channel weighted by alpha, 8 bits: the products of
// colour and alpha, weighted, shifted, then divided by 255 with rounding.
int32_t AlphaRow8(const Window& w, int row, int channel, int channels, const int32_t* wx)
{
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += wx[k] * w.At<BYTE>(row, k, channel, channels) * w.At<BYTE>(row, k, channels - 1, channels);
    return ((sum >> 8) + 127) / 255;
}

// The same in 16 bits: each tap premultiplied, weighted and shifted alone.
int32_t AlphaRow16(const Window& w, int row, int channel, int channels, const int32_t* wx)
{
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k)
    {
        const uint32_t c = uint32_t(w.At<uint16_t>(row, k, channel, channels));
        const uint32_t a = uint32_t(w.At<uint16_t>(row, k, channels - 1, channels));
        sum += (wx[k] * int32_t(c * a / 65535u)) >> 8;
    }
    return sum;
}

// Straight alpha (the last sample): the alpha first; colours interpolated
// premultiplied and divided by the unclamped alpha.
template <typename T, int Channels>
void AlphaPixel(BYTE* out, const Window& w, const int32_t* wx, const int32_t* wy)
{
    constexpr int alphaAt = Channels - 1;
    constexpr int32_t maxSample = kMaxSample<T>;
    const int32_t a = CubicChannel<T>(w, alphaAt, Channels, wx, wy);
    const T stored = ClampSample<T>(a);
    StoreSample<T>(out + alphaAt * sizeof(T), stored);
    for (int k = 0; k < alphaAt; ++k)
    {
        T channel;
        if (stored == 0)
            channel = 0;
        else if (a == maxSample)
            channel = ClampSample<T>(CubicChannel<T>(w, k, Channels, wx, wy));
        else
        {
            int32_t u = 0;
            for (int r = 0; r < 4; ++r)
                u += wy[r] *
                     (sizeof(T) == 1 ? AlphaRow8(w, r, k, Channels, wx) : AlphaRow16(w, r, k, Channels, wx));
            u >>= 8;
            channel = u < 0
                          ? T(0)
                          : T(std::min<uint64_t>(uint64_t(u) * uint64_t(maxSample) / uint64_t(a), maxSample));
        }
        StoreSample<T>(out + k * sizeof(T), channel);
    }
}

template <void (*Pixel)(BYTE*, const Window&, const int32_t*, const int32_t*)>
void WarpCubicSample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source,
                     EdgeExtendMode mode, uint32_t fillColor)
{
    const WarpCubicEntry* weights = GetWarpCubicWeights();
    const PixelFormat format = source->GetPixelFormat();
    BYTE fill[kWarpMaxPixelBytes];
    MakeWarpFillPixel(fill, format, mode, fillColor);
    // The window reaches one pixel left of and two right of the position's
    // pixel; beyond -3 .. size + 1 pixels the fill-colour mode gives the
    // fill pixel at once.
    static constexpr WarpWindow kWindow{4, 1, -768, 1};
    RunWarpWindows(kWindow, destination, coords, source, mode, fill, PixelFormat::BitsPerPixel(format) / 8,
                   [weights](BYTE* out, const BYTE* first, int32_t stride, int fx, int fy) {
                       Pixel(out, Window{first, stride}, weights[fx].w, weights[fy].w);
                   });
}

// Indexed by format - 5.
constexpr WarpSampleRoutine kCubicRoutines[] = {
    &WarpCubicSample<&PlainPixel<BYTE, 1>>,     // 5 gray8
    &WarpCubicSample<&AlphaPixel<BYTE, 2>>,     // 6 gray8 with alpha
    &WarpCubicSample<&PlainPixel<BYTE, 3>>,     // 7 RGB8
    &WarpCubicSample<&AlphaPixel<BYTE, 4>>,     // 8 RGBA8
    &WarpCubicSample<&PlainPixel<BYTE, 4>>,     // 9 premultiplied RGBA8
    &WarpCubicSample<&PlainPixel<uint16_t, 1>>, // 10 gray16
    &WarpCubicSample<&AlphaPixel<uint16_t, 2>>, // 11 gray16 with alpha
    &WarpCubicSample<&PlainPixel<uint16_t, 3>>, // 12 RGB16
    &WarpCubicSample<&AlphaPixel<uint16_t, 4>>, // 13 RGBA16
    &WarpCubicSample<&PlainPixel<uint16_t, 4>>, // 14 premultiplied RGBA16
};
} // namespace

const WarpCubicEntry* GetWarpCubicWeights()
{
    // A function-local static: built once, and a second thread that asks
    // while it is being built waits for it.
    static const WarpCubicTable table;
    return table.entries;
}

WarpSampleRoutine GetWarpCubicRoutine(PixelFormat format)
{
    if (format < PixelFormat::Gray8 || format > PixelFormat::PRgba16)
        return nullptr;
    return kCubicRoutines[format - PixelFormat::Gray8];
}

CWarpSamplerBicubic::CWarpSamplerBicubic(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor)
    : CWarpSampler(format, edgeMode, fillColor), m_routine(GetWarpCubicRoutine(format))
{
}

CWarpSamplerBicubic* CWarpSamplerBicubic::Create(PixelFormat format, EdgeExtendMode edgeMode,
                                                 uint32_t fillColor)
{
    return new (std::nothrow) CWarpSamplerBicubic(format, edgeMode, fillColor);
}

void CWarpSamplerBicubic::Sample(const CPixelBlock& destination, const WarpCoord* coords,
                                 VPixelSource* source)
{
    if (m_routine != nullptr && IsWarpFormatMatch(m_format, destination, source))
        m_routine(destination, coords, source, m_edgeMode, m_fillColor);
}

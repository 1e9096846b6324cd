// Bicubic resampling: cubic convolution (a = -1) from a 4 x 4 window, one
// channel at a time in planes of signed 16-bit samples.

#include "Resample.h"

#include "CubicWeights.h"
#include "ResampleFrame.h"
#include "VectorOps16.h"

#include <algorithm>

using namespace resample;

namespace
{
struct BicubicTable
{
    BicubicWeightEntry entries[32][32];

    BicubicTable()
    {
        for (int fy = 0; fy < 32; ++fy)
            for (int fx = 0; fx < 32; ++fx)
            {
                BicubicWeightEntry& e = entries[fy][fx];
                int32_t others = 0;
                for (int r = 0; r < 4; ++r)
                    for (int k = 0; k < 4; ++k)
                    {
                        // The row weight scaled first, then the column weight.
                        const int32_t w =
                            int32_t((16384.0 * CubicTapWeight(r, fy / 32.0)) * CubicTapWeight(k, fx / 32.0));
                        e.w[4 * r + k] = int16_t(w);
                        if (r != 1 || k != 1)
                            others += w;
                    }
                // Tap (0, 0) takes what the others leave of 16384.
                e.w[5] = int16_t(16384 - others);
            }
    }
};

// Plane conversion of one channel. 8-bit samples go in as they are and come
// out saturated; 16-bit samples go in as 14 bits (>> 2) and come out << 2,
// with 16384 and more giving 65535.
template <typename T> int16_t ToPlane(uint32_t sample)
{
    return int16_t(sizeof(T) == 2 ? sample >> 2 : sample);
}

template <typename T> uint32_t FromPlane(int16_t v)
{
    if (v < 0)
        return 0;
    if constexpr (sizeof(T) == 2)
        return v >= 16384 ? 65535u : uint32_t(v) << 2;
    else
        return v > 255 ? 255u : uint32_t(v);
}

// Splits count pixels of C channels into the channels' planes.
template <typename T, int C> void BicubicUnpack(int16_t* const* planes, const BYTE* pixels, int32_t count)
{
    if constexpr (sizeof(T) == 1 && C == 1)
        GetSignedVectorOps16()->WidenBytes(reinterpret_cast<WORD*>(planes[0]), pixels, count);
    else
        for (int32_t i = 0; i < count; ++i)
            for (int k = 0; k < C; ++k)
                planes[k][i] = ToPlane<T>(GetSample<T>(pixels, int64_t(i) * C + k));
}

// Merges the channels' result planes into count pixels.
template <typename T, int C> void BicubicPack(BYTE* pixels, int16_t* const* planes, int32_t count)
{
    if constexpr (sizeof(T) == 1 && C == 1)
        GetSignedVectorOps16()->PackToBytes(pixels, reinterpret_cast<const WORD*>(planes[0]), count);
    else
        for (int32_t i = 0; i < count; ++i)
            for (int k = 0; k < C; ++k)
                SetSample<T>(pixels, int64_t(i) * C + k, FromPlane<T>(planes[k][i]));
}

// One channel of one destination row: per pixel the 16 taps of its window
// over the four row planes, (sum + 8192) / 16384 truncating toward zero.
void BicubicRow(int16_t* out, const int16_t* const rowPlanes[4], const int32_t* columns,
                const uint16_t* fractions, const BicubicWeightEntry* weights, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const int16_t* w = weights[fractions[i]].w;
        const int32_t c = columns[i];
        int32_t sum = 0;
        for (int r = 0; r < 4; ++r)
        {
            const int16_t* p = rowPlanes[r] + c;
            for (int k = 0; k < 4; ++k)
                sum += int32_t(w[4 * r + k]) * p[k];
        }
        out[i] = int16_t((sum + 8192) / 16384);
    }
}

// The four source rows (taps -1 .. 2) of a row position n in a source of
// height sh; edges repeat.
void BicubicRows(int32_t n, int32_t sh, int32_t rows[4])
{
    if (n < 1)
    {
        rows[0] = rows[1] = 0;
        rows[2] = std::min(1, sh - 1);
        rows[3] = std::min(2, sh - 1);
    }
    else if (n < sh - 2)
    {
        for (int r = 0; r < 4; ++r)
            rows[r] = n - 1 + r;
    }
    else if (n == sh - 2)
    {
        rows[0] = std::max(sh - 3, 0);
        rows[1] = std::max(sh - 2, 0);
        rows[2] = rows[3] = std::max(sh - 1, 0);
    }
    else
        rows[0] = rows[1] = rows[2] = rows[3] = sh - 1;
}

template <typename T, int C>
int32_t RunBicubic(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                   const RECT& k, PixelFormat working, CProgress* progress)
{
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t kw = k.right - k.left;
    const int64_t planeSize = int64_t(kw) + 4;

    TKernelArray<int32_t> columns(width);
    TKernelArray<uint16_t> fractions(width);
    TKernelArray<int16_t> planeStore(16 * planeSize), resultStore(4 * int64_t(width));
    if (!columns || !fractions || !planeStore || !resultStore)
        return CORE_OUT_OF_MEMORY;
    // planes[row tap][channel]
    int16_t* planes[4][4];
    int16_t* results[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            planes[r][c] = planeStore.Get() + (4 * r + c) * planeSize;
        results[r] = resultStore.Get() + int64_t(r) * width;
    }

    const double dx = InterpolationStep(s.x0, s.x1, width), dy = InterpolationStep(s.y0, s.y1, height);
    for (int32_t i = 0; i < width; ++i)
    {
        const int32_t v = Position32(i, dx, s.x0);
        int32_t column = v / 32 - k.left, fx = v & 31;
        if (column < 0)
            column = fx = 0;
        columns[i] = column;
        fractions[i] = uint16_t(fx);
    }

    // Columns K.left - 1 .. K.right + 1 of each row go into the planes; those
    // beyond the source's edges repeat the edge column.
    const int32_t edge = k.left == 0 ? 1 : 0;
    const int32_t pad = std::max(0, k.right + 2 - sw);
    const int32_t first = k.left - 1 + edge;
    const int32_t unpacked = kw - pad - edge + 3;

    CWorkingRows rows(working);
    if (!rows.Bind(dest, source))
        return CORE_OUT_OF_MEMORY;
    const BicubicWeightEntry(*table)[32] = GetBicubicWeights();
    CRowProgress progressRows(progress, height);
    for (int32_t j = 0; j < height; ++j)
    {
        if (progressRows.Cancelled(j))
            return CORE_CANCELLED;
        const int32_t v = Position32(j, dy, s.y0);
        const int32_t fy = v & 31;
        int32_t sourceRows[4];
        BicubicRows(v / 32, sh, sourceRows);
        for (int r = 0; r < 4; ++r)
        {
            const BYTE* in = rows.SourceRow(sourceRows[r], 0, sw);
            if (in == nullptr)
                return CORE_OUT_OF_MEMORY;
            int16_t* channelPlanes[C];
            for (int c = 0; c < C; ++c)
                channelPlanes[c] = planes[r][c] + edge;
            BicubicUnpack<T, C>(channelPlanes, in + int64_t(first) * C * int64_t(sizeof(T)), unpacked);
            for (int c = 0; c < C; ++c)
            {
                int16_t* plane = planes[r][c];
                if (edge == 1)
                    plane[0] = plane[1];
                const int32_t last = edge + unpacked - 1;
                for (int32_t p = 1; p <= pad; ++p)
                    plane[last + p] = plane[last];
            }
        }
        for (int c = 0; c < C; ++c)
        {
            const int16_t* const rowPlanes[4] = {planes[0][c], planes[1][c], planes[2][c], planes[3][c]};
            BicubicRow(results[c], rowPlanes, columns.Get(), fractions.Get(), table[fy], width);
        }
        BYTE* out = rows.DestRow(destRect.top + j, destRect.left, width);
        if (out == nullptr)
            return CORE_OUT_OF_MEMORY;
        BicubicPack<T, C>(out, results, width);
        for (int r = 0; r < 4; ++r)
            rows.ReleaseSourceRow(sourceRows[r]);
        rows.ReleaseDestRow(destRect.top + j);
    }
    return CORE_OK;
}
} // namespace

const BicubicWeightEntry (*GetBicubicWeights())[32]
{
    // Built once on first use; a second thread asking meanwhile waits.
    static const BicubicTable table;
    return table.entries;
}

int32_t ResampleBicubic(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                        const CRectD& sourceRect, CProgress* progress)
{
    return RunInterpolating(
        dest, source, destRect, sourceRect,
        [&]<typename T, int C>(PixelFormat working, const RECT& k)
        { return RunBicubic<T, C>(dest, source, destRect, sourceRect, k, working, progress); });
}

// Bilinear resampling at positions in 1/32 pixel.

#include "Resample.h"

#include "ResampleFrame.h"

using namespace resample;

namespace
{
struct BilinearTable
{
    BilinearWeightEntry entries[32][32];

    BilinearTable()
    {
        for (int fy = 0; fy < 32; ++fy)
            for (int fx = 0; fx < 32; ++fx)
            {
                BilinearWeightEntry& e = entries[fy][fx];
                e.ul = uint16_t((32 - fx) * (32 - fy) / 4);
                e.ur = uint16_t(fx * (32 - fy) / 4);
                e.ll = uint16_t((32 - fx) * fy / 4);
                e.lr = uint16_t(256 - e.ul - e.ur - e.ll);
            }
    }
};

// One destination row from the upper and lower source rows: per pixel i and
// channel, (UL x U[c] + UR x U[c'] + LL x L[c] + LR x L[c'] + 128) >> 8 with
// c' the column right of c (c itself for a source one pixel wide).
template <typename T, int C>
void BilinearRowKernel(BYTE* out, const BYTE* upper, const BYTE* lower, const int32_t* columns,
                       const int32_t* nextColumns, const uint16_t* fractions,
                       const BilinearWeightEntry* weights, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const BilinearWeightEntry& w = weights[fractions[i]];
        const int64_t c = int64_t(columns[i]) * C, n = int64_t(nextColumns[i]) * C;
        for (int k = 0; k < C; ++k)
        {
            const uint32_t v = w.ul * GetSample<T>(upper, c + k) + w.ur * GetSample<T>(upper, n + k) +
                               w.ll * GetSample<T>(lower, c + k) + w.lr * GetSample<T>(lower, n + k);
            SetSample<T>(out, int64_t(i) * C + k, (v + 128) >> 8);
        }
    }
}

template <typename T, int C>
int32_t RunBilinear(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                    PixelFormat working, CProgress* progress)
{
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const double dx = InterpolationStep(s.x0, s.x1, width), dy = InterpolationStep(s.y0, s.y1, height);

    TKernelArray<int32_t> columns(width), nextColumns(width);
    TKernelArray<uint16_t> fractions(width);
    if (!columns || !nextColumns || !fractions)
        return CORE_OUT_OF_MEMORY;
    for (int32_t i = 0; i < width; ++i)
    {
        const int32_t v = Position32(i, dx, s.x0);
        int32_t column = v / 32, fx = v & 31;
        if (column < 0)
            column = fx = 0;
        else if (column >= sw - 1)
        {
            column = sw - 2;
            fx = 31;
        }
        // A source one pixel wide has no second column: it reads column 0
        // alone.
        if (sw == 1)
            column = fx = 0;
        columns[i] = column;
        nextColumns[i] = sw == 1 ? 0 : column + 1;
        fractions[i] = uint16_t(fx);
    }

    CWorkingRows rows(working);
    if (!rows.Bind(dest, source))
        return CORE_OUT_OF_MEMORY;
    const BilinearWeightEntry(*table)[32] = GetBilinearWeights();
    CRowProgress progressRows(progress, height);
    for (int32_t j = 0; j < height; ++j)
    {
        if (progressRows.Cancelled(j))
            return CORE_CANCELLED;
        const int32_t v = Position32(j, dy, s.y0);
        int32_t upper = v / 32, lower = upper + 1, fy = v & 31;
        if (upper < 0)
            upper = lower = fy = 0;
        else if (upper >= sh - 1)
        {
            upper = lower = sh - 1;
            fy = 0;
        }
        const BYTE* u = rows.SourceRow(upper, 0, sw);
        const BYTE* l = rows.SourceRow(lower, 0, sw);
        BYTE* out = rows.DestRow(destRect.top + j, destRect.left, width);
        if (u == nullptr || l == nullptr || out == nullptr)
            return CORE_OUT_OF_MEMORY;
        BilinearRowKernel<T, C>(out, u, l, columns.Get(), nextColumns.Get(), fractions.Get(), table[fy],
                                width);
        rows.ReleaseSourceRow(upper);
        rows.ReleaseSourceRow(lower);
        rows.ReleaseDestRow(destRect.top + j);
    }
    return CORE_OK;
}
} // namespace

const BilinearWeightEntry (*GetBilinearWeights())[32]
{
    // Built once on first use; a second thread asking meanwhile waits.
    static const BilinearTable table;
    return table.entries;
}

int32_t ResampleBilinear(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                         const CRectD& sourceRect, CProgress* progress)
{
    if (PixelFormat::IsIndexed(dest->GetViewFormat()))
        return CORE_INVALID;
    return RunInterpolating(
        dest, source, destRect, sourceRect,
        [&]<typename T, int C>(PixelFormat working, const RECT&)
        { return RunBilinear<T, C>(dest, source, destRect, sourceRect, working, progress); });
}

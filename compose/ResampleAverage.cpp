// The reducing kernels: the exact area average and the sparse box average.

#include "Resample.h"

#include "ResampleFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace resample;

int32_t* BuildAreaWeights(int32_t* recordLength, int32_t n, double a, double b, double c, int32_t d)
{
    if (n <= 0)
        return nullptr;
    const double s = (b - a) / n;
    if (!(s > 0.0) || s > double(INT32_MAX / 4))
        return nullptr;
    const int32_t length = int32_t(std::ceil(s)) + 3;
    if (int64_t(n) * length > int64_t(INT32_MAX))
        return nullptr;
    const size_t bytes = sizeof(int32_t) * size_t(n) * size_t(length);
    auto* records = reinterpret_cast<int32_t*>(AllocBuffer(bytes));
    if (records == nullptr)
        return nullptr;
    std::memset(records, 0, bytes);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t* record = records + int64_t(i) * length;
        const double f = i * s + a - c;
        const int32_t g = int32_t(f);
        const double h = f + s;
        record[0] = g;
        if (g + 1 > h)
        {
            // The footprint lies inside one source pixel.
            record[1] = 1;
            record[2] = d;
            continue;
        }
        // Weight per unit of source length; the fractions that truncation
        // drops are carried and paid out as whole units.
        const double m = d / s;
        const int32_t firstWeight = int32_t((g + 1 - f) * m + 1e-6);
        double carry = (g + 1 - f) * m - firstWeight;
        record[2] = firstWeight;
        int32_t taps = 1;
        for (double o = g + 1; taps < length - 2;)
        {
            const double v = o + 1 < h ? 1.0 : h - o;
            if (std::fabs(v) < 1e-8)
                break;
            int32_t w = int32_t(v * m);
            carry += v * m - w;
            if (carry >= 0.999999)
            {
                const int32_t e = int32_t(carry + 1e-6);
                w += e;
                carry -= e;
            }
            record[2 + taps++] = w;
            o += v;
        }
        record[1] = taps;
        int64_t sum = 0;
        for (int32_t k = 0; k < taps; ++k)
            sum += record[2 + k];
        record[2] += int32_t(d - sum);
    }
    *recordLength = length;
    return records;
}

namespace
{
// The records of BuildAreaWeights, freed with the object.
class CAreaWeights
{
  public:
    CAreaWeights(int32_t n, double a, double b, double c)
        : m_records(BuildAreaWeights(&m_length, n, a, b, c, 65536))
    {
    }
    ~CAreaWeights() { DeleteArray(m_records); }
    CAreaWeights(const CAreaWeights&) = delete;
    CAreaWeights& operator=(const CAreaWeights&) = delete;

    explicit operator bool() const { return m_records != nullptr; }
    const int32_t* Record(int32_t i) const { return m_records + int64_t(i) * m_length; }

  private:
    int32_t m_length = 0;
    int32_t* m_records;
};

// accumulator[s] += weight x sample[s] over a flat run of samples.
template <typename T>
void AreaAccumulateRow(uint32_t* accumulator, const BYTE* row, uint32_t weight, int64_t samples)
{
    for (int64_t i = 0; i < samples; ++i)
        accumulator[i] += weight * GetSample<T>(row, i);
}

// Per destination pixel and channel, (sum of weight_k x accumulator[first +
// k]) >> 32 over the pixel's column record: the accumulator keeps the row
// weights' full 16 fractional bits, so the result is the exact weighted mean
// rounded down once (cutting the accumulator to its upper 16 bits first
// would round down twice and fall up to 1.75 levels below the mean). Taps
// beyond the accumulated columns (footprints that end within the tolerance
// past the covering rectangle) carry no weight and are skipped.
template <typename T, int C>
void AreaReduceRow(BYTE* out, const uint32_t* accumulator, int32_t columns, const CAreaWeights& weights,
                   int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t* record = weights.Record(i);
        for (int ch = 0; ch < C; ++ch)
        {
            uint64_t sum = 0;
            for (int32_t k = 0; k < record[1]; ++k)
            {
                const int64_t column = int64_t(record[0]) + k;
                if (column >= 0 && column < columns)
                    sum += uint64_t(uint32_t(record[2 + k])) * accumulator[column * C + ch];
            }
            SetSample<T>(out, int64_t(i) * C + ch, uint32_t(sum >> 32));
        }
    }
}

template <typename T, int C>
int32_t RunAreaAverage(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                       const RECT& k, PixelFormat working, CProgress* progress)
{
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    const int32_t kw = k.right - k.left, sh = source->GetHeight();
    const CAreaWeights columns(width, s.x0, s.x1, k.left);
    const CAreaWeights rowWeights(height, s.y0, s.y1, 0.0);
    TKernelArray<uint32_t> accumulator(static_cast<int64_t>(C) * kw);
    if (!columns || !rowWeights || !accumulator)
        return CORE_OUT_OF_MEMORY;

    CWorkingRows rows(working);
    if (!rows.Bind(dest, source))
        return CORE_OUT_OF_MEMORY;
    CRowProgress progressRows(progress, height);
    for (int32_t j = 0; j < height; ++j)
    {
        if (progressRows.Cancelled(j))
            return CORE_CANCELLED;
        std::memset(accumulator.Get(), 0, sizeof(uint32_t) * size_t(C) * size_t(kw));
        const int32_t* record = rowWeights.Record(j);
        for (int32_t tap = 0; tap < record[1]; ++tap)
        {
            const int32_t y = record[0] + tap;
            if (y < 0 || y >= sh)
                continue;
            const BYTE* in = rows.SourceRow(y, k.left, kw);
            if (in == nullptr)
                return CORE_OUT_OF_MEMORY;
            AreaAccumulateRow<T>(accumulator.Get(), in, uint32_t(record[2 + tap]), int64_t(C) * kw);
            rows.ReleaseSourceRow(y);
        }
        BYTE* out = rows.DestRow(destRect.top + j, destRect.left, width);
        if (out == nullptr)
            return CORE_OUT_OF_MEMORY;
        AreaReduceRow<T, C>(out, accumulator.Get(), kw, columns, width);
        rows.ReleaseDestRow(destRect.top + j);
    }
    return CORE_OK;
}

// One sample of a block: its offset in samples from the block's first
// sample in its row, and its row in the block.
struct SparseSample
{
    int32_t column;
    int32_t row;
};

// Per destination pixel and channel, the sum of its N samples times
// floor(2^31 / N), rounded up from the half, >> 31.
template <typename T, int C>
void SparseBoxRow(BYTE* out, const BYTE* const* blockRows, const int32_t* origins,
                  const SparseSample* samples, int32_t n, int32_t count)
{
    const uint64_t reciprocal = (uint64_t(1) << 31) / uint64_t(n);
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t base = int64_t(origins[i]) * C;
        for (int ch = 0; ch < C; ++ch)
        {
            uint64_t sum = 0;
            for (int32_t q = 0; q < n; ++q)
                sum += GetSample<T>(blockRows[samples[q].row], base + samples[q].column + ch);
            SetSample<T>(out, int64_t(i) * C + ch,
                         uint32_t((sum * reciprocal + (uint64_t(1) << 31) - 1) >> 31));
        }
    }
}

template <typename T, int C>
int32_t RunSparseBox(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                     double rx, double ry, int32_t sampleCount, CProgress* progress)
{
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t bw = int32_t(rx - 1.0), bh = int32_t(ry - 1.0);
    const int32_t n = int32_t(std::min<int64_t>(sampleCount, int64_t(bw) * bh));
    const int32_t step = int32_t(int64_t(bw) * bh / n);

    TKernelArray<int32_t> origins(width);
    TKernelArray<SparseSample> samples(n);
    TKernelArray<const BYTE*> blockRows(bh);
    if (!origins || !samples || !blockRows)
        return CORE_OUT_OF_MEMORY;
    for (int32_t i = 0; i < width; ++i)
        origins[i] = int32_t(std::ceil(i * rx + s.x0 - 1e-8));
    for (int32_t q = 0; q < n; ++q)
    {
        const int32_t at = q * step;
        samples[q] = SparseSample{(at % bw) * C, at / bw};
    }

    CRowProgress progressRows(progress, height);
    for (int32_t j = 0; j < height; ++j)
    {
        const int32_t origin = int32_t(std::ceil(j * ry + s.y0 - 1e-8));
        CLockedRows sourceRows(source);
        for (int32_t r = 0; r < bh; ++r)
            blockRows[r] = sourceRows.Lock(std::min(origin + r, sh - 1), 0, sw);
        if (progressRows.Cancelled(j))
            return CORE_CANCELLED;
        CLockedRows destRow(dest);
        BYTE* out = destRow.Lock(destRect.top + j, destRect.left, width);
        SparseBoxRow<T, C>(out, blockRows.Get(), origins.Get(), samples.Get(), n, width);
    }
    return CORE_OK;
}
} // namespace

int32_t ResampleAreaAverage(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                            const CRectD& sourceRect, CProgress* progress)
{
    const PixelFormat working = WorkingFormat(*source);
    const CRectD& s = sourceRect;
    const RECT k = ShrunkCoveringRect(s);
    if (!IsServedFormat(working) || !AreRectsServed(k, destRect, *dest, *source))
        return CORE_INVALID;
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    if (std::fabs(width - (s.x1 - s.x0)) < kGeometryTolerance &&
        std::fabs(height - (s.y1 - s.y0)) < kGeometryTolerance &&
        std::fabs(s.x0 - k.left) < kGeometryTolerance && std::fabs(s.y0 - k.top) < kGeometryTolerance)
        return CopyUnscaled(dest, source, destRect, k);
    return RunForFormat(
        working, [&]<typename T, int C>()
        { return RunAreaAverage<T, C>(dest, source, destRect, sourceRect, k, working, progress); });
}

int32_t ResampleSparseBox(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                          const CRectD& sourceRect, int32_t sampleCount, CProgress* progress)
{
    const PixelFormat format = source->GetViewFormat();
    if (format != dest->GetViewFormat() || !IsServedFormat(format) || sampleCount < 1)
        return CORE_INVALID;
    const CRectD& s = sourceRect;
    if (!AreRectsServed(ShrunkCoveringRect(s), destRect, *dest, *source))
        return CORE_INVALID;
    const double rx = (s.x1 - s.x0) / (destRect.right - destRect.left);
    const double ry = (s.y1 - s.y0) / (destRect.bottom - destRect.top);
    if (!(rx >= 2.0) || !(ry >= 2.0))
        return CORE_INVALID;
    return RunForFormat(
        format, [&]<typename T, int C>()
        { return RunSparseBox<T, C>(dest, source, destRect, sourceRect, rx, ry, sampleCount, progress); });
}

#include "SmallWindows.h"

#include <algorithm>
#include <cstring>

namespace
{
// Sixteen bytes, one per column; GCC's vector extension gives the unsigned
// minimum and maximum of all sixteen at once.
typedef uint8_t CBytes16 __attribute__((vector_size(16)));
constexpr int32_t kLanes = 16;

inline CBytes16 Load(const uint8_t* p)
{
    CBytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Exchange16(CBytes16& a, CBytes16& b)
{
    const CBytes16 lo = a < b ? a : b;
    const CBytes16 hi = a < b ? b : a;
    a = lo;
    b = hi;
}

template <int32_t Size> void Medians(uint8_t* const* padded, int32_t width, uint8_t* med)
{
    constexpr int32_t n = Size * Size;
    uint8_t last[kLanes];
    for (int32_t x0 = 0; x0 < width; x0 += kLanes)
    {
        CBytes16 v[n];
        for (int32_t j = 0; j < Size; ++j)
            for (int32_t i = 0; i < Size; ++i)
                v[j * Size + i] = Load(padded[j] + x0 + i);
        if constexpr (Size == 3)
            Median9Network(v, Exchange16);
        else
            Median25Network(v, Exchange16);
        const int32_t count = std::min(kLanes, width - x0);
        if (count == kLanes)
            std::memcpy(med + x0, &v[n / 2], kLanes);
        else
        {
            std::memcpy(last, &v[n / 2], kLanes);
            std::memcpy(med + x0, last, static_cast<size_t>(count));
        }
    }
}
} // namespace

void CSmallWindowScratch::Prepare(int32_t size, int32_t width)
{
    const size_t bytes = static_cast<size_t>(width) + static_cast<size_t>(size) - 1 + kLanes;
    for (int32_t j = 0; j < size; ++j)
        if (m_rows[j].size() < bytes)
            m_rows[j].assign(bytes, 0);
    if (m_columnMin.size() < bytes)
    {
        m_columnMin.assign(bytes, 0);
        m_columnMax.assign(bytes, 0);
    }
}

void SmallWindowRow(int32_t size, const uint8_t* const* rows, const BorderEntry* columns, int32_t width,
                    uint8_t* med, uint8_t* min, uint8_t* max, CSmallWindowScratch& scratch)
{
    const int32_t half = size >> 1;
    const int32_t padded = width + size - 1;
    scratch.Prepare(size, width);
    uint8_t* rowsWithBorders[5];
    for (int32_t j = 0; j < size; ++j)
    {
        uint8_t* to = scratch.Row(j);
        const uint8_t* from = rows[j];
        // Column k of the padded row is image column k - half: the row
        // itself, and beyond its edges the columns the table folds back.
        std::memcpy(to + half, from, static_cast<size_t>(width));
        for (int32_t k = 0; k < half; ++k)
            to[k] = from[columns[k - half]];
        for (int32_t k = width + half; k < padded; ++k)
            to[k] = from[columns[k - half]];
        rowsWithBorders[j] = to;
    }

    // The columns' minimum and maximum, then those of each window's
    // columns, 16 at a time (the padding takes the last vector's overreach).
    uint8_t* columnMin = scratch.ColumnMin();
    uint8_t* columnMax = scratch.ColumnMax();
    for (int32_t k = 0; k < padded; k += kLanes)
    {
        CBytes16 lo = Load(rowsWithBorders[0] + k), hi = lo;
        for (int32_t j = 1; j < size; ++j)
        {
            const CBytes16 v = Load(rowsWithBorders[j] + k);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        std::memcpy(columnMin + k, &lo, kLanes);
        std::memcpy(columnMax + k, &hi, kLanes);
    }
    uint8_t last[2][kLanes];
    for (int32_t x = 0; x < width; x += kLanes)
    {
        CBytes16 lo = Load(columnMin + x), hi = Load(columnMax + x);
        for (int32_t i = 1; i < size; ++i)
        {
            const CBytes16 a = Load(columnMin + x + i), b = Load(columnMax + x + i);
            lo = a < lo ? a : lo;
            hi = b > hi ? b : hi;
        }
        const int32_t count = std::min(kLanes, width - x);
        std::memcpy(last[0], &lo, kLanes);
        std::memcpy(last[1], &hi, kLanes);
        std::memcpy(min + x, last[0], static_cast<size_t>(count));
        std::memcpy(max + x, last[1], static_cast<size_t>(count));
    }

    if (size == 3)
        Medians<3>(rowsWithBorders, width, med);
    else
        Medians<5>(rowsWithBorders, width, med);
}

void RankWindowRow(int32_t size, const uint8_t* const* rows, const BorderEntry* columns, int32_t width,
                   uint8_t* med, uint8_t* min, uint8_t* max)
{
    const int32_t half = size >> 1;
    // The median is the (rank + 1)-th smallest sample: the smallest value
    // whose count of samples at or below it exceeds rank.
    const int32_t rank = size * size / 2;
    int32_t hist[256] = {};
    for (int32_t j = 0; j < size; ++j)
        for (int32_t c = 0; c < size; ++c)
            ++hist[rows[j][columns[c - half]]];
    int32_t lo = 0, hi = 255;
    while (hist[lo] == 0)
        ++lo;
    while (hist[hi] == 0)
        --hi;
    int32_t m = lo;
    int32_t atOrBelow = hist[lo];
    while (atOrBelow <= rank)
        atOrBelow += hist[++m];
    for (int32_t x = 0;;)
    {
        med[x] = static_cast<uint8_t>(m);
        min[x] = static_cast<uint8_t>(lo);
        max[x] = static_cast<uint8_t>(hi);
        if (++x == width)
            break;
        const BorderEntry enter = columns[x - half + size - 1];
        const BorderEntry leave = columns[x - half - 1];
        int32_t entering = 255, enteringMax = 0;
        for (int32_t j = 0; j < size; ++j)
        {
            const int32_t in = rows[j][enter];
            const int32_t out = rows[j][leave];
            ++hist[in];
            --hist[out];
            atOrBelow += (in <= m) - (out <= m);
            entering = std::min(entering, in);
            enteringMax = std::max(enteringMax, in);
        }
        lo = std::min(lo, entering);
        hi = std::max(hi, enteringMax);
        while (hist[lo] == 0)
            ++lo;
        while (hist[hi] == 0)
            --hi;
        // Up while too few lie at or below m; down while enough lie below it.
        while (atOrBelow <= rank)
            atOrBelow += hist[++m];
        while (atOrBelow - hist[m] > rank)
            atOrBelow -= hist[m--];
    }
}

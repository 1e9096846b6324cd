// Square windows that follow their median, minimum and maximum incrementally
// as they slide along the rows of an 8-bit plane.
//
// Each window keeps a 256-bin histogram of its samples. Moving one column to
// the right exchanges one sample per window row (the entering column for the
// leaving one); after each exchange the minimum, maximum and median are
// restored with at most one step each, so no window is ever sorted. Samples
// outside the plane come through the mirror rule of the border-index tables.
#pragma once

#include "BorderIndexTable.h"
#include "ImageAccessor.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CRankWindow
{
  public:
    // The largest size whose reach (half the size) stays inside the 256
    // entries of margin of the border tables.
    static constexpr int32_t kMaxSize = 2 * CBorderIndexTable::kMargin + 1;

    // A window of size x size samples. For an even size one more column and
    // row lie before the centre than after it.
    void SetSize(int32_t size)
    {
        m_size = size;
        m_half = size >> 1;
        m_rank = size * size / 2;
    }

    int32_t Size() const { return m_size; }
    int32_t Half() const { return m_half; }

    // Fills the histogram from scratch: the window's rows are rows[0..size-1]
    // and its columns firstColumn .. firstColumn + size - 1 through columns.
    void Build(const uint8_t* const* rows, const BorderEntry* columns, int32_t firstColumn)
    {
        std::memset(m_hist, 0, sizeof m_hist);
        for (int32_t j = 0; j < m_size; ++j)
        {
            const uint8_t* row = rows[j];
            for (int32_t c = 0; c < m_size; ++c)
                ++m_hist[row[columns[firstColumn + c]]];
        }
        m_min = 0;
        while (m_hist[m_min] == 0)
            ++m_min;
        m_max = 255;
        while (m_hist[m_max] == 0)
            --m_max;
        m_median = m_min;
        m_countAtOrBelow = m_hist[m_min];
        while (m_countAtOrBelow <= m_rank)
        {
            do
                ++m_median;
            while (m_hist[m_median] == 0);
            m_countAtOrBelow += m_hist[m_median];
        }
    }

    // Moves the window one column to the right: on every window row the
    // sample of column enterColumn replaces that of leaveColumn.
    void Slide(const uint8_t* const* rows, const BorderEntry* columns, int32_t enterColumn,
               int32_t leaveColumn)
    {
        const BorderEntry enter = columns[enterColumn];
        const BorderEntry leave = columns[leaveColumn];
        for (int32_t j = 0; j < m_size; ++j)
            Exchange(rows[j][enter], rows[j][leave]);
    }

    // One sample enters and one leaves.
    void Exchange(int32_t in, int32_t out)
    {
        ++m_hist[in];
        --m_hist[out];
        if (in < m_min)
            m_min = in;
        if (in > m_max)
            m_max = in;
        while (m_hist[m_min] == 0)
            ++m_min;
        while (m_hist[m_max] == 0)
            --m_max;

        if (in <= m_median)
            ++m_countAtOrBelow;
        if (out <= m_median)
            --m_countAtOrBelow;
        if (m_countAtOrBelow <= m_rank)
        {
            // Too few at or below: the median moves up to the next value.
            do
                ++m_median;
            while (m_hist[m_median] == 0);
            m_countAtOrBelow += m_hist[m_median];
        }
        else
        {
            // The median's own value may have left the window.
            while (m_hist[m_median] == 0)
                --m_median;
            if (m_countAtOrBelow - m_hist[m_median] > m_rank)
            {
                m_countAtOrBelow -= m_hist[m_median];
                do
                    --m_median;
                while (m_hist[m_median] == 0);
            }
        }
    }

    int32_t Min() const { return m_min; }
    int32_t Max() const { return m_max; }
    // The (rank + 1)-th smallest sample, rank = floor(size^2 / 2): the median
    // for an odd size, the upper of the two middle samples for an even one.
    int32_t Median() const { return m_median; }

  private:
    int32_t m_hist[256] = {};
    int32_t m_size = 1;
    int32_t m_half = 0;
    int32_t m_rank = 0;
    int32_t m_min = 0;
    int32_t m_max = 0;
    int32_t m_median = 0;
    int32_t m_countAtOrBelow = 0; // window samples <= the median
};

// Visits the samples of rows first .. last - 1 of a plane of width x height
// samples, rows top to bottom and each row left to right, with count windows
// centred on each (sizes 1 .. CRankWindow::kMaxSize, set by the caller).
// columns and rowTable are the plane's border tables (entry 0 of each), built
// by the caller: the bands of one plane may run on several threads at once,
// each with windows of its own, because every row rebuilds its windows from
// scratch. onSample(x, y) is called with the windows positioned on (x, y);
// onRowDone(y) after each row, a non-zero answer stopping the scan. Answers 0
// after the last row, else the non-zero answer of onRowDone.
template <class SampleFn, class RowFn>
int32_t ScanRankWindowRows(const uint8_t* const* input, int32_t width, int32_t first, int32_t last,
                           const BorderEntry* columns, const BorderEntry* rowTable, CRankWindow* windows,
                           int32_t count, SampleFn&& onSample, RowFn&& onRowDone)
{
    if (width <= 0)
        return 0;
    // The current rows of every window, CRankWindow::kMaxSize slots each.
    std::vector<const uint8_t*> rows(static_cast<size_t>(count) * CRankWindow::kMaxSize);
    for (int32_t y = first; y < last; ++y)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            CRankWindow& w = windows[i];
            const uint8_t** r = rows.data() + static_cast<size_t>(i) * CRankWindow::kMaxSize;
            for (int32_t j = 0; j < w.Size(); ++j)
                r[j] = input[rowTable[y - w.Half() + j]];
            w.Build(r, columns, -w.Half());
        }
        onSample(0, y);
        for (int32_t x = 1; x < width; ++x)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                CRankWindow& w = windows[i];
                w.Slide(rows.data() + static_cast<size_t>(i) * CRankWindow::kMaxSize, columns,
                        x - w.Half() + w.Size() - 1, x - w.Half() - 1);
            }
            onSample(x, y);
        }
        if (const int32_t stop = onRowDone(y))
            return stop;
    }
    return 0;
}

// ScanRankWindowRows over the whole plane, with border tables of its own.
template <class SampleFn, class RowFn>
int32_t ScanRankWindows(const uint8_t* const* input, int32_t width, int32_t height, CRankWindow* windows,
                        int32_t count, SampleFn&& onSample, RowFn&& onRowDone)
{
    if (width <= 0 || height <= 0)
        return 0;
    const TImageAccessor<const uint8_t> plane(input, width, height, 1);
    return ScanRankWindowRows(input, width, 0, height, plane.Row().ColumnTable(0), plane.RowTable(), windows,
                              count, onSample, onRowDone);
}

// Exact median, minimum and maximum of the 3 x 3 and 5 x 5 windows along a
// row, by selection networks run on 16 columns at a time.
//
// The sharpening kernel's smallest scales (every Radius has a 3 x 3 scale,
// Radius 2 and 3 a 5 x 5 one) need the median, minimum and maximum of every
// window. A fixed network of compare-exchange steps (a minimum and a maximum
// each) selects the median without branches, so 16 neighbouring windows go
// through it at once in byte vectors; the results are the same bytes that the
// rank windows' histograms give.
//
// The networks are templates over the element type and its compare-exchange,
// so that tests can check them on every input of zeros and ones (the 0-1
// principle: a network that selects the k-th smallest of every 0-1 input
// selects it of every input).
#pragma once

#include "BorderIndexTable.h"

#include <cstdint>
#include <vector>

// Sorts the pair: a := the smaller, b := the larger.
template <class T, class Exchange> inline void CompareExchange(T& a, T& b, Exchange&& exchange)
{
    exchange(a, b);
}

// After the network, p[4] is the median of p[0..8] (the 5th smallest). The
// columns p[0..2], p[3..5], p[6..8] are sorted first; then the median is the
// median of the columns' largest minimum, middle median and smallest
// maximum.
template <class T, class Exchange> void Median9Network(T* p, Exchange&& x)
{
    x(p[1], p[2]);
    x(p[4], p[5]);
    x(p[7], p[8]);
    x(p[0], p[1]);
    x(p[3], p[4]);
    x(p[6], p[7]);
    x(p[1], p[2]);
    x(p[4], p[5]);
    x(p[7], p[8]);
    x(p[0], p[3]);
    x(p[5], p[8]);
    x(p[4], p[7]);
    x(p[3], p[6]);
    x(p[1], p[4]);
    x(p[2], p[5]);
    x(p[4], p[7]);
    x(p[4], p[2]);
    x(p[6], p[4]);
    x(p[4], p[2]);
}

// After the network, p[12] is the median of p[0..24] (the 13th smallest).
template <class T, class Exchange> void Median25Network(T* p, Exchange&& x)
{
    static constexpr uint8_t kPairs[][2] = {
        {0, 1},   {3, 4},   {2, 4},   {2, 3},   {6, 7},   {5, 7},   {5, 6},   {9, 10},  {8, 10},  {8, 9},
        {12, 13}, {11, 13}, {11, 12}, {15, 16}, {14, 16}, {14, 15}, {18, 19}, {17, 19}, {17, 18}, {21, 22},
        {20, 22}, {20, 21}, {23, 24}, {2, 5},   {3, 6},   {0, 6},   {0, 3},   {4, 7},   {1, 7},   {1, 4},
        {11, 14}, {8, 14},  {8, 11},  {12, 15}, {9, 15},  {9, 12},  {13, 16}, {10, 16}, {10, 13}, {20, 23},
        {17, 23}, {17, 20}, {21, 24}, {18, 24}, {18, 21}, {19, 22}, {8, 17},  {9, 18},  {0, 18},  {0, 9},
        {10, 19}, {1, 19},  {1, 10},  {11, 20}, {2, 20},  {2, 11},  {12, 21}, {3, 21},  {3, 12},  {13, 22},
        {4, 22},  {4, 13},  {14, 23}, {5, 23},  {5, 14},  {15, 24}, {6, 24},  {6, 15},  {7, 16},  {7, 19},
        {13, 21}, {15, 23}, {7, 13},  {7, 15},  {1, 9},   {3, 11},  {5, 17},  {11, 17}, {9, 17},  {4, 10},
        {6, 12},  {7, 14},  {4, 6},   {4, 7},   {12, 14}, {10, 14}, {6, 7},   {10, 12}, {6, 10},  {6, 17},
        {12, 17}, {7, 17},  {7, 10},  {12, 18}, {7, 12},  {10, 18}, {12, 20}, {10, 20}, {10, 12},
    };
#pragma GCC unroll 128
    for (const auto& pair : kPairs)
        x(p[pair[0]], p[pair[1]]);
}

// Row scratch for SmallWindowRow: the window's rows with their mirrored
// columns, padded for the last vector.
class CSmallWindowScratch
{
  public:
    void Prepare(int32_t size, int32_t width);
    uint8_t* Row(int32_t j) { return m_rows[j].data(); }
    uint8_t* ColumnMin() { return m_columnMin.data(); }
    uint8_t* ColumnMax() { return m_columnMax.data(); }

  private:
    std::vector<uint8_t> m_rows[5];
    std::vector<uint8_t> m_columnMin, m_columnMax;
};

// True for the window sizes SmallWindowRow serves: 3 and 5.
constexpr bool IsSmallWindow(int32_t size)
{
    return size == 3 || size == 5;
}

// The median, minimum and maximum of the size x size window of every sample
// x of a row: rows[0..size-1] are the window's rows (top first) and
// columns the plane's column table (entry 0), which folds the columns
// beyond the edges back as the rank windows do. med, min and max take width
// values each.
void SmallWindowRow(int32_t size, const uint8_t* const* rows, const BorderEntry* columns, int32_t width,
                    uint8_t* med, uint8_t* min, uint8_t* max, CSmallWindowScratch& scratch);

// The same statistics for a window of any size 1 to CRankWindow::kMaxSize
// (SmallWindowRow serves 3 and 5 faster): a 256-bin histogram slides along
// the row; at each step the entering and leaving columns are counted into
// it without branches, and the minimum, maximum and median then walk to
// their new bins.
void RankWindowRow(int32_t size, const uint8_t* const* rows, const BorderEntry* columns, int32_t width,
                   uint8_t* med, uint8_t* min, uint8_t* max);

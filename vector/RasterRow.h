// The crossing codes, cells and rows of the cell rasterizer.
//
// Every line given to the rasterizer leaves crossing codes in the cells of
// the rows it passes: one crossing for each row it enters (up or down) and a
// start and an end mark for each horizontal run it draws within one row. A
// row is read from left to right in column order; a running sum of its codes
// decides where the shape is inside.
#pragma once

#include <cstdint>

// Four crossing counts that are added as one value. Each count is a full
// 32-bit counter, so a busy row or column never carries one kind into
// another.
struct CCrossingCode
{
    uint32_t up = 0;     // the outline entered the row moving toward smaller y
    uint32_t down = 0;   // moving toward larger y
    uint32_t ends = 0;   // run ends
    uint32_t starts = 0; // run starts

    bool IsZero() const { return (up | down | ends | starts) == 0; }
    CCrossingCode& operator+=(const CCrossingCode& other)
    {
        up += other.up;
        down += other.down;
        ends += other.ends;
        starts += other.starts;
        return *this;
    }
    friend CCrossingCode operator+(CCrossingCode a, const CCrossingCode& b) { return a += b; }
    friend bool operator==(const CCrossingCode&, const CCrossingCode&) = default;

    // (down - up) and (starts - ends): the winding and run-balance changes.
    int64_t Winding() const { return int64_t{down} - int64_t{up}; }
    int64_t RunBalance() const { return int64_t{starts} - int64_t{ends}; }
    // The code as one 32-bit value: up in bits 0-7, down in 8-15, ends in
    // 16-23, starts in 24-31, each count limited to 255. Non-zero whenever a
    // count is.
    uint32_t Packed() const;
};

// One up crossing, one down crossing, one run end, one run start.
constexpr CCrossingCode kUpCrossing{1, 0, 0, 0};
constexpr CCrossingCode kDownCrossing{0, 1, 0, 0};
constexpr CCrossingCode kRunEnd{0, 0, 1, 0};
constexpr CCrossingCode kRunStart{0, 0, 0, 1};

struct CRasterCell
{
    int32_t column; // subsample column counted from the left edge of the grid
    CCrossingCode code;
};

// A run of covered subsample columns. The end is the column of the cell at
// which the run stops; the reader decides whether it is included.
struct CSpan
{
    int32_t start;
    int32_t end;
    friend bool operator==(const CSpan&, const CSpan&) = default;
};

// One row of the rasterizer, in one of three forms: inline (no heap array,
// cells pointing at the inline cells), list (cells and heap array are one
// heap block of cells, capacity a multiple of 10) or per-column (the heap
// array holds one summed code per column of the grid; cells still point at
// the inline cells).
struct CRasterRow
{
    static constexpr int kInlineCells = 10;

    CRasterCell inlineCells[kInlineCells];
    CRasterCell* cells;
    CCrossingCode leftSum;  // codes whose column was below 0
    CCrossingCode rightSum; // codes whose column was width or more
    CCrossingCode total;    // every code given to the row, inside or outside the grid
    int32_t sorted;         // 1 when the cells are in column order without duplicates
    int32_t count;          // cells (in the per-column form: the width)
    void* heapArray;        // the heap cell list, the per-column codes, or null

    bool IsPerColumn() const { return heapArray != nullptr && cells == inlineCells; }
    CCrossingCode* Columns() const { return static_cast<CCrossingCode*>(heapArray); }

    // Brings the cells (inline and list forms) into column order and merges
    // cells of one column into one.
    void Sort();

    // The spans of the row under the non-zero, even-odd and hairline rules,
    // written to spans (room for width spans, at least one). The result is 0
    // when maximum is not 0 and more than maximum spans were written;
    // otherwise the row's total as a packed code (non-zero whenever
    // anything was recorded in the row, even outside the grid).
    uint32_t NonZeroSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum);
    uint32_t EvenOddSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum);
    uint32_t HairlineSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum);
};

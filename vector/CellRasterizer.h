// The scan converter of the vector graphics layer.
//
// A CCellRasterizer receives the outline of a shape as straight lines between
// integer points of a subsample grid (grid coordinates: subsample units
// relative to the grid's top-left corner, possibly outside the grid) and
// answers, row by row, which runs of subsample columns the shape covers
// under the non-zero, even-odd or hairline rule (CRasterRow). It computes no
// fractional coverage: the edge filters turn subsample spans into pixel
// coverage.
//
// Rows -1 to height - 1 are stored; row -1 holds the crossings of the row
// just above the grid and never yields spans. Lines outside the stored rows
// leave no trace.
//
// Not synchronised; rasterizers that take the shared scratch block
// (RasterizerScratch.h) are made and freed on one thread at a time.
#pragma once

#include "RasterRow.h"

#include <cstdint>

class CCellRasterizer
{
  public:
    CCellRasterizer() = default;
    ~CCellRasterizer() { Free(); }
    CCellRasterizer(const CCellRasterizer&) = delete;
    CCellRasterizer& operator=(const CCellRasterizer&) = delete;

    // Discards earlier storage, sets the size and prepares empty rows; with
    // useScratch the row records may come from the shared scratch block.
    // False when the rows cannot be allocated (the rasterizer is then
    // empty).
    bool Init(int32_t width, int32_t height, bool useScratch);
    // Frees all storage; the rasterizer is empty again.
    void Free();

    // Begins a subpath.
    void MoveTo(int32_t x, int32_t y);
    // Records one line from the current point; false when memory ran out
    // (the current point then stays where it was).
    bool LineTo(int32_t x, int32_t y);
    // Adds a code to a row: the row's total, then its left or right sum or
    // its cells. Rows outside -1 to height - 1 and zero codes are ignored.
    // False when memory ran out (the code then counts in the total only).
    bool AddCell(int32_t column, int32_t row, const CCrossingCode& code);
    // Marks a run: the code plus a run start at the smaller column, a run end
    // at the larger. True.
    bool AddRun(int32_t a, int32_t b, int32_t row, const CCrossingCode& code);
    // Balances the row's crossings and run marks at the column, so that a
    // subpath's start row counts as entered and left.
    bool CloseRow(int32_t column, int32_t row);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Row y (-1 to height - 1), or null outside.
    CRasterRow* Row(int32_t y) const
    {
        return m_rows != nullptr && y >= -1 && y < m_height ? m_rows + y : nullptr;
    }
    bool UsesScratch() const { return m_rows != nullptr && m_rowBlock == m_scratch; }
    bool HasExtraStorage() const { return m_extraStorage != 0; }
    bool PerColumnAllowed() const { return m_perColumnAllowed != 0; }
    int32_t CurrentX() const { return m_currentX; }
    int32_t CurrentY() const { return m_currentY; }

  private:
    // Gives the row records: the scratch block when allowed and free, else
    // a block of their own.
    bool AllocRasterRows(int32_t count, bool useScratch);
    // The crossing that entering row r gives: none for the last row, up
    // above it, down below it.
    CCrossingCode RowCode(int64_t r) const;
    // The lines that cross at least as many rows as columns, and the others.
    bool SteepLine(int32_t x0, int32_t y0, int64_t dx, int64_t dy, const CCrossingCode& turn);
    bool ShallowLine(int32_t x0, int32_t y0, int32_t x1, int64_t dx, int64_t dy, const CCrossingCode& turn);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_currentX = 0;
    int32_t m_currentY = 0;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_lastRow = 0;
    int32_t m_lastDirection = 0;
    int32_t m_extraStorage = 0;
    CRasterRow* m_rows = nullptr; // designates row 0
    int32_t m_perColumnAllowed = 1;
    CRasterRow* m_rowBlock = nullptr; // the records, from row -1
    void* m_scratch = nullptr;        // the scratch block while this rasterizer holds it
};

// Cells of a grid below this many cells give busy rows per-column counters.
constexpr int64_t kPerColumnGridLimit = 1048576;

// Row and plane accessors that read samples through border-index tables.
//
// TRowAccessor binds one row of interleaved samples to the column tables of
// its length; TImageAccessor binds a plane given as an array of row pointers
// to a row table and carries a row accessor for the selected row. Column and
// row indices from -256 to length + 255 (after the offsets given at
// construction) read mirrored samples without any coordinate test. The
// sharpening kernel uses them over constant 8-bit samples.
#pragma once

#include "BorderIndexTable.h"

#include <cstdint>

template <class T> class TRowAccessor
{
  public:
    // Unbound: no row, no tables.
    TRowAccessor() = default;

    // Binds row (its first sample) of length sample positions, each with
    // channelCount interleaved channels. columnOffset shifts every column
    // index: sample x then comes from position x + columnOffset.
    TRowAccessor(T* row, int32_t length, int32_t channelCount, int32_t columnOffset = 0,
                 int32_t rule = BORDER_MIRROR)
        : m_row(row), m_length(length), m_columns(length, channelCount, rule)
    {
        for (int32_t k = 0; k < channelCount; ++k)
            m_channels[k] = m_columns.Table(k) + columnOffset;
        m_current = m_channels[0];
    }

    // Copies share the column tables of the original.
    TRowAccessor(const TRowAccessor&) = default;
    TRowAccessor& operator=(const TRowAccessor&) = default;
    virtual ~TRowAccessor() = default;

    // Channel 0 of sample x.
    T& operator[](int32_t x) const { return m_row[m_current[x]]; }
    // Channel k of sample x.
    T& At(int32_t x, int32_t k) const { return m_row[m_channels[k][x]]; }

    // Channel k's column table, offset included: the sample of column x is
    // Row()[ColumnTable(k)[x]].
    const BorderEntry* ColumnTable(int32_t k = 0) const { return m_channels[k]; }

    T* Row() const { return m_row; }
    int32_t Length() const { return m_length; }
    // The index of the bound row within its plane; -1 when no plane bound it.
    int32_t RowIndex() const { return m_rowIndex; }

    // Points the accessor at another row of the same layout.
    void Bind(T* row, int32_t rowIndex)
    {
        m_row = row;
        m_rowIndex = rowIndex;
    }

  private:
    T* m_row = nullptr;
    int32_t m_length = 0;
    int32_t m_rowIndex = -1;
    CBorderIndexTable m_columns;
    const BorderEntry* m_current = nullptr;
    const BorderEntry* m_channels[CBorderIndexTable::kMaxChannels] = {};
};

template <class T> class TImageAccessor
{
  public:
    // Binds a plane of height rows (rows[y] is the first sample of row y),
    // each width positions of channelCount channels. The offsets shift every
    // column and row index. When the shifted row 0 lies within the table's
    // reach, row 0 is selected.
    TImageAccessor(T* const* rows, int32_t width, int32_t height, int32_t channelCount,
                   int32_t columnOffset = 0, int32_t rowOffset = 0, int32_t rule = BORDER_MIRROR)
        : m_rows(rows), m_width(width), m_height(height), m_rowOffset(rowOffset),
          m_rowTables(height, 1, rule), m_rowTable(m_rowTables.Table(0) + rowOffset),
          m_row(rows[0], width, channelCount, columnOffset, rule)
    {
        SelectRow(0);
    }

    TImageAccessor(const TImageAccessor&) = delete;
    TImageAccessor& operator=(const TImageAccessor&) = delete;

    virtual ~TImageAccessor()
    {
        if (m_ownsRows)
            delete[] m_rows;
    }

    // Binds the row accessor to the mirrored row y. Answers false, leaving the
    // binding as it was, when y (shifted by the row offset) lies beyond the
    // table's reach of 256 rows past an edge.
    bool SelectRow(int32_t y)
    {
        const int64_t shifted = static_cast<int64_t>(y) + m_rowOffset;
        if (shifted < -CBorderIndexTable::kMargin ||
            shifted >= int64_t(m_height) + CBorderIndexTable::kMargin)
            return false;
        m_row.Bind(m_rows[m_rowTable[y]], y);
        return true;
    }

    // The selected row.
    const TRowAccessor<T>& Row() const { return m_row; }

    // Channel 0 of sample (x, y), without selecting a row.
    T& At(int32_t x, int32_t y) const { return m_rows[m_rowTable[y]][m_row.ColumnTable(0)[x]]; }

    // The row table, offset included: row y is Rows()[RowTable()[y]].
    const BorderEntry* RowTable() const { return m_rowTable; }

    T* const* Rows() const { return m_rows; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

    // When set, the destructor frees the row-pointer array with delete[].
    void SetOwnsRows(bool owns) { m_ownsRows = owns; }

  private:
    T* const* m_rows;
    int32_t m_width;
    int32_t m_height;
    int32_t m_rowOffset;
    bool m_ownsRows = false;
    CBorderIndexTable m_rowTables;
    const BorderEntry* m_rowTable;
    TRowAccessor<T> m_row;
};

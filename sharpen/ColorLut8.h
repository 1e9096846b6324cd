// 8-bit colour lookup tables with simplex interpolation.
//
// A table maps tuples of 1 to 5 input bytes to tuples of 1 to 5 output bytes.
// It is filled once through a functor (UserFunctor8.h) at the points of a
// grid (GridSamples.h) and then converts any number of tuples by table
// lookups and fixed-point interpolation, without floating point:
//   one input:      256 entries, one per input value, copied as they stand;
//   several inputs: the grid cell of each input value and its position in
//                   the cell (a fraction of 256) come from per-dimension
//                   tables; the output is interpolated between the cell's
//                   base corner and the corners reached by moving up one
//                   level at a time in the order of decreasing fraction (for
//                   three inputs, one of the six tetrahedra of the cube).
// At grid points the table gives the functor's results exactly.
//
// A built table is read-only: Apply keeps no state between calls, so
// several threads may apply one table at the same time.
#pragma once

#include "GridSamples.h"
#include "UserFunctor8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VColorLut8
{
  public:
    virtual ~VColorLut8() = default;
    // Names longer than kMaxName characters are cut there; null clears it.
    virtual void SetName(const char* name);
    virtual int32_t GetKind() const { return m_kind; }
    virtual int32_t GetInputCount() const { return m_inputCount; }
    virtual int32_t GetOutputCount() const { return m_outputCount; }
    // Level count of grid dimension d (0..4); throws CLutDimensionError.
    virtual int32_t GetGridSize(int32_t dimension) const;
    virtual const char* GetName() const { return m_name.c_str(); }

    static constexpr size_t kMaxName = 255;
    // Non-base corners of a cell of kLutMaxDimensions dimensions.
    static constexpr int kMaxCorners = (1 << kLutMaxDimensions) - 1;

  protected:
    // Throws CLutDimensionError unless both counts lie in 1 to 5.
    VColorLut8(int32_t inputCount, int32_t outputCount);

    int32_t m_kind = 0; // 0: a grid table
    int32_t m_inputCount;
    int32_t m_outputCount;
    int32_t m_gridSize[kLutMaxDimensions] = {1, 1, 1, 1, 1};
    std::string m_name;
    // Byte distance from a cell's base entry to each non-base corner; the
    // corner's bit d is set when it lies one level up in dimension d.
    ptrdiff_t m_cornerOffset[kMaxCorners + 1] = {};
};

class CColorLut8 : public VColorLut8
{
  public:
    // Takes the grid sizes and levels from grid (only read here) and fills the
    // table through functor, which is not owned and must outlive the table.
    // Throws CLutDimensionError for counts outside 1 to 5, CLutRangeError for
    // an input dimension whose levels do not rise strictly from 0 to 255 in 2
    // to 256 steps, and CLutFunctorError for a null functor.
    CColorLut8(int32_t inputCount, int32_t outputCount, const CGridSamples& grid,
               const VUserFunctor8* functor);

    // Converts count tuples. A stride is the byte distance from one tuple to
    // the next; 0 means the input (or output) count. Input and output may be
    // the same buffer when each output tuple starts where its input tuple
    // does. Tables of three inputs and three outputs (the colour tables)
    // take a road of their own that gives ApplyOne's bytes for every input.
    virtual void Apply(const uint8_t* input, uint8_t* output, ptrdiff_t count, ptrdiff_t inputStride,
                       ptrdiff_t outputStride) const;

    // One tuple by the general road, for any counts.
    void ApplyOne(const uint8_t* input, uint8_t* output) const;

    // Recomputes the table through the functor at the points of grid, taking
    // over its sizes and levels. On an error the table is left as it was.
    virtual void Fill(const CGridSamples& grid);

  private:
    // Apply for three inputs and three outputs.
    void Apply3(const uint8_t* input, uint8_t* output, ptrdiff_t count, ptrdiff_t inputStride,
                ptrdiff_t outputStride) const;

    const VUserFunctor8* m_functor;
    std::vector<uint8_t> m_table;
    // Per input dimension: the cell index and the position in the cell
    // (0..256) of every input value.
    uint8_t m_cell[kLutMaxDimensions][256] = {};
    uint16_t m_fraction[kLutMaxDimensions][256] = {};
};

// Grid levels of the colour lookup tables.
//
// A grid-samples object says, per input dimension 0 to 4, at which 8-bit input
// values a lookup table is sampled. Dimension 0 needs at least two levels; the
// others may have one, and every dimension after a single-level dimension 1
// or 2 (or after a single-level dimension 3) collapses to one level too.
// Levels start evenly spaced over 0..255; BuildLevels respaces a dimension
// evenly in CIE lightness for a colour space.
#pragma once

#include "ColorSpaceDesc.h"

#include <cstdint>
#include <vector>

inline constexpr int kLutMaxDimensions = 5;

class VGridSamples
{
  public:
    virtual ~VGridSamples() = default;
    // Level count of dimension d (0..4); throws CLutDimensionError otherwise.
    virtual int32_t GetLevelCount(int32_t dimension) const;

  protected:
    int32_t m_levelCount[kLutMaxDimensions] = {1, 1, 1, 1, 1};
};

class CGridSamples : public VGridSamples
{
  public:
    // n0 in 2..256, n1..n4 in 1..256, else CLutRangeError.
    CGridSamples(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int32_t n4);

    // Level j of dimension d. Throws CLutDimensionError for d outside 0..4 and
    // CLutRangeError for j outside 0..count - 1.
    virtual uint8_t GetLevel(int32_t dimension, int32_t j) const;
    virtual void SetLevel(int32_t dimension, int32_t j, uint8_t value);

    // Replaces the levels of dimension d: 0, 255, low and high, then levels
    // evenly spaced in lightness between low and high (decoded through the
    // L* curve, encoded through the record's curve), then every value from
    // low to high, then halves of the largest gaps until the dimension holds
    // its count of distinct, sorted levels. low and high (0..255, else
    // CLutRangeError) may come in either order. Nothing happens for a
    // dimension with fewer than two levels.
    void BuildLevels(int32_t dimension, const ColorSpaceDesc& desc, int32_t low, int32_t high);

  private:
    std::vector<uint8_t> m_levels[kLutMaxDimensions];
};

// Throws CLutDimensionError unless 0 <= dimension < kLutMaxDimensions.
void CheckLutDimension(int32_t dimension);

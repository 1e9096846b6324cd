// The coverage of the layer: a cell rasterizer sized to the coverage
// rectangle on the subsample grid, its path sink and its span iterator.
#pragma once

#include "ByteBuffer.h"
#include "CellRasterizer.h"
#include "Coverage.h"
#include "PathSink.h"

#include <cstdint>

// Subsample coordinates of a coverage rectangle lie within +-2^28; grid
// coordinates given to the rasterizer within +-2^29.
constexpr int64_t kCoverageRectLimit = int64_t{1} << 28;
constexpr int64_t kGridCoordinateLimit = int64_t{1} << 29;

class CRasterCoverage : public CCoverage
{
  public:
    // A coverage of the pixel rectangle at the subsample level (below 2
    // gives 1); fill rule 0 is non-zero winding, any other value even-odd;
    // mode 3 draws the outline as a hairline, any other value fills. Null
    // when memory is short or when the rectangle times the level leaves
    // +-2^28.
    static CRasterCoverage* Create(const RECT& pixelRect, int32_t fillRule, int32_t level, bool useScratch,
                                   int32_t mode);

    int32_t GetSubsampleLevel() override { return m_level; }
    bool IntersectsRect(const CRectD& rect) override;
    RECT* GetBounds(RECT* bounds) override;
    // A move that would take the rectangle past +-2^28 does nothing.
    void Offset(int32_t dx, int32_t dy) override;
    VSpanIterator* NewSpanIterator() override;
    VPathSink* NewPathSink() override;

    // The rectangle in subsample units.
    const RECT& SubsampleRect() const { return m_rect; }
    CCellRasterizer& Rasterizer() { return m_rasterizer; }
    int32_t FillRule() const { return m_fillRule; }
    int32_t Mode() const { return m_mode; }
    // The spans of grid row y by the coverage's rule, into spans (room for
    // the width, at least 10); none for rows outside the grid. Answers the
    // span builder's result.
    uint32_t BuildRow(int32_t y, CSpan* spans, int32_t* count);

  private:
    CRasterCoverage() = default;

    RECT m_rect{};
    int32_t m_width = 0;
    int32_t m_level = 1;
    CCellRasterizer m_rasterizer;
    int32_t m_fillRule = 0;
    int32_t m_mode = 0;
    int32_t m_useScratch = 0;
};

// Feeds a coverage: points are mapped through the matrix, scaled by the level,
// truncated toward zero and made relative to the rectangle's top-left corner.
// Curves and arcs arrive as lines through the VPathSink defaults. Where a
// grid coordinate would pass +-2^29, the line is clipped to that box in
// double precision first, the parts outside running along the box, so the
// windings inside stay as they are. A point with a coordinate that is not a
// number is left out.
class CCoveragePathSink : public VPathSink
{
  public:
    explicit CCoveragePathSink(CRasterCoverage* coverage);

    bool MoveTo(const CPointD& point, const CMatrix3* matrix) override;
    bool LineTo(const CPointD& point, const CMatrix3* matrix) override;

  private:
    // The point in subsample units (mapped and scaled), or false when it is
    // not a number.
    bool ToSubsample(const CPointD& point, const CMatrix3* matrix, CPointD* out) const;
    // Grid coordinates of a subsample point inside the clip box.
    void ToGrid(const CPointD& a, int32_t* x, int32_t* y) const;
    // The point moved into the clip box, coordinate by coordinate.
    CPointD Clamp(const CPointD& a) const;
    bool InBox(const CPointD& a) const;

    RECT m_rect; // the coverage rectangle in subsample units (left and top are used)
    CRasterCoverage* m_coverage;
    CPointD m_last; // the last point given to the rasterizer, in subsample units, before clipping
};

// Hands out a coverage's rows one subsample row at a time.
class CSpanIterator : public VSpanIterator
{
  public:
    // Null when the span buffer cannot be allocated.
    static CSpanIterator* Create(CRasterCoverage* coverage);

    void Reset() override { m_row = -1; }
    bool NextRow(const CSpan** spans, int32_t* count) override;
    void GetInfo(int32_t* horizontalFactor, int32_t* verticalFactor, int32_t* rowCount, RECT* rect) override;

    int32_t FirstTouchedRow() const { return m_firstTouched; }
    int32_t LastTouchedRow() const { return m_lastTouched; }
    bool StopsEarly() const { return m_stopEarly != 0; }

  private:
    explicit CSpanIterator(CRasterCoverage* coverage) : m_coverage(coverage) {}

    CRasterCoverage* m_coverage;
    int32_t m_row = -1;
    CByteBuffer m_spans;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_firstTouched = 0;
    int32_t m_lastTouched = 0;
    uint8_t m_stopEarly = 0;
};

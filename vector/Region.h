// Regions: shapes made ready for painting.
//
// A region sends its pixel coverage to a span sink, reports its bounds, moves
// by whole pixels and answers hit tests. CRegionPolygon holds a rasterized
// coverage and filters it each time it is painted; CRegionRect is an upright
// rectangle with fractional edges, rendered exactly; CRegionSpans holds rows
// of ready coverage spans. Regions are counted and, but for Offset,
// immutable.
#pragma once

#include "Coverage.h"
#include "Geometry.h"
#include "Matrix3.h"
#include "RefObject.h"
#include "RenderSettings.h"
#include "SpanSink.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>

class VSegmentSource;

class CRegion : public CRefObject
{
  public:
    virtual int32_t IsRectangle() = 0;
    // Sends the coverage to the sink; the filter type (the render mode) only
    // matters to polygon regions. True also when nothing was drawn.
    virtual bool RenderSpans(VSpanSink* sink, int32_t filterType) = 0;
    // The region holds its coverage per pixel already.
    virtual bool IsPixelResolved() { return false; }
    // A new span region with the filtered coverage, or null.
    virtual CRegion* ToSpanRegion(int32_t filterType) = 0;
    // The bounds in pixels, through the out-parameter; answers its address.
    virtual RECT* GetBounds(RECT* bounds) = 0;
    virtual bool HitPoint(int32_t x, int32_t y)
    {
        const RECT r{x, y, x + 1, y + 1};
        return HitRect(r);
    }
    virtual void Offset(int32_t dx, int32_t dy) = 0;
    virtual bool HitRect(const RECT&) { return false; }
};

// A rasterized shape: one counted reference to its coverage.
class CRegionPolygon : public CRegion
{
  public:
    // Takes over the caller's reference to the coverage.
    explicit CRegionPolygon(CCoverage* coverage) : m_coverage(coverage) {}
    ~CRegionPolygon() override { CRefObject::Release(m_coverage); }

    int32_t IsRectangle() override { return 0; }
    bool RenderSpans(VSpanSink* sink, int32_t filterType) override;
    CRegion* ToSpanRegion(int32_t filterType) override;
    // The coverage's bounds; (0, 0, 0, 0) without a coverage.
    RECT* GetBounds(RECT* bounds) override;
    void Offset(int32_t dx, int32_t dy) override;

    CCoverage* Coverage() const { return m_coverage; }

  private:
    CCoverage* m_coverage;
};

// An upright rectangle in device pixels, x0 < x1 and y0 < y1.
class CRegionRect : public CRegion
{
  public:
    CRegionRect(double x0, double y0, double x1, double y1);

    int32_t IsRectangle() override { return 1; }
    // The exact coverage of every pixel the rectangle touches: partial edge
    // columns and rows get their covered fraction, rounded to 0..255. A
    // rectangle within one pixel column (row) gives each of its rows
    // (columns) one pixel of its own width's fraction.
    bool RenderSpans(VSpanSink* sink, int32_t filterType) override;
    bool IsPixelResolved() override { return true; }
    CRegion* ToSpanRegion(int32_t) override { return nullptr; }
    RECT* GetBounds(RECT* bounds) override;
    void Offset(int32_t dx, int32_t dy) override;
    bool HitRect(const RECT& rect) override;

  private:
    void UpdateBounds();
    // The pieces of one pixel row whose covered height is fy.
    void RenderRow(VSpanSink* sink, int32_t y, double fy) const;

    double m_x0, m_y0, m_x1, m_y1;
    RECT m_bounds{};
};

// One span of a span region: x relative to the region's left. A record with
// a length below 1 ends its row.
struct CSpanRecord
{
    int32_t x = 0;
    int32_t length = 0;
    BYTE coverage = 0;
};

class CRegionSpans : public CRegion
{
  public:
    // A region of height empty rows; null when memory is short.
    static CRegionSpans* Create(int32_t left, int32_t top, int32_t width, int32_t height);
    ~CRegionSpans() override;

    int32_t IsRectangle() override { return 0; }
    bool RenderSpans(VSpanSink* sink, int32_t filterType) override;
    bool IsPixelResolved() override { return true; }
    CRegion* ToSpanRegion(int32_t) override { return nullptr; }
    RECT* GetBounds(RECT* bounds) override;
    void Offset(int32_t dx, int32_t dy) override;
    // True when a stored span meets the rectangle.
    bool HitRect(const RECT& rect) override;

    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // The records of row i (terminated), or null.
    const CSpanRecord* Row(int32_t i) const { return m_rows[i]; }
    // Stores the records of row i (the region owns them from now on),
    // freeing what the row held.
    void SetRow(int32_t i, CSpanRecord* records);

  private:
    CRegionSpans() = default;

    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::unique_ptr<CSpanRecord*[]> m_rows;
};

// Collects filtered spans into a span region, row by row: overlapping spans
// of one coverage merge, at most twice the width are kept per row.
class CSpanCollector : public VSpanSink
{
  public:
    // Takes over the region; false when the pending array cannot be made.
    bool Begin(CRegionSpans* region);
    ~CSpanCollector() override;

    void Span(int32_t x, int32_t y, BYTE coverage, int32_t length) override;
    // Flushes the last row and hands the region out (null when a row could
    // not be stored).
    CRegionSpans* Finish();

  private:
    void FlushRow();

    int32_t m_pendingCount = 0;
    int32_t m_currentRow = -1;
    int32_t m_pendingCapacity = 0;
    std::unique_ptr<CSpanRecord[]> m_pending;
    CRegionSpans* m_region = nullptr;
};

// Rasterizes the source (mapped through the matrix to device pixels) into a
// new polygon region inside the clip. Mode 3 draws the outline as a hairline
// and leaves open subpaths open; other modes fill, closing open subpaths.
// Null settings are the defaults; a clip of four zeros is no clip. The out
// rect, when given, receives the part of the shape's box inside the clip
// (empty when nothing is). Null when nothing lies inside the clip, memory is
// short, or the box leaves the int range, at the settings' level too, or its
// coverage would pass 65536 pixels a side.
CRegion* BuildRegionFromPath(VSegmentSource* source, int32_t mode, const CRenderSettings* settings,
                             const RECT* clip, const CMatrix3* matrix, RECT* outRect, bool useScratch);

// A rectangle region when the matrix keeps the rectangle upright (unclipped:
// the sink clips), otherwise a polygon region of the rectangle's path. Null
// when nothing is left or memory is short.
CRegion* MakeRectRegion(const CRectD& rect, const CRenderSettings* settings, const RECT* clip,
                        const CMatrix3* matrix, bool useScratch);

// The coverage filtered once into a new span region of its bounds; null when
// memory is short.
CRegionSpans* BuildSpanRegion(CCoverage* coverage, int32_t filterType);

// The largest side of a region's coverage rectangle, in pixels.
constexpr int32_t kMaxRegionSide = 65536;

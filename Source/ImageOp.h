// Whole-image operations: an operation that produces a destination image
// from a source image (or works on the destination alone), with a cost
// estimate and the area it touches.
#pragma once

#include "CoreResult.h"
#include "Geometry.h"
#include "RowOp.h"
#include "WinTypes.h"

#include <cstdint>

class CBandedImage;
class CProgress;

// The parameters of one run.
struct CImageOpParams
{
    // Every rectangle (0, 0, 0, 0), no images, no flag, scale 1.0.
    CImageOpParams();

    // The operation's three rectangles; RunOnImages sets all three to the
    // destination's whole rectangle and each operation decides which of
    // them it reads.
    RECT area[3];
    CBandedImage* dest;
    // Null when the operation works on the destination alone.
    CBandedImage* source;
    // Null for an unmasked run.
    CBandedImage* mask;
    // Destination coordinates: where a masked run restricts the result.
    RECT maskArea;
    // A masked run keeps the alpha the pixels had before the operation.
    bool keepAlpha;
    double scale;
};

class CImageOp
{
  public:
    // Region (0, 0, 1, 1), cost 60.0 microseconds per pixel, no progress.
    explicit CImageOp(OpType opType);
    virtual ~CImageOp() = default;
    CImageOp(const CImageOp&) = delete;
    CImageOp& operator=(const CImageOp&) = delete;

    // The area the operation touches for a given area, at a scale per axis;
    // the base copies the input and answers true.
    virtual bool MapRect(CRectD* result, const CRectD& input, const CPointD& scale) const;
    // Seconds for width x height pixels: width x cost x height / (speed
    // factor x 1,000,000).
    virtual double EstimateCost(int32_t width, int32_t height) const;
    virtual bool IsSupported() const = 0;
    // The operation itself; answers a result code (0 success).
    virtual int32_t Execute(CImageOpParams& params) = 0;

    // RunMasked when the parameters carry a mask image, else Execute; the
    // code comes back as a result that the caller must read.
    CCoreResult Run(CImageOpParams& params);
    // Execute, then keeps its result only through the mask: inside the mask
    // area the pixels from before the operation (the source's, or the
    // destination's when there is no source) are overlaid with the result,
    // whose alpha the mask scales; with keepAlpha the earlier alpha stays.
    // The mask image's pixel (0, 0) lies at the area's top-left corner; the
    // area must lie inside the destination (and the base image). Outside
    // the area the destination keeps what Execute wrote. The overlay works
    // in the straight-alpha format of the destination's view depth, so
    // premultiplied destinations keep valid colours. Answers 101 for an
    // empty area, a missing mask or destination, the operation's own code,
    // or 102 without memory for the row buffers; a temporary image that
    // cannot be created raises.
    int32_t RunMasked(CImageOpParams& params);
    // Execute over whole images: all three rectangles (0, 0, destination
    // width, destination height), no mask, scale 1.0. 101 without a
    // destination.
    CCoreResult RunOnImages(CBandedImage* dest, CBandedImage* source);

    // The progress object of the operation's loops (null: none); the caller
    // sets it before running.
    CProgress* GetProgress() const { return m_progress; }
    void SetProgress(CProgress* progress) { m_progress = progress; }
    // The region in normalised units.
    const CRectD& GetRegion() const { return m_region; }
    OpType GetOpType() const { return m_opType; }
    double GetCost() const { return m_cost; }

  protected:
    CRectD m_region;
    // Estimated microseconds per pixel.
    double m_cost;
    OpType m_opType;
    CProgress* m_progress;
};

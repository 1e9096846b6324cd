// Point samplers: fill a block of destination pixels from a tiled pixel
// source at one source position per destination pixel.
//
// Positions are signed 24.8 fixed point in source pixels (256 = one pixel):
// position (x, y) addresses pixel (x >> 8, y >> 8), with the fractions
// x & 255 and y & 255 (the shifts round toward minus infinity). Pixels that
// a sampler needs outside the source come from its EdgeExtendMode.
//
// CWarpSampler::Create makes the nearest-neighbour, bilinear or bicubic
// sampler. A sampler keeps only its format, edge mode and fill colour (and
// its per-format routine) between calls; each Sample call locks at most one
// tile of the source at a time and leaves none locked when it returns, also
// when the source raises an error part-way (the destination is then partly
// written). One thread uses a sampler and its source at a time.
#pragma once

#include "EdgeExtendMode.h"
#include "PixelBlock.h"
#include "PixelFormat.h"

#include <cstdint>

class VPixelSource;

// One source position, 24.8 fixed point. Laid out as one 64-bit value with
// x in its low and y in its high 32 bits.
struct WarpCoord
{
    int32_t x;
    int32_t y;
};
static_assert(sizeof(WarpCoord) == 8);

class CWarpSampler
{
  public:
    CWarpSampler(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor)
        : m_format(format), m_edgeMode(edgeMode), m_fillColor(fillColor)
    {
    }
    virtual ~CWarpSampler() = default;
    CWarpSampler(const CWarpSampler&) = delete;
    CWarpSampler& operator=(const CWarpSampler&) = delete;

    // Fills every pixel of the destination block, row by row; `coords` holds
    // one position per destination pixel in row-major order. The block and
    // the source must be of the sampler's pixel format; otherwise nothing is
    // written.
    virtual void Sample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source) = 0;

    // A new sampler, owned by the caller: interpolation 0 nearest neighbour,
    // 1 bilinear, 2 bicubic; null for any other interpolation or when memory
    // runs out.
    static CWarpSampler* Create(int32_t interpolation, PixelFormat format, EdgeExtendMode edgeMode,
                                uint32_t fillColor);

    PixelFormat GetPixelFormat() const { return m_format; }
    EdgeExtendMode GetEdgeMode() const { return m_edgeMode; }
    // 0xAABBGGRR.
    uint32_t GetFillColor() const { return m_fillColor; }

  protected:
    PixelFormat m_format;
    EdgeExtendMode m_edgeMode;
    uint32_t m_fillColor;
};

// The per-format routine of the interpolating samplers: fills the block
// from the source with the edge mode and the fill colour.
typedef void (*WarpSampleRoutine)(const CPixelBlock& destination, const WarpCoord* coords,
                                  VPixelSource* source, EdgeExtendMode edgeMode, uint32_t fillColor);
typedef WarpSampleRoutine BilinearKernel;

// The pixel of the nearest position. In the fill-colour mode the fill pixel
// of a source with a palette (the gray ramp of gray sources included) is the
// palette entry nearest to the colour, with the colour's alpha; otherwise the
// colour stored in the format. Copies whole pixels, so formats below 8 bits
// per pixel are left untouched.
class CWarpSamplerNearest : public CWarpSampler
{
  public:
    using CWarpSampler::CWarpSampler;
    void Sample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source) override;
};

// Bilinear interpolation of the 2 x 2 pixels around each position, with
// 8-bit fractions. Formats with straight alpha (6, 8, 11, 13) are weighted
// by alpha so that transparent pixels lend no colour; the premultiplied ones
// interpolate all four channels alike. Formats 5 to 14 only: for any other
// the sampler has no kernel and writes nothing.
class CWarpSamplerBilinear : public CWarpSampler
{
  public:
    CWarpSamplerBilinear(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor);
    void Sample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source) override;

    BilinearKernel GetKernel() const { return m_kernel; }

  private:
    BilinearKernel m_kernel;
};

// The bilinear kernel of a format, or null outside 5..14.
BilinearKernel GetBilinearKernel(PixelFormat format);

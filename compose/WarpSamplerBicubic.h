// The bicubic point sampler: each destination pixel is interpolated from
// the 4 x 4 source pixels around its position with cubic convolution
// weights (a = -1) in 8-bit fixed point, 256 steps per pixel.
#pragma once

#include "WarpSampler.h"

#include <cstdint>

// Weights of the taps -1, 0, 1 and 2 for one fraction, in 1/256; every
// entry sums to 256.
struct WarpCubicEntry
{
    int32_t w[4];
};

// The 256-entry weight table, one entry per fraction f (t = f / 256):
// trunc(256 x W(t)) for W-1 = -t + 2t^2 - t^3, W0 = 1 - 2t^2 + t^3,
// W1 = t + t^2 - t^3 and W2 = -t^2 + t^3. Built once, on the first call,
// also when several threads ask at once.
const WarpCubicEntry* GetWarpCubicWeights();

// Formats 5 to 14; any other format gives a sampler that writes nothing.
// Straight-alpha formats (6, 8, 11, 13) interpolate their colours weighted
// by alpha; the others interpolate every channel alike. Results are clamped
// to the sample range, as cubic weights overshoot next to edges.
class CWarpSamplerBicubic : public CWarpSampler
{
  public:
    CWarpSamplerBicubic(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor);
    // A new sampler, or null when it cannot be allocated.
    static CWarpSamplerBicubic* Create(PixelFormat format, EdgeExtendMode edgeMode, uint32_t fillColor);

    void Sample(const CPixelBlock& destination, const WarpCoord* coords, VPixelSource* source) override;

    WarpSampleRoutine GetRoutine() const { return m_routine; }

  private:
    WarpSampleRoutine m_routine;
};

// The sampling routine of a format, or null outside 5..14.
WarpSampleRoutine GetWarpCubicRoutine(PixelFormat format);

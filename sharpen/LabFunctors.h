// Conversions between RGB bytes and CIE L*a*b* bytes.
//
// CRGBDtoLab8 maps 3 bytes blue, green, red (the pixel formats' order) to
// 3 bytes L, a, b; CLabtoRGBD8 maps them back. The Lab bytes encode
//   L: 0..100 over 0..255 (L mode LMODE_PERCENT) or 0..255 as it stands;
//   a, b: -128..127.5 over 0..255 (128 is neutral), clamped beyond.
// Both use the record's transfer curve and matrices; the reference white is
// the XYZ of linear RGB (1, 1, 1). They fill the colour lookup tables, which
// do the per-pixel work; each call costs several powers and cube roots.
#pragma once

#include "ColorSpaceDesc.h"
#include "UserFunctor8.h"

// L scale modes: LMODE_PERCENT means L runs 0 to 100; any other value means
// 0 to 255.
enum : int32_t
{
    LMODE_PERCENT = 1,
};

class CRGBDtoLab8 : public VUserFunctor8
{
  public:
    CRGBDtoLab8(const ColorSpaceDesc& desc, int32_t lMode);
    // input: blue, green, red; output: L, a, b.
    void operator()(const uint8_t* input, uint8_t* output) const override;

  private:
    ColorSpaceDesc m_desc;
    int32_t m_lMode;
};

class CLabtoRGBD8 : public VUserFunctor8
{
  public:
    CLabtoRGBD8(const ColorSpaceDesc& desc, int32_t lMode);
    // input: L, a, b; output: blue, green, red.
    void operator()(const uint8_t* input, uint8_t* output) const override;

  private:
    ColorSpaceDesc m_desc;
    int32_t m_lMode;
};

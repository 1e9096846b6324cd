#include "BlendModes.h"

#include "ColorModels.h"
#include "ImagingLibrary.h"

#include <algorithm>
#include <cstdlib>

namespace
{
uint32_t D(uint32_t i)
{
    return GetDiv255Table()[i];
}

uint32_t Ratio(uint32_t a, uint32_t b)
{
    return GetRatioTable()[a * 256u + b];
}

BYTE Mix(uint32_t b, uint32_t t, uint32_t w, uint32_t wc)
{
    return BYTE(D(b * wc + w * t));
}

BYTE Darken(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, std::min(b, s), w, wc);
}

BYTE Lighten(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, std::max(b, s), w, wc);
}

BYTE Multiply(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, D(b * s), w, wc);
}

BYTE Screen(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, 255u - D((255u - b) * (255u - s)), w, wc);
}

// Overlay and hard light halve with a shift, so the two halves meet at 253
// and 2 rather than at 255 and 0.
uint32_t HardMix(uint32_t b, uint32_t s, bool low)
{
    return low ? (b * s) >> 7 : 255u - (((255u - s) * (255u - b)) >> 7);
}

BYTE Overlay(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, HardMix(b, s, b < 128), w, wc);
}

BYTE HardLight(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, HardMix(b, s, s < 128), w, wc);
}

// The weight scales the blend value, not the result.
BYTE Difference(uint32_t b, uint32_t s, uint32_t w, uint32_t)
{
    return BYTE(std::abs(int32_t(b) - int32_t(D(s * w))));
}

BYTE Exclusion(uint32_t b, uint32_t s, uint32_t w, uint32_t wc)
{
    return Mix(b, D((255u - b) * s + (255u - s) * b), w, wc);
}

void ColorDodge(BYTE* p, const BYTE* q, uint32_t a, uint32_t e, uint32_t, uint32_t)
{
    const uint32_t t = a * *p;
    const uint32_t u = D(uint32_t(*q) * e);
    if (t == 0)
        *p = 0;
    else if (u == 255)
        *p = 255;
    else
        *p = BYTE(std::min(255u, t / (255u - u)));
}

void ColorBurn(BYTE* p, const BYTE* q, uint32_t a, uint32_t e, uint32_t, uint32_t)
{
    const uint32_t t = a * (255u - *p);
    const uint32_t u = D((255u - *q) * e);
    if (t == 0)
        *p = 255;
    else if (u == 255)
        *p = 0;
    else
    {
        const uint32_t q2 = t / (255u - u);
        *p = q2 > 255u ? 0 : BYTE(255u - q2);
    }
}

void SoftLight(BYTE* p, const BYTE* q, uint32_t, uint32_t e, uint32_t ra, uint32_t da)
{
    const uint32_t k = Ratio(e, ra);
    const int32_t pv = *p;
    const int32_t qv = *q;
    // The base pulled towards 128 as the destination becomes transparent.
    const uint32_t f = D(uint32_t((pv - 128) * int32_t(da) + 32640));
    int32_t r;
    if (qv <= 128)
        r = int32_t(D(uint32_t((255 - 2 * qv) * int32_t(D(f * f)) + 2 * qv * int32_t(f))));
    else
        r = int32_t(D(2u * ((255u - uint32_t(qv)) * f + (uint32_t(qv) - 128u) * GetSqrtTable()[f])));
    *p = BYTE((uint64_t(k) * uint32_t(r) + uint64_t(65536u - k) * uint32_t(pv)) >> 16);
}

template <int Mask>
void HueChromaLumaColor(const int32_t* b, const int32_t* s, BYTE* blue, BYTE* green, BYTE* red)
{
    // Mask bits: 1 hue from the blend, 2 chroma from the blend.
    HueChromaLumaToRgb((Mask & 1) ? s[0] : b[0], (Mask & 2) ? s[1] : b[1], b[2], red, green, blue);
}

template <int Mask> void HslColor(const int32_t* b, const int32_t* s, BYTE* blue, BYTE* green, BYTE* red)
{
    // Mask bits: 1 hue, 2 saturation, 4 lightness from the blend.
    HslFixedToRgb((Mask & 1) ? s[0] : b[0], (Mask & 2) ? s[1] : b[1], (Mask & 4) ? s[2] : b[2], red, green,
                  blue);
}

CBlendFunction Channel(BlendChannelFunction f)
{
    CBlendFunction out;
    out.kind = BlendFunctionKind::Channel;
    out.channel = f;
    return out;
}

CBlendFunction InPlace(BlendInPlaceFunction f)
{
    CBlendFunction out;
    out.kind = BlendFunctionKind::InPlace;
    out.inPlace = f;
    return out;
}

CBlendFunction Color(BlendFunctionKind kind, BlendColorFunction f)
{
    CBlendFunction out;
    out.kind = kind;
    out.color = f;
    return out;
}
} // namespace

CBlendFunction GetBlendFunction(BlendMode mode)
{
    constexpr BlendFunctionKind hcl = BlendFunctionKind::ColorHueChromaLuma;
    constexpr BlendFunctionKind hsl = BlendFunctionKind::ColorHsl;
    switch (mode)
    {
    case BLEND_DARKEN:
        return Channel(&Darken);
    case BLEND_LIGHTEN:
        return Channel(&Lighten);
    case BLEND_MULTIPLY:
        return Channel(&Multiply);
    case BLEND_SCREEN:
        return Channel(&Screen);
    case BLEND_OVERLAY:
        return Channel(&Overlay);
    case BLEND_HARD_LIGHT:
        return Channel(&HardLight);
    case BLEND_DIFFERENCE:
        return Channel(&Difference);
    case BLEND_EXCLUSION:
        return Channel(&Exclusion);
    case BLEND_SOFT_LIGHT:
        return InPlace(&SoftLight);
    case BLEND_COLOR_DODGE:
        return InPlace(&ColorDodge);
    case BLEND_COLOR_BURN:
        return InPlace(&ColorBurn);
    case BLEND_HUE:
        return Color(hcl, &HueChromaLumaColor<1>);
    case BLEND_SATURATION:
        return Color(hcl, &HueChromaLumaColor<2>);
    case BLEND_COLOR:
        return Color(hcl, &HueChromaLumaColor<3>);
    case BLEND_HSL_HUE:
        return Color(hsl, &HslColor<1>);
    case BLEND_HSL_SATURATION:
        return Color(hsl, &HslColor<2>);
    case BLEND_HSL_COLOR:
        return Color(hsl, &HslColor<3>);
    case BLEND_HSL_LUMINOSITY:
        return Color(hsl, &HslColor<4>);
    default:
        return CBlendFunction{};
    }
}

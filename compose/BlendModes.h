// Blend-mode ids and the per-pixel blend functions of the 8-bit layer blend.
// Every function takes the base (destination) first and the blend (source)
// second; all of them read the shared arithmetic tables of the imaging
// library, so they run only once the library has started.
#pragma once

#include "WinTypes.h"

#include <cstdint>

using BlendMode = int32_t;
enum : int32_t
{
    BLEND_NORMAL = 0,
    BLEND_DARKEN = 1,
    BLEND_LIGHTEN = 2,
    BLEND_HUE = 3,
    BLEND_SATURATION = 4,
    BLEND_COLOR = 5,
    BLEND_LUMINOSITY = 6,
    BLEND_MULTIPLY = 7,
    BLEND_SCREEN = 8,
    BLEND_DISSOLVE = 9,
    BLEND_OVERLAY = 10,
    BLEND_HARD_LIGHT = 11,
    BLEND_SOFT_LIGHT = 12,
    BLEND_DIFFERENCE = 13,
    BLEND_COLOR_DODGE = 14,
    BLEND_COLOR_BURN = 15,
    BLEND_EXCLUSION = 16,
    BLEND_HSL_HUE = 17,
    BLEND_HSL_SATURATION = 18,
    BLEND_HSL_COLOR = 19,
    BLEND_HSL_LUMINOSITY = 20,
    BLEND_BEHIND = 21,
    BLEND_LINEAR_DODGE = 22,
    BLEND_LINEAR_BURN = 23,
    BLEND_DODGE_TOOL = 253,
    BLEND_BURN_TOOL = 254,
};

// (base byte, blend byte, weight, 255 - weight) -> result byte.
typedef BYTE (*BlendChannelFunction)(uint32_t base, uint32_t blend, uint32_t w, uint32_t wc);
// (destination sample, source sample, Da x 255 / Ra, effective source alpha,
// result alpha, destination alpha): writes the destination sample.
typedef void (*BlendInPlaceFunction)(BYTE* dest, const BYTE* source, uint32_t a, uint32_t e, uint32_t ra,
                                     uint32_t da);
// (base triple, blend triple) in one colour model -> blue, green, red bytes.
typedef void (*BlendColorFunction)(const int32_t* base, const int32_t* blend, BYTE* blue, BYTE* green,
                                   BYTE* red);

enum class BlendFunctionKind : int32_t
{
    None,
    Channel,
    InPlace,
    ColorHueChromaLuma, // triples from RgbToHueChromaLuma
    ColorHsl,           // triples from RgbToHslFixed
};

struct CBlendFunction
{
    BlendFunctionKind kind = BlendFunctionKind::None;
    BlendChannelFunction channel = nullptr;
    BlendInPlaceFunction inPlace = nullptr;
    BlendColorFunction color = nullptr;

    bool IsNone() const { return kind == BlendFunctionKind::None; }
};

// The per-pixel function of a mode; kind None for 0, 6, 9, 21, 22, 23, 253,
// 254 and every unknown id.
CBlendFunction GetBlendFunction(BlendMode mode);

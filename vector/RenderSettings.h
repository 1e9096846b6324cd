// How the vector graphics layer turns shapes into pixels, and the layer-wide
// values that go with it.
//
// Every canvas owns a copy of a CRenderSettings and saves it with each saved
// state; the rasterizer, region builder, stroker and text runs read it. One
// process-wide instance holds the defaults that a new canvas starts from.
#pragma once

#include <cstdint>

class CRenderSettings
{
  public:
    // The defaults: box-filtered anti-aliasing at 8 x 8 subsamples, non-zero
    // winding, flatness 0.05 pixels, pixel-exact shortcuts allowed.
    CRenderSettings() = default;

    // How coverage becomes spans: 1, 3 and 4 select particular edge filters,
    // every other value the default (box) filter.
    int32_t m_renderMode = 2;
    // Subsamples per pixel axis, 1 to 8; 1 means no anti-aliasing.
    int32_t m_subsampleLevel = 8;
    // With subsample level 1: thin pens are stroked as one-pixel hairlines
    // and glyph masks may be used for text.
    bool m_hairline = true;
    // Curve-flattening tolerance in pixels.
    double m_flatness = 0.05;
    // 0 non-zero winding; any other value even-odd.
    int32_t m_fillRule = 0;
    // Text may be drawn from glyph masks.
    bool m_glyphMask = true;
    // Largest glyph mask, in bytes, that text drawing renders as a mask.
    int32_t m_glyphMaskLimit = 1000000;
};

// The process-wide default settings. Callers may change the defaults through
// the pointer; canvases made afterwards start from the changed values.
// Unguarded: the layer draws on one thread at a time.
CRenderSettings* GetDefaultRenderSettings();

// Stores a new process fill rule under the layer's fill-rule lock and
// answers the previous one (initially 0).
int32_t SwapProcessFillRule(int32_t fillRule);

// The two size thresholds that the region builder compares a shape's extent
// with: 0.05 and 0.0.
double GetMinRegionExtent();
double GetBoxRegionExtent();

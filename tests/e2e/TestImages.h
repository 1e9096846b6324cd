// Images for the host's tests: synthetic gray and RGB pictures of 8 or 16
// bits (gradients, edges, noise), PNG files of layouts the host's writer
// does not produce (palette, 1-, 2- and 4-bit gray, colour keys), and sample
// access.
#pragma once

#include "PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{
enum class Pattern
{
    Gradient, // a smooth ramp along x and y
    Edges,    // a few hard steps between flat areas
    Noise,    // a flat mid-gray with seeded Gaussian noise
};

struct CImageSpec
{
    UINT width = 64;
    UINT height = 48;
    bool rgb = false;
    int bitDepth = 8;
    bool alpha = false;
    Pattern pattern = Pattern::Gradient;
    double noiseSigma = 6.0; // in 8-bit units
    unsigned seed = 1;
};

CPngImage MakeImage(const CImageSpec& spec);

// The document layouts a host opens PNG files as.
struct CLayout
{
    const char* name;
    bool rgb;
    int depth;
    bool alpha;
};

inline constexpr CLayout kLayouts[] = {
    {"gray8", false, 8, false}, {"graya8", false, 8, true},   {"rgb8", true, 8, false},
    {"rgba8", true, 8, true},   {"gray16", false, 16, false}, {"graya16", false, 16, true},
    {"rgb16", true, 16, false}, {"rgba16", true, 16, true},
};

// A picture of the layout.
CPngImage MakeImage(const CLayout& layout, Pattern pattern, UINT width, UINT height);

// Sample access (16-bit images in their native 0..65535 values).
uint32_t Sample(const CPngImage& image, UINT x, UINT y, int channel);
void SetSample(CPngImage& image, UINT x, UINT y, int channel, uint32_t value);

// A gray 8-bit mask of the given size: 255 inside the rectangle [x0, x1) x
// [y0, y1), 0 outside; or a disc of the given radius about the centre when
// `disc` is set.
CPngImage MakeRectMask(UINT width, UINT height, UINT x0, UINT y0, UINT x1, UINT y1);
CPngImage MakeDiscMask(UINT width, UINT height, double radius);

// Writes PNG layouts that the host only reads: a palette image, a gray
// image of 1, 2 or 4 bits, an image with a colour key (tRNS). The pixels
// are given one byte per sample (palette indices or gray levels within the
// depth). Throws nothing; false when libpng fails.
bool WritePalettePng(const std::string& path, UINT width, UINT height, const std::vector<BYTE>& rgbPalette,
                     const std::vector<BYTE>& indices);
bool WriteLowDepthGrayPng(const std::string& path, UINT width, UINT height, int bitDepth,
                          const std::vector<BYTE>& levels);
bool WriteColorKeyGrayPng(const std::string& path, UINT width, UINT height, const std::vector<BYTE>& levels,
                          BYTE transparentLevel);

// Mean absolute Laplacian of one channel (borders excluded), in the
// image's sample units.
double MeanAbsLaplacian(const CPngImage& image, int channel);
// Standard deviation of one channel over the whole image.
double StandardDeviation(const CPngImage& image, int channel);

std::vector<BYTE> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);
} // namespace e2e

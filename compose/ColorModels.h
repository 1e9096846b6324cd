// Integer conversions between 8-bit RGB and two colour models.
//
// HSL comes in two scales: bytes (RgbToHsl8, for colour tolerance tests) and
// sixteenths of a byte step (RgbToHslFixed / HslFixedToRgb, for the HSL blend
// modes). Hue, chroma and luma (RgbToHueChromaLuma / HueChromaLumaToRgb) is the
// luma-preserving model of the hue, saturation, color and luminosity modes.
//
// Every function takes and returns channels in the order red, green, blue;
// callers holding pixels as blue, green, red pass the third byte first.
// Sixteenth scale: a byte v stands as 16 v, full scale is 4080. The hue
// circle of the sixteenth-scale functions has 4080 steps in six sectors of 680
// (red 0, yellow 680, green 1360, cyan 2040, blue 2720, magenta 3400); that of
// RgbToHsl8 has 256 steps (red 0, green about 85, blue about 171).
//
// The functions keep no state and may be called from any thread.
#pragma once

#include <cstdint>

// Hue, saturation and lightness bytes. Gray gives hue 0, saturation 0 and
// lightness equal to the channel value.
void RgbToHsl8(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue, uint8_t* saturation,
               uint8_t* lightness);

// Hue (0..4079), saturation (0..4080) and lightness (0..4080) in sixteenths.
// Gray gives hue 0 and saturation 0.
void RgbToHslFixed(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* saturation,
                   int32_t* lightness);

// Back from sixteenth-scale HSL (each 0..4080) to bytes. Exact inverse of
// RgbToHslFixed for every RGB triple.
void HslFixedToRgb(int32_t hue, int32_t saturation, int32_t lightness, uint8_t* red, uint8_t* green,
                   uint8_t* blue);

// Hue (0..4079, -1 for gray), chroma (max - min, 0..4080) and luma
// (30 % red + 59 % green + 11 % blue, 0..4080) in sixteenths.
void RgbToHueChromaLuma(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* chroma,
                        int32_t* luma);

// Back to bytes: the pure colour of the hue and chroma, shifted to the luma
// and pulled toward gray where a channel would leave the range. A negative
// hue, a hue of 4080 or more, or chroma 0 gives the gray of the luma.
void HueChromaLumaToRgb(int32_t hue, int32_t chroma, int32_t luma, uint8_t* red, uint8_t* green,
                        uint8_t* blue);

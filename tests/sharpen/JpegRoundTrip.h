// Gray test pictures sent through a real JPEG encoder and decoder, and a
// measure of how blocky a picture looks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GrayPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> samples; // row by row, top row first

    uint8_t at(int32_t x, int32_t y) const { return samples[static_cast<size_t>(y) * width + x]; }
};

// Compresses the picture as a one-component JPEG of the given quality
// (1 to 100) and decodes it again.
GrayPicture JpegRoundTrip(const GrayPicture& picture, int quality);

// The mean absolute step between neighbours that lie on either side of an
// 8-pixel block border, divided by the mean absolute step between
// neighbours inside a block (both directions).
double Blockiness(const GrayPicture& picture);

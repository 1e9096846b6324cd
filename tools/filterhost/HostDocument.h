// The host's document: a PNG image in the host's terms (mode, planes,
// samples in the host's range), the selection mask, and the way back to a
// PNG file of the document's own depth.
//
// Samples are interleaved, `planes` per pixel, rows without padding: one
// byte each in 8-bit modes, one native 16-bit value 0..32768 each in 16-bit
// modes. An alpha channel is the layer's transparency plane (the last
// plane).
#pragma once

#include "PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

// A file's 16-bit sample (0..65535) in the host's range 0..32768, rounded
// to the nearest value.
constexpr uint16_t FileToHost16(uint32_t v)
{
    return uint16_t((v * 65536u + 65535u) / 131070u);
}

// A host 16-bit sample back in the file's range, rounded to the nearest
// value; samples above 32768 count as 32768.
constexpr uint16_t HostToFile16(uint32_t h)
{
    return h >= 32768u ? uint16_t(65535) : uint16_t((h * 131070u + 32768u) / 65536u);
}

struct CHostDocument
{
    int mode = 0; // HostImageMode
    UINT width = 0;
    UINT height = 0;
    int planes = 0;      // samples per pixel
    int layerPlanes = 0; // colour planes of the layer
    bool transparency = false;
    std::vector<BYTE> data;

    int Depth() const; // bits per sample of the mode (1, 8 or 16)
    size_t SampleBytes() const { return Depth() == 16 ? 2 : 1; }
    size_t RowBytes() const { return size_t(width) * size_t(planes) * SampleBytes(); }
    BYTE* Row(UINT y) { return data.data() + size_t(y) * RowBytes(); }
    const BYTE* Row(UINT y) const { return data.data() + size_t(y) * RowBytes(); }
};

// Opens the image as a document. 8-bit and palette images hand their pixels
// over (the PNG is left without pixels); 16-bit images are converted to the
// host's range and keep their pixels, which SaveDocument needs. Bitmap
// (1-bit) and indexed documents keep one byte per pixel.
void OpenDocument(CPngImage& png, CHostDocument& document);

// Turns the filtered document back into the PNG it was opened from: 8-bit
// samples as they are; 16-bit samples that equal the document as it was
// opened keep the file's original value bit for bit, the others are mapped
// back to the file's range. The document gives up its pixels.
void SaveDocument(CHostDocument& result, CPngImage& png);

// The selection mask from a gray PNG (without alpha) of the document's
// size: one byte per pixel, 0 not selected .. 255 fully selected (16-bit
// masks are rounded to 8 bits, 1-bit masks give 0 and 255). False with a
// one-line reason otherwise.
bool MaskFromPng(const CPngImage& mask, UINT width, UINT height, std::vector<BYTE>& selection,
                 std::string& error);

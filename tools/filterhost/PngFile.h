// PNG files as the stand-in host opens and saves them (through libpng).
//
// A file is read into interleaved samples, one row after another, exactly
// as stored: no gamma or colour conversion, so that what is written back
// equals what was read wherever the plug-in changed nothing.
// - Gray and RGB files of 8 or 16 bits per sample, with or without an alpha
//   channel, keep their depth; 16-bit samples are held as native 16-bit
//   values (0..65535).
// - A colour-key transparency (tRNS) of a gray or RGB file becomes an alpha
//   channel.
// - Gray files of 2 or 4 bits are widened to 8 bits (the values scaled to
//   the full range).
// - Gray files of 1 bit stay 1-bit images (bit depth 1, one byte 0 or 1 per
//   pixel), and palette files stay palette images (one index byte per pixel,
//   the palette kept): documents of modes other than gray and RGB.
// - The ancillary chunks that describe the picture (colour space and
//   profile, gamma, chromaticities, pixel size, texts, Exif data, time) are
//   kept as they are stored and written back unchanged.
// Before any pixel memory is taken the header is checked: at most
// kMaxPngSide pixels a side, and no more pixels than the file's size can
// hold (deflate packs at most about 1032 bytes into one).
#pragma once

#include "WinTypes.h"

#include <cstdio>
#include <string>
#include <vector>

// The largest side of a picture that the host opens: the filter record
// describes rows and columns in 16 bits.
inline constexpr unsigned kMaxPngSide = 32767;

// One ancillary chunk as stored: its four-letter name, its data, and where
// it stood (libpng's location bits: before the palette, after it, after the
// image data).
struct CPngChunk
{
    char name[5] = {};
    std::vector<BYTE> data;
    int location = 0;
};

enum class PngColor
{
    Gray,
    Rgb,
    Palette,
};

struct CPngImage
{
    UINT width = 0;
    UINT height = 0;
    PngColor color = PngColor::Gray;
    // 8 or 16 for gray and RGB images (1 for a 1-bit gray image); the file's
    // index depth (1, 2, 4 or 8) for palette images.
    int bitDepth = 8;
    bool alpha = false;
    // Palette entries, 3 bytes each (red, green, blue), for palette images.
    std::vector<BYTE> palette;
    // Rows of width x Channels() samples: one byte each, or a native 16-bit
    // value each for 16-bit images.
    std::vector<BYTE> pixels;
    // The ancillary chunks that describe the picture, in the file's order.
    std::vector<CPngChunk> chunks;

    // Samples per pixel: gray 1, gray with alpha 2, RGB 3, RGB with alpha 4,
    // palette 1.
    int Channels() const;
    // Bytes per sample in `pixels` (2 for 16-bit images, else 1).
    int SampleBytes() const { return bitDepth == 16 ? 2 : 1; }
    size_t RowBytes() const { return size_t(width) * size_t(Channels()) * size_t(SampleBytes()); }
    // Allocates zeroed pixels for the current size and layout; false when
    // the size does not fit in memory.
    bool Allocate();
};

// Reads a PNG file ("-": standard input). False with a one-line reason
// (without the file name) in `error` for a missing or unreadable file, a
// file that is not PNG, a damaged or truncated file, or an image larger than
// the host opens or than the file can hold.
bool ReadPng(const std::string& path, CPngImage& image, std::string& error);

// Writes a gray or RGB image of 8 or 16 bits (with or without alpha) and its
// chunks to an open stream. False with a one-line reason for any other
// layout or a failed write.
bool WritePngStream(FILE* stream, const CPngImage& image, std::string& error);

// Writes the image to a file as COutputFile does ("-": standard output):
// a failed write leaves the target as it was and no partial file behind.
bool WritePng(const std::string& path, const CPngImage& image, std::string& error);

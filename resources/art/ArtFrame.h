// The frame's pictures, drawn by the generator beside the controls' images:
// the plug-in's icon (16 and 32 pixels), the zoom and hand cursors of the
// image view and the dialog toolbar's button strip. They are written as
// whole files of their own kinds (icon, cursor, bitmap), each with the
// script line that names it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art
{
struct CFileEntry
{
    std::string file;                  // file name in the output folder
    std::string line;                  // the resource script line naming it
    std::function<std::string()> make; // the file's bytes
};

const std::vector<CFileEntry>& FrameFiles();

// File encoders (exposed for the tests of the pictures): each image is
// width x height pixels of red, green, blue, alpha, rows top first.
struct CIconImage
{
    int width;
    int height;
    std::vector<uint8_t> rgba;
};
// An .ico file of 32-bit images; a .cur file of one 32-bit image with its
// hot spot.
std::string IconFile(const std::vector<CIconImage>& images);
std::string CursorFile(const CIconImage& image, int hotX, int hotY);
// A 24-bit .bmp file of the pixels composed over an opaque background.
std::string BitmapFile(const CIconImage& image, uint8_t r, uint8_t g, uint8_t b);
} // namespace art

// Shared material for the widget tests: PNG pictures made in memory, a
// main-program resource container holding them with strings, and the
// message pump.
#pragma once

#include "PngImage.h"
#include "WinUser.h"

#include <map>
#include <string>
#include <vector>

namespace widgettest
{
// A picture of width x height: RGB or gray, optionally with alpha, each pixel
// given by the function as (red, green, blue, alpha) (gray takes red).
struct CPicture
{
    int width = 4;
    int height = 4;
    PngColor color = PngColor::Rgb;
    bool alpha = false;
    int bitDepth = 8;
};
typedef void (*PixelFn)(int x, int y, BYTE rgba[4]);
// Encodes the picture as PNG bytes.
std::vector<BYTE> EncodePng(const CPicture& picture, PixelFn pixel);
// A palette PNG (two entries: red opaque, blue at alpha 64) whose top half
// uses entry 0 and bottom half entry 1.
std::vector<BYTE> EncodePalettePng(int width, int height);

// Installs a main-program resource container with the "PNG" resources and
// English strings given; the class library's resource module is the main
// program.
void InstallResources(const std::map<UINT, std::vector<BYTE>>& pngs, const std::map<UINT, std::string>& strings = {});

// Takes and dispatches every queued message.
void Pump();
} // namespace widgettest

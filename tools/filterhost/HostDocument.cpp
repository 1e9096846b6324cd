#include "HostDocument.h"

#include "HostCodes.h"

#include <cstring>

namespace
{
int ModeOf(const CPngImage& png)
{
    if (png.color == PngColor::Palette)
        return HOST_MODE_INDEXED;
    if (png.bitDepth == 1)
        return HOST_MODE_BITMAP;
    if (png.color == PngColor::Rgb)
        return png.bitDepth == 16 ? HOST_MODE_RGB48 : HOST_MODE_RGB;
    return png.bitDepth == 16 ? HOST_MODE_GRAY16 : HOST_MODE_GRAYSCALE;
}

uint16_t Load16(const BYTE* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(BYTE* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}
} // namespace

int CHostDocument::Depth() const
{
    return HostModeDepth(mode);
}

void OpenDocument(CPngImage& png, CHostDocument& document)
{
    document = CHostDocument();
    document.mode = ModeOf(png);
    document.width = png.width;
    document.height = png.height;
    document.planes = png.Channels();
    document.transparency = png.alpha;
    document.layerPlanes = png.Channels() - (png.alpha ? 1 : 0);
    if (png.bitDepth != 16)
    {
        document.data = std::move(png.pixels);
        png.pixels.clear();
        return;
    }
    const size_t samples = png.pixels.size() / 2;
    document.data.resize(png.pixels.size());
    for (size_t i = 0; i < samples; ++i)
        Store16(&document.data[2 * i], FileToHost16(Load16(&png.pixels[2 * i])));
}

void SaveDocument(CHostDocument& result, CPngImage& png)
{
    if (png.bitDepth != 16)
    {
        png.pixels = std::move(result.data);
        result.data.clear();
        return;
    }
    const size_t samples = png.pixels.size() / 2;
    for (size_t i = 0; i < samples; ++i)
    {
        const uint16_t original = Load16(&png.pixels[2 * i]);
        const uint16_t filtered = Load16(&result.data[2 * i]);
        if (filtered != FileToHost16(original))
            Store16(&png.pixels[2 * i], HostToFile16(filtered));
    }
    result.data.clear();
}

bool MaskFromPng(const CPngImage& mask, UINT width, UINT height, std::vector<BYTE>& selection,
                 std::string& error)
{
    if (mask.color != PngColor::Gray || mask.alpha)
    {
        error = "a selection mask is a gray PNG without alpha";
        return false;
    }
    if (mask.width != width || mask.height != height)
    {
        error = "the mask is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                ", the image " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    const size_t count = size_t(width) * height;
    selection.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (mask.bitDepth == 16)
            selection[i] = BYTE((uint32_t(Load16(&mask.pixels[2 * i])) * 255u + 32767u) / 65535u);
        else if (mask.bitDepth == 1)
            selection[i] = mask.pixels[i] ? 255 : 0;
        else
            selection[i] = mask.pixels[i];
    }
    return true;
}

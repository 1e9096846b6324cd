// A host document for tests: interleaved input, output and mask buffers with
// padded rows and a filter record that describes them, requesting the whole
// document as the plug-in does.
#pragma once

#include "FilterRecord.h"
#include "WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct HostDocumentDesc
{
    int16_t mode;
    int16_t planes;
    int16_t layerPlanes = 0;
    int16_t transparency = 0;
    int16_t layerMasks = 0;
};

class HostDocument
{
  public:
    // Row padding in bytes: odd, so that 16-bit samples of odd rows are not
    // aligned.
    static constexpr int kPadding = 3;
    // What the output buffer holds before the plug-in writes it.
    static constexpr BYTE kOutputFill = 0xCD;

    HostDocument(const HostDocumentDesc& desc, int width, int height)
        : width(width), height(height), planes(desc.planes),
          bytesPerSample(desc.mode == HOST_MODE_GRAY16 || desc.mode == HOST_MODE_RGB48 ? 2 : 1),
          rowBytes(width * desc.planes * bytesPerSample + kPadding), in(size_t(rowBytes) * height),
          out(in.size(), kOutputFill), mask(size_t(width + kPadding) * height)
    {
        record.imageSize = Point{int16_t(height), int16_t(width)};
        record.planes = desc.planes;
        record.imageMode = desc.mode;
        record.inLayerPlanes = desc.layerPlanes;
        record.inTransparencyMask = desc.transparency;
        record.inLayerMasks = desc.layerMasks;
        const Rect whole{0, 0, int16_t(height), int16_t(width)};
        record.inRect = record.outRect = record.maskRect = whole;
        record.inHiPlane = record.outHiPlane = int16_t(desc.planes - 1);
        record.inData = in.data();
        record.inRowBytes = rowBytes;
        record.outData = out.data();
        record.outRowBytes = rowBytes;
    }

    // Hands the mask buffer to the record as the selection.
    void Select(bool floating = false)
    {
        record.maskData = mask.data();
        record.maskRowBytes = width + kPadding;
        record.haveMask = 1;
        record.isFloating = floating ? 1 : 0;
    }
    // Selects the rectangle (left, top, right, bottom) fully.
    void SelectRect(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                MaskAt(x, y) = 255;
        Select();
    }
    BYTE& MaskAt(int x, int y) { return mask[size_t(y) * (width + kPadding) + x]; }

    unsigned In(int x, int y, int plane) const { return Get(in, x, y, plane); }
    unsigned Out(int x, int y, int plane) const { return Get(out, x, y, plane); }
    void SetIn(int x, int y, int plane, unsigned value) { Put(in, x, y, plane, value); }

    // The input filled with a pattern that differs per pixel and plane,
    // covering the whole 0..32768 range (0..255 for 8 bits).
    void FillPattern()
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < planes; ++p)
                {
                    const unsigned v = unsigned(x * 7919 + y * 104729 + p * 13 + 3);
                    SetIn(x, y, p, bytesPerSample == 1 ? v % 256 : v % 32769);
                }
    }

    const int width, height, planes, bytesPerSample, rowBytes;
    std::vector<BYTE> in, out, mask;
    FilterRecord record{};

  private:
    size_t Offset(int x, int y, int plane) const
    {
        return size_t(y) * rowBytes + (size_t(x) * planes + plane) * bytesPerSample;
    }
    unsigned Get(const std::vector<BYTE>& buffer, int x, int y, int plane) const
    {
        if (bytesPerSample == 1)
            return buffer[Offset(x, y, plane)];
        uint16_t v;
        std::memcpy(&v, &buffer[Offset(x, y, plane)], 2);
        return v;
    }
    void Put(std::vector<BYTE>& buffer, int x, int y, int plane, unsigned value)
    {
        if (bytesPerSample == 1)
        {
            buffer[Offset(x, y, plane)] = BYTE(value);
            return;
        }
        const uint16_t v = uint16_t(value);
        std::memcpy(&buffer[Offset(x, y, plane)], &v, 2);
    }
};

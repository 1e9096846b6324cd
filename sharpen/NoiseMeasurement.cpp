#include "NoiseMeasurement.h"

#include "BandedImage.h"
#include "CoreResult.h"
#include "FilterContext.h"
#include "FilterFormat.h"
#include "PixelFormat.h"

#include <cmath>
#include <vector>

namespace
{
// The state of the running search. The minimum starts above any estimate
// (at most 3 x 255).
struct FlattestPointSearch
{
    int32_t busy = 0;
    int32_t window = 0;
    POINT best{0, 0};
    int32_t minimum = 65536;
};

FlattestPointSearch& Search()
{
    static FlattestPointSearch search;
    return search;
}

// Looks at one finished row of noise estimates, in the image's pixel layout.
int FlattestPointRowCallback(const FilterImage* estimates, int32_t y)
{
    FlattestPointSearch& s = Search();
    const int32_t h = s.window / 2;
    // Rows too near the top or bottom edge hold no whole window.
    if (y < h || y >= estimates->height - h)
        return 1;
    const int32_t c = FilterFormatBits(estimates->format) / 8;
    const uint8_t* row = estimates->rows[y];
    for (int32_t x = h; x < estimates->width - h; ++x)
    {
        const uint8_t* p = row + static_cast<size_t>(x) * c;
        // Gray with alpha: the gray estimate; colour: the three colour
        // estimates together.
        const int32_t value = c >= 3 ? p[0] + p[1] + p[2] : p[0];
        if (value < s.minimum)
        {
            s.minimum = value;
            s.best = POINT{x, y};
        }
    }
    return 1;
}

// The luminance of one pixel, in 8-bit levels.
float Luminance(const BYTE* pixel, bool colour)
{
    if (!colour)
        return pixel[0];
    const float b = pixel[0];
    const float g = pixel[1];
    const float r = pixel[2];
    const float y = (g * 0.587f + b * 0.114f) + r * 0.299f;
    return static_cast<float>(static_cast<int32_t>(y) & 0xFF);
}
} // namespace

POINT FindFlattestPoint(CBandedImage* image, int32_t window)
{
    const int32_t h = window / 2;
    FlattestPointSearch& s = Search();
    if (s.busy)
        return POINT{h, h};
    s.busy = 1;
    s.window = window;
    s.best = POINT{h, h};
    s.minimum = 65536;
    {
        CFilterContext context(nullptr, image, nullptr);
        context.SetRowCallback(FlattestPointRowCallback);
        // A failed or cancelled run leaves the best point found so far.
        context.RunNoiseEstimates(h);
    }
    s.busy = 0;
    return s.best;
}

NoiseLevel MeasureNoiseLevel(CBandedImage* image, const RECT& rect)
{
    if (!IsImageCreated(image))
        return NoiseLevel{0.0f, 0.0f};
    const RECT r = ClipRectToImage(image, &rect);
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return NoiseLevel{0.0f, 0.0f};
    const float area = static_cast<float>(static_cast<int64_t>(width) * height);

    const PixelFormat format = image->GetViewFormat();
    const bool colour = PixelFormat::ChannelCount(format) >= 3;
    const int32_t pixelBytes = PixelFormat::BitsPerPixel(format) / 8;
    std::vector<float> samples(static_cast<size_t>(width) * height);
    float* v = samples.data();
    for (int32_t y = r.top; y < r.bottom; ++y)
    {
        CRowLock lock;
        CCoreResult result;
        LockImageRow(image, &result, &lock, y);
        if (result.Failed())
            return NoiseLevel{0.0f, 0.0f};
        const BYTE* row = lock.Row();
        for (int32_t x = r.left; x < r.right; ++x)
            *v++ = Luminance(row + static_cast<size_t>(x) * pixelBytes, colour);
    }

    float sum = 0.0f;
    for (float sample : samples)
        sum += sample;
    const float mean = sum / area;
    float squares = 0.0f;
    for (float sample : samples)
        squares += (sample - mean) * (sample - mean);
    return NoiseLevel{std::sqrt(squares / area), mean};
}

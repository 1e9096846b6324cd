#include "ColorModels.h"

#include <algorithm>

namespace
{
// Position on a six-sector circle in units of d = max - min (0 <= N < 6d):
// the hue numerator shared by both HSL scales. Ties between two maximal
// channels give the same value whichever branch is taken.
int32_t HueNumerator(int32_t r, int32_t g, int32_t b, int32_t max, int32_t d)
{
    if (r == max)
        return g - b + (g < b ? 6 * d : 0);
    if (g == max)
        return 2 * d + b - r;
    return 4 * d + r - g;
}

// A sixteenth-scale value rounded to the nearest byte (halves up).
uint8_t SixteenthsToByte(int32_t v)
{
    return static_cast<uint8_t>((v >> 4) + ((v & 15) >= 8 ? 1 : 0));
}

// HSL channel value at position t of the 4080 circle between the low p and
// the high q: rising over the first sector, high up to half way, falling over
// the fourth sector, low after that.
int32_t HslChannel(int32_t t, int32_t p, int32_t q)
{
    const int32_t d = q - p;
    if (t < 680)
        return p + (t * d * 72) / 48960;
    if (t < 2040)
        return q;
    if (t < 2720)
        return p + ((3840 - (t * 72) / 51) * d) / 960;
    return p;
}

int32_t Luma(int32_t r16, int32_t g16, int32_t b16)
{
    return (590 * g16 + 300 * r16 + 110 * b16) / 1000;
}
} // namespace

void RgbToHsl8(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue, uint8_t* saturation,
               uint8_t* lightness)
{
    const int32_t r = red, g = green, b = blue;
    if (r == g && g == b)
    {
        *hue = 0;
        *saturation = 0;
        *lightness = red;
        return;
    }
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    const int32_t d = max - min;

    // An odd sum is rounded up only when the channels' parity sum is odd.
    const int32_t l = (max + min + ((r ^ g ^ b) & 1)) >> 1;

    int32_t h = (128 * HueNumerator(r, g, b, max, d) + (3 * d) / 2) / (3 * d);
    if (h > 255)
        h = 0; // 256 is red again

    const int32_t span = l < 128 ? max + min : 510 - max - min;
    const int32_t s = std::min((256 * d + span / 2) / span, 255);

    *hue = static_cast<uint8_t>(h);
    *saturation = static_cast<uint8_t>(s);
    *lightness = static_cast<uint8_t>(l);
}

void RgbToHslFixed(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* saturation,
                   int32_t* lightness)
{
    const int32_t r = red * 16, g = green * 16, b = blue * 16;
    if (r == g && g == b)
    {
        *hue = 0;
        *saturation = 0;
        *lightness = r;
        return;
    }
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    const int32_t d = max - min;
    const int32_t l = (max + min) / 2; // both are multiples of 16: exact

    int32_t h = (2040 * HueNumerator(r, g, b, max, d) + (3 * d) / 2) / (3 * d);
    if (h > 4080)
        h = 0;

    const int32_t span = l < 2040 ? max + min : 8160 - max - min;
    *hue = h;
    *saturation = std::min((4080 * d + span / 2) / span, 4080);
    *lightness = l;
}

void HslFixedToRgb(int32_t hue, int32_t saturation, int32_t lightness, uint8_t* red, uint8_t* green,
                   uint8_t* blue)
{
    const int32_t s = saturation, l = lightness;
    if (s == 0)
    {
        *red = *green = *blue = SixteenthsToByte(l);
        return;
    }
    const int32_t q = l < 2040 ? (s + 4080) * l / 4080 : s + l - (s * l / 4080);
    const int32_t p = 2 * l - q;

    int32_t tr = hue + 1360;
    if (tr > 4080)
        tr -= 4080;
    int32_t tb = hue - 1360;
    if (tb < 0)
        tb += 4080;

    *red = SixteenthsToByte(HslChannel(tr, p, q));
    *green = SixteenthsToByte(HslChannel(hue, p, q));
    *blue = SixteenthsToByte(HslChannel(tb, p, q));
}

void RgbToHueChromaLuma(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* chroma,
                        int32_t* luma)
{
    const int32_t r = red * 16, g = green * 16, b = blue * 16;
    const int32_t max = std::max({r, g, b});
    const int32_t k = max - std::min({r, g, b});

    int32_t h = -1;
    if (k != 0)
    {
        if (r == max)
            h = (g - b) * 680 / k + (b > g ? 4080 : 0);
        else if (g == max)
            h = (b - r) * 680 / k + 1360;
        else
            h = (r - g) * 680 / k + 2720;
    }
    *hue = h;
    *chroma = k;
    *luma = Luma(r, g, b);
}

void HueChromaLumaToRgb(int32_t hue, int32_t chroma, int32_t luma, uint8_t* red, uint8_t* green,
                        uint8_t* blue)
{
    const int32_t k = chroma, y = luma;
    if (k == 0 || hue < 0)
    {
        *red = *green = *blue = static_cast<uint8_t>((y + 8) >> 4);
        return;
    }

    // The pure colour of this hue and chroma (one channel 0).
    const int32_t sector = hue / 680;
    const int32_t f = hue - 680 * sector;
    const int32_t up = f * k / 680;
    const int32_t down = (680 - f) * k / 680;
    int32_t c[3] = {0, 0, 0};
    switch (sector)
    {
    case 0:
        c[0] = k, c[1] = up;
        break;
    case 1:
        c[0] = down, c[1] = k;
        break;
    case 2:
        c[1] = k, c[2] = up;
        break;
    case 3:
        c[1] = down, c[2] = k;
        break;
    case 4:
        c[0] = up, c[2] = k;
        break;
    case 5:
        c[0] = k, c[2] = down;
        break;
    default:
        break; // hue 4080 or more: no colour, only the luma below
    }

    const int32_t y0 = Luma(c[0], c[1], c[2]);
    if (y0 > y)
    {
        // Darker than the pure colour: scale toward black.
        for (int32_t& v : c)
            v = v * y / y0;
    }
    else
    {
        for (int32_t& v : c)
            v += y - y0;
        const int32_t m = std::max({c[0], c[1], c[2]});
        if (m > 4080)
        {
            // Pull toward the luma until the brightest channel is full scale.
            const int32_t room = 4080 - y;
            const int32_t e = m - y;
            for (int32_t& v : c)
                v = (y - room * y / e) + room * v / e;
        }
    }
    *red = static_cast<uint8_t>((c[0] + 8) >> 4);
    *green = static_cast<uint8_t>((c[1] + 8) >> 4);
    *blue = static_cast<uint8_t>((c[2] + 8) >> 4);
}

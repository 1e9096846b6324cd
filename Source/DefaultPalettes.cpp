#include "DefaultPalettes.h"

namespace
{
template <int N> struct PaletteTable
{
    RGBQUAD entries[N];
};

constexpr RGBQUAD Entry(int r, int g, int b)
{
    return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0};
}

constexpr PaletteTable<256> MakeGrayRamp()
{
    PaletteTable<256> t{};
    for (int i = 0; i < 256; ++i)
        t.entries[i] = Entry(i, i, i);
    return t;
}

constexpr PaletteTable<256> MakeColorCube()
{
    PaletteTable<256> t{}; // entries 216..255 stay black
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                t.entries[36 * r + 6 * g + b] = Entry(51 * r, 51 * g, 51 * b);
    return t;
}

constexpr PaletteTable<256> kGrayRamp = MakeGrayRamp();
constexpr PaletteTable<256> kColorCube = MakeColorCube();
constexpr PaletteTable<16> kSixteenColors = {{
    Entry(0, 0, 0),
    Entry(128, 0, 0),
    Entry(0, 128, 0),
    Entry(128, 128, 0),
    Entry(0, 0, 128),
    Entry(128, 0, 128),
    Entry(0, 128, 128),
    Entry(192, 192, 192),
    Entry(128, 128, 128),
    Entry(255, 0, 0),
    Entry(0, 255, 0),
    Entry(255, 255, 0),
    Entry(0, 0, 255),
    Entry(255, 0, 255),
    Entry(0, 255, 255),
    Entry(255, 255, 255),
}};
constexpr PaletteTable<2> kMonochrome = {{Entry(0, 0, 0), Entry(255, 255, 255)}};
} // namespace

// References to constant tables are constant-initialised: usable from any
// static initialiser in any translation unit.
constinit const RGBQUAD (&GrayRampPalette)[256] = kGrayRamp.entries;
constinit const RGBQUAD (&ColorCubePalette)[256] = kColorCube.entries;
constinit const RGBQUAD (&SixteenColorPalette)[16] = kSixteenColors.entries;
constinit const RGBQUAD (&MonochromePalette)[2] = kMonochrome.entries;

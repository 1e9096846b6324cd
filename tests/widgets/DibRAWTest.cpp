// The skin surface: blending, anti-aliased points and lines, compositing,
// rectangle copies and the blit.
#include "DibRAW.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// An owned surface filled with one pixel value.
struct CSurface
{
    CSurface(int w, int h, DWORD fill = 0, POINT origin = {0, 0})
    {
        dib.Allocate(w, h, origin);
        for (int i = 0; i < w * h; ++i)
            dib.Pixels()[i] = fill;
    }
    DWORD At(int x, int y) const { return dib.Pixel(x, y); }
    CDibRAW dib;
};

TEST(DibRAW, BlendPixel)
{
    DWORD d = 0x11000000; // black, alpha 0x11
    CDibRAW::BlendPixel(&d, 0x80C8C8C8);
    EXPECT_EQ(d, 0x11646464u) << "alpha 128 turns 200 into 100, the destination's alpha kept";
    d = 0x22102030;
    CDibRAW::BlendPixel(&d, 0xFFABCDEF);
    EXPECT_EQ(d, 0x22ABCDEFu);
    d = 0x22102030;
    CDibRAW::BlendPixel(&d, 0x00ABCDEF);
    EXPECT_EQ(d, 0x22102030u);
}

TEST(DibRAW, DrawPointSplitsOverNeighbours)
{
    CSurface s(8, 8);
    s.dib.DrawPoint(2.0, 3.0, 0xFFFFFF, 1.0f);
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            drawn += s.At(x, y) != 0;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(s.At(2, 3), 0x00FFFFFFu);

    CSurface half(8, 8);
    half.dib.DrawPoint(2.5, 3.0, 0xFFFFFF, 1.0f);
    // Weight 127 each: 255 x floor(256 x 127 / 255) / 256.
    EXPECT_EQ(half.At(2, 3), 0x007E7E7Eu);
    EXPECT_EQ(half.At(3, 3), 0x007E7E7Eu);
    EXPECT_EQ(half.At(2, 4), 0u);
    EXPECT_EQ(half.At(3, 4), 0u);
}

TEST(DibRAW, DrawPointOutsideOrNotANumberDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = {{8 - 0.5, 2}, {-0.1, 2},     {2, 7.01}, {nan, 2},
                               {2, nan},     {HUGE_VAL, 1}, {1e300, 1}};
    for (const auto& c : cases)
    {
        CSurface s(8, 8);
        s.dib.DrawPoint(c[0], c[1], 0xFFFFFF, 1.0f);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(s.dib.Pixels()[i], 0u) << c[0] << ", " << c[1];
    }
    // A zero-length line divides by zero: its interior points are no
    // numbers and draw nothing; only its end points land on the surface.
    CSurface line(8, 8);
    line.dib.DrawLine(3, 3, 3, 3, 0xFFFFFF, FALSE, 1.0f);
    int drawn = 0;
    for (int i = 0; i < 64; ++i)
        drawn += line.dib.Pixels()[i] != 0;
    EXPECT_LE(drawn, 2);
}

TEST(DibRAW, DashedLineDrawsTwoSkipsTwo)
{
    CSurface s(12, 3);
    s.dib.DrawLine(0, 1, 9, 1, 0xFFFFFF, TRUE, 1.0f);
    std::vector<int> drawn;
    for (int x = 0; x < 12; ++x)
        if (s.At(x, 1) != 0)
            drawn.push_back(x);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 4, 5, 8, 9}));
    CSurface solid(12, 3);
    solid.dib.DrawLine(0, 1, 9, 1, 0xFFFFFF, FALSE, 1.0f);
    for (int x = 0; x <= 9; ++x)
        EXPECT_EQ(solid.At(x, 1), 0x00FFFFFFu) << x;
    EXPECT_EQ(solid.At(10, 1), 0u); // the last end point has weight 0
}

TEST(DibRAW, SteepLineCoversEveryRow)
{
    CSurface s(5, 10);
    s.dib.DrawLine(2, 1, 2, 8, 0xFFFFFF, FALSE, 1.0f);
    for (int y = 1; y <= 8; ++y)
        EXPECT_EQ(s.At(2, y), 0x00FFFFFFu) << y;
    EXPECT_EQ(s.At(2, 0), 0u);
    EXPECT_EQ(s.At(2, 9), 0u);
}

TEST(DibRAW, CompositeStacksSourcesOverTheBackground)
{
    CSurface track(10, 4, 0xFF0000FF, POINT{2, 0});
    CSurface thumb(3, 3, 0xFFFF0000, POINT{4, 1});
    CSurface out(16, 6, 0x12345678);
    const RECT all = {0, 0, 16, 6};
    out.dib.Composite(all, 0x00808080, 1.0f, FALSE, &thumb.dib, &track.dib, static_cast<CDibRAW*>(nullptr));
    EXPECT_EQ(out.At(0, 0), 0x00808080u) << "outside both sources the background";
    EXPECT_EQ(out.At(3, 0), 0x000000FFu) << "track";
    EXPECT_EQ(out.At(5, 2), 0x00FF0000u) << "the first source on top";

    CSurface faded(16, 6);
    faded.dib.Composite(all, 0x00000000, 0.4f, FALSE, &track.dib, static_cast<CDibRAW*>(nullptr));
    // Alpha 255 x 102 / 256 = 101, then blended over black.
    EXPECT_EQ(faded.At(3, 0), static_cast<DWORD>(255 * (256 * 101 / 255) / 256));

    CSurface keep(16, 6, 0xFF00FF00);
    keep.dib.Composite(all, 0, 1.0f, TRUE, &thumb.dib, static_cast<CDibRAW*>(nullptr));
    EXPECT_EQ(keep.At(0, 0), 0xFF00FF00u) << "the destination as background";
    EXPECT_EQ(keep.At(5, 2), 0xFFFF0000u);

    // Only the rectangle given (clipped to the destination) is written.
    CSurface part(16, 6, 0x01010101);
    part.dib.Composite(RECT{-5, -5, 3, 3}, 0x00808080, 1.0f, FALSE, &track.dib,
                       static_cast<CDibRAW*>(nullptr));
    EXPECT_EQ(part.At(0, 0), 0x00808080u);
    EXPECT_EQ(part.At(3, 3), 0x01010101u);
}

TEST(DibRAW, CompositeTakesAtMostTenSources)
{
    std::vector<std::unique_ptr<CSurface>> layers;
    for (int i = 0; i < 11; ++i)
        layers.push_back(std::make_unique<CSurface>(1, 1, i == 10 ? 0xFFFF0000 : 0x00000000));
    CSurface out(1, 1);
    std::vector<CDibRAW*> p;
    for (auto& l : layers)
        p.push_back(&l->dib);
    // The eleventh (opaque red) lies beyond the ten taken and must not show.
    out.dib.Composite(RECT{0, 0, 1, 1}, 0x000000FF, 1.0f, FALSE, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                      p[7], p[8], p[9], p[10], static_cast<CDibRAW*>(nullptr));
    EXPECT_EQ(out.At(0, 0), 0x000000FFu);
}

TEST(DibRAW, CopyRectModes)
{
    CSurface source(15, 2);
    for (int x = 0; x < 15; ++x)
    {
        source.dib.Pixels()[x] = static_cast<DWORD>(x + 1);
        source.dib.Pixels()[15 + x] = static_cast<DWORD>(100 + x);
    }
    CSurface tiled(40, 3);
    tiled.dib.CopyRect(source.dib, RECT{0, 0, 40, 3}, 1);
    for (int x = 0; x < 40; ++x)
    {
        EXPECT_EQ(tiled.At(x, 0), static_cast<DWORD>(x % 15 + 1)) << x;
        EXPECT_EQ(tiled.At(x, 1), static_cast<DWORD>(100 + x % 15)) << x;
        EXPECT_EQ(tiled.At(x, 2), static_cast<DWORD>(x % 15 + 1)) << "rows repeat too";
    }

    CSurface clipped(10, 4, 0xAA);
    clipped.dib.CopyRect(source.dib, RECT{3, 1, 20, 9}, 0);
    EXPECT_EQ(clipped.At(2, 1), 0xAAu);
    EXPECT_EQ(clipped.At(3, 1), 1u);
    EXPECT_EQ(clipped.At(9, 2), 106u);
    EXPECT_EQ(clipped.At(3, 3), 0xAAu) << "only the source's two rows";

    CSurface stretched(30, 4);
    stretched.dib.CopyRect(source.dib, RECT{0, 0, 30, 4}, 2);
    EXPECT_EQ(stretched.At(0, 0), 1u);
    EXPECT_EQ(stretched.At(29, 0), 15u);
    EXPECT_EQ(stretched.At(2, 3), 101u);

    CSurface untouched(4, 4, 7);
    untouched.dib.CopyRect(source.dib, RECT{2, 2, 2, 4}, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(untouched.dib.Pixels()[i], 7u);
}

TEST(DibRAW, FillSwapAndOwnership)
{
    CSurface s(2, 1);
    s.dib.Fill(0x00123456);
    EXPECT_EQ(s.At(1, 0), 0xFF123456u);
    s.dib.SwapRedBlue();
    EXPECT_EQ(s.At(0, 0), 0xFF563412u);
    EXPECT_EQ(s.dib.Header().bmiHeader.biSizeImage, 8u);
    EXPECT_EQ(s.dib.Header().bmiHeader.biBitCount, 32);
    s.dib.Free();
    EXPECT_EQ(s.dib.Pixels(), nullptr);
    EXPECT_EQ(s.dib.Width(), 0);

    DWORD foreign[4] = {1, 2, 3, 4};
    CDibRAW wrapped(foreign, 2, 2, POINT{0, 0}, FALSE);
    wrapped.Free(); // not owned: kept
    EXPECT_EQ(wrapped.Pixels(), foreign);
}

TEST(DibRAW, DrawBlitsTheSurfaceAtItsOrigin)
{
    CGdiTestSurface screen(12, 8, 0);
    CSurface s(4, 3, 0x00FF8040, POINT{5, 2});
    s.dib.Pixels()[0] = 0x00010203;
    s.dib.Draw(screen.dc);
    EXPECT_EQ(screen.Bgr(5, 2), (std::vector<BYTE>{0x03, 0x02, 0x01}));
    EXPECT_EQ(screen.Bgr(8, 4), (std::vector<BYTE>{0x40, 0x80, 0xFF}));
    EXPECT_EQ(screen.Bgr(4, 2), (std::vector<BYTE>{0, 0, 0}));
    EXPECT_EQ(screen.Bgr(9, 4), (std::vector<BYTE>{0, 0, 0}));
    EXPECT_EQ(s.dib.Header().bmiHeader.biHeight, 3) << "the header's height is restored";
}
} // namespace

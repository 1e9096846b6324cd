#include "GdiObjects.h"
#include "WinGdi.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory context over a white surface, read back as COLORREFs.
class CCanvas : public CGdiTestSurface
{
  public:
    CCanvas(int width, int height) : CGdiTestSurface(width, height, 255), width(width), height(height) {}
    COLORREF At(int x, int y) const
    {
        const BYTE* p = CGdiTestSurface::At(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == c;
        return n;
    }
    std::vector<BYTE> Snapshot() const
    {
        return std::vector<BYTE>(pixels, pixels + size_t(width) * height * 4);
    }
    const int width, height;
};

// ---------------------------------------------------------------------------
// Lines

struct LineCase
{
    const char* name;
    POINT from, to;
};

class LineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(LineTest, DrawsFromTheStartUpToButNotTheEndPoint)
{
    const LineCase& c = GetParam();
    CCanvas canvas(20, 20);
    ASSERT_TRUE(MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr));
    ASSERT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
    EXPECT_EQ(canvas.At(c.from.x, c.from.y), kBlack);
    EXPECT_EQ(canvas.At(c.to.x, c.to.y), kWhite);
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(canvas.Count(kBlack), steps);
    // The current position moved to the end point.
    POINT previous;
    MoveToEx(canvas.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, c.to.x);
    EXPECT_EQ(previous.y, c.to.y);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    testing::Values(LineCase{"Rightwards", {2, 5}, {12, 5}}, LineCase{"Leftwards", {12, 5}, {2, 5}},
                    LineCase{"Down", {4, 1}, {4, 9}}, LineCase{"Up", {4, 9}, {4, 1}},
                    LineCase{"Diagonal", {1, 1}, {9, 9}}, LineCase{"Steep", {3, 2}, {6, 15}},
                    LineCase{"Shallow", {15, 3}, {1, 7}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(WinGdiDrawTest, PolylineJoinsItsPointsAndLeavesTheLastOut)
{
    CCanvas canvas(12, 12);
    const POINT points[] = {{1, 1}, {8, 1}, {8, 6}};
    ASSERT_TRUE(Polyline(canvas.dc, points, 3));
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    EXPECT_EQ(canvas.At(8, 1), kBlack); // the corner, drawn by the second stroke
    EXPECT_EQ(canvas.At(8, 5), kBlack);
    EXPECT_EQ(canvas.At(8, 6), kWhite);
    EXPECT_EQ(canvas.Count(kBlack), 7 + 5);
    EXPECT_FALSE(Polyline(canvas.dc, points, 1));
}

TEST(WinGdiDrawTest, PensHaveColourWidthAndANullStyle)
{
    CCanvas canvas(12, 12);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    MoveToEx(canvas.dc, 0, 2, nullptr);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(canvas.At(0, 2), RGB(255, 0, 0));
    // A selected pen cannot be deleted; once deselected it can.
    EXPECT_FALSE(DeleteObject(red));
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(NULL_PEN)), red);
    LineTo(canvas.dc, 5, 8);
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(CreatePen(3 /* dash-dot */, 1, 0), nullptr);
    LOGPEN log;
    // A wide pen stamps a square about each point; a vast one stays cheap.
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    SelectObject(canvas.dc, wide);
    MoveToEx(canvas.dc, 2, 9, nullptr);
    LineTo(canvas.dc, 8, 9);
    EXPECT_EQ(canvas.At(2, 8), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(7, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(5, 11), kWhite);
    HPEN vast = CreatePen(PS_SOLID, INT32_MAX, RGB(0, 255, 0));
    SelectObject(canvas.dc, vast);
    EXPECT_TRUE(LineTo(canvas.dc, 9, 9));
    EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 12, 12));
    EXPECT_EQ(canvas.At(11, 11), RGB(0, 255, 0));
    ASSERT_EQ(GetObject(vast, sizeof log, &log), int(sizeof log));
    EXPECT_EQ(log.lopnWidth.x, 65535);
    SelectObject(canvas.dc, old);
    DeleteObject(wide);
    DeleteObject(vast);
    ASSERT_EQ(GetObject(GetStockObject(WHITE_PEN), sizeof log, &log), int(sizeof log));
    EXPECT_EQ(log.lopnColor, kWhite);
}

// ---------------------------------------------------------------------------
// Drawing modes

TEST(WinGdiDrawTest, NotModeTwiceRestoresEveryPixel)
{
    CCanvas canvas(24, 24);
    // A pattern to invert: stripes of colours.
    for (int x = 0; x < 24; ++x)
    {
        HBRUSH b = CreateSolidBrush(RGB(x * 10, 255 - x * 7, (x * 37) & 255));
        const RECT r{x, 0, x + 1, 24};
        FillRect(canvas.dc, &r, b);
        DeleteObject(b);
    }
    const std::vector<BYTE> before = canvas.Snapshot();
    EXPECT_EQ(SetROP2(canvas.dc, R2_NOT), R2_COPYPEN);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    const auto frameAndLine = [&]
    {
        Rectangle(canvas.dc, 2, 3, 20, 18);
        Rectangle(canvas.dc, 5, 5, 6, 12); // one pixel wide
        MoveToEx(canvas.dc, 1, 22, nullptr);
        LineTo(canvas.dc, 22, 1);
    };
    frameAndLine();
    EXPECT_NE(canvas.Snapshot(), before);
    // One pass inverts: the frame's corner is the complement.
    const BYTE* p = canvas.CGdiTestSurface::At(2, 3);
    EXPECT_EQ(p[2], BYTE(255 - 20));
    frameAndLine();
    EXPECT_EQ(canvas.Snapshot(), before);
    EXPECT_EQ(SetROP2(canvas.dc, 0), 0); // not a mode
    EXPECT_EQ(GetROP2(canvas.dc), R2_NOT);
}

TEST(WinGdiDrawTest, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    CCanvas canvas(16, 16);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(canvas.dc, blue);
    ASSERT_TRUE(Rectangle(canvas.dc, 2, 2, 8, 7));
    EXPECT_EQ(canvas.At(2, 2), kBlack);
    EXPECT_EQ(canvas.At(7, 6), kBlack);
    EXPECT_EQ(canvas.At(8, 7), kWhite);
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Count(RGB(0, 0, 255)), 4 * 3);
    // Without a pen the figure is one pixel smaller each way.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 10, 10, 14, 14);
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(12, 12), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(13, 13), kWhite);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(WinGdiDrawTest, PixelsAndFillsOfBrushesAndSystemColours)
{
    CCanvas canvas(8, 8);
    EXPECT_EQ(SetPixel(canvas.dc, 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(canvas.dc, 8, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);

    // A system colour's index + 1 fills like its brush, whatever the mode.
    SetROP2(canvas.dc, R2_NOT);
    const RECT r{0, 0, 2, 2};
    ASSERT_TRUE(FillRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_BTNFACE));
    // The system colour brush follows the colour when it changes.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(GdiSetSysColor(COLOR_BTNFACE, RGB(10, 20, 30)));
    FillRect(canvas.dc, &r, face);
    EXPECT_EQ(canvas.At(0, 0), RGB(10, 20, 30));
    EXPECT_FALSE(DeleteObject(face) == FALSE); // stock: TRUE, no effect
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    GdiResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_FALSE(GdiSetSysColor(COLOR_MAX + 1, 0));
    EXPECT_EQ(GetSysColorBrush(-1), nullptr);

    // FrameRect draws one pixel inside the rectangle's edge.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT f{3, 3, 7, 7};
    FrameRect(canvas.dc, &f, red);
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 12);
    DeleteObject(red);
}

TEST(WinGdiDrawTest, FocusRectangleDotsTheEdgeAndUndoesItself)
{
    CCanvas canvas(12, 10);
    const std::vector<BYTE> before = canvas.Snapshot();
    const RECT r{1, 1, 9, 7};
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
    // Every second pixel of the edge is inverted, nothing inside or outside.
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    EXPECT_EQ(canvas.At(2, 1), kWhite);
    EXPECT_EQ(canvas.At(3, 1), kBlack);
    EXPECT_EQ(canvas.At(8, 6), kBlack); // the far corner, 8 + 6 even
    EXPECT_EQ(canvas.At(8, 5), kWhite);
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    const int dots = canvas.Count(kBlack);
    EXPECT_EQ(dots, (2 * 8 + 2 * 4) / 2);
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.Snapshot(), before);
}

// ---------------------------------------------------------------------------
// Clips and the viewport origin

TEST(WinGdiDrawTest, ClipListsConfineEveryPrimitive)
{
    CCanvas canvas(20, 20);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 2, 18, 18), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 6, 6, 10, 10), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 18);
    EXPECT_TRUE(PtVisible(canvas.dc, 5, 5));
    EXPECT_FALSE(PtVisible(canvas.dc, 7, 7));

    const RECT all{0, 0, 20, 20};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(1, 1), kWhite);   // outside
    EXPECT_EQ(canvas.At(2, 2), kBlack);   // inside
    EXPECT_EQ(canvas.At(7, 7), kWhite);   // the hole
    EXPECT_EQ(canvas.At(10, 10), kBlack); // the hole's far edge is out of it
    EXPECT_EQ(canvas.At(18, 18), kWhite);
    EXPECT_EQ(canvas.Count(kBlack), 16 * 16 - 4 * 4);

    // A line through the hole skips it; SetPixel answers CLR_INVALID there.
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    MoveToEx(canvas.dc, 0, 8, nullptr);
    LineTo(canvas.dc, 20, 8);
    EXPECT_EQ(canvas.At(4, 8), kWhite);
    EXPECT_EQ(canvas.At(12, 8), kWhite);
    EXPECT_EQ(SetPixel(canvas.dc, 8, 8, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 30, 30, 40, 40), NULLREGION);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), NULLREGION);
}

TEST(WinGdiDrawTest, TheViewportOriginMovesEveryPrimitiveAndClip)
{
    CCanvas canvas(20, 20);
    POINT previous{-1, -1};
    ASSERT_TRUE(SetViewportOrgEx(canvas.dc, -10, -5, &previous));
    EXPECT_EQ(previous.x, 0);
    OffsetViewportOrgEx(canvas.dc, 2, 0, &previous);
    EXPECT_EQ(previous.x, -10);
    POINT origin;
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, -8);
    EXPECT_EQ(origin.y, -5);
    // Logical (10, 6) is device (2, 1).
    const RECT r{10, 6, 12, 8};
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(2, 1), kBlack);
    EXPECT_EQ(canvas.At(3, 2), kBlack);
    EXPECT_EQ(canvas.Count(kBlack), 4);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 6), kBlack);
    SetPixel(canvas.dc, 20, 20, RGB(1, 1, 1));
    EXPECT_EQ(canvas.At(12, 15), RGB(1, 1, 1));
    MoveToEx(canvas.dc, 8, 15, nullptr);
    LineTo(canvas.dc, 8, 18);
    EXPECT_EQ(canvas.At(0, 10), kBlack);
    EXPECT_EQ(canvas.At(0, 13), kWhite);
    // Clip calls take logical coordinates and the clip box answers them.
    IntersectClipRect(canvas.dc, 8, 5, 18, 15);
    RECT box;
    GetClipBox(canvas.dc, &box);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 18);
    EXPECT_EQ(box.bottom, 15);
    POINT p{8, 5};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    DPtoLP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 8);
    // A window origin counts against the viewport origin.
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    SetWindowOrgEx(canvas.dc, 3, 3, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), canvas.At(0, 0));
}

// ---------------------------------------------------------------------------
// Pattern and bit-block transfers

TEST(WinGdiDrawTest, PatBltPaintsTheBrushInvertsAndRefusesOthers)
{
    CCanvas canvas(10, 10);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    SelectObject(canvas.dc, green);
    ASSERT_TRUE(PatBlt(canvas.dc, 1, 1, 3, 2, PATCOPY));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 200, 0));
    EXPECT_EQ(canvas.At(3, 2), RGB(0, 200, 0));
    EXPECT_EQ(canvas.At(4, 2), kWhite);
    EXPECT_EQ(canvas.Count(RGB(0, 200, 0)), 6);
    // Negative sizes reach left and up from the point.
    PatBlt(canvas.dc, 9, 9, -2, -2, BLACKNESS);
    EXPECT_EQ(canvas.At(7, 7), kBlack);
    EXPECT_EQ(canvas.At(8, 8), kBlack);
    EXPECT_EQ(canvas.At(9, 9), kWhite);
    PatBlt(canvas.dc, 0, 0, 2, 2, DSTINVERT);
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 55, 255));
    PatBlt(canvas.dc, 0, 0, 10, 10, PATINVERT);
    EXPECT_EQ(canvas.At(9, 9), RGB(255, 55, 255));
    // The hollow brush paints nothing.
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    const std::vector<BYTE> before = canvas.Snapshot();
    PatBlt(canvas.dc, 0, 0, 10, 10, PATCOPY);
    EXPECT_EQ(canvas.Snapshot(), before);
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 10, 10, SRCCOPY));
    DeleteObject(green);
}

TEST(WinGdiDrawTest, BitBltCopiesBetweenContextsThroughClipAndOrigins)
{
    CCanvas source(8, 8), target(12, 12);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(source.dc, x, y, RGB(x * 30, y * 30, 7));
    // The target's clip leaves out its column 5.
    ExcludeClipRect(target.dc, 5, 0, 6, 12);
    SetViewportOrgEx(source.dc, -1, -1, nullptr); // logical (2, 3) is device (1, 2)
    ASSERT_TRUE(BitBlt(target.dc, 3, 4, 4, 3, source.dc, 2, 3, SRCCOPY));
    EXPECT_EQ(target.At(3, 4), RGB(30, 60, 7));
    EXPECT_EQ(target.At(4, 5), RGB(60, 90, 7));
    EXPECT_EQ(target.At(5, 4), kWhite); // clipped out
    EXPECT_EQ(target.At(6, 6), RGB(120, 120, 7));
    EXPECT_EQ(target.At(7, 4), kWhite);
    EXPECT_EQ(target.At(3, 7), kWhite);
    // Source pixels beyond the source's edge are not drawn.
    BitBlt(target.dc, 8, 8, 6, 6, source.dc, 6, 6, SRCCOPY);
    EXPECT_EQ(target.At(8, 8), RGB(150, 150, 7)); // source device (5, 5)
    EXPECT_EQ(target.At(10, 10), RGB(210, 210, 7));
    EXPECT_EQ(target.At(11, 11), kWhite); // source device (8, 8) does not exist
    // SRCINVERT of a picture with itself is black.
    SetViewportOrgEx(source.dc, 0, 0, nullptr);
    BitBlt(source.dc, 0, 0, 8, 8, source.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(source.Count(kBlack), 64);
    EXPECT_FALSE(BitBlt(target.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(WinGdiDrawTest, BitBltWithinOneSurfaceCopiesAsIfThroughABuffer)
{
    CCanvas canvas(10, 1);
    for (int x = 0; x < 10; ++x)
        SetPixel(canvas.dc, x, 0, RGB(x, 0, 0));
    BitBlt(canvas.dc, 2, 0, 6, 1, canvas.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(canvas.At(x, 0), RGB(x - 2, 0, 0)) << x;
}

TEST(WinGdiDrawTest, MonochromeSourcesTakeTheTargetsTextAndBackgroundColours)
{
    CCanvas target(8, 1);
    HDC mono = CreateCompatibleDC(nullptr);
    const BYTE row[2] = {0xA0, 0}; // 1 0 1 0 0 0 0 0
    HBITMAP bitmap = CreateBitmap(8, 1, 1, 1, row);
    HGDIOBJ old = SelectObject(mono, bitmap);
    SetTextColor(target.dc, RGB(255, 0, 0));
    SetBkColor(target.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(target.dc, 0, 0, 8, 1, mono, 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.At(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.At(3, 0), RGB(255, 0, 0));
    SelectObject(mono, old);
    DeleteObject(bitmap);
    DeleteDC(mono);
}

TEST(WinGdiDrawTest, ExtremeCoordinatesStayCheapAndInsideTheSurface)
{
    CCanvas canvas(16, 16);
    constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
    // A line of four billion steps through the canvas draws its few pixels.
    MoveToEx(canvas.dc, kMin, kMin, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc, kMax, kMax));
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    EXPECT_EQ(canvas.Count(kBlack), 16);
    MoveToEx(canvas.dc, kMin, 3, nullptr);
    LineTo(canvas.dc, kMax, 3);
    EXPECT_EQ(canvas.At(15, 3), kBlack);
    const RECT huge{kMin, kMin, kMax, kMax};
    EXPECT_TRUE(DrawFocusRect(canvas.dc, &huge));
    EXPECT_TRUE(FillRect(canvas.dc, &huge, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
    EXPECT_EQ(canvas.Count(RGB(128, 128, 128)), 256);
    EXPECT_TRUE(Rectangle(canvas.dc, kMin, kMin, kMax, kMax));
    EXPECT_TRUE(PatBlt(canvas.dc, kMax, kMax, kMax, kMax, PATCOPY));
    EXPECT_TRUE(BitBlt(canvas.dc, kMin, kMin, kMax, kMax, canvas.dc, kMax, kMax, SRCCOPY));
    EXPECT_TRUE(TextOutA(canvas.dc, kMax, kMax, "far away", 8));
    EXPECT_TRUE(TextOutA(canvas.dc, kMin, kMin, "far away", 8));
    RECT text = huge;
    EXPECT_GT(DrawTextA(canvas.dc, "centred\nfar", -1, &text, DT_CENTER), 0);
    // Origins at the edge of the range clamp instead of wrapping.
    SetViewportOrgEx(canvas.dc, kMax, kMax, nullptr);
    EXPECT_EQ(SetPixel(canvas.dc, kMax, kMax, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), CLR_INVALID);
}

// ---------------------------------------------------------------------------
// Surface contexts of the window system

TEST(WinGdiSurfaceTest, DrawsOnlyIntoTheVisibleRectanglesAndReportsWhatItTouched)
{
    std::vector<BYTE> pixels(30 * 20 * 4, 255);
    gdi::CSurface surface{pixels.data(), 30 * 4, 30, 20};
    std::vector<RECT> touched;
    // The window's client area starts at (5, 4); two overlapping visible parts.
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{5, 4}, {RECT{5, 4, 15, 14}, RECT{10, 4, 25, 9}},
                                  [&](const RECT& r) { touched.push_back(r); });
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);

    const RECT all{-10, -10, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const auto at = [&](int x, int y) { return pixels[(size_t(y) * 30 + x) * 4]; };
    EXPECT_EQ(at(5, 4), 0);
    EXPECT_EQ(at(14, 13), 0);
    EXPECT_EQ(at(20, 8), 0);
    EXPECT_EQ(at(20, 9), 255);
    EXPECT_EQ(at(4, 4), 255);
    EXPECT_EQ(at(25, 4), 255);
    int area = 0;
    for (const RECT& r : touched)
        area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(area, 10 * 10 + 10 * 5); // each pixel once, in surface coordinates
    for (const RECT& r : touched)
        EXPECT_TRUE(r.left >= 5 && r.top >= 4 && r.right <= 25 && r.bottom <= 14);

    // Device (0, 0) is the window's origin: a pixel lands at (5 + 2, 4 + 3).
    touched.clear();
    SetPixel(dc, 2, 3, RGB(1, 2, 3));
    EXPECT_EQ(at(7, 7), 3);
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0].left, 7);
    EXPECT_EQ(touched[0].top, 7);

    // Narrowed to an update rectangle, the clip starts there.
    ASSERT_TRUE(gdi::RestrictSurfaceDC(dc, {RECT{0, 0, 8, 8}}));
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_TRUE(gdi::ReleaseSurfaceDC(dc));
    EXPECT_FALSE(gdi::ReleaseSurfaceDC(dc));
    EXPECT_EQ(gdi::CreateSurfaceDC(gdi::CSurface{}, POINT{0, 0}, {}, nullptr), nullptr);
}

TEST(WinGdiSurfaceTest, PlainSurfaceFillsAndCopiesStayInBounds)
{
    std::vector<BYTE> pixels(6 * 4 * 4, 0);
    gdi::CSurface surface{pixels.data(), 6 * 4, 6, 4};
    gdi::FillSurfaceRect(surface, RECT{-2, -2, 2, 2}, RGB(10, 20, 30));
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[2], 10);
    EXPECT_EQ(pixels[(1 * 6 + 2) * 4], 0);
    // Copy the top-left 2 x 2 one to the right and down, overlapping itself.
    gdi::CopySurfaceRect(surface, POINT{1, 1}, surface, RECT{0, 0, 2, 2});
    EXPECT_EQ(pixels[(2 * 6 + 2) * 4], 30);
    EXPECT_EQ(pixels[(1 * 6 + 1) * 4], 30);
    gdi::CopySurfaceRect(surface, POINT{5, 3}, surface, RECT{0, 0, 4, 4}); // mostly outside
    EXPECT_EQ(pixels[(3 * 6 + 5) * 4], 30);
    EXPECT_EQ(gdi::GetScreenSize().cx, 1920);
    EXPECT_EQ(gdi::GetScreenSize().cy, 1080);
}

TEST(WinGdiObjectsTest, StockObjectsAndSelectionAnswerThePreviousObject)
{
    CCanvas canvas(2, 2);
    for (int index :
         {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, DEFAULT_GUI_FONT, SYSTEM_FONT})
    {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_NE(GetObjectType(object), 0u) << index;
    }
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), DWORD(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    LOGBRUSH hollow{BS_HOLLOW, RGB(192, 192, 192), 4};
    HBRUSH brush = CreateBrushIndirect(&hollow);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
    LOGBRUSH read;
    ASSERT_EQ(GetObject(brush, sizeof read, &read), int(sizeof read));
    EXPECT_EQ(read.lbStyle, UINT(BS_HOLLOW));
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(canvas.dc, brush), nullptr);
    LOGBRUSH hatched{2 /* hatched */, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&hatched), nullptr);
}
} // namespace

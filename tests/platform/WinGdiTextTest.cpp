#include "WinGdi.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The skinned controls' font: "Verdana", character height 11.
HFONT MakeVerdana11(LONG weight = FW_NORMAL, LONG escapement = 0, BOOL underline = FALSE)
{
    return CreateFontA(-11, 0, escapement, escapement, weight, FALSE, underline, FALSE, ANSI_CHARSET,
                       OUT_STRING_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       "Verdana");
}

// A white memory surface with a font selected.
class CTextCanvas : public CGdiTestSurface
{
  public:
    CTextCanvas(int width, int height, HFONT font)
        : CGdiTestSurface(width, height, 255), width(width), height(height), m_font(font)
    {
        m_old = SelectObject(dc, font);
    }
    ~CTextCanvas()
    {
        SelectObject(dc, m_old);
        DeleteObject(m_font);
    }
    BYTE Blue(int x, int y) const { return At(x, y)[0]; }
    // The box around every pixel that is no longer white; empty when none.
    RECT Inked() const
    {
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Blue(x, y) != 255)
                    r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                             std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
        return r.right > r.left ? r : RECT{0, 0, 0, 0};
    }
    int InkedCount() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += Blue(x, y) != 255;
        return n;
    }
    const int width, height;

  private:
    HFONT m_font;
    HGDIOBJ m_old;
};

SIZE Extent(HDC dc, const char* text)
{
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size));
    return size;
}

TEST(WinGdiTextTest, VerdanaOfHeightMinus11HasCharacterHeight11)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    TEXTMETRICW wide;
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &wide));
    EXPECT_EQ(wide.tmHeight, tm.tmHeight);
    // The extent's height is the cell's.
    EXPECT_EQ(Extent(canvas.dc, "Hello").cy, tm.tmHeight);
}

struct HeightCase
{
    const char* name;
    LONG height;
    LONG weight;
    LONG cell; // expected tmHeight, or 0 for "character height is -height"
};

class FontHeightTest : public testing::TestWithParam<HeightCase>
{
};

TEST_P(FontHeightTest, NegativeHeightsAreCharacterHeightsPositiveOnesCellHeights)
{
    const HeightCase& c = GetParam();
    HFONT font = CreateFontA(c.height, 0, 0, 0, c.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS,
                             "Microsoft Sans Serif");
    CTextCanvas canvas(4, 4, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    if (c.cell != 0)
        EXPECT_EQ(tm.tmHeight, c.cell);
    else
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    EXPECT_EQ(tm.tmWeight, c.weight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, FontHeightTest,
    testing::Values(HeightCase{"Minus8", -8, FW_NORMAL, 0}, HeightCase{"Minus13Bold", -13, FW_BOLD, 0},
                    HeightCase{"Minus40", -40, FW_NORMAL, 0}, HeightCase{"Cell24", 24, FW_NORMAL, 24},
                    HeightCase{"Cell20Bold", 20, FW_SEMIBOLD, 20},
                    HeightCase{"DefaultCell16", 0, FW_NORMAL, 16}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

TEST(WinGdiTextTest, ExtentsAddUpCharacterByCharacter)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    for (const char* text : {"Radius", "Edge sharpness", "WAVE", "1.25", "i l j", "Noise level (%)"})
    {
        LONG sum = 0;
        for (const char* p = text; *p; ++p)
        {
            const char one[2] = {*p, 0};
            sum += Extent(canvas.dc, one).cx;
        }
        EXPECT_EQ(Extent(canvas.dc, text).cx, sum) << text;
    }
    // The wide and the 8-bit (UTF-8) forms measure alike.
    SIZE wide;
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, L"Gr\u00f6\u00dfe", 5, &wide));
    EXPECT_EQ(Extent(canvas.dc, "Gr\xc3\xb6\xc3\x9f"
                                "e")
                  .cx,
              wide.cx);
    EXPECT_EQ(Extent(canvas.dc, "").cx, 0);
    // Bold is wider.
    CTextCanvas bold(4, 4, MakeVerdana11(FW_BOLD));
    EXPECT_GT(Extent(bold.dc, "Radius").cx, Extent(canvas.dc, "Radius").cx);
}

TEST(WinGdiTextTest, CalcRectOfThreeLinesIsThreeLineHeightsByTheWidest)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    const LONG widest = Extent(canvas.dc, "a much longer middle line").cx;
    for (const char* text :
         {"first\na much longer middle line\nlast", "first\r\na much longer middle line\r\nlast",
          "first\ra much longer middle line\rlast"})
    {
        RECT r{5, 7, 5, 7};
        const int height =
            DrawTextA(canvas.dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER);
        EXPECT_EQ(height, 3 * tm.tmHeight);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.right, 5 + widest);
        EXPECT_EQ(r.bottom, 7 + 3 * tm.tmHeight);
    }
    // Measuring draws nothing; a single line keeps the breaks out.
    EXPECT_EQ(canvas.InkedCount(), 0);
    RECT r{0, 0, 0, 0};
    EXPECT_EQ(DrawTextW(canvas.dc, L"one\ntwo", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.right, Extent(canvas.dc, "onetwo").cx);
    // A width does not break lines without DT_WORDBREAK.
    r = RECT{0, 0, 10, 0};
    DrawTextA(canvas.dc, "several words here", -1, &r, DT_CALCRECT);
    EXPECT_EQ(r.bottom, tm.tmHeight);
}

TEST(WinGdiTextTest, WordBreaksKeepLinesInsideTheWidth)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    const LONG width = Extent(canvas.dc, "alpha beta").cx;
    RECT r{0, 0, width, 0};
    EXPECT_EQ(DrawTextA(canvas.dc, "alpha beta gam", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_EQ(r.right, width);
    r = RECT{0, 0, width, 0};
    EXPECT_EQ(DrawTextA(canvas.dc, "alpha beta alpha beta alpha", -1, &r, DT_CALCRECT | DT_WORDBREAK),
              3 * tm.tmHeight);
    EXPECT_LE(r.right, width);
    // A word wider than the rectangle stays whole on its own line.
    r = RECT{0, 0, 5, 0};
    DrawTextA(canvas.dc, "unbreakable", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.bottom, tm.tmHeight);
    EXPECT_EQ(r.right, Extent(canvas.dc, "unbreakable").cx);
}

TEST(WinGdiTextTest, TabsExpandToStopsAndEllipsesCutLongLines)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    const LONG stop = 8 * tm.tmAveCharWidth;
    RECT r{0, 0, 0, 0};
    DrawTextA(canvas.dc, "a\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
    EXPECT_EQ(r.right, stop + Extent(canvas.dc, "b").cx);
    r = RECT{0, 0, 0, 0};
    DrawTextA(canvas.dc, "\t\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
    EXPECT_EQ(r.right, 2 * stop + Extent(canvas.dc, "b").cx);
    // A line too wide for its rectangle ends in "..." inside it.
    const LONG width = Extent(canvas.dc, "Preset na...").cx;
    r = RECT{0, 0, width, 0};
    DrawTextA(canvas.dc, "Preset name that is long", -1, &r, DT_CALCRECT | DT_END_ELLIPSIS | DT_SINGLELINE);
    EXPECT_LE(r.right, width);
    EXPECT_EQ(r.right, width);
    r = RECT{0, 0, 200, 0};
    DrawTextA(canvas.dc, "Short", -1, &r, DT_CALCRECT | DT_END_ELLIPSIS | DT_SINGLELINE);
    EXPECT_EQ(r.right, Extent(canvas.dc, "Short").cx);
}

TEST(WinGdiTextTest, PrefixesUnderlineUnlessDtNoPrefix)
{
    CTextCanvas canvas(4, 4, MakeVerdana11());
    RECT prefixed{0, 0, 0, 0}, plain{0, 0, 0, 0};
    DrawTextA(canvas.dc, "&File && more", -1, &prefixed, DT_CALCRECT);
    EXPECT_EQ(prefixed.right, Extent(canvas.dc, "File & more").cx);
    DrawTextA(canvas.dc, "&File", -1, &plain, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(plain.right, Extent(canvas.dc, "&File").cx);

    // Drawn, the marked "F" gets a line under it that "File" without the
    // prefix lacks.
    CTextCanvas a(40, 16, MakeVerdana11()), b(40, 16, MakeVerdana11());
    RECT box{0, 0, 40, 16};
    DrawTextA(a.dc, "&File", -1, &box, DT_LEFT);
    DrawTextA(b.dc, "File", -1, &box, DT_LEFT);
    EXPECT_GT(a.InkedCount(), b.InkedCount());
    RECT inkA = a.Inked(), inkB = b.Inked();
    EXPECT_GE(inkA.bottom, inkB.bottom);
}

TEST(WinGdiTextTest, VerticalCentringActsOnlyOnSingleLines)
{
    TEXTMETRICA tm;
    {
        CTextCanvas probe(4, 4, MakeVerdana11());
        GetTextMetricsA(probe.dc, &tm);
    }
    CTextCanvas single(60, 40, MakeVerdana11()), multi(60, 40, MakeVerdana11());
    RECT box{0, 0, 60, 40};
    const int h1 = DrawTextA(single.dc, "Mid", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    const int h2 = DrawTextA(multi.dc, "Mid", -1, &box, DT_VCENTER | DT_CENTER);
    EXPECT_EQ(h1, (40 - tm.tmHeight) / 2 + tm.tmHeight);
    EXPECT_EQ(h2, tm.tmHeight);
    const RECT s = single.Inked(), m = multi.Inked();
    EXPECT_EQ(s.top - m.top, (40 - tm.tmHeight) / 2);
    // Centred across: the ink sits about the middle.
    EXPECT_NEAR((s.left + s.right) / 2.0, 30.0, 2.0);
    EXPECT_EQ(s.left, m.left);
    // Right alignment puts the line against the right edge.
    CTextCanvas right(60, 20, MakeVerdana11());
    RECT rbox{0, 0, 60, 20};
    DrawTextA(right.dc, "Mid", -1, &rbox, DT_RIGHT | DT_SINGLELINE);
    EXPECT_GE(right.Inked().right, 58);
}

TEST(WinGdiTextTest, RenderedStringMatchesItsPinnedPixels)
{
    CTextCanvas canvas(40, 20, MakeVerdana11());
    SetBkMode(canvas.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(canvas.dc, 2, 2, L"Ag", 2));
    // Anti-aliased black over white: full ink, partial ink and none.
    EXPECT_EQ(canvas.Blue(3, 10), 58);
    EXPECT_EQ(canvas.Blue(5, 5), 80);
    EXPECT_EQ(canvas.Blue(10, 12), 255);
    EXPECT_EQ(canvas.At(11, 8)[1], 78);
    const RECT ink = canvas.Inked();
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 16);
    EXPECT_EQ(ink.bottom, 14);
}

TEST(WinGdiTextTest, ColoursAndBackgroundModes)
{
    CTextCanvas opaque(30, 16, MakeVerdana11()), clear(30, 16, MakeVerdana11());
    SetTextColor(opaque.dc, RGB(255, 0, 0));
    EXPECT_EQ(SetBkColor(opaque.dc, RGB(0, 255, 0)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(opaque.dc), OPAQUE);
    TextOutA(opaque.dc, 0, 0, "ab", 2);
    const SIZE size = Extent(opaque.dc, "ab");
    // The opaque cell is the background colour where no glyph covers it.
    EXPECT_EQ(opaque.At(0, 0)[1], 255);
    EXPECT_EQ(opaque.At(0, 0)[2], 0);
    EXPECT_EQ(opaque.At(size.cx - 1, size.cy - 1)[1], 255);
    EXPECT_EQ(opaque.At(size.cx - 1, size.cy - 1)[0], 0);
    EXPECT_EQ(opaque.At(size.cx, 0)[0], 255); // outside the cell: white
    // Red ink appears only as red.
    bool red = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x)
            red |= opaque.At(x, y)[2] == 255 && opaque.At(x, y)[0] == 0;
    EXPECT_TRUE(red);
    EXPECT_EQ(SetBkMode(clear.dc, TRANSPARENT), OPAQUE);
    TextOutA(clear.dc, 0, 0, "ab", 2);
    EXPECT_EQ(clear.Blue(0, 0), 255);
    EXPECT_LT(clear.InkedCount(), opaque.InkedCount());
}

TEST(WinGdiTextTest, UpwardTextRunsFromTheBaselinePointUp)
{
    CTextCanvas across(40, 40, MakeVerdana11()), up(40, 40, MakeVerdana11(FW_NORMAL, 900));
    SetBkMode(across.dc, TRANSPARENT);
    SetBkMode(up.dc, TRANSPARENT);
    TextOutA(across.dc, 5, 5, "Caption", 7);
    TextOutA(up.dc, 5, 35, "Caption", 7);
    const RECT a = across.Inked(), u = up.Inked();
    // The same ink, turned a quarter to the left.
    EXPECT_EQ(u.right - u.left, a.bottom - a.top);
    EXPECT_EQ(u.bottom - u.top, a.right - a.left);
    EXPECT_EQ(u.bottom, 35 - (a.left - 5));
    EXPECT_EQ(across.InkedCount(), up.InkedCount());
    // Its extent is measured along the text, as for the level font.
    EXPECT_EQ(Extent(up.dc, "Caption").cx, Extent(across.dc, "Caption").cx);
}

TEST(WinGdiTextTest, ClippingAndTextOutOfFontsFromLogFont)
{
    // A font made from another's LOGFONT with the underline flag, the way
    // a link font is made.
    HFONT base = MakeVerdana11();
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(base, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, "Verdana");
    lf.lfUnderline = TRUE;
    HFONT link = CreateFontIndirectA(&lf);
    DeleteObject(base);
    CTextCanvas canvas(40, 16, link);
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_TRUE(tm.tmUnderlined);
    SetBkMode(canvas.dc, TRANSPARENT);
    // Without DT_NOCLIP the text stays in its rectangle.
    RECT box{0, 0, 10, 16};
    DrawTextA(canvas.dc, "WWWW", -1, &box, DT_LEFT | DT_SINGLELINE);
    EXPECT_LE(canvas.Inked().right, 10);
    // The underline runs under the whole extent.
    CTextCanvas wide(40, 16, CreateFontIndirectA(&lf));
    SetBkMode(wide.dc, TRANSPARENT);
    TextOutA(wide.dc, 0, 0, "ab", 2);
    const SIZE size = Extent(wide.dc, "ab");
    int row = -1;
    for (int y = 0; y < 16 && row < 0; ++y)
    {
        bool full = true;
        for (int x = 0; x < size.cx; ++x)
            full &= wide.Blue(x, y) == 0;
        if (full)
            row = y;
    }
    EXPECT_GT(row, tm.tmAscent - 1);
    EXPECT_LT(row, tm.tmHeight);
}

TEST(WinGdiTextTest, DefaultGuiFontAndBadArguments)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "abc", 3, &size));
    EXPECT_FALSE(TextOutW(dc, 0, 0, nullptr, 3));
    EXPECT_EQ(DrawTextA(dc, "x", 1, nullptr, 0), 0);
    // A 1 x 1 monochrome bitmap cannot be drawn into.
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
    DeleteDC(dc);
}
} // namespace

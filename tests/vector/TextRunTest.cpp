#include "GlyphProvider.h"
#include "Path.h"
#include "RasterCanvas.h"
#include "TestTextPaths.h"
#include "support/BoxGlyphs.h"
#include "TextRun.h"
#include "WinGdi.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using vectortest::CBoxGlyphs;

namespace
{
constexpr PixelFormat kGray8{5};

struct TextFixture : testing::Test
{
    void SetUp() override
    {
        canvas.reset(CreateRasterCanvas(kGray8));
        ASSERT_EQ(canvas->SetDeviceRect(0, 0, 40, 20, 1.0), 0);
        canvas->SetStrokeRenderer(nullptr);
        font = new CBoxGlyphs;
        canvas->SetFont(font);
        CRefObject::Release(font);
        canvas->SetTextPosition(2, 10);
    }
    bool Draw(const char* text)
    {
        cursor.kind = TEXT_KIND_CODE_PAGE;
        cursor.text = text;
        cursor.current = text;
        cursor.length = -1;
        return canvas->DrawText(&cursor);
    }
    int CountSet()
    {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (BYTE b : painttest::RowBytes(canvas->GetImage(), y))
                n += b >= 128;
        return n;
    }
    BYTE Gray(int x, int y) { return painttest::PixelAt(canvas->GetImage(), x, y)[0]; }
    CPointD Position()
    {
        CPointD p;
        canvas->GetTextPosition(&p);
        return p;
    }

    std::unique_ptr<CRasterCanvas> canvas;
    CBoxGlyphs* font = nullptr;
    CTextCursor cursor;
};
} // namespace

TEST_F(TextFixture, OutlinesAreDrawnAtThePenWhichAdvances)
{
    ASSERT_TRUE(Draw("AB"));
    EXPECT_EQ(font->chars, (std::vector<uint16_t>{'A', 'B'}));
    EXPECT_EQ(font->outlines, 2);
    EXPECT_TRUE(font->maskBits.empty());
    EXPECT_EQ(CountSet(), 2 * 6 * 8);
    EXPECT_EQ(Gray(2, 2), 255);
    EXPECT_EQ(Gray(7, 9), 255);
    EXPECT_EQ(Gray(8, 9), 0);
    EXPECT_EQ(Gray(10, 2), 255);
    EXPECT_EQ(Position().x, 18);
    EXPECT_EQ(Position().y, 10);
    // The code page chosen from the font is reset after the call.
    EXPECT_EQ(cursor.codePage, 0u);
    EXPECT_EQ(font->deviceScale, 1.0);
}

TEST_F(TextFixture, TheTextScaleMultipliesThePenAdvance)
{
    canvas->SetTextScale(1.5);
    ASSERT_TRUE(Draw("A B"));
    EXPECT_EQ(Position().x, 2 + 3 * 8 * 1.5);
    EXPECT_EQ(CountSet(), 2 * 6 * 8);
}

TEST_F(TextFixture, LevelOneDrawsOneBitMasksAtThePen)
{
    canvas->SetSubsampleLevel(1);
    ASSERT_TRUE(canvas->UseGlyphMasks());
    ASSERT_TRUE(Draw("A B"));
    // The blank glyph renders no mask.
    EXPECT_EQ(font->maskBits, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(font->outlines, 0);
    EXPECT_EQ(CountSet(), 2 * 6 * 8);
    EXPECT_EQ(Gray(2, 2), 255);
    EXPECT_EQ(Gray(18, 9), 255);
    EXPECT_EQ(Gray(24, 9), 0);
    EXPECT_EQ(Position().x, 26);
}

TEST_F(TextFixture, AMaskOverTheLimitIsDrawnAsAnOutline)
{
    canvas->SetSubsampleLevel(1);
    canvas->SetGlyphMaskLimits(1, 5);
    ASSERT_TRUE(Draw("A"));
    EXPECT_TRUE(font->maskBits.empty());
    EXPECT_EQ(font->outlines, 1);
    canvas->SetGlyphMaskLimits(1, 6);
    ASSERT_TRUE(Draw("A"));
    EXPECT_EQ(font->maskBits, (std::vector<int32_t>{1}));
}

TEST_F(TextFixture, FailuresEndTheTextAndKeepTheFillRule)
{
    canvas->SetFillRule(1);
    font->failOutline = true;
    EXPECT_FALSE(Draw("AB"));
    EXPECT_EQ(canvas->GetFillRule(), 1);
    EXPECT_EQ(Position().x, 2);

    font->failOutline = false;
    font->missing = 'B';
    EXPECT_FALSE(Draw("ABC"));
    EXPECT_EQ(CountSet(), 6 * 8);
    // The characters before keep their advances.
    EXPECT_EQ(Position().x, 10);
}

TEST_F(TextFixture, WithoutProviderOrPainter)
{
    canvas->SetFont(nullptr);
    EXPECT_TRUE(Draw("AB"));
    EXPECT_EQ(CountSet(), 0);

    CCanvasTextState state;
    CRenderSettings settings;
    std::unique_ptr<CTextRun> run(CTextRun::Create(&settings, &state.font, nullptr));
    ASSERT_NE(run, nullptr);
    cursor.text = "A";
    cursor.current = cursor.text;
    EXPECT_FALSE(run->Draw(&cursor));
    run->SetPainter(canvas.get());
    EXPECT_TRUE(run->Draw(&cursor));
}

TEST_F(TextFixture, ADeviceScaleFromTheZoom)
{
    canvas->SetDeviceRect(0, 0, 20, 10, 2.0);
    canvas->SetTextPosition(1, 5);
    ASSERT_TRUE(Draw("A"));
    EXPECT_EQ(font->deviceScale, 2.0);
    // The box lands at twice the size: 12 x 16 pixels from (2, -6)... to 10.
    EXPECT_EQ(Gray(2, 0), 255);
    EXPECT_EQ(Gray(13, 9), 255);
    EXPECT_EQ(Gray(14, 9), 0);
    EXPECT_EQ(Position().x, 9);
}

namespace
{
struct PathTextCase
{
    const char* name;
    double angle;   // of the straight text path, through (20, 2) when upright
    bool warped;    // the glyphs bent onto the path rather than placed rigidly
    RECT glyphs[2]; // where the two box glyphs land
};

class TextOnPath : public TextFixture, public testing::WithParamInterface<PathTextCase>
{
};
} // namespace

// The pen (2, 10) lays "AB" along the path from distance 2, each glyph
// centred on its advance and lifted by the pen's y along the normal.
TEST_P(TextOnPath, LaysTheCharactersAlongThePath)
{
    const PathTextCase& c = GetParam();
    const CPointD origin = c.angle == 0 ? CPointD{0, 0} : CPointD{20, 2};
    vectortest::CStraightTextPath* path = new vectortest::CStraightTextPath(origin, c.angle);
    canvas->SetTextStyle(path, c.warped ? 1 : 0, nullptr);
    CRefObject::Release(path);
    ASSERT_TRUE(Draw("AB"));
    int inside = 0;
    for (const RECT& g : c.glyphs)
    {
        // (The rigid placement turns by a hair: its rotation's constant is
        // not quite a right angle.)
        EXPECT_GE(Gray(int(g.left), int(g.top)), 128) << g.left << ", " << g.top;
        EXPECT_GE(Gray(int(g.right - 1), int(g.bottom - 1)), 128) << g.right << ", " << g.bottom;
        inside += (g.right - g.left) * (g.bottom - g.top);
    }
    EXPECT_EQ(CountSet(), inside);
    EXPECT_EQ(CountSet(), 2 * 6 * 8);
    // The pen moves along the text by the advances.
    EXPECT_EQ(Position().x, 18);
    EXPECT_EQ(Position().y, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TextOnPath,
    testing::Values(PathTextCase{"RigidAlongALine", 0.0, false, {{2, 2, 8, 10}, {10, 2, 16, 10}}},
                    PathTextCase{"WarpedAlongALine", 0.0, true, {{2, 2, 8, 10}, {10, 2, 16, 10}}},
                    PathTextCase{"RigidDownwards", M_PI / 2, false, {{10, 4, 18, 10}, {10, 12, 18, 18}}},
                    PathTextCase{"WarpedDownwards", M_PI / 2, true, {{10, 4, 18, 10}, {10, 12, 18, 18}}}),
    [](const testing::TestParamInfo<PathTextCase>& info) { return info.param.name; });

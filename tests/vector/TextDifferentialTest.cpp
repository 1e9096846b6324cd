// Text drawn by the canvas against FreeType's own unhinted rendering of
// DejaVu Sans at 48 pixels.
//
// As outlines (subsample level 8): each glyph's summed coverage lies within
// 5% of FreeType's and its inked box within a pixel of FreeType's. As masks
// (level 1, or a font that prefers masks) the pixels are exactly FreeType's
// 1-bit or 8-bit renderings, each placed at its pen position rounded. Under
// a rotation, masks (rendered by FreeType under the text's matrix) and
// outlines (rasterized by the layer) land on the same pixels.
#include "RasterCanvas.h"
#include "TextCursor.h"
#include "support/FreeTypeGlyphs.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using vectortest::CFreeTypeGlyphs;
using vectortest::CGlyphBitmap;

namespace
{
constexpr double kEm = 48;
constexpr int kWidth = 340;
constexpr int kHeight = 130;
constexpr double kPenX = 10.25;
constexpr double kBaseline = 90;
const char* const kText = "Agile 0123";

// Gray pixels of a canvas-sized picture.
using CPicture = std::vector<int>;

struct CBox
{
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -(1 << 30);
    int bottom = -(1 << 30);
};

CBox InkBox(const CPicture& picture)
{
    CBox box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (picture[size_t(y) * kWidth + size_t(x)] != 0)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

long Sum(const CPicture& picture)
{
    long sum = 0;
    for (int v : picture)
        sum += v;
    return sum;
}

// Puts the bitmap with its top-left at (x, y); the pixels it covers must
// be empty.
void Place(CPicture* picture, const CGlyphBitmap& bitmap, int x, int y)
{
    for (int r = 0; r < bitmap.height; ++r)
        for (int c = 0; c < bitmap.width; ++c)
        {
            const int px = x + c;
            const int py = y + r;
            ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
            const BYTE v = bitmap.coverage[size_t(r) * size_t(bitmap.width) + size_t(c)];
            if (v == 0)
                continue;
            int& at = (*picture)[size_t(py) * kWidth + size_t(px)];
            ASSERT_EQ(at, 0) << "glyphs overlap at " << px << ", " << py;
            at = v;
        }
}

struct Released
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};

class TextDifferential : public testing::Test
{
  protected:
    void SetUp() override
    {
        font.reset(CFreeTypeGlyphs::Create(kEm));
        ASSERT_NE(font, nullptr) << "DejaVu Sans could not be opened";
    }

    // DrawText of the whole text on a new gray canvas (white fill, no
    // stroke) at the subsample level under the user matrix; the picture
    // drawn.
    CPicture Draw(int level, const CMatrix3* user = nullptr)
    {
        std::unique_ptr<CRasterCanvas> canvas(CreateRasterCanvas(PixelFormat(5)));
        EXPECT_EQ(canvas->SetDeviceRect(0, 0, kWidth, kHeight, 1.0), 0);
        canvas->SetStrokeRenderer(nullptr);
        canvas->SetSubsampleLevel(level);
        canvas->SetFont(font.get());
        canvas->SetUserMatrix(user);
        canvas->SetTextPosition(kPenX, kBaseline);
        CTextCursor cursor;
        cursor.kind = TEXT_KIND_CODE_PAGE;
        cursor.text = kText;
        cursor.current = kText;
        EXPECT_TRUE(canvas->DrawText(&cursor));
        CPointD end;
        canvas->GetTextPosition(&end);
        EXPECT_NEAR(end.x, PenAt(std::strlen(kText)), 1e-9);
        EXPECT_EQ(end.y, kBaseline);
        CPicture picture(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
        {
            const std::vector<BYTE> row = painttest::RowBytes(canvas->GetImage(), y);
            std::copy(row.begin(), row.end(), picture.begin() + ptrdiff_t(y) * kWidth);
        }
        return picture;
    }

    // The pen's x before the character of the index: the sum of the
    // unhinted advances before it.
    double PenAt(size_t index)
    {
        double x = kPenX;
        for (size_t i = 0; i < index; ++i)
        {
            const CGlyphRecord* record = nullptr;
            EXPECT_TRUE(font->GetGlyph(BYTE(kText[i]), &record));
            x += record != nullptr ? record->values[4] : 0.0;
        }
        return x;
    }

    std::unique_ptr<CFreeTypeGlyphs, Released> font;
};
} // namespace

TEST_F(TextDifferential, OutlinesMatchFreeTypesUnhintedRenderingGlyphByGlyph)
{
    long drawnTotal = 0;
    long expectedTotal = 0;
    for (size_t i = 0; kText[i] != 0; ++i)
    {
        const uint16_t c = BYTE(kText[i]);
        if (font->IsBlankGlyph(c))
            continue;
        SCOPED_TRACE(std::string("glyph '") + kText[i] + "'");
        // The whole text is drawn; only this glyph has an outline.
        font->onlyOutline = c;
        const CPicture drawn = Draw(8);
        const double pen = PenAt(i);
        const double whole = std::floor(pen);
        CGlyphBitmap bitmap;
        ASSERT_TRUE(font->RenderReference(c, pen - whole, 0, false, &bitmap));
        CPicture expected(drawn.size());
        Place(&expected, bitmap, int(whole) + bitmap.left, int(kBaseline) - bitmap.top);

        const long drawnSum = Sum(drawn);
        const long expectedSum = Sum(expected);
        ASSERT_GT(expectedSum, 255 * 50);
        EXPECT_NEAR(double(drawnSum), double(expectedSum), 0.05 * expectedSum);
        const CBox a = InkBox(drawn);
        const CBox b = InkBox(expected);
        EXPECT_LE(std::abs(a.left - b.left), 1);
        EXPECT_LE(std::abs(a.top - b.top), 1);
        EXPECT_LE(std::abs(a.right - b.right), 1);
        EXPECT_LE(std::abs(a.bottom - b.bottom), 1);
        drawnTotal += drawnSum;
        expectedTotal += expectedSum;
    }
    // All outlines at once cover what the glyphs covered one by one.
    font->onlyOutline = 0;
    const long all = Sum(Draw(8));
    EXPECT_NEAR(double(all), double(drawnTotal), 0.01 * drawnTotal);
    EXPECT_NEAR(double(all), double(expectedTotal), 0.05 * expectedTotal);
}

struct MaskCase
{
    const char* name;
    int level;
    bool preferMasks;
    bool mono;
};

class TextMaskDifferential : public TextDifferential, public testing::WithParamInterface<MaskCase>
{
};

TEST_P(TextMaskDifferential, MasksAreFreeTypesRenderingsAtTheRoundedPens)
{
    const MaskCase& m = GetParam();
    font->preferMasks = m.preferMasks;
    const CPicture drawn = Draw(m.level);
    CPicture expected(drawn.size());
    for (size_t i = 0; kText[i] != 0; ++i)
    {
        const uint16_t c = BYTE(kText[i]);
        if (font->IsBlankGlyph(c))
            continue;
        CGlyphBitmap bitmap;
        ASSERT_TRUE(font->RenderReference(c, 0, 0, m.mono, &bitmap));
        Place(&expected, bitmap, int(std::lround(PenAt(i) + bitmap.left)), int(kBaseline) - bitmap.top);
    }
    int differences = 0;
    for (size_t k = 0; k < drawn.size(); ++k)
        if (drawn[k] != expected[k] && ++differences <= 5)
            ADD_FAILURE() << "pixel (" << k % kWidth << ", " << k / kWidth << "): " << drawn[k] << " for "
                          << expected[k];
    EXPECT_EQ(differences, 0);
    EXPECT_GT(Sum(expected), 255 * 500);
}

INSTANTIATE_TEST_SUITE_P(Masks, TextMaskDifferential,
                         testing::Values(MaskCase{"OneBitAtLevelOne", 1, false, true},
                                         MaskCase{"EightBitWhenTheFontPrefersMasks", 8, true, false}),
                         [](const testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST_F(TextDifferential, UnderARotationMasksAndOutlinesCoverTheSamePixels)
{
    CMatrix3 user;
    CMatrix3::Translate(&user, -kPenX, -kBaseline);
    CMatrix3::Rotate(&user, 8.0 * M_PI / 180);
    CMatrix3::Translate(&user, kPenX, kBaseline);
    const CPicture outlines = Draw(8, &user);
    font->preferMasks = true;
    const CPicture masks = Draw(8, &user);
    long difference = 0;
    for (size_t k = 0; k < masks.size(); ++k)
        difference += std::abs(masks[k] - outlines[k]);
    const long sum = Sum(outlines);
    ASSERT_GT(sum, 255 * 2000);
    EXPECT_NEAR(double(Sum(masks)), double(sum), 0.05 * sum);
    // Only the edges differ (the masks are placed at whole pixels); a mask
    // turned the other way would differ by more than the whole text.
    EXPECT_LT(difference, 0.2 * sum);
}

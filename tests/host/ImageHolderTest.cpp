#include "ImageHolder.h"

#include "HostDocument.h"
#include "MaskMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
BYTE& PixelByte(CBandedImage& image, int x, int y, int byte)
{
    BYTE* row = nullptr;
    EXPECT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
    return row[x * image.GetBitsPerPixel() / 8 + byte];
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

#define EXPECT_RECT(actual, l, t, r, b) EXPECT_TRUE(SameRect(actual, RECT{l, t, r, b})) << RectText(actual)

// The working byte that host plane p of a pixel lands in.
int ByteOfPlane(PixelFormat format, int plane)
{
    if (PixelFormat::IsGray(format))
        return plane;
    static const int rgb[4] = {2, 1, 0, 3};
    return rgb[plane];
}

// The working byte of a host sample.
unsigned ToWorking(const HostDocument& doc, unsigned sample)
{
    return doc.bytesPerSample == 1 ? sample : SixteenToEight(uint16_t(sample));
}

// What the write must leave in a host sample whose working byte went from
// `before` to `result`.
unsigned Written(const HostDocument& doc, unsigned input, BYTE result, BYTE before)
{
    if (doc.bytesPerSample == 1)
        return result;
    if (result == before)
        return input;
    return unsigned(std::clamp(int(input) + EightToSixteen(result) - EightToSixteen(before), 0, 32768));
}

// ---- Sample conversions ----

TEST(HostSamples, SixteenToEightTakesTheFloorOfOneHundredTwentyEighthsAndSaturates)
{
    const struct
    {
        unsigned sample;
        unsigned byte;
    } cases[] = {{0, 0},       {127, 0},     {128, 1},     {16448, 128}, {32639, 254}, {32640, 255},
                 {32767, 255}, {32768, 255}, {32769, 255}, {40000, 255}, {65535, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(SixteenToEight(uint16_t(c.sample)), c.byte) << c.sample;
}

TEST(HostSamples, EightToSixteenRoundsToTheHostRangeAndRoundTrips)
{
    EXPECT_EQ(EightToSixteen(0), 0);
    EXPECT_EQ(EightToSixteen(1), 129);
    EXPECT_EQ(EightToSixteen(2), 257);
    EXPECT_EQ(EightToSixteen(128), 16448);
    EXPECT_EQ(EightToSixteen(254), 32639);
    EXPECT_EQ(EightToSixteen(255), 32768);
    for (int v = 0; v < 256; ++v)
    {
        EXPECT_EQ(SixteenToEight(EightToSixteen(BYTE(v))), v);
        EXPECT_EQ(EightToSixteen(BYTE(v)), (v * 32768 + 127) / 255) << v; // v * 32768 / 255 rounded
    }
}

// ---- SelectionBounds ----

class SelectionBoundsTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(mask.Create(12, 9, PixelFormat::Gray8).GetCode(), CORE_OK); }
    CBandedImage mask;
};

TEST_F(SelectionBoundsTest, EnclosesThePixelsThatDifferFromTheBackground)
{
    EXPECT_RECT(SelectionBounds(mask, 0), 0, 0, 0, 0);
    PixelByte(mask, 3, 4, 0) = 1;
    EXPECT_RECT(SelectionBounds(mask, 0), 3, 4, 4, 5);
    PixelByte(mask, 11, 2, 0) = 255;
    PixelByte(mask, 5, 8, 0) = 128;
    EXPECT_RECT(SelectionBounds(mask, 0), 3, 2, 12, 9);
    // Against a white background every black pixel counts.
    EXPECT_RECT(SelectionBounds(mask, 255), 0, 0, 12, 9);
}

TEST_F(SelectionBoundsTest, WhiteBackgroundSkipsWhitePixels)
{
    CColorValue white(255, 255, 255, 255);
    ASSERT_EQ(mask.Fill(white).GetCode(), CORE_OK);
    EXPECT_RECT(SelectionBounds(mask, 255), 0, 0, 0, 0);
    PixelByte(mask, 0, 0, 0) = 254;
    EXPECT_RECT(SelectionBounds(mask, 255), 0, 0, 1, 1);
}

TEST(SelectionBounds, ImageWithoutPixelsIsEmpty)
{
    CBandedImage none;
    EXPECT_RECT(SelectionBounds(none, 0), 0, 0, 0, 0);
}

TEST(SelectionBounds, ColourImagesAreScannedAsGrayAndLeftAsTheyWere)
{
    CBandedImage image;
    ASSERT_EQ(image.Create(6, 5, PixelFormat::Rgb8).GetCode(), CORE_OK);
    PixelByte(image, 4, 1, 2) = 200; // red alone gives gray (77 * 200) >> 8 = 60
    EXPECT_RECT(SelectionBounds(image, 0), 4, 1, 5, 2);
    EXPECT_EQ(image.GetViewFormat(), PixelFormat::Rgb8);
    EXPECT_EQ(PixelByte(image, 4, 1, 2), 200);
    EXPECT_EQ(PixelByte(image, 4, 1, 0), 0);
}

// ---- Accepted layouts: read and write back ----

struct LayoutCase
{
    const char* name;
    HostDocumentDesc desc;
    PixelFormat format;
    int channels;
};

const LayoutCase kLayouts[] = {
    {"Gray", {HOST_MODE_GRAYSCALE, 1}, PixelFormat::Gray8, 1},
    {"GrayAlpha", {HOST_MODE_GRAYSCALE, 2, 1, 1, 0}, PixelFormat::GrayAlpha8, 2},
    {"GrayLayerMaskOnly", {HOST_MODE_GRAYSCALE, 2, 1, 0, 1}, PixelFormat::GrayAlpha8, 2},
    {"GrayAlphaAndLayerMask", {HOST_MODE_GRAYSCALE, 3, 1, 1, 1}, PixelFormat::GrayAlpha8, 2},
    {"Rgb", {HOST_MODE_RGB, 3}, PixelFormat::Rgb8, 3},
    {"Rgba", {HOST_MODE_RGB, 4, 3, 1, 0}, PixelFormat::Rgba8, 4},
    {"RgbaAndLayerMask", {HOST_MODE_RGB, 5, 3, 1, 1}, PixelFormat::Rgba8, 4},
    {"RgbaAndTwoLayerMasks", {HOST_MODE_RGB, 6, 3, 1, 2}, PixelFormat::Rgba8, 4},
    {"Gray16", {HOST_MODE_GRAY16, 1}, PixelFormat::Gray8, 1},
    {"Gray16Alpha", {HOST_MODE_GRAY16, 2, 1, 1, 0}, PixelFormat::GrayAlpha8, 2},
    {"Gray16AlphaAndLayerMask", {HOST_MODE_GRAY16, 3, 1, 1, 1}, PixelFormat::GrayAlpha8, 2},
    {"Rgb48", {HOST_MODE_RGB48, 3}, PixelFormat::Rgb8, 3},
    {"Rgb48Alpha", {HOST_MODE_RGB48, 4, 3, 1, 0}, PixelFormat::Rgba8, 4},
    {"Rgb48AlphaAndLayerMask", {HOST_MODE_RGB48, 5, 3, 1, 1}, PixelFormat::Rgba8, 4},
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

enum class Selection
{
    None,
    Floating,
};

class AcceptedLayout : public ::testing::TestWithParam<std::tuple<LayoutCase, Selection>>
{
};

TEST_P(AcceptedLayout, ReadsEveryPixelAndWritesTheResultBack)
{
    const LayoutCase& c = std::get<0>(GetParam());
    HostDocument doc(c.desc, 9, 6);
    doc.FillPattern();
    if (std::get<1>(GetParam()) == Selection::Floating)
    {
        // A floating selection is processed whole, whatever its mask says.
        doc.MaskAt(4, 3) = 255;
        doc.Select(true);
    }
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());

    EXPECT_FALSE(holder.IsMasked());
    EXPECT_FALSE(holder.GetMask()->HasStorage());
    EXPECT_RECT(holder.GetWorkingRect(), 0, 0, 9, 6);
    CBandedImage& image = *holder.GetImage();
    CBandedImage& before = *holder.GetBefore();
    ASSERT_EQ(image.GetFormat(), c.format);
    ASSERT_EQ(image.GetWidth(), 9);
    ASSERT_EQ(image.GetHeight(), 6);
    ASSERT_EQ(before.GetFormat(), c.format);
    ASSERT_EQ(before.GetWidth(), 9);
    ASSERT_EQ(before.GetHeight(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            for (int p = 0; p < c.channels; ++p)
            {
                const int b = ByteOfPlane(c.format, p);
                ASSERT_EQ(PixelByte(image, x, y, b), ToWorking(doc, doc.In(x, y, p)))
                    << x << "," << y << "," << p;
                ASSERT_EQ(PixelByte(before, x, y, b), PixelByte(image, x, y, b));
            }

    // The "filter" inverts every other sample and leaves the rest.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            for (int b = 0; b < c.channels; ++b)
                if ((x + y + b) % 2 == 0)
                    PixelByte(image, x, y, b) = BYTE(255 - PixelByte(image, x, y, b));
    ASSERT_TRUE(holder.WriteHostImage());

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            for (int p = 0; p < doc.planes; ++p)
            {
                unsigned expected = doc.In(x, y, p); // planes beyond the working channels stay
                if (p < c.channels)
                {
                    const int b = ByteOfPlane(c.format, p);
                    expected =
                        Written(doc, doc.In(x, y, p), PixelByte(image, x, y, b), PixelByte(before, x, y, b));
                }
                ASSERT_EQ(doc.Out(x, y, p), expected) << x << "," << y << "," << p;
            }
}

INSTANTIATE_TEST_SUITE_P(HostImage, AcceptedLayout,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::Values(Selection::None, Selection::Floating)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Selection::Floating ? "Floating"
                                                                                    : "NoSelection");
                         });

TEST(HostImage, UnchangedCopyIsIndependentOfTheWorkingImage)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 3);
    doc.FillPattern();
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    VImageViewHost& host = holder;
    EXPECT_EQ(host.GetOriginal(), host.GetBefore());
    const BYTE read = PixelByte(*host.GetBefore(), 1, 1, 0);
    PixelByte(*host.GetImage(), 1, 1, 0) = BYTE(read + 1);
    EXPECT_EQ(PixelByte(*host.GetOriginal(), 1, 1, 0), read);
}

// ---- Selections ----

struct RectSelectionCase
{
    const char* name;
    HostDocumentDesc desc;
    int width, height;
    RECT selection;
};

void PrintTo(const RectSelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectSelection : public ::testing::TestWithParam<RectSelectionCase>
{
};

TEST_P(RectSelection, ProcessesAndWritesOnlyTheBoundingRectangle)
{
    const RectSelectionCase& c = GetParam();
    const RECT& s = c.selection;
    HostDocument doc(c.desc, c.width, c.height);
    doc.FillPattern();
    doc.SelectRect(s.left, s.top, s.right, s.bottom);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());

    EXPECT_TRUE(holder.IsMasked());
    EXPECT_RECT(holder.GetWorkingRect(), s.left, s.top, s.right, s.bottom);
    const int w = s.right - s.left, h = s.bottom - s.top;
    CBandedImage& image = *holder.GetImage();
    CBandedImage& mask = *holder.GetMask();
    ASSERT_EQ(image.GetWidth(), w);
    ASSERT_EQ(image.GetHeight(), h);
    ASSERT_EQ(mask.GetFormat(), PixelFormat::Gray8);
    ASSERT_EQ(mask.GetWidth(), w);
    ASSERT_EQ(mask.GetHeight(), h);
    ASSERT_EQ(holder.GetBefore()->GetWidth(), w);
    const int bytes = image.GetBitsPerPixel() / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            ASSERT_EQ(PixelByte(mask, x, y, 0), 255);
            ASSERT_EQ(PixelByte(image, x, y, ByteOfPlane(image.GetFormat(), 0)),
                      ToWorking(doc, doc.In(s.left + x, s.top + y, 0)));
            for (int b = 0; b < bytes; ++b)
                PixelByte(image, x, y, b) = 77;
        }
    ASSERT_TRUE(holder.WriteHostImage());

    CBandedImage& before = *holder.GetBefore();
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            const bool inside = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
            for (int p = 0; p < doc.planes; ++p)
            {
                unsigned expected = doc.In(x, y, p);
                if (inside)
                    expected =
                        Written(doc, doc.In(x, y, p), 77,
                                PixelByte(before, x - s.left, y - s.top, ByteOfPlane(image.GetFormat(), p)));
                ASSERT_EQ(doc.Out(x, y, p), expected) << x << "," << y << "," << p;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    HostImage, RectSelection,
    ::testing::Values(RectSelectionCase{"Rgb", {HOST_MODE_RGB, 3}, 130, 90, {10, 20, 110, 70}},
                      RectSelectionCase{"Gray16", {HOST_MODE_GRAY16, 1}, 130, 90, {10, 20, 110, 70}},
                      RectSelectionCase{"LastRowAndColumn", {HOST_MODE_RGB48, 3}, 20, 15, {12, 9, 20, 15}},
                      RectSelectionCase{"OnePixel", {HOST_MODE_GRAYSCALE, 1}, 7, 5, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostImage, MaskIsCutToTheBoundsOfItsSelectedPixels)
{
    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 10, 8);
    doc.FillPattern();
    doc.MaskAt(2, 3) = 40;
    doc.MaskAt(6, 5) = 200;
    doc.Select();
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    EXPECT_RECT(holder.GetWorkingRect(), 2, 3, 7, 6);
    CBandedImage& mask = *holder.GetMask();
    ASSERT_EQ(mask.GetWidth(), 5);
    ASSERT_EQ(mask.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelByte(mask, x, y, 0), doc.MaskAt(x + 2, y + 3)) << x << "," << y;
}

TEST(HostImage, SelectionWithoutSelectedPixelsLeavesNothingToProcess)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 6, 4);
    doc.FillPattern();
    doc.Select();
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    EXPECT_TRUE(holder.IsMasked());
    EXPECT_TRUE(IsRectEmpty(&holder.GetWorkingRect()));
    EXPECT_FALSE(holder.GetImage()->HasStorage());
    EXPECT_FALSE(holder.GetMask()->HasStorage());
    EXPECT_FALSE(holder.GetBefore()->HasStorage());
}

TEST(HostImage, MaskFlagWithoutMaskDataMeansNoSelection)
{
    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 5, 4);
    doc.record.haveMask = 1; // but no mask buffer
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    EXPECT_FALSE(holder.IsMasked());
    EXPECT_RECT(holder.GetWorkingRect(), 0, 0, 5, 4);

    doc.Select();
    doc.record.haveMask = 0; // a buffer the host does not declare
    ASSERT_TRUE(holder.ReadHostImage());
    EXPECT_FALSE(holder.IsMasked());
    EXPECT_RECT(holder.GetWorkingRect(), 0, 0, 5, 4);
}

// ---- Sixteen-bit write-back ----

// A Gray16 document with transparency whose selection leaves pixels inside
// its bounds unselected or half selected. The run brightens the gray plane
// everywhere and merges the result with the source through the mask, as the
// run without a dialog does.
TEST(HostImage16, UnselectedAndUnchangedSamplesComeBackBitIdentical)
{
    HostDocument doc({HOST_MODE_GRAY16, 2, 1, 1, 0}, 12, 10);
    const RECT bounds{2, 1, 10, 8};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
        {
            doc.SetIn(x, y, 0, 300 + 7 * x + 11 * y * 13); // mostly between two 8-bit levels
            doc.SetIn(x, y, 1, 1001 + 3 * x + y);
            const bool inBounds =
                x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
            const bool corner =
                (x == bounds.left || x == bounds.right - 1) && (y == bounds.top || y == bounds.bottom - 1);
            static const BYTE levels[3] = {0, 255, 128};
            if (inBounds)
                doc.MaskAt(x, y) = corner ? 255 : levels[(x + y) % 3];
        }
    doc.SetIn(4, 2, 0, 300); // unselected: (4 + 2) % 3 == 0
    ASSERT_EQ(doc.MaskAt(4, 2), 0);
    doc.Select();

    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    EXPECT_RECT(holder.GetWorkingRect(), 2, 1, 10, 8);
    CBandedImage& image = *holder.GetImage();
    CBandedImage& before = *holder.GetBefore();
    CBandedImage processed, merged;
    ASSERT_EQ(processed.CreateCopy(before).GetCode(), CORE_OK);
    for (int y = 0; y < processed.GetHeight(); ++y)
        for (int x = 0; x < processed.GetWidth(); ++x)
            PixelByte(processed, x, y, 0) = BYTE(std::min(255, PixelByte(processed, x, y, 0) + 10));
    ASSERT_EQ(MaskMerge(&before, &processed, &merged, holder.GetMask(), 0, nullptr).GetCode(), CORE_OK);
    ASSERT_EQ(CBandedImage::CopyPixels(image, merged).GetCode(), CORE_OK);
    ASSERT_TRUE(holder.WriteHostImage());

    EXPECT_EQ(doc.Out(4, 2, 0), 300u); // not EightToSixteen(SixteenToEight(300)) = 257
    int changed = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
        {
            ASSERT_EQ(doc.Out(x, y, 1), doc.In(x, y, 1)) << "transparency " << x << "," << y;
            const bool inBounds =
                x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
            if (!inBounds || doc.MaskAt(x, y) == 0)
            {
                ASSERT_EQ(doc.Out(x, y, 0), doc.In(x, y, 0)) << x << "," << y;
                continue;
            }
            const BYTE result = PixelByte(image, x - bounds.left, y - bounds.top, 0);
            const BYTE unchanged = PixelByte(before, x - bounds.left, y - bounds.top, 0);
            changed += result != unchanged;
            ASSERT_EQ(doc.Out(x, y, 0), Written(doc, doc.In(x, y, 0), result, unchanged)) << x << "," << y;
        }
    EXPECT_GT(changed, 20);
}

TEST(HostImage16, ChangedSamplesMoveByTheChangeOfTheResultWithinTheHostRange)
{
    const struct
    {
        unsigned input;
        BYTE read;
        BYTE result;
        unsigned output;
    } cases[] = {
        {300, 2, 3, 429},                                   // 300 + 386 - 257
        {100, 0, 255, 32768},                               // 100 + 32768 - 0, clamped
        {32700, 255, 0, 0},                                 // 32700 + 0 - 32768, clamped
        {32768, 255, 254, 32639},                           // 32768 + 32639 - 32768
        {32767, 255, 254, 32638}, {32768, 255, 255, 32768}, // unchanged
        {32767, 255, 255, 32767},                           // unchanged stays exact
        {40000, 255, 255, 40000},                           // outside the host range: read as 255, unchanged
    };
    const int n = int(std::size(cases));
    HostDocument doc({HOST_MODE_RGB48, 3}, n, 1);
    for (int i = 0; i < n; ++i)
        for (int p = 0; p < 3; ++p)
            doc.SetIn(i, 0, p, cases[i].input);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    CBandedImage& image = *holder.GetImage();
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < 3; ++b)
        {
            EXPECT_EQ(PixelByte(image, i, 0, b), cases[i].read) << cases[i].input;
            PixelByte(image, i, 0, b) = cases[i].result;
        }
    ASSERT_TRUE(holder.WriteHostImage());
    for (int i = 0; i < n; ++i)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(doc.Out(i, 0, p), cases[i].output) << cases[i].input << " -> " << int(cases[i].result);
}

TEST(HostImage8, SamplesAreWrittenAsTheResultSays)
{
    HostDocument doc({HOST_MODE_GRAYSCALE, 2, 1, 1, 0}, 2, 1);
    doc.SetIn(0, 0, 0, 10);
    doc.SetIn(1, 0, 0, 250);
    doc.SetIn(1, 0, 1, 128);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    PixelByte(*holder.GetImage(), 0, 0, 0) = 0;
    PixelByte(*holder.GetImage(), 1, 0, 1) = 255;
    ASSERT_TRUE(holder.WriteHostImage());
    EXPECT_EQ(doc.Out(0, 0, 0), 0u);
    EXPECT_EQ(doc.Out(1, 0, 0), 250u);
    EXPECT_EQ(doc.Out(1, 0, 1), 255u);
}

// ---- Refusals ----

bool OutputUntouched(const HostDocument& doc)
{
    return std::all_of(doc.out.begin(), doc.out.end(), [](BYTE b) { return b == HostDocument::kOutputFill; });
}

struct RefusedLayoutCase
{
    const char* name;
    HostDocumentDesc desc;
};

void PrintTo(const RefusedLayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedLayout : public ::testing::TestWithParam<RefusedLayoutCase>
{
};

TEST_P(RefusedLayout, ReadAndWriteRefuseAndLeaveNoImages)
{
    HostDocument doc(GetParam().desc, 5, 4);
    doc.FillPattern();
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    EXPECT_FALSE(holder.ReadHostImage());
    EXPECT_FALSE(holder.GetImage()->HasStorage());
    EXPECT_FALSE(holder.GetBefore()->HasStorage());
    EXPECT_FALSE(holder.IsMasked());
    EXPECT_TRUE(IsRectEmpty(&holder.GetWorkingRect()));
    EXPECT_FALSE(holder.WriteHostImage());
    EXPECT_TRUE(OutputUntouched(doc));
}

INSTANTIATE_TEST_SUITE_P(
    HostImage, RefusedLayout,
    ::testing::Values(RefusedLayoutCase{"Bitmap", {0, 1}}, RefusedLayoutCase{"Indexed", {2, 1}},
                      RefusedLayoutCase{"Cmyk", {4, 4}}, RefusedLayoutCase{"Lab", {9, 3}},
                      RefusedLayoutCase{"Gray32", {17, 1}},
                      RefusedLayoutCase{"GrayNoPlanes", {HOST_MODE_GRAYSCALE, 0}},
                      RefusedLayoutCase{"GrayExtraPlaneWithoutTransparency",
                                        {HOST_MODE_GRAYSCALE, 2, 1, 0, 0}},
                      RefusedLayoutCase{"GrayLayerOfTwoPlanes", {HOST_MODE_GRAYSCALE, 2, 2, 1, 0}},
                      RefusedLayoutCase{"RgbTwoPlanes", {HOST_MODE_RGB, 2}},
                      RefusedLayoutCase{"RgbExtraPlaneWithoutTransparency", {HOST_MODE_RGB, 4, 3, 0, 0}},
                      RefusedLayoutCase{"RgbLayerOfFourPlanes", {HOST_MODE_RGB48, 4, 4, 1, 0}},
                      RefusedLayoutCase{"Rgb48OnePlane", {HOST_MODE_RGB48, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RecordCase
{
    const char* name;
    std::function<void(HostDocument&)> change;
    bool accepted;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordChecks : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(RecordChecks, ReadRefusesRecordsThatLeaveTheHostBuffers)
{
    HostDocument doc({HOST_MODE_RGB48, 4, 3, 1, 0}, 8, 6);
    doc.FillPattern();
    GetParam().change(doc);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    EXPECT_EQ(holder.ReadHostImage(), GetParam().accepted);
    EXPECT_EQ(holder.GetImage()->HasStorage(), GetParam().accepted);
    EXPECT_EQ(holder.WriteHostImage(), GetParam().accepted);
    if (!GetParam().accepted)
    {
        EXPECT_TRUE(OutputUntouched(doc));
    }
}

const int kRow = 8 * 4 * 2; // bytes of one row of the document above

INSTANTIATE_TEST_SUITE_P(
    HostImage, RecordChecks,
    ::testing::Values(
        RecordCase{"NoInput", [](HostDocument& d) { d.record.inData = nullptr; }, false},
        RecordCase{"NoOutput", [](HostDocument& d) { d.record.outData = nullptr; }, false},
        RecordCase{"InputPastTheRightEdge", [](HostDocument& d) { d.record.imageSize.h = 7; }, false},
        RecordCase{"InputPastTheBottom", [](HostDocument& d) { d.record.imageSize.v = 5; }, false},
        RecordCase{"NegativeLeft",
                   [](HostDocument& d)
                   {
                       d.record.inRect.left = -1;
                       d.record.outRect.left = -1;
                   },
                   false},
        RecordCase{"InvertedRect",
                   [](HostDocument& d)
                   {
                       d.record.inRect.bottom = -2;
                       d.record.outRect.bottom = -2;
                   },
                   false},
        RecordCase{"OutputSmallerThanInput", [](HostDocument& d) { d.record.outRect.bottom = 5; }, false},
        RecordCase{"InputStrideShort", [](HostDocument& d) { d.record.inRowBytes = kRow - 1; }, false},
        RecordCase{"OutputStrideShort", [](HostDocument& d) { d.record.outRowBytes = kRow - 2; }, false},
        RecordCase{"NegativeStride", [](HostDocument& d) { d.record.inRowBytes = -kRow; }, false},
        RecordCase{"MaskStrideShort",
                   [](HostDocument& d)
                   {
                       d.SelectRect(1, 1, 3, 3);
                       d.record.maskRowBytes = 7;
                   },
                   false},
        RecordCase{"MaskRectSmaller",
                   [](HostDocument& d)
                   {
                       d.SelectRect(1, 1, 3, 3);
                       d.record.maskRect.right = 7;
                   },
                   false},
        RecordCase{"MaskRectOutsideTheImage",
                   [](HostDocument& d)
                   {
                       d.SelectRect(1, 1, 3, 3);
                       d.record.maskRect.left = 1;
                       d.record.maskRect.right = 9;
                   },
                   false},
        RecordCase{"ExactStrides",
                   [](HostDocument& d)
                   {
                       d.record.inRowBytes = kRow;
                       d.record.outRowBytes = kRow;
                   },
                   true},
        RecordCase{"RequestInsideALargerDocument",
                   [](HostDocument& d)
                   {
                       d.record.imageSize = Point{20, 30};
                       d.record.inRect = d.record.outRect = d.record.maskRect = Rect{5, 9, 11, 17};
                   },
                   true},
        RecordCase{"FloatingSelectionMaskIsNotRead",
                   [](HostDocument& d)
                   {
                       d.Select(true);
                       d.record.maskRowBytes = 0;
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostImage, WithoutARecordNothingIsReadOrWritten)
{
    CImageHolder holder;
    EXPECT_FALSE(holder.ReadHostImage());
    EXPECT_FALSE(holder.WriteHostImage());
}

TEST(HostImage, RefusedReadEmptiesTheImagesOfTheLastRead)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 6, 5);
    doc.SelectRect(1, 1, 4, 4);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());
    ASSERT_TRUE(holder.GetMask()->HasStorage());
    doc.record.imageMode = 9;
    EXPECT_FALSE(holder.ReadHostImage());
    EXPECT_FALSE(holder.GetImage()->HasStorage());
    EXPECT_FALSE(holder.GetMask()->HasStorage());
    EXPECT_FALSE(holder.GetBefore()->HasStorage());
    EXPECT_FALSE(holder.IsMasked());
}

TEST(HostImage, WriteRefusesAWorkingImageThatDoesNotFitTheWorkingRectangle)
{
    HostDocument doc({HOST_MODE_GRAY16, 1}, 6, 5);
    CImageHolder holder;
    holder.SetFilterRecord(&doc.record);
    ASSERT_TRUE(holder.ReadHostImage());

    ASSERT_EQ(holder.GetImage()->Create(5, 5, PixelFormat::Gray8).GetCode(), CORE_OK);
    EXPECT_FALSE(holder.WriteHostImage());
    ASSERT_EQ(holder.GetImage()->Create(6, 5, PixelFormat::Rgb8).GetCode(), CORE_OK);
    EXPECT_FALSE(holder.WriteHostImage());
    ASSERT_EQ(holder.GetImage()->Create(6, 5, PixelFormat::Gray8).GetCode(), CORE_OK);
    holder.GetBefore()->Destroy(); // 16 bits need the unchanged copy
    EXPECT_FALSE(holder.WriteHostImage());
    EXPECT_TRUE(OutputUntouched(doc));
}
} // namespace

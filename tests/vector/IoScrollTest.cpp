#include "BandedImage.h"
#include "IoScroll.h"
#include "PackedBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A w x h image of the format whose pixel (x, y) holds a value unique to
// its position (v = x + 10 y, in every sample byte).
void MakeImage(CBandedImage& image, int w, int h, PixelFormat format = PixelFormat::Gray8)
{
    ASSERT_EQ(image.Create(w, h, format).GetCode(), CORE_OK);
    const int bits = PixelFormat::BitsPerPixel(format);
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = nullptr;
        ASSERT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
        for (int x = 0; x < w; ++x)
        {
            const int v = x + 10 * y;
            if (bits == 1)
                PutPackedIndex1(row, x, (v * 7) >> 2);
            else if (bits == 4)
                PutPackedIndex4(row, x, v * 3);
            else
                for (int b = 0; b < bits / 8; ++b)
                    row[x * (bits / 8) + b] = BYTE(v + 50 * b);
        }
    }
}

// The image's pixels as one value per pixel (a digest of its bytes for
// whole-byte formats).
std::vector<int> Pixels(CBandedImage& image)
{
    const int bits = PixelFormat::BitsPerPixel(image.GetViewFormat());
    std::vector<int> v;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.LockRow(&row, y).GetCode(), CORE_OK);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (bits == 1)
                v.push_back(GetPackedIndex1(row, x));
            else if (bits == 4)
                v.push_back(GetPackedIndex4(row, x));
            else
            {
                uint32_t p = 0;
                for (int b = 0; b < bits / 8; ++b)
                    p = p * 131u + row[x * (bits / 8) + b];
                v.push_back(int(p));
            }
        }
    }
    return v;
}

// What a scroll of the area r by (dx, dy) leaves: (x, y) takes the old
// (x + dx, y + dy) where both lie inside r.
std::vector<int> Scrolled(const std::vector<int>& before, int w, RECT r, int dx, int dy)
{
    std::vector<int> after = before;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const int sx = x + dx, sy = y + dy;
            if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom)
                after[y * w + x] = before[sy * w + sx];
        }
    return after;
}
} // namespace

TEST(IoScroll, ScrollLeftByTwo)
{
    CBandedImage image;
    MakeImage(image, 10, 10);
    EXPECT_EQ(ScrollImage(&image, 2, 0, nullptr), 0);
    const std::vector<int> p = Pixels(image);
    EXPECT_EQ(std::vector<int>(p.begin(), p.begin() + 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 8, 9}));
    EXPECT_EQ(p[9 * 10 + 0], 92);
}

TEST(IoScroll, ScrollDownByThree)
{
    CBandedImage image;
    MakeImage(image, 10, 10);
    const std::vector<int> before = Pixels(image);
    ScrollImage(&image, 0, -3, nullptr);
    const std::vector<int> p = Pixels(image);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(p[y * 10 + x], y < 3 ? before[y * 10 + x] : x + 10 * (y - 3)) << x << "," << y;
}

TEST(IoScroll, NothingMovesForZeroOrOversizedOffsets)
{
    CBandedImage image;
    MakeImage(image, 10, 10);
    const std::vector<int> before = Pixels(image);
    for (auto [dx, dy] :
         {std::pair{0, 0}, {20, 0}, {-10, 0}, {0, 10}, {3, -12}, {INT32_MAX, 1}, {INT32_MIN, 0}})
    {
        EXPECT_EQ(ScrollImage(&image, dx, dy, nullptr), 0);
        EXPECT_EQ(Pixels(image), before) << dx << "," << dy;
    }
    EXPECT_EQ(ScrollImage(nullptr, 1, 1, nullptr), 0);
}

// Every listed offset over several areas and formats, against the
// definition: afterwards (x, y) holds the old (x + dx, y + dy) inside the area.
TEST(IoScroll, MatchesTheDefinitionForEveryOffset)
{
    const int offsets[][2] = {{1, 0},  {-1, 0},  {0, 1}, {0, -1}, {3, 2}, {-2, 3},
                              {4, -1}, {-3, -4}, {6, 0}, {0, -6}, {9, 4}};
    const RECT areas[] = {{0, 0, 0, 0}, {2, 1, 9, 7}, {5, 3, 40, 40}, {-3, -2, 4, 5}};
    for (PixelFormat format : {PixelFormat::Gray8, PixelFormat::Rgb8, PixelFormat::Rgba16,
                               PixelFormat::Index1, PixelFormat::Index4})
        for (const RECT& area : areas)
            for (const auto& o : offsets)
            {
                CBandedImage image;
                MakeImage(image, 11, 8, format);
                const std::vector<int> before = Pixels(image);
                RECT clipped;
                const RECT whole{0, 0, 11, 8};
                const RECT given = IsRectEmpty(&area) ? whole : area;
                IntersectRect(&clipped, &given, &whole);
                ScrollImage(&image, o[0], o[1], &area);
                EXPECT_EQ(Pixels(image), Scrolled(before, 11, clipped, o[0], o[1]))
                    << PixelFormat::Name(format) << " area " << area.left << "," << area.top << " by " << o[0]
                    << "," << o[1];
            }
}

TEST(IoScroll, RunScrollsTheThirdAreaByTheScaledOffsets)
{
    CBandedImage image;
    MakeImage(image, 10, 10);
    const std::vector<int> before = Pixels(image);
    CIoScroll op(1, -1);
    CImageOpParams params;
    params.dest = &image;
    params.area[0] = RECT{0, 0, 1, 1}; // not read
    params.area[2] = RECT{2, 2, 8, 8};
    params.scale = 1.5; // 1.5 and -1.5 round to 2 and -2
    EXPECT_EQ(op.Run(params).GetCode(), CORE_OK);
    EXPECT_EQ(Pixels(image), Scrolled(before, 10, RECT{2, 2, 8, 8}, 2, -2));

    CImageOpParams none;
    EXPECT_EQ(op.Execute(none), CORE_INVALID);
}

TEST(IoScroll, WithASourceTheDestinationBecomesAScrolledCopy)
{
    CBandedImage source, dest;
    MakeImage(source, 10, 10);
    const std::vector<int> before = Pixels(source);
    CIoScroll op(0, 2);
    CImageOpParams params;
    params.dest = &dest;
    params.source = &source;
    EXPECT_EQ(op.Execute(params), CORE_OK);
    EXPECT_EQ(dest.GetWidth(), 10);
    EXPECT_EQ(Pixels(dest), Scrolled(before, 10, RECT{0, 0, 10, 10}, 0, 2));
    EXPECT_EQ(Pixels(source), before);
}

TEST(IoScroll, OperationFacts)
{
    const CIoScroll op(3, -2);
    EXPECT_EQ(op.GetOpType(), OP_SCROLL);
    EXPECT_TRUE(op.IsSupported());
    EXPECT_DOUBLE_EQ(op.EstimateCost(1000, 1000), 80.0);

    CRectD in, out;
    in.Set(0, 0, 10, 10);
    EXPECT_TRUE(op.MapRect(&out, in, CPointD{1.0, 1.0}));
    EXPECT_EQ(out.x0, 0.0);
    EXPECT_EQ(out.y0, -3.0);
    EXPECT_EQ(out.x1, 14.0);
    EXPECT_EQ(out.y1, 10.0);

    EXPECT_TRUE(CIoScroll(0, 0).MapRect(&out, in, CPointD{1.0, 1.0}));
    EXPECT_EQ(out.x0, 0.0);
    EXPECT_EQ(out.y0, 0.0);
    EXPECT_EQ(out.x1, 11.0);
    EXPECT_EQ(out.y1, 11.0);

    EXPECT_TRUE(CIoScroll(-1, 2).MapRect(&out, in, CPointD{2.0, 0.5}));
    EXPECT_EQ(out.x0, -4.0);
    EXPECT_EQ(out.x1, 10.0);
    EXPECT_EQ(out.y0, 0.0);
    EXPECT_EQ(out.y1, 11.5);
}

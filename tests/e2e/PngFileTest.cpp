// The host's PNG reader and writer: every layout it keeps round-trips bit
// for bit; the layouts it converts or keeps as other modes read as
// documented; broken files give one-line reasons.
#include "PngFile.h"
#include "TestImages.h"

#include "PlatformRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace e2e;

namespace
{
class PngFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = platform::PlatformRoot() + "/png";
        std::filesystem::create_directories(m_folder);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

} // namespace

TEST_F(PngFileTest, EveryKeptLayoutRoundTripsExactly)
{
    for (const CLayout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.name);
        CImageSpec spec;
        spec.width = 37; // odd sizes: no row happens to align
        spec.height = 21;
        spec.rgb = layout.rgb;
        spec.bitDepth = layout.depth;
        spec.alpha = layout.alpha;
        spec.pattern = Pattern::Noise;
        spec.noiseSigma = 40.0;
        const CPngImage written = MakeImage(spec);
        std::string error;
        ASSERT_TRUE(WritePng(Path(layout.name), written, error)) << error;
        CPngImage read;
        ASSERT_TRUE(ReadPng(Path(layout.name), read, error)) << error;
        EXPECT_EQ(read.width, 37u);
        EXPECT_EQ(read.height, 21u);
        EXPECT_EQ(read.color, layout.rgb ? PngColor::Rgb : PngColor::Gray);
        EXPECT_EQ(read.bitDepth, layout.depth);
        EXPECT_EQ(read.alpha, layout.alpha);
        EXPECT_EQ(read.pixels, written.pixels);
    }
}

TEST_F(PngFileTest, SixteenBitSamplesUseTheFullRange)
{
    CPngImage image;
    image.width = 4;
    image.height = 1;
    image.bitDepth = 16;
    image.Allocate();
    const uint32_t values[] = {0, 1, 32768, 65535};
    for (UINT x = 0; x < 4; ++x)
        SetSample(image, x, 0, 0, values[x]);
    std::string error;
    ASSERT_TRUE(WritePng(Path("range.png"), image, error)) << error;
    CPngImage read;
    ASSERT_TRUE(ReadPng(Path("range.png"), read, error)) << error;
    for (UINT x = 0; x < 4; ++x)
        EXPECT_EQ(Sample(read, x, 0, 0), values[x]);
}

TEST_F(PngFileTest, LowDepthGrayIsWidenedToEightBits)
{
    const std::vector<BYTE> levels = {0, 1, 2, 3, 3, 2, 1, 0};
    ASSERT_TRUE(WriteLowDepthGrayPng(Path("gray2.png"), 4, 2, 2, levels));
    CPngImage read;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("gray2.png"), read, error)) << error;
    EXPECT_EQ(read.bitDepth, 8);
    EXPECT_EQ(read.color, PngColor::Gray);
    EXPECT_EQ(read.pixels, (std::vector<BYTE>{0, 85, 170, 255, 255, 170, 85, 0}));
}

TEST_F(PngFileTest, OneBitGrayStaysABitmap)
{
    const std::vector<BYTE> bits = {1, 0, 0, 1, 1, 1, 0, 0, 1};
    ASSERT_TRUE(WriteLowDepthGrayPng(Path("bits.png"), 9, 1, 1, bits));
    CPngImage read;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("bits.png"), read, error)) << error;
    EXPECT_EQ(read.bitDepth, 1);
    EXPECT_EQ(read.pixels, bits);
    // The writer keeps to gray and RGB of 8 and 16 bits.
    EXPECT_FALSE(WritePng(Path("bits-out.png"), read, error));
}

TEST_F(PngFileTest, PaletteImagesKeepIndicesAndPalette)
{
    const std::vector<BYTE> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::vector<BYTE> indices = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(WritePalettePng(Path("palette.png"), 3, 2, palette, indices));
    CPngImage read;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("palette.png"), read, error)) << error;
    EXPECT_EQ(read.color, PngColor::Palette);
    EXPECT_EQ(read.Channels(), 1);
    EXPECT_EQ(read.pixels, indices);
    EXPECT_EQ(read.palette, palette);
}

TEST_F(PngFileTest, ColourKeyBecomesAlpha)
{
    const std::vector<BYTE> levels = {10, 20, 30, 20};
    ASSERT_TRUE(WriteColorKeyGrayPng(Path("key.png"), 2, 2, levels, 20));
    CPngImage read;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("key.png"), read, error)) << error;
    EXPECT_TRUE(read.alpha);
    EXPECT_EQ(read.pixels, (std::vector<BYTE>{10, 255, 20, 0, 30, 255, 20, 0}));
}

TEST_F(PngFileTest, BrokenFilesGiveReasons)
{
    CImageSpec spec;
    std::string error;
    ASSERT_TRUE(WritePng(Path("good.png"), MakeImage(spec), error)) << error;
    const std::vector<BYTE> good = ReadFileBytes(Path("good.png"));
    ASSERT_GT(good.size(), 100u);

    std::vector<BYTE> truncated(good.begin(), good.begin() + good.size() / 2);
    WriteFileBytes(Path("truncated.png"), truncated);
    std::vector<BYTE> flipped = good;
    flipped[good.size() / 2] ^= 0x55; // inside the image data: a CRC mismatch
    WriteFileBytes(Path("flipped.png"), flipped);
    WriteFileBytes(Path("text.png"),
                   std::vector<BYTE>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    WriteFileBytes(Path("empty.png"), {});
    std::vector<BYTE> headerOnly(good.begin(), good.begin() + 8);
    WriteFileBytes(Path("signature.png"), headerOnly);

    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.png", "cannot open the file"}, {"text.png", "not a PNG file"},
        {"empty.png", "not a PNG file"},         {"truncated.png", "truncated PNG file"},
        {"flipped.png", "damaged PNG file"},     {"signature.png", "truncated PNG file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        CPngImage image;
        error.clear();
        EXPECT_FALSE(ReadPng(Path(c.file), image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST_F(PngFileTest, FailedWriteLeavesNoFile)
{
    CImageSpec spec;
    std::string error;
    const std::string target = Path("no-such-folder/out.png");
    EXPECT_FALSE(WritePng(target, MakeImage(spec), error));
    EXPECT_NE(error.find("no-such-folder does not exist"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));

    CPngImage empty;
    EXPECT_FALSE(WritePng(Path("empty-out.png"), empty, error));
    EXPECT_FALSE(std::filesystem::exists(Path("empty-out.png")));
}

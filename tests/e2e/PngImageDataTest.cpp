// The host's PNG image data made in strips on all cores: the rows carry the
// filters libpng would choose, the zlib stream decodes with libpng, vips and
// ImageMagick to the pixels written, and the file does not depend on the
// thread count.
#include "PngFile.h"
#include "PngImageData.h"
#include "ScopedThreadCount.h"
#include "TestImages.h"

#include "PlatformRoot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace e2e;
using testsupport::CScopedThreadCount;

namespace
{
using Bytes = std::vector<BYTE>;

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Be32(const BYTE* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The IDAT chunks' data of a PNG file, joined: the zlib stream.
Bytes ImageDataStream(const Bytes& file)
{
    Bytes stream;
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        const uint32_t length = Be32(&file[at]);
        const std::string name(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (name == "IDAT")
            stream.insert(stream.end(), file.begin() + ptrdiff_t(at + 8),
                          file.begin() + ptrdiff_t(at + 8 + length));
        at += 12 + length;
    }
    return stream;
}

// The stream inflated: the filtered rows, each with its filter byte.
Bytes Inflate(const Bytes& stream)
{
    Bytes out;
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<BYTE*>(stream.data());
    z.avail_in = uInt(stream.size());
    BYTE buffer[65536];
    int code = Z_OK;
    while (code == Z_OK)
    {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        code = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    EXPECT_EQ(code, Z_STREAM_END) << "the stream does not end as a zlib stream (its checksum included)";
    EXPECT_EQ(z.avail_in, 0u);
    inflateEnd(&z);
    return out;
}

// The image as libpng writes it with its defaults.
Bytes WriteWithLibpng(const CPngImage& image)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed";
        return {};
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, size_t size)
        {
            Bytes& f = *static_cast<Bytes*>(png_get_io_ptr(p));
            f.insert(f.end(), data, data + size);
        },
        nullptr);
    const int colorType = (image.color == PngColor::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY) |
                          (image.alpha ? PNG_COLOR_MASK_ALPHA : 0);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (image.bitDepth == 16 && std::endian::native == std::endian::little)
        png_set_swap(png);
    std::vector<png_bytep> rows(image.height);
    for (UINT y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t(y) * image.RowBytes());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// A picture in which every filter wins somewhere: flat areas, ramps in both
// directions, hard steps and noise, in bands.
CPngImage MixedPicture(const CLayout& layout, UINT width, UINT height)
{
    CPngImage image = MakeImage(layout, Pattern::Noise, width, height);
    const int channels = image.Channels();
    const uint32_t top = layout.depth == 16 ? 65535u : 255u;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                uint32_t v = Sample(image, x, y, c);
                switch ((y / 7 + x / 50) % 4)
                {
                case 0:
                    v = top / 3;
                    break;
                case 1:
                    v = (x * 37 + uint32_t(c) * 11) % (top + 1);
                    break;
                case 2:
                    v = (y * 53 + x * 3) % (top + 1);
                    break;
                default:
                    break;
                }
                SetSample(image, x, y, c, v);
            }
    return image;
}

class PngImageDataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = platform::PlatformRoot() + "/png-strips";
        std::filesystem::create_directories(m_folder);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

struct CSize
{
    UINT width, height;
};
} // namespace

TEST_F(PngImageDataTest, RowsCarryTheFiltersLibpngChooses)
{
    // The inflated streams are equal byte for byte: the same filter type and
    // the same filtered bytes on every row, for every layout, for a single
    // pixel, row or column and for a picture of many strips.
    std::set<int> filtersSeen;
    for (const CLayout& layout : kLayouts)
        for (const CSize size : {CSize{1, 1}, CSize{1, 9}, CSize{9, 1}, CSize{37, 23}, CSize{700, 420}})
        {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            const CPngImage image = MixedPicture(layout, size.width, size.height);
            std::string error;
            ASSERT_TRUE(WritePng(Path("strips.png"), image, error)) << error;
            const Bytes ours = Inflate(ImageDataStream(ReadFile(Path("strips.png"))));
            const Bytes theirs = Inflate(ImageDataStream(WriteWithLibpng(image)));
            ASSERT_EQ(ours.size(), theirs.size());
            const size_t rowBytes = image.RowBytes() + 1;
            for (size_t row = 0; row < image.height; ++row)
            {
                ASSERT_EQ(ours[row * rowBytes], theirs[row * rowBytes]) << "filter of row " << row;
                filtersSeen.insert(ours[row * rowBytes]);
                ASSERT_TRUE(std::equal(ours.begin() + ptrdiff_t(row * rowBytes),
                                       ours.begin() + ptrdiff_t((row + 1) * rowBytes),
                                       theirs.begin() + ptrdiff_t(row * rowBytes)))
                    << "bytes of row " << row;
            }
        }
    EXPECT_EQ(filtersSeen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(PngImageDataTest, StripsOnAnyThreadCountMakeOneFileThatLibpngReadsBack)
{
    // 2000 x 700 RGB8 is some sixty strips: several batches on eight threads.
    const CPngImage image = MixedPicture(kLayouts[2], 2000, 700);
    std::string error;
    Bytes files[3];
    int i = 0;
    for (const int threads : {1, 3, 8})
    {
        CScopedThreadCount count(threads);
        ASSERT_TRUE(WritePng(Path("threads.png"), image, error)) << error;
        files[i++] = ReadFile(Path("threads.png"));
        CPngImage read;
        ASSERT_TRUE(ReadPng(Path("threads.png"), read, error)) << error;
        EXPECT_TRUE(read.pixels == image.pixels) << threads;
    }
    EXPECT_TRUE(files[1] == files[0]);
    EXPECT_TRUE(files[2] == files[0]);
}

namespace
{
// The real ImageMagick, whatever else is called convert on the path.
std::string ImageMagick()
{
    for (const char* candidate : {"/usr/bin/convert-im6.q16", "/usr/bin/convert", "/usr/bin/magick"})
        if (std::filesystem::exists(candidate) &&
            std::system((std::string(candidate) + " -version 2>/dev/null | grep -q ImageMagick").c_str()) ==
                0)
            return candidate;
    return {};
}

std::string Vips()
{
    return std::filesystem::exists("/usr/bin/vips") ? "/usr/bin/vips" : std::string();
}

// 16-bit samples most significant byte first, as both programs' raw output
// below gives them.
Bytes BigEndianSamples(const CPngImage& image)
{
    if (image.bitDepth != 16)
        return image.pixels;
    Bytes out(image.pixels.size());
    for (size_t i = 0; i + 1 < out.size(); i += 2)
    {
        uint16_t v;
        std::memcpy(&v, &image.pixels[i], 2);
        out[i] = BYTE(v >> 8);
        out[i + 1] = BYTE(v & 0xff);
    }
    return out;
}

Bytes NativeSamples(const CPngImage& image)
{
    return image.pixels;
}
} // namespace

TEST_F(PngImageDataTest, VipsAndImageMagickDecodeTheStripsToThePixelsWritten)
{
    const std::string magick = ImageMagick();
    const std::string vips = Vips();
    if (magick.empty() && vips.empty())
        GTEST_SKIP() << "neither ImageMagick nor vips is installed";
    CScopedThreadCount count(8);
    for (const CLayout& layout : {kLayouts[0], kLayouts[2], kLayouts[3], kLayouts[6]})
    {
        SCOPED_TRACE(layout.name);
        const CPngImage image = MixedPicture(layout, 1500, 600);
        std::string error;
        const std::string png = Path(std::string(layout.name) + ".png");
        ASSERT_TRUE(WritePng(png, image, error)) << error;
        if (!magick.empty())
        {
            // ImageMagick's raw output of the file's own channels and depth.
            const std::string map = layout.rgb ? (layout.alpha ? "rgba" : "rgb") : "gray";
            const std::string raw = Path("magick.raw");
            const std::string command = magick + " '" + png + "' -depth " + std::to_string(layout.depth) +
                                        " -endian MSB " + map + ":'" + raw + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            EXPECT_TRUE(ReadFile(raw) == BigEndianSamples(image)) << "ImageMagick";
        }
        if (!vips.empty())
        {
            // vips writes the samples in the machine's order.
            const std::string raw = Path("vips.raw");
            const std::string command = vips + " rawsave '" + png + "' '" + raw + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            EXPECT_TRUE(ReadFile(raw) == NativeSamples(image)) << "vips";
        }
    }
}

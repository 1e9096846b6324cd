#include "JpegRoundTrip.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>

namespace
{
// libjpeg reports fatal errors through a callback that must not return.
[[noreturn]] void ThrowJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(text);
}

std::vector<uint8_t> Encode(const GrayPicture& picture, int quality)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.error_exit = ThrowJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&c);
    try
    {
        jpeg_mem_dest(&c, &buffer, &size);
        c.image_width = static_cast<JDIMENSION>(picture.width);
        c.image_height = static_cast<JDIMENSION>(picture.height);
        c.input_components = 1;
        c.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height)
        {
            JSAMPROW row =
                const_cast<JSAMPROW>(&picture.samples[static_cast<size_t>(c.next_scanline) * picture.width]);
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
    }
    catch (...)
    {
        jpeg_destroy_compress(&c);
        free(buffer);
        throw;
    }
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

GrayPicture Decode(std::vector<uint8_t>& bytes)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    err.error_exit = ThrowJpegError;
    jpeg_create_decompress(&d);
    GrayPicture out;
    try
    {
        jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&d);
        out.width = static_cast<int32_t>(d.output_width);
        out.height = static_cast<int32_t>(d.output_height);
        out.samples.resize(static_cast<size_t>(out.width) * out.height);
        while (d.output_scanline < d.output_height)
        {
            JSAMPROW row = &out.samples[static_cast<size_t>(d.output_scanline) * out.width];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
    }
    catch (...)
    {
        jpeg_destroy_decompress(&d);
        throw;
    }
    jpeg_destroy_decompress(&d);
    return out;
}
} // namespace

GrayPicture JpegRoundTrip(const GrayPicture& picture, int quality)
{
    std::vector<uint8_t> bytes = Encode(picture, quality);
    return Decode(bytes);
}

double Blockiness(const GrayPicture& p)
{
    double border = 0.0, inner = 0.0;
    int64_t borderCount = 0, innerCount = 0;
    auto add = [&](int32_t a, int32_t b, bool acrossBorder)
    {
        double step = std::abs(a - b);
        if (acrossBorder)
        {
            border += step;
            ++borderCount;
        }
        else
        {
            inner += step;
            ++innerCount;
        }
    };
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 1; x < p.width; ++x)
            add(p.at(x - 1, y), p.at(x, y), x % 8 == 0);
    for (int32_t y = 1; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            add(p.at(x, y - 1), p.at(x, y), y % 8 == 0);
    if (borderCount == 0 || innerCount == 0 || inner == 0.0)
        return 0.0;
    return (border / borderCount) / (inner / innerCount);
}

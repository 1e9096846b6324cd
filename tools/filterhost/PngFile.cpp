#include "PngFile.h"

#include "PngImageData.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

int CPngImage::Channels() const
{
    if (color == PngColor::Palette)
        return 1;
    return (color == PngColor::Rgb ? 3 : 1) + (alpha ? 1 : 0);
}

bool CPngImage::Allocate()
{
    // Refuse sizes whose byte count would not fit before multiplying.
    const size_t row = RowBytes();
    if (width == 0 || height == 0 || row / width / size_t(Channels()) != size_t(SampleBytes()) ||
        size_t(height) > SIZE_MAX / row)
        return false;
    try
    {
        pixels.assign(row * height, 0);
    }
    catch (const std::bad_alloc&)
    {
        pixels.clear();
        return false;
    }
    return true;
}

namespace
{
// The largest image side the host opens; the document model of the host's
// plug-in interface cannot describe larger ones.
constexpr png_uint_32 kMaxSide = 1000000;

// libpng reports errors through a callback that must not return; it stores
// the message here and jumps back to the setjmp of the call in progress.
struct CPngContext
{
    std::string message;
    FILE* file = nullptr;
    bool endOfFile = false;
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<CPngContext*>(png_get_error_ptr(png));
    context->message = message ? message : "unknown libpng error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
    // Warnings (an unknown ancillary chunk, a bad gamma value) do not stop a
    // host from opening the picture.
}

void ReadFromFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<CPngContext*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, context->file) != length)
    {
        context->endOfFile = true;
        png_error(png, "the file ends early");
    }
}

void WriteToFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<CPngContext*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, context->file) != length)
        png_error(png, "the file cannot be written");
}

void FlushFile(png_structp png)
{
    auto* context = static_cast<CPngContext*>(png_get_io_ptr(png));
    std::fflush(context->file);
}

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

class CPngReader
{
  public:
    explicit CPngReader(FILE* file)
    {
        m_context.file = file;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_context, OnPngError, OnPngWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info)
        {
            png_set_read_fn(m_png, &m_context, ReadFromFile);
            png_set_user_limits(m_png, kMaxSide, kMaxSide);
            // The signature was read and checked by the caller.
            png_set_sig_bytes(m_png, 8);
        }
    }
    ~CPngReader() { png_destroy_read_struct(m_png ? &m_png : nullptr, m_info ? &m_info : nullptr, nullptr); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    bool Ready() const { return m_info != nullptr; }
    std::string Error() const
    {
        return (m_context.endOfFile ? "truncated PNG file: " : "damaged PNG file: ") + m_context.message;
    }

    // Reads the header and sets the transformations; fills in the image's
    // size and layout (not its pixels).
    bool ReadHeader(CPngImage& image)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_info(m_png, m_info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colorType = 0;
        png_get_IHDR(m_png, m_info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
        image.width = width;
        image.height = height;
        image.alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE)
        {
            image.color = PngColor::Palette;
            image.bitDepth = depth;
            png_colorp entries = nullptr;
            int count = 0;
            if (png_get_PLTE(m_png, m_info, &entries, &count) == PNG_INFO_PLTE)
                for (int i = 0; i < count; ++i)
                    image.palette.insert(image.palette.end(),
                                         {entries[i].red, entries[i].green, entries[i].blue});
            png_set_packing(m_png);
        }
        else
        {
            image.color = (colorType & PNG_COLOR_MASK_COLOR) ? PngColor::Rgb : PngColor::Gray;
            if (depth == 1)
            {
                image.bitDepth = 1;
                png_set_packing(m_png);
            }
            else
            {
                image.bitDepth = depth == 16 ? 16 : 8;
                if (depth < 8)
                    png_set_expand_gray_1_2_4_to_8(m_png);
                if (png_get_valid(m_png, m_info, PNG_INFO_tRNS))
                {
                    png_set_tRNS_to_alpha(m_png);
                    image.alpha = true;
                }
                if (depth == 16 && std::endian::native == std::endian::little)
                    png_set_swap(m_png);
            }
        }
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        if (png_get_rowbytes(m_png, m_info) != image.RowBytes())
            png_error(m_png, "unexpected row layout");
        return true;
    }

    bool ReadRows(CPngImage& image)
    {
        std::vector<png_bytep> rows(image.height);
        for (UINT y = 0; y < image.height; ++y)
            rows[y] = image.pixels.data() + size_t(y) * image.RowBytes();
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_image(m_png, rows.data());
        png_read_end(m_png, nullptr);
        return true;
    }

  private:
    CPngContext m_context;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

class CPngWriter
{
  public:
    explicit CPngWriter(FILE* file)
    {
        m_context.file = file;
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_context, OnPngError, OnPngWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info)
            png_set_write_fn(m_png, &m_context, WriteToFile, FlushFile);
    }
    ~CPngWriter() { png_destroy_write_struct(m_png ? &m_png : nullptr, m_info ? &m_info : nullptr); }
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;

    bool Ready() const { return m_info != nullptr; }
    const std::string& Error() const { return m_context.message; }

    bool Write(const CPngImage& image)
    {
        const int colorType = (image.color == PngColor::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY) |
                              (image.alpha ? PNG_COLOR_MASK_ALPHA : 0);
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_IHDR(m_png, m_info, image.width, image.height, image.bitDepth, colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(m_png, m_info);
        return WriteImageData(image) && WriteChunk("IEND", nullptr, 0);
    }

  private:
    // The image data, made on all cores (PngImageData.h), one IDAT chunk
    // per piece.
    bool WriteImageData(const CPngImage& image)
    {
        std::string error;
        if (WritePngImageData(
                image, [this](const BYTE* data, size_t size) { return WriteChunk("IDAT", data, size); },
                error))
            return true;
        if (m_context.message.empty())
            m_context.message = error;
        return false;
    }

    // One chunk through libpng, which adds its length and checksum; false
    // when writing fails (the reason is in the context).
    bool WriteChunk(const char* name, const BYTE* data, size_t size)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_write_chunk(m_png, reinterpret_cast<png_const_bytep>(name), data, size);
        return true;
    }

    CPngContext m_context;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

struct CFileCloser
{
    FILE* file;
    ~CFileCloser()
    {
        if (file)
            std::fclose(file);
    }
};
} // namespace

bool ReadPng(const std::string& path, CPngImage& image, std::string& error)
{
    image = CPngImage();
    CFileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file)
    {
        error = SystemError("cannot open the file");
        return false;
    }
    png_byte signature[8] = {};
    size_t got = std::fread(signature, 1, sizeof signature, file.file);
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0)
    {
        error = "not a PNG file";
        return false;
    }
    CPngReader reader(file.file);
    if (!reader.Ready())
    {
        error = "not enough memory to read the file";
        return false;
    }
    if (!reader.ReadHeader(image))
    {
        error = reader.Error();
        return false;
    }
    if (!image.Allocate())
    {
        error = "the image (" + std::to_string(image.width) + " x " + std::to_string(image.height) +
                ") is too large to hold in memory";
        return false;
    }
    if (!reader.ReadRows(image))
    {
        error = reader.Error();
        image.pixels.clear();
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const CPngImage& image, std::string& error)
{
    if (image.color == PngColor::Palette || (image.bitDepth != 8 && image.bitDepth != 16))
    {
        error = "only gray and RGB images of 8 or 16 bits are written";
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.pixels.size() != image.RowBytes() * image.height)
    {
        error = "the image holds no pixels";
        return false;
    }
    // Written beside the target and renamed over it once complete, so that a
    // failure never leaves half a file under the target's name.
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
    {
        error = SystemError("cannot create the file");
        return false;
    }
    bool written = false;
    {
        CPngWriter writer(file);
        if (!writer.Ready())
            error = "not enough memory to write the file";
        else if (!writer.Write(image))
            error = "cannot write the PNG file: " + writer.Error();
        else
            written = true;
    }
    if (std::fclose(file) != 0 && written)
    {
        error = SystemError("cannot write the file");
        written = false;
    }
    if (written && std::rename(partial.c_str(), path.c_str()) != 0)
    {
        error = SystemError("cannot replace the file");
        written = false;
    }
    if (!written)
        std::remove(partial.c_str());
    return written;
}

#include "PngFile.h"

#include "OutputFile.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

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
// The most that libpng may take for one chunk (an ICC profile, a text):
// larger chunks are refused instead of allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;

// Deflate packs at most 258 bytes into two bits of a dynamic block; a file
// of N bytes therefore holds at most about 1032 x N bytes of image data
// (with a little room for the smallest streams).
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 65536;

// The chunks kept from the file and written back as they are.
constexpr png_byte kKeptChunks[] = "iCCP\0sRGB\0gAMA\0cHRM\0pHYs\0tEXt\0zTXt\0iTXt\0eXIf\0tIME";
constexpr int kKeptChunkCount = 10;

// libpng reports errors through a callback that must not return; it stores
// the message here and jumps back to the setjmp of the call in progress.
struct CPngContext
{
    std::string message;
    FILE* file = nullptr;
    bool endOfFile = false;
    uint64_t fileBytes = 0; // the size of the file being read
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
    CPngReader(FILE* file, uint64_t fileBytes)
    {
        m_context.file = file;
        m_context.fileBytes = fileBytes;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_context, OnPngError, OnPngWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info)
        {
            png_set_read_fn(m_png, &m_context, ReadFromFile);
            png_set_chunk_malloc_max(m_png, kMaxChunkBytes);
            png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunks, kKeptChunkCount);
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
        if (!m_limit.empty())
            return m_limit;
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
        if (width > kMaxPngSide || height > kMaxPngSide)
        {
            m_limit = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels; the host opens pictures of at most " + std::to_string(kMaxPngSide) +
                      " pixels a side";
            return false;
        }
        const uint64_t imageBits =
            uint64_t(width) * height * png_get_channels(m_png, m_info) * uint64_t(depth);
        if (imageBits / 8 > kMaxDeflateRatio * m_context.fileBytes + kDeflateSlack)
        {
            m_limit = "damaged PNG file: its header says " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels, more than its " +
                      std::to_string(m_context.fileBytes) + " bytes can hold";
            return false;
        }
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
        png_read_end(m_png, m_info);
        TakeChunks(image);
        return true;
    }

  private:
    void TakeChunks(CPngImage& image)
    {
        png_unknown_chunkp unknowns = nullptr;
        const int count = png_get_unknown_chunks(m_png, m_info, &unknowns);
        for (int i = 0; i < count; ++i)
        {
            CPngChunk chunk;
            std::memcpy(chunk.name, unknowns[i].name, 4);
            chunk.data.assign(unknowns[i].data, unknowns[i].data + unknowns[i].size);
            chunk.location = unknowns[i].location;
            image.chunks.push_back(std::move(chunk));
        }
    }

    std::string m_limit; // a header beyond the host's limits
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
        std::vector<png_bytep> rows(image.height);
        for (UINT y = 0; y < image.height; ++y)
            rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t(y) * image.RowBytes());
        const int colorType = (image.color == PngColor::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY) |
                              (image.alpha ? PNG_COLOR_MASK_ALPHA : 0);
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_IHDR(m_png, m_info, image.width, image.height, image.bitDepth, colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        SetChunks(image);
        png_write_info(m_png, m_info);
        if (image.bitDepth == 16 && std::endian::native == std::endian::little)
            png_set_swap(m_png);
        png_write_image(m_png, rows.data());
        png_write_end(m_png, m_info);
        return true;
    }

  private:
    // The kept chunks go back where they stood.
    void SetChunks(const CPngImage& image)
    {
        if (image.chunks.empty())
            return;
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_ALWAYS, kKeptChunks, kKeptChunkCount);
        std::vector<png_unknown_chunk> unknowns(image.chunks.size());
        for (size_t i = 0; i < image.chunks.size(); ++i)
        {
            const CPngChunk& chunk = image.chunks[i];
            std::memcpy(unknowns[i].name, chunk.name, 5);
            unknowns[i].data = const_cast<png_bytep>(chunk.data.data());
            unknowns[i].size = chunk.data.size();
            unknowns[i].location = png_byte(chunk.location ? chunk.location : PNG_HAVE_IHDR);
        }
        png_set_unknown_chunks(m_png, m_info, unknowns.data(), int(unknowns.size()));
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
    const bool standardInput = path == "-";
    CFileCloser file{standardInput ? fdopen(dup(fileno(stdin)), "rb") : std::fopen(path.c_str(), "rb")};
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
    // The file's size bounds the pixels it can hold. A pipe or device tells
    // no size: what it delivers is read first and counted.
    std::vector<BYTE> delivered;
    CFileCloser memory{nullptr};
    FILE* source = file.file;
    uint64_t fileBytes = 0;
    struct stat st;
    if (fstat(fileno(file.file), &st) == 0 && S_ISREG(st.st_mode))
        fileBytes = uint64_t(st.st_size);
    else
    {
        try
        {
            BYTE buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file.file)) > 0)
                delivered.insert(delivered.end(), buffer, buffer + n);
        }
        catch (const std::bad_alloc&)
        {
            error = "the file is too large to hold in memory";
            return false;
        }
        if (std::ferror(file.file))
        {
            error = SystemError("cannot read the file");
            return false;
        }
        fileBytes = sizeof signature + delivered.size();
        static BYTE nothing = 0;
        memory.file = fmemopen(delivered.empty() ? &nothing : delivered.data(), delivered.size(), "rb");
        if (!memory.file)
        {
            error = SystemError("cannot read the file");
            return false;
        }
        source = memory.file;
    }
    CPngReader reader(source, fileBytes);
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

bool WritePngStream(FILE* stream, const CPngImage& image, std::string& error)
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
    CPngWriter writer(stream);
    if (!writer.Ready())
    {
        error = "not enough memory to write the file";
        return false;
    }
    if (!writer.Write(image))
    {
        error = "cannot write the PNG file: " + writer.Error();
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const CPngImage& image, std::string& error)
{
    COutputFile output;
    if (!output.Open(path, error))
        return false;
    if (!WritePngStream(output.Stream(), image, error))
    {
        output.Discard();
        return false;
    }
    return output.Commit(error);
}

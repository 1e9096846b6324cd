#include "PngImageData.h"

#include "WorkerPool.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
enum : int
{
    FILTER_NONE = 0,
    FILTER_SUB = 1,
    FILTER_UP = 2,
    FILTER_AVERAGE = 3,
    FILTER_PAETH = 4,
};

// Filtered bytes a strip aims at, and the dictionary deflate can use.
constexpr size_t kStripBytes = 256 * 1024;
constexpr size_t kDictionaryBytes = 32 * 1024;
// The largest piece handed to the sink (one IDAT chunk).
constexpr size_t kMaxPiece = 1u << 20;

inline BYTE Paeth(int a, int b, int c)
{
    const int p = b - c;
    const int q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = p + q < 0 ? -(p + q) : p + q;
    return BYTE((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

// Sixteen bytes at a time through GCC's vector extension; the tails go
// byte by byte.
typedef uint8_t CBytes16 __attribute__((vector_size(16)));
typedef int16_t CWords16 __attribute__((vector_size(32)));
constexpr size_t kLanes = 16;

inline CBytes16 Load(const BYTE* p)
{
    CBytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(BYTE* p, CBytes16 v)
{
    std::memcpy(p, &v, sizeof v);
}

// The sum of the weights of n filtered bytes: each byte's magnitude read as
// signed, as libpng weighs them.
uint64_t WeightSum(const BYTE* v, size_t n)
{
    // Weights are at most 128: 16-bit lanes hold 256 of them safely.
    typedef uint16_t CCounts16 __attribute__((vector_size(32)));
    uint64_t sum = 0;
    size_t i = 0;
    while (i + kLanes <= n)
    {
        CCounts16 lanes = {};
        for (int round = 0; round < 256 && i + kLanes <= n; ++round, i += kLanes)
        {
            const CBytes16 x = Load(v + i);
            const CBytes16 negated = -x;
            lanes += __builtin_convertvector(x < negated ? x : negated, CCounts16);
        }
        for (size_t k = 0; k < kLanes; ++k)
            sum += lanes[k];
    }
    for (; i < n; ++i)
        sum += std::min<BYTE>(v[i], BYTE(-v[i]));
    return sum;
}

// Each filter over a row: out[i] = row[i] minus its prediction from the
// byte to the left (a), above (b) and above-left (c), which are 0 outside
// the row. The first bpp bytes have no left neighbours.
void SubRow(const BYTE* row, size_t n, size_t bpp, BYTE* out)
{
    const size_t head = std::min(n, bpp);
    std::memcpy(out, row, head);
    size_t i = head;
    for (; i + kLanes <= n; i += kLanes)
        Store(out + i, Load(row + i) - Load(row + i - bpp));
    for (; i < n; ++i)
        out[i] = BYTE(row[i] - row[i - bpp]);
}

void UpRow(const BYTE* row, const BYTE* up, size_t n, BYTE* out)
{
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        Store(out + i, Load(row + i) - Load(up + i));
    for (; i < n; ++i)
        out[i] = BYTE(row[i] - up[i]);
}

void AverageRow(const BYTE* row, const BYTE* up, size_t n, size_t bpp, BYTE* out)
{
    const size_t head = std::min(n, bpp);
    for (size_t i = 0; i < head; ++i)
        out[i] = BYTE(row[i] - (up[i] >> 1));
    size_t i = head;
    for (; i + kLanes <= n; i += kLanes)
    {
        const CBytes16 a = Load(row + i - bpp), b = Load(up + i);
        // The floor of the mean without widening.
        Store(out + i, Load(row + i) - ((a & b) + ((a ^ b) >> 1)));
    }
    for (; i < n; ++i)
        out[i] = BYTE(row[i] - ((unsigned(row[i - bpp]) + up[i]) >> 1));
}

void PaethRow(const BYTE* row, const BYTE* up, size_t n, size_t bpp, BYTE* out)
{
    const size_t head = std::min(n, bpp);
    for (size_t i = 0; i < head; ++i)
        out[i] = BYTE(row[i] - up[i]);
    size_t i = head;
    for (; i + kLanes <= n; i += kLanes)
    {
        const CWords16 a = __builtin_convertvector(Load(row + i - bpp), CWords16);
        const CWords16 b = __builtin_convertvector(Load(up + i), CWords16);
        const CWords16 c = __builtin_convertvector(Load(up + i - bpp), CWords16);
        const CWords16 p = b - c, q = a - c, pq = p + q;
        const CWords16 pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = pq < 0 ? -pq : pq;
        const CWords16 predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        Store(out + i, Load(row + i) - __builtin_convertvector(predicted, CBytes16));
    }
    for (; i < n; ++i)
        out[i] = BYTE(row[i] - Paeth(row[i - bpp], up[i], up[i - bpp]));
}

// The bytes of row y as the file stores them: 16-bit samples most
// significant byte first.
const BYTE* FileRow(const CPngImage& image, uint32_t y, BYTE* scratch)
{
    const BYTE* row = image.pixels.data() + size_t(y) * image.RowBytes();
    if (image.bitDepth != 16)
        return row;
    const size_t samples = image.RowBytes() / 2;
    for (size_t i = 0; i < samples; ++i)
    {
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        scratch[2 * i] = BYTE(v >> 8);
        scratch[2 * i + 1] = BYTE(v & 0xff);
    }
    return scratch;
}

struct CStrip
{
    uint32_t first = 0; // rows first .. last - 1
    uint32_t last = 0;
    std::vector<BYTE> filtered;
    std::vector<BYTE> compressed;
    uLong adler = 1;
    int zlibCode = Z_OK;
};

// Filters the strip's rows into its filtered bytes.
void FilterStrip(const CPngImage& image, CStrip& strip)
{
    const size_t rowBytes = image.RowBytes();
    const int bpp = image.Channels() * image.SampleBytes();
    std::vector<BYTE> current(image.bitDepth == 16 ? rowBytes : 0), above(current.size());
    strip.filtered.resize((rowBytes + 1) * (strip.last - strip.first));
    BYTE* out = strip.filtered.data();
    for (uint32_t y = strip.first; y < strip.last; ++y, out += rowBytes + 1)
    {
        const BYTE* row = FileRow(image, y, current.data());
        const BYTE* previous = y > 0 ? FileRow(image, y - 1, above.data()) : nullptr;
        FilterPngRow(row, previous, rowBytes, bpp, image.width, image.height, out);
    }
}

// Compresses the strip as a raw deflate stream with the dictionary; the
// last strip ends the stream, the others end with a sync flush.
void CompressStrip(CStrip& strip, const BYTE* dictionary, size_t dictionaryBytes, bool last)
{
    strip.adler = adler32(adler32(0, nullptr, 0), strip.filtered.data(), uInt(strip.filtered.size()));
    z_stream z{};
    strip.zlibCode = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_RLE);
    if (strip.zlibCode != Z_OK)
        return;
    if (dictionaryBytes > 0)
        strip.zlibCode = deflateSetDictionary(&z, dictionary, uInt(dictionaryBytes));
    if (strip.zlibCode == Z_OK)
    {
        strip.compressed.resize(deflateBound(&z, uLong(strip.filtered.size())) + 64);
        z.next_in = strip.filtered.data();
        z.avail_in = uInt(strip.filtered.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (int round = 0;; ++round)
        {
            if (round == 64)
            {
                strip.zlibCode = Z_STREAM_ERROR;
                break;
            }
            const size_t done = z.total_out;
            if (strip.compressed.size() - done < 64)
                strip.compressed.resize(strip.compressed.size() * 2);
            z.next_out = strip.compressed.data() + done;
            z.avail_out = uInt(strip.compressed.size() - done);
            const int code = deflate(&z, flush);
            if (code == Z_STREAM_END || (code == Z_OK && !last && z.avail_in == 0 && z.avail_out > 0))
                break;
            if (code != Z_OK && code != Z_BUF_ERROR)
            {
                strip.zlibCode = code;
                break;
            }
        }
        strip.compressed.resize(z.total_out);
    }
    deflateEnd(&z);
    // The filtered bytes stay until the next strip took its dictionary.
}

// Hands bytes to the sink in pieces of at most kMaxPiece.
bool Emit(const PngImageDataSink& sink, const BYTE* data, size_t size)
{
    while (size > 0)
    {
        const size_t piece = std::min(size, kMaxPiece);
        if (!sink(data, piece))
            return false;
        data += piece;
        size -= piece;
    }
    return true;
}
} // namespace

int FilterPngRow(const BYTE* row, const BYTE* previous, size_t rowBytes, int bytesPerPixel,
                 uint32_t widthPixels, uint32_t height, BYTE* filtered)
{
    std::vector<BYTE> zeros;
    if (!previous)
    {
        zeros.assign(rowBytes, 0);
        previous = zeros.data();
    }
    const size_t bpp = size_t(std::max(bytesPerPixel, 1));
    // libpng's defaults: every filter, but no filter that reads the row
    // above in a single row nor one that reads the pixel to the left in a
    // single column.
    bool allowed[5] = {true, true, true, true, true};
    if (height == 1)
        allowed[FILTER_UP] = allowed[FILTER_AVERAGE] = allowed[FILTER_PAETH] = false;
    if (widthPixels == 1)
        allowed[FILTER_SUB] = allowed[FILTER_AVERAGE] = allowed[FILTER_PAETH] = false;

    // Each allowed filter into a trial row of its own; a later filter wins
    // only with a strictly smaller sum.
    std::vector<BYTE> trials(4 * rowBytes);
    const BYTE* best = row;
    int bestFilter = FILTER_NONE;
    uint64_t bestSum = WeightSum(row, rowBytes);
    for (int filter = FILTER_SUB; filter <= FILTER_PAETH; ++filter)
    {
        if (!allowed[filter])
            continue;
        BYTE* trial = trials.data() + size_t(filter - 1) * rowBytes;
        switch (filter)
        {
        case FILTER_SUB:
            SubRow(row, rowBytes, bpp, trial);
            break;
        case FILTER_UP:
            UpRow(row, previous, rowBytes, trial);
            break;
        case FILTER_AVERAGE:
            AverageRow(row, previous, rowBytes, bpp, trial);
            break;
        default:
            PaethRow(row, previous, rowBytes, bpp, trial);
            break;
        }
        const uint64_t sum = WeightSum(trial, rowBytes);
        if (sum < bestSum)
        {
            bestSum = sum;
            best = trial;
            bestFilter = filter;
        }
    }
    filtered[0] = BYTE(bestFilter);
    std::memcpy(filtered + 1, best, rowBytes);
    return bestFilter;
}

bool WritePngImageData(const CPngImage& image, const PngImageDataSink& sink, std::string& error)
{
    const size_t rowBytes = image.RowBytes();
    if (image.width == 0 || image.height == 0 || rowBytes == 0 ||
        image.pixels.size() != rowBytes * image.height)
    {
        error = "the image holds no pixels";
        return false;
    }
    const uint32_t rowsPerStrip = uint32_t(std::max<size_t>(1, kStripBytes / (rowBytes + 1)));
    const uint32_t stripCount = (image.height + rowsPerStrip - 1) / rowsPerStrip;
    const uint32_t batch = uint32_t(std::max(2, 2 * WorkerThreadCount()));

    // The zlib header: deflate with a 32 KiB window, the default level.
    const BYTE header[2] = {0x78, 0x9c};
    if (!sink(header, sizeof header))
    {
        error = "the image data cannot be written";
        return false;
    }
    try
    {
        uLong adler = adler32(0, nullptr, 0);
        std::vector<BYTE> carried; // the previous batch's last 32 KiB
        for (uint32_t s0 = 0; s0 < stripCount; s0 += batch)
        {
            const uint32_t count = std::min(batch, stripCount - s0);
            std::vector<CStrip> strips(count);
            for (uint32_t i = 0; i < count; ++i)
            {
                strips[i].first = (s0 + i) * rowsPerStrip;
                strips[i].last = std::min(image.height, strips[i].first + rowsPerStrip);
            }
            const int64_t stripCost = int64_t(kStripBytes) * 8;
            RunRowBands(int32_t(count), stripCost,
                        [&](int32_t first, int32_t last, CBandGate&)
                        {
                            for (int32_t i = first; i < last; ++i)
                                FilterStrip(image, strips[i]);
                        });
            RunRowBands(int32_t(count), stripCost,
                        [&](int32_t first, int32_t last, CBandGate&)
                        {
                            for (int32_t i = first; i < last; ++i)
                            {
                                const std::vector<BYTE>& before = i > 0 ? strips[i - 1].filtered : carried;
                                const size_t n = std::min(before.size(), kDictionaryBytes);
                                CompressStrip(strips[i], before.data() + before.size() - n, n,
                                              s0 + uint32_t(i) + 1 == stripCount);
                            }
                        });
            for (CStrip& strip : strips)
            {
                if (strip.zlibCode != Z_OK)
                {
                    error = std::string("the image data cannot be compressed: zlib error ") +
                            std::to_string(strip.zlibCode);
                    return false;
                }
                adler = adler32_combine(adler, strip.adler, z_off_t(strip.filtered.size()));
            }
            // The stream's Adler-32 sum ends it.
            if (s0 + count == stripCount)
            {
                std::vector<BYTE>& tail = strips.back().compressed;
                for (int shift = 24; shift >= 0; shift -= 8)
                    tail.push_back(BYTE((adler >> shift) & 0xff));
            }
            for (const CStrip& strip : strips)
                if (!Emit(sink, strip.compressed.data(), strip.compressed.size()))
                {
                    error = "the image data cannot be written";
                    return false;
                }
            const std::vector<BYTE>& last = strips.back().filtered;
            const size_t n = std::min(last.size(), kDictionaryBytes);
            carried.assign(last.end() - ptrdiff_t(n), last.end());
        }
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory to compress the image data";
        return false;
    }
    return true;
}

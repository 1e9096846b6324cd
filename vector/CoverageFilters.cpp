#include "CoverageFilters.h"

#include "BandedImage.h"
#include "ByteBuffer.h"
#include "ConeWeights.h"
#include "KernelWeightCache.h"
#include "RowOp.h"
#include "RowOpDefs.h"
#include "VectorOps16.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// A zeroed array of count values from the general heap, freed with the
// object; Data() is null when the heap could not supply it.
template <class T> class CFilterArray
{
  public:
    explicit CFilterArray(int64_t count)
    {
        if (count >= 0 && count <= int64_t{INT32_MAX} / int64_t{sizeof(T)})
            m_data = reinterpret_cast<T*>(AllocBuffer(static_cast<size_t>(count) * sizeof(T)));
        if (m_data != nullptr)
            std::memset(static_cast<void*>(m_data), 0, static_cast<size_t>(count) * sizeof(T));
    }
    ~CFilterArray() { DeleteArray(m_data); }
    CFilterArray(const CFilterArray&) = delete;
    CFilterArray& operator=(const CFilterArray&) = delete;

    T* Data() const { return m_data; }

  private:
    T* m_data = nullptr;
};

// What a filter learns from the iterator.
struct CFilterFrame
{
    int32_t n = 1;    // subsample factor, both directions
    int32_t rows = 0; // subsample rows
    RECT rect{};      // in subsample units
    int32_t width = 0;
};

CFilterFrame FrameOf(VSpanIterator* iterator)
{
    CFilterFrame frame;
    int32_t vertical = 0;
    iterator->GetInfo(&frame.n, &vertical, &frame.rows, &frame.rect);
    frame.width = std::max<int32_t>(0, frame.rect.right - frame.rect.left);
    return frame;
}

// A span limited to the columns 0 to width.
void LimitSpan(const CSpan& span, int32_t width, int32_t* s, int32_t* e)
{
    *s = std::clamp(span.start, 0, width);
    *e = std::clamp(span.end, 0, width);
}

// Reads the n subsample rows of one pixel row, one NextRow each, and hands
// every span, limited to the columns 0 to the width, to add (row phase,
// start, end). Records the smallest start and the largest end; false when
// no span was seen.
template <class Add>
bool ReadPixelRow(VSpanIterator* iterator, const CFilterFrame& frame, int32_t n, Add add, int32_t* smallest,
                  int32_t* largest)
{
    *smallest = INT32_MAX;
    *largest = INT32_MIN;
    for (int32_t i = 0; i < n; ++i)
    {
        const CSpan* spans = nullptr;
        int32_t count = 0;
        iterator->NextRow(&spans, &count);
        for (int32_t k = 0; k < count; ++k)
        {
            int32_t s = 0, e = 0;
            LimitSpan(spans[k], frame.width, &s, &e);
            add(i, s, e);
            *smallest = std::min(*smallest, s);
            *largest = std::max(*largest, e);
        }
    }
    return *smallest <= *largest;
}

// Adds a weight pair (low half: pixel p, high half: pixel p + 1) to two
// neighbouring 16-bit accumulators in one 32-bit addition. The sums stay
// below 65536, so the low half never carries into the high one.
inline void AddPair(uint16_t* accumulators, int64_t p, uint32_t pair)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        uint32_t both;
        std::memcpy(&both, accumulators + p, sizeof both);
        both += pair;
        std::memcpy(accumulators + p, &both, sizeof both);
    }
    else
    {
        accumulators[p] = static_cast<uint16_t>(accumulators[p] + (pair & 0xFFFF));
        accumulators[p + 1] = static_cast<uint16_t>(accumulators[p + 1] + (pair >> 16));
    }
}

// The kernel weights as doubles, before they are scaled to 16 bits.
void MakeBoxKernel(double* v, int32_t n)
{
    for (int32_t i = 0; i < n * n; ++i)
        v[i] = 1.0 / (double(n) * double(n));
}

void MakeConeKernel(double* v, int32_t n)
{
    const double middle = (n - 1) / 2.0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
        {
            const double u = i - middle, t = j - middle;
            v[i * n + j] = std::max(0.0, 1.0 - std::sqrt(t * t + u * u) / n);
        }
}

void MakeGaussianKernel(double* v, int32_t n)
{
    const double middle = (n - 1) / 2.0;
    const double sigma = 0.33 * n;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
        {
            const double u = i - middle, t = j - middle;
            v[i * n + j] = std::exp(-(t * t + u * u) / (2.0 * sigma * sigma));
        }
}

void Normalise(double* v, int32_t count)
{
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += v[i];
    if (sum > 0.0)
        for (int32_t i = 0; i < count; ++i)
            v[i] /= sum;
}

// Repeats kernel row i across coverage row i of the width.
void TileKernelRows(uint16_t* rows, const uint16_t* kernel, int32_t n, int32_t width)
{
    for (int32_t i = 0; i < n; ++i)
        for (int32_t x = 0; x < width; ++x)
            rows[int64_t{i} * width + x] = kernel[i * n + x % n];
}
} // namespace

void RenderCoverage(CCoverage* coverage, VSpanSink* sink, int32_t filterType)
{
    if (coverage == nullptr)
        return;
    VSpanIterator* iterator = coverage->NewSpanIterator();
    if (iterator == nullptr)
        return;
    if (coverage->GetSubsampleLevel() == 1)
        SolidCoverageFilter(iterator, sink);
    else if (filterType == COVERAGE_FILTER_CONE)
        ConeCoverageFilter(iterator, sink);
    else if (filterType == COVERAGE_FILTER_CONE_KERNEL || filterType == COVERAGE_FILTER_GAUSSIAN_KERNEL)
        KernelCoverageFilter(iterator, sink, filterType);
    else
        BoxCoverageFilter(iterator, sink);
    CRefObject::Release(iterator);
}

void SolidCoverageFilter(VSpanIterator* iterator, VSpanSink* sink)
{
    const CFilterFrame frame = FrameOf(iterator);
    if (frame.n != 1)
        return;
    for (int32_t i = 0; i < frame.rows; ++i)
    {
        const CSpan* spans = nullptr;
        int32_t count = 0;
        iterator->NextRow(&spans, &count);
        for (int32_t k = 0; k < count; ++k)
            sink->Span(spans[k].start + frame.rect.left, frame.rect.top + i, 255,
                       spans[k].end - spans[k].start);
    }
}

void BoxCoverageFilter(VSpanIterator* iterator, VSpanSink* sink)
{
    const CFilterFrame frame = FrameOf(iterator);
    const int64_t n = frame.n;
    if (n < 1)
        return;
    const int64_t width = frame.width;
    const int64_t columns = (width + n - 1) / n * n;
    CFilterArray<uint32_t> counters(columns);
    CFilterArray<BYTE> values(columns / n + 1);
    if (counters.Data() == nullptr || values.Data() == nullptr)
        return;
    // n x n covered subsamples give exactly 65280, whose high byte is 255.
    // Above 16 x 16 the scale is exact in 64 bits instead, so that large
    // levels neither overflow nor lift uncovered pixels.
    const int64_t area = n * n;
    const bool exactScale = n > kMaxKernelSize;
    const int64_t c = exactScale ? 0 : 65280 / area;
    const int64_t d = exactScale ? 0 : 65280 - c * area;
    uint32_t* counter = counters.Data();

    for (int64_t r = 0; r < frame.rows; r += n)
    {
        int32_t smallest = 0, largest = 0;
        auto count = [&](int32_t, int32_t s, int32_t e)
        {
            for (int32_t x = s; x < e; ++x)
                ++counter[x];
        };
        if (!ReadPixelRow(iterator, frame, static_cast<int32_t>(n), count, &smallest, &largest))
            continue;
        const int64_t a = n * (smallest / n);
        const int64_t b = n * ((largest + n - 1) / n);
        BYTE* value = values.Data();
        for (int64_t p = a / n; p < b / n; ++p)
        {
            int64_t k = 0;
            for (int64_t x = p * n; x < p * n + n; ++x)
                k += counter[x];
            value[p - a / n] = static_cast<BYTE>(exactScale ? (k * 65280 / area) >> 8 : (k * c + d) >> 8);
        }
        sink->SpansFromRuns(static_cast<int32_t>((a + frame.rect.left) / n),
                            static_cast<int32_t>((frame.rect.top + r) / n), value,
                            static_cast<int32_t>((b - a) / n));
        std::fill(counter + a, counter + b, 0u);
    }
}

void ConeCoverageFilter(VSpanIterator* iterator, VSpanSink* sink)
{
    const CFilterFrame frame = FrameOf(iterator);
    if (frame.n != 4)
        return;
    const int64_t w4 = (int64_t{frame.width} + 3) / 4 * 4;
    const int64_t pixels = w4 / 4 + 1;
    // One spare accumulator, so that the pair addition at the last pixel
    // stays inside the row.
    CFilterArray<uint16_t> rowA(pixels + 1), rowB(pixels + 1);
    CFilterArray<BYTE> output(pixels);
    if (rowA.Data() == nullptr || rowB.Data() == nullptr || output.Data() == nullptr)
        return;
    uint16_t* current = rowA.Data();
    uint16_t* next = rowB.Data();
    BYTE* out = output.Data();
    const uint32_t(*pairs)[5] = GetConeWeightPairs();

    // The first pixel row is delivered over the full width.
    int64_t previousStart = 0, previousEnd = w4;
    for (int64_t r = 0; r < frame.rows; r += 4)
    {
        auto weigh = [&](int32_t ry, int32_t s, int32_t e)
        {
            for (int64_t x = s; x < e; ++x)
            {
                const int c = static_cast<int>(x & 3);
                const int64_t p = x >> 2;
                AddPair(current, p, pairs[ry][c]);
                AddPair(next, p, pairs[4 - ry][c]);
            }
        };
        int32_t first = 0, last = 0;
        int64_t smallest = w4, largest = 0; // without spans
        if (ReadPixelRow(iterator, frame, 4, weigh, &first, &last))
        {
            smallest = first;
            largest = last;
        }
        const int64_t lo = std::min(previousStart, smallest) / 4;
        const int64_t hi = (std::max(previousEnd, largest) + 3) / 4 + 1;
        if (lo < hi)
        {
            for (int64_t p = lo; p < hi; ++p)
                out[p] = static_cast<BYTE>(current[p] >> 8);
            sink->SpansFromRuns(static_cast<int32_t>(lo + frame.rect.left / 4),
                                static_cast<int32_t>((frame.rect.top + r) / 4), out + lo,
                                static_cast<int32_t>(hi - lo));
            std::fill(current + lo, current + hi, uint16_t{0});
            std::fill(out + lo, out + hi, BYTE{0});
            std::swap(current, next);
        }
        previousStart = smallest;
        previousEnd = largest;
    }
}

void KernelCoverageFilter(VSpanIterator* iterator, VSpanSink* sink, int32_t type)
{
    const CFilterFrame frame = FrameOf(iterator);
    const int32_t n = frame.n;
    if (n < 1 || n > kMaxKernelSize)
        return;
    const int64_t width = (int64_t{frame.width} + n - 1) / n * n;
    CFilterArray<uint16_t> coverage(width * n), kernelRows(width * n);
    if (coverage.Data() == nullptr || kernelRows.Data() == nullptr || width > INT32_MAX)
        return;
    uint16_t kernel[256];
    GetKernelWeights(type, n, kernel);
    TileKernelRows(kernelRows.Data(), kernel, n, static_cast<int32_t>(width));
    const CVectorOps16* ops = GetUnsignedVectorOps16();
    uint16_t* words = coverage.Data();
    auto row = [&](int32_t i) { return words + int64_t{i} * width; };

    for (int64_t r = 0; r < frame.rows; r += n)
    {
        int32_t smallest = 0, largest = 0;
        auto mark = [&](int32_t i, int32_t s, int32_t e)
        { std::fill(row(i) + s, row(i) + e, uint16_t{0xFFFF}); };
        if (!ReadPixelRow(iterator, frame, n, mark, &smallest, &largest))
            continue;
        const int64_t a = int64_t{n} * (smallest / n);
        const int64_t b = int64_t{n} * ((largest + n - 1) / n);
        const auto length = static_cast<int32_t>(b - a);
        for (int32_t i = 0; i < n; ++i)
            ops->And(row(i) + a, kernelRows.Data() + int64_t{i} * width + a, length);
        for (int32_t i = 1; i < n; ++i)
            ops->Add(row(0) + a, row(i) + a, length);
        const int32_t y = static_cast<int32_t>((frame.rect.top + r) / n);
        const int64_t left = frame.rect.left / n;
        int64_t runStart = a / n;
        int32_t runValue = -1;
        for (int64_t p = a / n; p <= b / n; ++p)
        {
            int32_t t = -1; // past the last pixel: ends the last run
            if (p < b / n)
            {
                int32_t sum = 0;
                for (int64_t x = p * n; x < p * n + n; ++x)
                    sum += row(0)[x];
                t = sum >> 8;
            }
            if (t != runValue)
            {
                if (runValue > 0)
                    sink->Span(static_cast<int32_t>(runStart + left), y, static_cast<BYTE>(runValue),
                               static_cast<int32_t>(p - runStart));
                runStart = p;
                runValue = t;
            }
        }
        for (int32_t i = 0; i < n; ++i)
            std::fill(row(i) + a, row(i) + b, uint16_t{0});
    }
}

void GetKernelWeights(int32_t type, int32_t n, uint16_t* weights)
{
    if (n < 1 || n > kMaxKernelSize || weights == nullptr)
        return;
    const int32_t count = n * n;
    CKernelWeightCache& cache = GetKernelWeightCache();
    cache.lock.Lock();
    if (cache.type != type || cache.size != n)
    {
        double v[256];
        if (type == COVERAGE_FILTER_CONE_KERNEL)
        {
            MakeConeKernel(v, n);
            Normalise(v, count);
        }
        else if (type == COVERAGE_FILTER_GAUSSIAN_KERNEL)
        {
            MakeGaussianKernel(v, n);
            Normalise(v, count);
        }
        else
            MakeBoxKernel(v, n);
        uint16_t sum = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            cache.weights[i] = static_cast<uint16_t>(static_cast<uint32_t>(v[i] * 65535.0));
            sum = static_cast<uint16_t>(sum + cache.weights[i]);
        }
        // What truncation lost goes to the middle weight, so that the
        // weights sum to exactly 65535.
        cache.weights[count / 2] = static_cast<uint16_t>(cache.weights[count / 2] + uint16_t(65535 - sum));
        cache.type = type;
        cache.size = n;
    }
    std::copy(cache.weights, cache.weights + count, weights);
    cache.lock.Unlock();
}

void MaskImageToSpans(VSpanSink* sink, CBandedImage* image, int32_t x, int32_t y, const RECT* clip)
{
    if (sink == nullptr || image == nullptr || !image->HasStorage())
        return;
    int64_t left = x, top = y;
    int64_t right = int64_t{x} + image->GetWidth(), bottom = int64_t{y} + image->GetHeight();
    if (clip != nullptr)
    {
        left = std::max<int64_t>(left, clip->left);
        top = std::max<int64_t>(top, clip->top);
        right = std::min<int64_t>(right, clip->right);
        bottom = std::min<int64_t>(bottom, clip->bottom);
    }
    if (left >= right || top >= bottom)
        return;
    const auto width = static_cast<int32_t>(right - left);
    const auto column = static_cast<int32_t>(left - x);

    // A mask that is not presented as gray8 is converted row by row.
    const PixelFormat format = image->GetViewFormat();
    const bool convert = format != PixelFormat::Gray8;
    CByteBuffer gray;
    CRowOpDefRowCopy copy;
    CRowOp toGray;
    CRowDesc rows;
    int32_t lockColumn = column;
    if (convert)
    {
        if (gray.Allocate(width) != 0)
            return;
        rows.dest.format = PixelFormat::Gray8;
        rows.dest.count = width;
        rows.dest.pixels = gray.Data();
        rows.source.format = format;
        rows.source.count = width;
        rows.source.paletteCount = image->GetPaletteCount();
        rows.source.palette = image->GetPalette();
        rows.source.x = column;
        rows.source.imageWidth = image->GetWidth();
        rows.source.imageHeight = image->GetHeight();
        toGray.Bind(&copy, rows, KERNEL_PREFERRED);
        if (!toGray.IsBound())
            return;
        // Packed pixels are locked from the byte that holds the first one.
        const int bits = PixelFormat::BitsPerPixel(format);
        if (bits > 0 && bits < 8)
            lockColumn = column - column % (8 / bits);
    }
    for (int32_t k = 0; k < bottom - top; ++k)
    {
        const int32_t imageRow = static_cast<int32_t>(top - y) + k;
        BYTE* pixels = nullptr;
        if (image->LockRowSpan(&pixels, imageRow, lockColumn, column + width - lockColumn).GetCode() != 0)
            continue;
        const BYTE* coverage = pixels;
        if (convert)
        {
            rows.source.pixels = pixels;
            rows.source.y = imageRow;
            toGray.Run(&rows);
            coverage = gray.Data();
        }
        sink->SpansFromRuns(static_cast<int32_t>(left), static_cast<int32_t>(top) + k, coverage, width);
        if (image->HasRowSlots())
            image->ReleaseRow(imageRow);
    }
}

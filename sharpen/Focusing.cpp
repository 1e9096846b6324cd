#include "Focusing.h"

#include "BandedImage.h"
#include "CoreResult.h"
#include "Plane.h"
#include "Progress.h"
#include "RankWindow.h"
#include "SmallWindows.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
CFocusingTables& MutableTables()
{
    static CFocusingTables tables;
    return tables;
}

// Window sizes and contrast curves for a kernel size and edge value. The
// float arithmetic is kept exactly as written: the curves' bytes depend on it.
void BuildScales(CFocusingTables& t, int32_t kernelSize, double edge)
{
    const int32_t n = t.scaleCount;
    const float b = static_cast<float>(edge * 0.5 + 1.0);
    const float o = b < 1.0f ? b : 1.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (i >= n)
            t.size[i] = 1;
        else if (i == 0)
            t.size[i] = 3;
        else
            t.size[i] = 3 + i * (kernelSize - 3) / (n - 1);
        t.half[i] = t.size[i] >> 1;
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const float exponent =
            std::pow(static_cast<float>(t.size[i]) / static_cast<float>(kernelSize), 0.5f) * (b - o) + o;
        const float coefficient = std::pow(std::log(2.0f), 1.0f - exponent);
        float* curve = t.curve[i];
        curve[0] = 0.0f;
        for (int32_t v = 1; v < 256; ++v)
            curve[v] =
                std::exp(-(std::pow(std::log(255.0f / static_cast<float>(v)), exponent) * coefficient));
    }
    ++t.buildCount;
}

// The channel count of an image whose view format the plane functions can
// walk byte by byte, else 0. That takes 8-bit channels, one byte each: the
// indexed formats count the colours their index stands for (three or four),
// not the bytes of a pixel, and are refused.
int32_t ByteChannelCount(const CBandedImage& image)
{
    const PixelFormat format = image.GetViewFormat();
    if (PixelFormat::IsIndexed(format) || PixelFormat::BitsPerChannel(format) != 8)
        return 0;
    return PixelFormat::ChannelCount(format);
}

// Locks every row of image in turn, hands it to copy(row, y) and releases
// it: the common walk of ExtractChannel and InsertChannel.
template <class CopyFn> CCoreResult ForEachChannelRow(CBandedImage& image, int32_t channel, CopyFn&& copy)
{
    if (!image.HasStorage())
        return CCoreResult::Make(CORE_NOT_CREATED);
    const int32_t channels = ByteChannelCount(image);
    if (channels == 0 || channel < 0 || channel >= channels)
        return CCoreResult::Make(CORE_INVALID);
    for (int32_t y = 0; y < image.GetHeight(); ++y)
    {
        CCoreResult result;
        BYTE* row = nullptr;
        LockImageRow(&image, &result, &row, y);
        if (result.Failed())
            return result;
        copy(row + channel, channels, y);
        image.ReleaseRow(y);
    }
    return {};
}

// The statistics of one row for every scale: median, minimum and maximum of
// each sample's window.
struct CRowStatistics
{
    const uint8_t* med[3];
    const uint8_t* min[3];
    const uint8_t* max[3];
};

// OutputSample from a row's statistics.
uint8_t OutputFromStatistics(int32_t s, const CRowStatistics& r, int32_t x, const CFocusingTables& t)
{
    const int32_t n = t.scaleCount;
    int32_t scale = n - 1;
    bool amplified = true;
    if (t.noiseThreshold >= 0.0f)
    {
        amplified = false;
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t dev = s - r.med[i][x];
            if (static_cast<float>(dev * dev) > t.noiseThreshold)
            {
                scale = i;
                amplified = true;
                break;
            }
        }
    }
    const int32_t med = r.med[scale][x], min = r.min[scale][x], max = r.max[scale][x];
    if (max == min)
        return static_cast<uint8_t>(min);

    const int32_t detail =
        amplified ? static_cast<int32_t>(static_cast<float>(s - med) * (t.lineFactor + 1.0f)) : s - med;
    const int32_t range = max - min;
    const int32_t v = static_cast<int32_t>(
        static_cast<double>(static_cast<float>((med - min) * 255) / static_cast<float>(range)) + 0.5);
    const int32_t contrast =
        static_cast<int32_t>(static_cast<float>(range) * t.curve[scale][v] + static_cast<float>(min));
    return static_cast<uint8_t>(std::clamp(contrast + detail, 0, 255));
}

// What one band of rows keeps while it runs: the statistics rows of every
// scale, the window's rows, the networks' scratch.
class CBandStatistics
{
  public:
    CBandStatistics(const CFocusingTables& t, int32_t width) : m_t(t), m_width(width)
    {
        m_values.resize(static_cast<size_t>(9) * width);
        for (int32_t i = 0; i < t.scaleCount; ++i)
        {
            m_rows.med[i] = Values(3 * i);
            m_rows.min[i] = Values(3 * i + 1);
            m_rows.max[i] = Values(3 * i + 2);
        }
    }

    // Fills the statistics of row y.
    const CRowStatistics& Row(const uint8_t* const* input, const BorderEntry* columns,
                              const BorderEntry* rowTable, int32_t y)
    {
        for (int32_t i = 0; i < m_t.scaleCount; ++i)
        {
            const int32_t size = m_t.size[i];
            const int32_t half = m_t.half[i];
            for (int32_t j = 0; j < size; ++j)
                m_windowRows[j] = input[rowTable[y - half + j]];
            uint8_t* med = Values(3 * i);
            uint8_t* min = Values(3 * i + 1);
            uint8_t* max = Values(3 * i + 2);
            if (IsSmallWindow(size))
                SmallWindowRow(size, m_windowRows, columns, m_width, med, min, max, m_scratch);
            else
                RankWindowRow(size, m_windowRows, columns, m_width, med, min, max);
        }
        return m_rows;
    }

  private:
    uint8_t* Values(int32_t k) { return m_values.data() + static_cast<size_t>(k) * m_width; }

    const CFocusingTables& m_t;
    const int32_t m_width;
    std::vector<uint8_t> m_values;
    CRowStatistics m_rows{};
    const uint8_t* m_windowRows[CRankWindow::kMaxSize];
    CSmallWindowScratch m_scratch;
};
} // namespace

double CFocusing::KernelSize() const
{
    return 2.0 * std::trunc(m_settings.radius) + 1.0;
}

const CFocusingTables& CFocusing::Tables()
{
    return MutableTables();
}

int32_t CFocusing::FilterPlane(uint8_t* const* output, const uint8_t* const* input, int32_t width,
                               int32_t height, double kernelSize, double edge, double line, double noise,
                               const RowDone& rowDone)
{
    // The largest window reaches half its size beyond the sample; the border
    // tables reach 256 samples beyond an edge.
    if (!(kernelSize >= 1.0 && kernelSize < CRankWindow::kMaxSize + 1))
        return CORE_INVALID;

    CFocusingTables& t = MutableTables();
    const int32_t sizeInt = static_cast<int32_t>(kernelSize);
    t.scaleCount = std::min(sizeInt / 2, 3);
    t.lineFactor = static_cast<float>(line);
    t.noiseThreshold = noise < 0.0 ? -1.0f : static_cast<float>(noise * noise);
    if (std::fabs(kernelSize - t.cachedSize) > 1e-6 || std::fabs(edge - t.cachedEdge) > 1e-6)
    {
        t.cachedSize = kernelSize;
        t.cachedEdge = edge;
        BuildScales(t, sizeInt, edge);
    }

    const auto done = [&](int32_t rowsDone) -> int32_t
    { return rowDone ? (rowDone(rowsDone) ? CORE_CANCELLED : 0) : 0; };
    if (width <= 0 || height <= 0)
        return 0;
    const int32_t scales = t.scaleCount;
    if (scales == 0)
    {
        // No window: the plane passes unchanged.
        return RunRowBands(
            height, width,
            [&](int32_t first, int32_t last, CBandGate& gate)
            {
                for (int32_t y = first; y < last; ++y)
                {
                    std::memcpy(output[y], input[y], static_cast<size_t>(width));
                    if (gate.RowDone())
                        return;
                }
            },
            done);
    }

    // The border tables come from their process-wide cache, which is used
    // from one thread at a time: they are taken here, before the bands
    // start, and only read by the bands. The tables above are read-only
    // from here on as well.
    const TImageAccessor<const uint8_t> plane(input, width, height, 1);
    const BorderEntry* columns = plane.Row().ColumnTable(0);
    const BorderEntry* rowTable = plane.RowTable();
    int64_t rowCost = 0;
    for (int32_t i = 0; i < scales; ++i)
        rowCost += int64_t{2} * t.size[i] * width;
    return RunRowBands(
        height, rowCost,
        [&](int32_t first, int32_t last, CBandGate& gate)
        {
            CBandStatistics statistics(t, width);
            for (int32_t y = first; y < last; ++y)
            {
                const CRowStatistics& row = statistics.Row(input, columns, rowTable, y);
                const uint8_t* in = input[y];
                uint8_t* out = output[y];
                for (int32_t x = 0; x < width; ++x)
                    out[x] = OutputFromStatistics(in[x], row, x, t);
                if (gate.RowDone())
                    return;
            }
        },
        done);
}

int32_t CFocusing::Kernel(uint8_t* const* output, const uint8_t* const* input, int32_t width, int32_t height,
                          double kernelSize, double edge, double line, double noise, CProgress* parent)
{
    CProgress root;
    CProgress rows(parent ? parent : &root);
    rows.SetTotalSteps(height);
    int32_t reported = 0;
    return FilterPlane(output, input, width, height, kernelSize, edge, line, noise,
                       [&](int32_t rowsDone)
                       {
                           const int32_t step = rowsDone - reported;
                           reported = rowsDone;
                           return rows.Step(step);
                       });
}

int32_t CFocusing::Run(CBandedImage& source, CBandedImage& destination)
{
    if (!source.HasStorage() || !destination.HasStorage())
        return CORE_NOT_CREATED;
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    const int32_t channels = ByteChannelCount(source);
    // Both images are walked with the source's channel count, so a
    // destination of another size or pixel layout is refused.
    if (destination.GetWidth() != width || destination.GetHeight() != height || channels == 0 ||
        ByteChannelCount(destination) != channels)
        return CORE_INVALID;

    CPlane8 input = AllocPlane(width, height);
    CPlane8 output = AllocPlane(width, height);

    CProgress root;
    CProgress progress(m_progress ? m_progress : &root);
    progress.SetPartCount(channels);

    int32_t result = 0;
    for (int32_t k = 0; k < channels; ++k)
    {
        result = ExtractChannel(input.Rows(), source, k).GetCode();
        if (result == 0)
            result = Kernel(output.Rows(), input.Rows(), width, height, KernelSize(), EdgeValue(),
                            LineValue(), NoiseValue(), &progress);
        if (result == 0)
            result = InsertChannel(output.Rows(), destination, k).GetCode();
        if (result != 0)
            break;
    }
    return result;
}

CCoreResult ExtractChannel(uint8_t* const* plane, CBandedImage& image, int32_t channel)
{
    const int32_t width = image.GetWidth();
    return ForEachChannelRow(image, channel,
                             [&](const BYTE* samples, int32_t stride, int32_t y)
                             {
                                 uint8_t* out = plane[y];
                                 for (int32_t x = 0; x < width; ++x)
                                     out[x] = samples[static_cast<size_t>(x) * stride];
                             });
}

CCoreResult InsertChannel(const uint8_t* const* plane, CBandedImage& image, int32_t channel)
{
    const int32_t width = image.GetWidth();
    return ForEachChannelRow(image, channel,
                             [&](BYTE* samples, int32_t stride, int32_t y)
                             {
                                 const uint8_t* in = plane[y];
                                 for (int32_t x = 0; x < width; ++x)
                                     samples[static_cast<size_t>(x) * stride] = in[x];
                             });
}

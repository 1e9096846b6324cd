#include "FilterContext.h"

#include "BandedImage.h"
#include "CoreResult.h"
#include "FilterRows.h"
#include "PixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WorkerPool.h"

namespace
{
// The filter library serves 8-bit samples without a palette: gray8, gray8
// with alpha, RGB8, RGBA8 and premultiplied RGBA8.
bool IsFilterable(const CBandedImage* image)
{
    if (!image)
        return false;
    const int32_t format = image->GetViewFormat();
    return format >= PixelFormat::Gray8 && format <= PixelFormat::PRgba8;
}

CBandedImage* Accept(CBandedImage* image)
{
    return IsFilterable(image) ? image : nullptr;
}

// The library format of an image: one 8-bit sample per channel.
FilterFormat LibraryFormat(const CBandedImage* image)
{
    return FilterFormatFromBits(8 * PixelFormat::ChannelCount(image->GetViewFormat()));
}

uint8_t** AllocateRowTable(uint8_t** table, int32_t height)
{
    if (table)
        return table;
    return static_cast<uint8_t**>(calloc(static_cast<size_t>(height), sizeof(uint8_t*)));
}
} // namespace

CFilterContext::CFilterContext(CBandedImage* destination, CBandedImage* source, CProgress* parent)
    : m_progress(parent), m_source(Accept(source)), m_destination(Accept(destination)),
      m_destinationRefused(destination && !m_destination)
{
    if (m_source)
        m_progress.SetTotalSteps(m_source->GetHeight());
    ResetParams();
}

CFilterContext::~CFilterContext()
{
    free(m_sourceImage.rows);
    free(m_destinationImage.rows);
    free(m_scratchRow);
}

void CFilterContext::ResetParams()
{
    m_params = CFilterParams{};
    m_params.kernelSize = 1;
    m_params.borderMode = 1;
    m_params.colourMode = 0;
    m_params.channel = FILTER_ALL_CHANNELS;
    m_params.format = FILTER_FORMAT_NONE;
}

bool CFilterContext::FillRowTable(CBandedImage* image, uint8_t** table)
{
    // Rows of an image without converted rows stay where they are for as
    // long as the image holds its storage, so their addresses can be kept.
    // A converted row lives in a buffer of its own only while it is locked:
    // those rows stay locked until DropRowBuffers writes them back after the
    // run.
    for (int32_t y = 0; y < m_sourceImage.height; ++y)
    {
        CCoreResult result;
        BYTE* row = nullptr;
        LockImageRow(image, &result, &row, y);
        if (result.Failed() || !row)
            return false;
        table[y] = row;
    }
    return true;
}

bool CFilterContext::PrepareRowTables()
{
    if (!IsImageCreated(m_source) || m_destinationRefused)
        return false;
    const int32_t width = m_source->GetWidth();
    const int32_t height = m_source->GetHeight();
    const FilterFormat format = LibraryFormat(m_source);
    // The filter writes source-sized rows of the source's layout into the
    // destination; any other destination would be written out of bounds.
    if (m_destination && (!IsImageCreated(m_destination) || m_destination->GetWidth() != width ||
                          m_destination->GetHeight() != height || LibraryFormat(m_destination) != format))
        return false;

    m_sourceImage.rows = AllocateRowTable(m_sourceImage.rows, height);
    m_destinationImage.rows = AllocateRowTable(m_destinationImage.rows, height);
    if (!m_sourceImage.rows || !m_destinationImage.rows)
        return false;
    for (FilterImage* d : {&m_sourceImage, &m_destinationImage})
    {
        d->width = width;
        d->height = height;
        d->format = format;
    }

    if (!FillRowTable(m_source, m_sourceImage.rows))
        return false;
    if (m_destination)
        return FillRowTable(m_destination, m_destinationImage.rows);

    if (!m_scratchRow)
        m_scratchRow =
            static_cast<uint8_t*>(calloc(static_cast<size_t>(width), FilterFormatBits(format) / 8));
    if (!m_scratchRow)
        return false;
    for (int32_t y = 0; y < height; ++y)
        m_destinationImage.rows[y] = m_scratchRow;
    return true;
}

int32_t CFilterContext::Run(FilterGraphBuilder builder)
{
    if (!PrepareRowTables())
    {
        if (m_source)
            m_source->DropRowBuffers();
        if (m_destination)
            m_destination->DropRowBuffers();
        return CORE_NOT_CREATED;
    }
    m_params.format = m_sourceImage.format;
    const int32_t code =
        RunFilter(&m_destinationImage, &m_sourceImage, &m_params, builder, FilterContextRowBridge, this);
    m_source->DropRowBuffers();
    if (m_destination)
        m_destination->DropRowBuffers();
    return code != FILTER_OK ? CORE_CANCELLED : CORE_OK;
}

int32_t CFilterContext::RunRemoveJpeg()
{
    ResetParams();
    // The fit's 5 x 5 window reaches two rows above and below.
    return RunInBands(BuildRemoveJpegArtefacts, 2);
}

namespace
{
// What the rows of one band's filter run report to: the rows of the band
// itself count on the pass's gate; the margin rows above and below, which
// only feed the band's windows, do not.
struct CBandRun
{
    CBandGate* gate;
    int32_t firstOwn; // the band's first row, in the run's rows
    int32_t ownRows;
};

int BandRowDone(void* context, int32_t row)
{
    CBandRun& run = *static_cast<CBandRun*>(context);
    const bool own = row >= run.firstOwn && row < run.firstOwn + run.ownRows;
    const bool stop = own ? run.gate->RowDone() : run.gate->Stopped();
    return stop ? 0 : 1;
}
} // namespace

int32_t CFilterContext::RunInBands(FilterGraphBuilder builder, int32_t reach)
{
    // A row callback sees the rows in order, one run at a time.
    if (m_rowCallback || !m_destination)
        return Run(builder);
    if (!PrepareRowTables())
    {
        if (m_source)
            m_source->DropRowBuffers();
        m_destination->DropRowBuffers();
        return CORE_NOT_CREATED;
    }
    m_params.format = m_sourceImage.format;
    const int32_t width = m_sourceImage.width;
    const int32_t height = m_sourceImage.height;
    const FilterFormat format = m_sourceImage.format;
    const size_t rowBytes = static_cast<size_t>(width) * (FilterFormatBits(format) / 8);
    // Each band runs the whole graph over its rows and `reach` rows on
    // either side, so that every window of its own rows reads the image's
    // rows exactly as one run over the whole image does; the margin rows'
    // results go to scratch rows. The graph's nodes keep nothing outside
    // the graph, so bands run side by side.
    std::atomic<int32_t> failure{FILTER_OK};
    int32_t reported = 0;
    const int32_t stop = RunRowBands(
        height, static_cast<int64_t>(rowBytes) * 16,
        [&](int32_t first, int32_t last, CBandGate& gate)
        {
            const int32_t top = std::max(0, first - reach);
            const int32_t bottom = std::min(height, last + reach);
            const int32_t rows = bottom - top;
            std::vector<uint8_t*> sourceRows(static_cast<size_t>(rows)), destinationRows(sourceRows.size());
            std::vector<uint8_t> scratch(rowBytes * static_cast<size_t>((first - top) + (bottom - last)));
            size_t scratchUsed = 0;
            for (int32_t i = 0; i < rows; ++i)
            {
                const int32_t y = top + i;
                sourceRows[i] = m_sourceImage.rows[y];
                if (y >= first && y < last)
                    destinationRows[i] = m_destinationImage.rows[y];
                else
                {
                    destinationRows[i] = scratch.data() + scratchUsed;
                    scratchUsed += rowBytes;
                }
            }
            const FilterImage source{sourceRows.data(), width, rows, format};
            const FilterImage destination{destinationRows.data(), width, rows, format};
            CBandRun run{&gate, first - top, last - first};
            const int32_t code = RunFilter(&destination, &source, &m_params, builder, BandRowDone, &run);
            int32_t none = FILTER_OK;
            if (code != FILTER_OK && !gate.Stopped())
                failure.compare_exchange_strong(none, code);
        },
        [&](int32_t rowsDone)
        {
            const int32_t step = rowsDone - reported;
            reported = rowsDone;
            return m_progress.Step(step) != 0 ? 1 : 0;
        });
    m_source->DropRowBuffers();
    m_destination->DropRowBuffers();
    return stop != 0 || failure.load() != FILTER_OK ? CORE_CANCELLED : CORE_OK;
}

int32_t CFilterContext::RunNoiseEstimates(int32_t half)
{
    ResetParams();
    // A window that no int32 holds is left as 0, which the library refuses.
    const int64_t kernel = 2 * int64_t{half} + 1;
    m_params.kernelSize = kernel >= 1 && kernel <= INT32_MAX ? static_cast<int32_t>(kernel) : 0;
    return Run(BuildNoiseEstimates);
}

int FilterContextRowBridge(void* context, int32_t row)
{
    CFilterContext* c = static_cast<CFilterContext*>(context);
    if (!c)
        return 0;
    if (c->m_progress.Step(1) != 0)
        return 0;
    if (c->m_rowCallback && c->m_rowCallback(&c->m_destinationImage, row) == 0)
        return 0;
    return 1;
}

// Runs the scan-line filter library over banded images.
//
// A context turns a source image and an optional destination image into the
// library's row-pointer descriptors, runs one of the two composite filters
// through RunFilter, steps a progress object once per finished row and lets
// an optional callback look at every finished destination row. Without a
// destination, every destination row is one scratch row: the callback then
// sees each filtered row while it is the newest, and nothing else keeps it.
//
// The context is built on its caller's stack and used for one run. The
// filter library's division tables are process-wide statics without locks,
// so no two contexts may run at the same time; the JPEG-artefact graphs of
// one run's row bands use none of them and run side by side.
#pragma once

#include "FilterEngine.h"
#include "Progress.h"

#include <cstdint>

class CBandedImage;

// Looks at a finished destination row; 0 stops the run.
typedef int (*FilterRowCallback)(const FilterImage* destination, int32_t row);

class CFilterContext
{
  public:
    // Images of indexed or 16-bit formats are refused and leave their slot
    // empty; a run with a refused destination fails. The progress is a child of `parent`, or a root of range
    // 100 without one; its total steps are the source's height.
    CFilterContext(CBandedImage* destination, CBandedImage* source, CProgress* parent);
    ~CFilterContext();
    CFilterContext(const CFilterContext&) = delete;
    CFilterContext& operator=(const CFilterContext&) = delete;

    void SetRowCallback(FilterRowCallback callback) { m_rowCallback = callback; }
    // Clears the parameter block: kernel size 1, mirror borders, colour mode
    // 0, all channels, no format.
    void ResetParams();

    // "Remove JPEG artefacts": (I + Interpolar_5(I)) >> 1 per channel, in
    // row bands on the worker pool when there is a destination and no row
    // callback (the same bytes as one run).
    int32_t RunRemoveJpeg();
    // "Noise estimates" with a window of 2 half + 1 pixels.
    int32_t RunNoiseEstimates(int32_t half);
    // Runs the builder's filter: CORE_OK, CORE_CANCELLED for any code of the
    // filter library (an abort included) or CORE_NOT_CREATED when there is
    // no usable source, or a destination was given that is refused or does
    // not match the source in size and layout (it is then left untouched).
    int32_t Run(FilterGraphBuilder builder);

    CFilterParams& Params() { return m_params; }
    CProgress& Progress() { return m_progress; }
    CBandedImage* Source() const { return m_source; }
    CBandedImage* Destination() const { return m_destination; }

  private:
    friend int FilterContextRowBridge(void* context, int32_t row);

    // Run in row bands, each with `reach` rows above and below that feed
    // its windows: the graph's reach. Falls back to Run with a row callback
    // or without a destination.
    int32_t RunInBands(FilterGraphBuilder builder, int32_t reach);

    bool PrepareRowTables();
    // Fills `table` with the image's rows; false when a row cannot be had.
    bool FillRowTable(CBandedImage* image, uint8_t** table);

    // Declared first so that it is destroyed last, after the row tables.
    CProgress m_progress;
    CBandedImage* m_source = nullptr;
    CBandedImage* m_destination = nullptr;
    bool m_destinationRefused = false;
    FilterRowCallback m_rowCallback = nullptr;
    FilterImage m_sourceImage{};
    FilterImage m_destinationImage{};
    CFilterParams m_params{};
    uint8_t* m_scratchRow = nullptr;
};

// The per-row callback that a context hands to RunFilter: steps the
// progress, then asks the row callback; 0 (abort) on a cancel, a refusal of
// the row callback or a missing context.
int FilterContextRowBridge(void* context, int32_t row);

// The sharpening operator: a local, multi-scale median-and-range contrast
// operator on 8-bit planes.
//
// Around every sample it follows, for up to three square window sizes, the
// window's median, minimum and maximum. The output is the median's place in
// the window's range mapped through an S-shaped contrast curve (steeper with
// the edge sharpness and the window size), plus the sample's deviation from
// the median amplified by 1 + line contrast / 100. With noise prevention on,
// each sample takes the smallest scale whose median differs from it by more
// than the noise level; a sample that no scale separates from its
// surroundings keeps its deviation unamplified.
//
// The scale tables, the curves and their cache key are process-wide: the
// kernel is not re-entrant and runs for one caller at a time. Within a call
// the tables and the border tables are built first, on the calling thread,
// and the rows then run in bands on the worker pool, each band with windows
// of its own.
#pragma once

#include "CoreResult.h"

#include <cstdint>
#include <functional>

class CBandedImage;
class CProgress;

// The operator's settings, filled by the sharpening command.
struct CFocusingSettings
{
    double radius = 0.0;                   // an integral value; 0 copies the input
    int32_t edgeSharpness = 0;             // 0 to 100
    int32_t lineContrast = 0;              // 0 to 500
    double noise = 0.0;                    // noise level x noise factor / 100
    int32_t preventNoiseAmplification = 0; // 0 or 1
};

// The kernel's process-wide tables: built for one kernel size and edge value
// and kept until either changes.
struct CFocusingTables
{
    int32_t scaleCount = 0;      // n, 0 to 3, set on every call
    int32_t size[3] = {1, 1, 1}; // window size of each scale slot
    int32_t half[3] = {0, 0, 0}; // size >> 1
    float curve[3][256] = {};    // contrast curve of each slot
    double cachedSize = -1.0;    // the key the sizes and curves were built for
    double cachedEdge = -1.0;
    float lineFactor = 0.0f;      // set on every call
    float noiseThreshold = -1.0f; // squared noise level, -1 without noise prevention
    uint32_t buildCount = 0;      // how often sizes and curves were built
};

class CFocusing
{
  public:
    // Called on the calling thread with the number of rows finished so far
    // (after every row on the serial road, every few milliseconds and at the
    // end when the rows run in bands on the worker pool); a non-zero answer
    // cancels.
    using RowDone = std::function<int32_t(int32_t)>;

    explicit CFocusing(const CFocusingSettings& settings) : m_settings(settings) {}
    virtual ~CFocusing() = default;

    // The caller's progress object (not owned).
    void SetProgress(CProgress* progress) { m_progress = progress; }
    CProgress* GetProgress() const { return m_progress; }
    const CFocusingSettings& Settings() const { return m_settings; }

    // Sharpens every channel of source into destination, one 8-bit plane per
    // channel: the channels of the source's view format are extracted in
    // order, sharpened with the settings and written into the same channel
    // of destination. A child of the progress (of a root of its own when none
    // was set) is split into one part per channel. Answers 0, 100 when
    // cancelled (the cancelled channel is not written back; earlier channels
    // are), 110 when either image holds no storage, and 101 when the sizes
    // differ, a view format is indexed or does not have 8-bit channels, the
    // destination's channel count differs from the source's, or the radius
    // is beyond the kernel's reach.
    int32_t Run(CBandedImage& source, CBandedImage& destination);

    // The values the kernel takes from the settings.
    double KernelSize() const; // 2 x trunc(radius) + 1
    double EdgeValue() const { return m_settings.edgeSharpness / 10.0; }
    double LineValue() const { return m_settings.lineContrast / 100.0; }
    double NoiseValue() const { return m_settings.preventNoiseAmplification ? m_settings.noise : -1.0; }

    // Sharpens the plane input into output (both width x height, row pointer
    // arrays; every output sample is written). kernelSize is 2 x Radius + 1;
    // below 3 (Radius 0) the input is copied. The rows run in bands on the
    // worker pool; the output is the same for every thread count. rowDone,
    // when set, sees the rows finished so far; its non-zero answer ends the
    // call, with the rows finished so far written (on the serial road the
    // rows before the answer; in bands, also the rows other threads were
    // computing then). Answers 0, 100 when cancelled, or 101 for a kernel
    // size outside 1 to 513 (a window reach beyond the border tables).
    static int32_t FilterPlane(uint8_t* const* output, const uint8_t* const* input, int32_t width,
                               int32_t height, double kernelSize, double edge, double line, double noise,
                               const RowDone& rowDone = {});

    // FilterPlane with progress: a child of parent (of a root of its own
    // without callbacks when parent is null) takes one step per row, its total
    // being the height; a cancel from its callbacks ends the call with 100.
    static int32_t Kernel(uint8_t* const* output, const uint8_t* const* input, int32_t width, int32_t height,
                          double kernelSize, double edge, double line, double noise, CProgress* parent);

    // The tables as the last kernel call left them.
    static const CFocusingTables& Tables();

  private:
    CFocusingSettings m_settings;
    CProgress* m_progress = nullptr;
};

// Copies channel k of every pixel of image into plane row y, for each image
// row y, locking and releasing each row; pixel x is at byte k + x x channel
// count of the row in the view format, which must have 8-bit channels and not
// be indexed. The plane needs the image's height rows of its width samples.
// 110 without storage, 101 for another view format or a channel outside it; a
// failing row lock ends the copy with its code.
CCoreResult ExtractChannel(uint8_t* const* plane, CBandedImage& image, int32_t channel);

// The reverse: writes plane row y into channel k of every pixel of image row
// y, then releases the row so that a converted row is written back. Results
// as ExtractChannel.
CCoreResult InsertChannel(const uint8_t* const* plane, CBandedImage& image, int32_t channel);

// The product's sharpening command.
//
// It owns the seven sharpening parameters and turns a job (source,
// destination, progress) into a sharpened destination. Gray images are
// sharpened directly; colour images are converted to 8-bit Lab through a
// lookup table, only the lightness is sharpened, and the result goes back to
// RGB through a second table. An optional JPEG-artefact pass cleans the
// image before sharpening.
//
// The inverse table's a and b dimensions have a grid level at 128 (neutral),
// so a neutral colour comes back neutral; and a pixel whose lightness the
// kernel left unchanged keeps its RGB exactly, so Radius 0 and untouched
// areas come back bit for bit.
//
// The tables are built once, in the constructor, and only read afterwards.
// Process runs on one thread at a time (the kernel is not re-entrant).
#pragma once

#include "ColorLut8.h"
#include "ColorSpaceDesc.h"
#include "Focusing.h"
#include "GenericCommand.h"
#include "GridSamples.h"
#include "LabFunctors.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CCmdOrbryn : public CGenericCommand
{
  public:
    // Parameter ids of the command's set.
    enum : int
    {
        PARAM_RADIUS = 0,
        PARAM_EDGE_SHARPNESS = 1,
        PARAM_LINE_CONTRAST = 2,
        PARAM_NOISE_LEVEL = 3,
        PARAM_NOISE_FACTOR = 4,
        PARAM_PREVENT_NOISE_AMPLIFICATION = 5,
        PARAM_REMOVE_JPEG = 6,
    };

    // Registers the parameters, loads their saved values (missing or bad
    // values keep their defaults) and builds the colour tables.
    CCmdOrbryn();
    // Stops a job that still runs; saves the parameters when SaveOnDestroy
    // is set.
    ~CCmdOrbryn() override;

    // "Orbryn Zent\2.3": the registry sub-key of the parameters and the
    // first line of preset files.
    std::string GetName() const override;
    void RegisterParameters() override;
    // Sharpens the job's source into its destination, an image of the
    // source's size and format (its pixels are all written; a copy of the
    // source serves as well). 0 on success; otherwise the failing step's
    // code (100 when cancelled), the destination is a copy of the source and
    // SaveOnDestroy is cleared.
    int32_t Process(CJobDesc& job) override;

    // The kernel settings from the current parameter values.
    CFocusingSettings GetFocusingSettings() const;

    const CColorLut8& RgbToLabTable() const { return *m_rgbToLab; }
    const CColorLut8& LabToRgbTable() const { return *m_labToRgb; }

    // Set by the dialog's OK; cleared by a failed Process. When set, the
    // destructor saves the parameters.
    std::atomic<int32_t> SaveOnDestroy{0};

    // True when both images present their 8-bit storage without a view, at
    // the same size and format: Process then takes the road over storage
    // rows, whose passes run in row bands on the worker pool.
    static bool CanSharpenRows(const CBandedImage& source, const CBandedImage& destination);
    // Whether Process may take that road (true at construction). The road
    // through channel views serves every image and gives the same bytes;
    // turning the storage road off lets the two be compared.
    void UseStorageRows(bool use) { m_useStorageRows = use; }

  private:
    // Steps 2 to 6 of Process; the result code.
    int32_t Sharpen(CBandedImage& source, CBandedImage& destination, CProgress* parent);
    // Sharpen over storage rows (CmdOrbrynRows.cpp); the same bytes.
    int32_t SharpenRows(CBandedImage& source, CBandedImage& destination, CProgress* parent);
    // Converts every row of an RGB8 (or RGB8-presented) image to Lab in place.
    CCoreResult ConvertToLab(CBandedImage& work);
    // Puts the sharpened lightness (byte 0 of each destination pixel) into
    // the Lab image and converts it back into the destination; pixels whose
    // lightness did not change take their RGB from `original`.
    CCoreResult ConvertFromLab(CBandedImage& work, CBandedImage& destination, CBandedImage& original);
    int GetInt(int id) const;

    ColorSpaceDesc m_colorSpace;
    std::unique_ptr<CGridSamples> m_rgbGrid;
    std::unique_ptr<CRGBDtoLab8> m_toLab;
    std::unique_ptr<CColorLut8> m_rgbToLab;
    std::unique_ptr<CGridSamples> m_labGrid;
    std::unique_ptr<CLabtoRGBD8> m_toRgb;
    std::unique_ptr<CColorLut8> m_labToRgb;
    bool m_useStorageRows = true;
};

// Moves the level of a and b grid dimensions (1 and 2) that lies nearest
// to 128 onto 128, so that neutral Lab colours are grid points.
void PlaceNeutralLevels(CGridSamples& labGrid);
